/*
 * Gives the control, its pictures and its scroll bar a list of named properties that can be
 * written as JSON and set from text. The maker templates pair a getter with a setter and put a
 * strict parser before the setter, so text that does not parse never reaches the object. The list
 * functions bind these pairs to one object through a plain pointer, so a list must not be used
 * after its object is gone. SetProperty looks a name up in such a list and turns a refusal into an
 * error message.
 */
#include "script/properties.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "loading/picture_file.h"

namespace {

// Takes decimal text or hexadecimal with a 0x prefix, and only if the number reaches to the end of
// the text. A leading zero does not mean octal: "010" is ten. On failure out keeps its value, as
// in the other parsers here.
bool ParseInt(const std::string& s, int64_t& out) {
  // The conversion would stop at once at the terminator of an empty text and pass it off as 0.
  if (s.empty()) return false;
  // The conversion functions set errno on overflow but do not reset it, so an older error would be
  // taken for this one's.
  errno = 0;
  char* end = nullptr;
  // A bare "0x" is too short for the hexadecimal branch; the decimal one stops at the x and
  // refuses it.
  const bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  const long long v = hex ? static_cast<long long>(std::strtoull(s.c_str() + 2, &end, 16))
                          : std::strtoll(s.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// Accepts the signed and the unsigned 32-bit range, so that a value with its top bit set can be
// given in hexadecimal: "0xFFFFFFFF" is 4294967295 and is stored as -1. The next number up,
// 4294967296, is refused.
bool ParseInt32(const std::string& s, int32_t& out) {
  int64_t v = 0;
  if (!ParseInt(s, v) || v < INT32_MIN || v > UINT32_MAX) return false;
  out = static_cast<int32_t>(static_cast<uint32_t>(v));
  return true;
}

// The range is checked on the wide value, before narrowing: "256" is refused and does not wrap to
// 0.
bool ParseByte(const std::string& s, uint8_t& out) {
  int64_t v = 0;
  if (!ParseInt(s, v) || v < 0 || v > 255) return false;
  out = static_cast<uint8_t>(v);
  return true;
}

bool ParseBool(const std::string& s, bool& out) {
  // The comma operator stores the value and then returns true; the result tells that the text was
  // understood, not what it said, which matters for "false" below.
  if (s == "true") return out = true, true;
  if (s == "false") return out = false, true;
  return false;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  const float v = std::strtof(s.c_str(), &end);
  // Besides trailing text this refuses "nan" and "inf", and also a number too large for a single,
  // such as "1e50", which strtof returns as infinity.
  if (*end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The result is the position in the list, compared with exact case: "spBottomLeft" in
// PositionNames gives 2. Each name list must therefore follow the order of its enumeration's
// values, counted from zero.
bool ParseEnum(const std::vector<std::string>& names, const std::string& s, int& out) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == s) {
      out = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

// The name lists are function statics because the properties made by EnumProp keep a reference to
// them, which must stay valid as long as the property does.
const std::vector<std::string>& PositionNames() {
  static const std::vector<std::string> n{"spTopLeft",     "spTopRight",  "spBottomLeft",
                                          "spBottomRight", "spTopCenter", "spBottomCenter",
                                          "spCustom"};
  return n;
}
const std::vector<std::string>& QualityNames() {
  static const std::vector<std::string> n{"iqNone", "iqSelected", "iqFull"};
  return n;
}
const std::vector<std::string>& ImageModeNames() {
  static const std::vector<std::string> n{"imNormal", "imAspectRatio"};
  return n;
}
const std::vector<std::string>& StripPositionNames() {
  static const std::vector<std::string> n{"ispAuto", "ispMargin"};
  return n;
}
const std::vector<std::string>& LoadingNames() {
  static const std::vector<std::string> n{"ilLoadOnDemandAndRelease", "ilLoadOnDemand",
                                          "ilLoadAll"};
  return n;
}
const std::vector<std::string>& CardStyleNames() {
  static const std::vector<std::string> n{"csWhite", "csMarked"};
  return n;
}
const std::vector<std::string>& CaptionModeNames() {
  static const std::vector<std::string> n{"cmNone", "cmFileName", "cmFullPath"};
  return n;
}

// Property makers: a getter and a setter of the given kind.
template <class Get, class Set>
TProperty IntProp(std::string name, Get get, Set set) {
  // The getter and setter are copied into the closures, so the property does not depend on the
  // maker's arguments after the return.
  return {std::move(name), [get](TJsonWriter& j) { j.Int(get()); },
          [set](const std::string& s) {
            int32_t v = 0;
            // A refused text returns before the setter is called, leaving the object as it was.
            if (!ParseInt32(s, v)) return false;
            set(v);
            return true;
          }};
}
template <class Get, class Set>
TProperty ByteProp(std::string name, Get get, Set set) {
  return {std::move(name), [get](TJsonWriter& j) { j.Int(get()); },
          [set](const std::string& s) {
            uint8_t v = 0;
            if (!ParseByte(s, v)) return false;
            set(v);
            return true;
          }};
}
template <class Get, class Set>
TProperty BoolProp(std::string name, Get get, Set set) {
  return {std::move(name), [get](TJsonWriter& j) { j.Bool(get()); },
          [set](const std::string& s) {
            bool v = false;
            if (!ParseBool(s, v)) return false;
            set(v);
            return true;
          }};
}
template <class Get, class Set>
TProperty FloatProp(std::string name, Get get, Set set) {
  return {std::move(name), [get](TJsonWriter& j) { j.Float(get()); },
          [set](const std::string& s) {
            float v = 0;
            if (!ParseFloat(s, v)) return false;
            set(v);
            return true;
          }};
}
template <class Get, class Set>
TProperty StringProp(std::string name, Get get, Set set) {
  // Any text is valid here, the empty one included, so setting a string property does not fail on
  // parsing.
  return {std::move(name), [get](TJsonWriter& j) { j.String(get()); },
          [set](const std::string& s) {
            set(s);
            return true;
          }};
}
template <class E, class Get, class Set>
TProperty EnumProp(std::string name, const std::vector<std::string>& names, Get get, Set set) {
  return {std::move(name),
          [get, &names](TJsonWriter& j) {
            // A value without a name in the list is written as its number, so that reading out
            // stays within the list's bounds.
            const int v = static_cast<int>(get());
            if (v >= 0 && v < static_cast<int>(names.size())) {
              j.String(names[static_cast<size_t>(v)]);
            } else {
              j.Int(v);
            }
          },
          [set, &names](const std::string& s) {
            int v = 0;
            if (!ParseEnum(names, s, v)) return false;
            set(static_cast<E>(v));
            // The cast is sound only for a list in the enumeration's order; ParseEnum has already
            // limited v to the list's indexes.
            return true;
          }};
}
// A picture property: its size [w, h] (null without a graphic); set from a file.
template <class Get, class Set>
TProperty PictureProp(std::string name, Get get, Set set) {
  return {std::move(name),
          [get](TJsonWriter& j) {
            const TPicture& p = get();
            if (!p.HasGraphic()) return j.Null();
            j.BeginArray();
            j.Int(p.Width());
            j.Int(p.Height());
            j.EndArray();
          },
          [set](const std::string& s) {
            // An empty text leaves this picture empty, which is how a picture property is cleared.
            // The picture lives only until the lambda returns, so a setter must not keep the
            // reference it is given.
            TPicture p;
            if (!s.empty()) {
              try {
                LoadPictureFromFile(p, s);
              } catch (const std::exception&) {
                // A file that fails to load counts as no picture, not as an invalid value:
                // whatever the loader left behind is dropped, the empty picture is set, and the
                // caller sees success.
                p.Clear();
              }
            }
            set(p);
            return true;
          }};
}

}  // namespace

// Listed in the order of the enumeration, since EnumProp turns positions into values; a new mode
// needs its name at the matching place.
const std::vector<std::string>& AnimationModeNames() {
  static const std::vector<std::string> n{
      "amCarousel",         "amImageBandLeft", "amImageBandRight", "amConicalInnerBand",
      "amConicalOuterBand", "amImageStrip",    "amRoloDex",        "amBook"};
  return n;
}

const std::vector<std::string>& ThreadStatusNames() {
  static const std::vector<std::string> n{"stNone", "stInitialized", "stStarted", "stLoaded"};
  return n;
}

// Builds the list anew on each call. The closures read the control when they are run, so a list
// kept for a while still writes current values, but it must not outlive the control.
std::vector<TProperty> ControlProperties(TPictoreel& c) {
  TPictoreel* p = &c;
  std::vector<TProperty> v;
  // No setter marks the property as read-only; SetProperty tests for that before calling it.
  v.push_back({"Version", [p](TJsonWriter& j) { j.String(p->Version()); }, nullptr});
  v.push_back(BoolProp(
      "AllowInteraction", [p] { return p->AllowInteraction(); },
      [p](bool x) { p->SetAllowInteraction(x); }));
  v.push_back(EnumProp<TPictoreelAnimationMode>(
      "AnimationMode", AnimationModeNames(), [p] { return p->AnimationMode(); },
      [p](TPictoreelAnimationMode x) { p->SetAnimationMode(x); }));
  v.push_back(IntProp(
      "AnimationFactor", [p] { return p->AnimationFactor(); },
      [p](int32_t x) { p->SetAnimationFactor(x); }));
  v.push_back(FloatProp(
      "SelectedScaleFactor", [p] { return p->SelectedScaleFactor(); },
      [p](float x) { p->SetSelectedScaleFactor(x); }));
  // Colours go through IntProp and so can be given in decimal or hexadecimal: "0xFF8000" and
  // "16744448" set the same value.
  v.push_back(IntProp(
      "BackColor", [p] { return p->BackColor(); }, [p](int32_t x) { p->SetBackColor(x); }));
  // The dot is only part of the name, which SetProperty compares as a whole. The setter works on
  // the font object that CaptionFont returns, not through a setter of the control.
  v.push_back(StringProp(
      "CaptionFont.Name", [p] { return p->CaptionFont().Name(); },
      [p](const std::string& x) { p->CaptionFont().SetName(x); }));
  v.push_back(IntProp(
      "CaptionFont.Size", [p] { return p->CaptionFont().Size(); },
      [p](int32_t x) { p->CaptionFont().SetSize(x); }));
  v.push_back(IntProp(
      "CaptionFont.Color", [p] { return p->CaptionFont().Color(); },
      [p](int32_t x) { p->CaptionFont().SetColor(x); }));
  v.push_back(IntProp(
      "CaptionLeft", [p] { return p->CaptionLeft(); }, [p](int32_t x) { p->SetCaptionLeft(x); }));
  v.push_back(IntProp(
      "CaptionTop", [p] { return p->CaptionTop(); }, [p](int32_t x) { p->SetCaptionTop(x); }));
  v.push_back(EnumProp<TPictoreelPosition>(
      "CaptionPosition", PositionNames(), [p] { return p->CaptionPosition(); },
      [p](TPictoreelPosition x) { p->SetCaptionPosition(x); }));
  v.push_back(FloatProp(
      "CaptionScale", [p] { return p->CaptionScale(); }, [p](float x) { p->SetCaptionScale(x); }));
  // Applies to the entry pushed last, so it must stay directly behind the push of CaptionScale.
  // The condition holds once the scale differs from 1.
  v.back().dumped = [p] { return p->CaptionScale() != 1.0f; };
  v.push_back(BoolProp(
      "CaptionFitsWindow", [p] { return p->CaptionFitsWindow(); },
      [p](bool x) { p->SetCaptionFitsWindow(x); }));
  // Again tied to the entry just pushed: it holds only while CaptionFitsWindow is on.
  v.back().dumped = [p] { return p->CaptionFitsWindow(); };
  // The getter names its return type because a lambda would otherwise return the picture by value,
  // copying it just to read its size.
  v.push_back(PictureProp(
      "DefaultPicture", [p]() -> const TPicture& { return p->DefaultPicture(); },
      [p](const TPicture& x) { p->SetDefaultPicture(x); }));
  v.push_back(PictureProp(
      "DefaultAlternatePicture", [p]() -> const TPicture& { return p->DefaultAlternatePicture(); },
      [p](const TPicture& x) { p->SetDefaultAlternatePicture(x); }));
  v.push_back(EnumProp<TPictoreelImageQuality>(
      "ImageQuality", QualityNames(), [p] { return p->ImageQuality(); },
      [p](TPictoreelImageQuality x) { p->SetImageQuality(x); }));
  v.push_back(EnumProp<TPictoreelImageMode>(
      "ImageMode", ImageModeNames(), [p] { return p->ImageMode(); },
      [p](TPictoreelImageMode x) { p->SetImageMode(x); }));
  v.push_back(IntProp(
      "ImageRowCount", [p] { return p->ImageRowCount(); },
      [p](int32_t x) { p->SetImageRowCount(x); }));
  v.push_back(IntProp(
      "ImageStripMargin", [p] { return p->ImageStripMargin(); },
      [p](int32_t x) { p->SetImageStripMargin(x); }));
  v.push_back(EnumProp<TPictoreelImageStripPosition>(
      "ImageStripPosition", StripPositionNames(), [p] { return p->ImageStripPosition(); },
      [p](TPictoreelImageStripPosition x) { p->SetImageStripPosition(x); }));
  v.push_back(EnumProp<TPictoreelImageLoading>(
      "ImageLoading", LoadingNames(), [p] { return p->ImageLoading(); },
      [p](TPictoreelImageLoading x) { p->SetImageLoading(x); }));
  v.push_back(IntProp(
      "ImageSelected", [p] { return p->ImageSelected(); },
      [p](int32_t x) { p->SetImageSelected(x); }));
  v.push_back(BoolProp(
      "KeyboardLookup", [p] { return p->KeyboardLookup(); },
      [p](bool x) { p->SetKeyboardLookup(x); }));
  v.push_back(BoolProp(
      "Mirror", [p] { return p->Mirror(); }, [p](bool x) { p->SetMirror(x); }));
  v.push_back(IntProp(
      "MirrorColor", [p] { return p->MirrorColor(); }, [p](int32_t x) { p->SetMirrorColor(x); }));
  // ByteProp limits the alpha to 0 to 255 before the setter sees it, so "300" and "-1" are
  // refused.
  v.push_back(ByteProp(
      "MirrorTopAlpha", [p] { return p->MirrorTopAlpha(); },
      [p](uint8_t x) { p->SetMirrorTopAlpha(x); }));
  v.push_back(ByteProp(
      "MirrorBottomAlpha", [p] { return p->MirrorBottomAlpha(); },
      [p](uint8_t x) { p->SetMirrorBottomAlpha(x); }));
  v.push_back(BoolProp(
      "GlowAnimation", [p] { return p->GlowAnimation(); },
      [p](bool x) { p->SetGlowAnimation(x); }));
  v.push_back(BoolProp(
      "Glow", [p] { return p->Glow(); }, [p](bool x) { p->SetGlow(x); }));
  v.push_back(IntProp(
      "GlowColor", [p] { return p->GlowColor(); }, [p](int32_t x) { p->SetGlowColor(x); }));
  v.push_back(IntProp(
      "GlowSize", [p] { return p->GlowSize(); }, [p](int32_t x) { p->SetGlowSize(x); }));
  v.push_back(IntProp(
      "PictureWidth", [p] { return p->PictureWidth(); },
      [p](int32_t x) { p->SetPictureWidth(x); }));
  v.push_back(IntProp(
      "PictureHeight", [p] { return p->PictureHeight(); },
      [p](int32_t x) { p->SetPictureHeight(x); }));
  v.push_back(IntProp(
      "PictureWidthZoomed", [p] { return p->PictureWidthZoomed(); },
      [p](int32_t x) { p->SetPictureWidthZoomed(x); }));
  v.push_back(IntProp(
      "PictureHeightZoomed", [p] { return p->PictureHeightZoomed(); },
      [p](int32_t x) { p->SetPictureHeightZoomed(x); }));
  v.push_back(IntProp(
      "PictureDistance", [p] { return p->PictureDistance(); },
      [p](int32_t x) { p->SetPictureDistance(x); }));
  v.push_back(IntProp(
      "SlideOutDistance", [p] { return p->SlideOutDistance(); },
      [p](int32_t x) { p->SetSlideOutDistance(x); }));
  v.push_back(IntProp(
      "SkewPercentage", [p] { return p->SkewPercentage(); },
      [p](int32_t x) { p->SetSkewPercentage(x); }));
  v.push_back(EnumProp<TPictoreelCaptionMode>(
      "CaptionMode", CaptionModeNames(), [p] { return p->CaptionMode(); },
      [p](TPictoreelCaptionMode x) { p->SetCaptionMode(x); }));
  v.push_back(BoolProp(
      "TabStop", [p] { return p->TabStop(); }, [p](bool x) { p->SetTabStop(x); }));
  return v;
}

// Kept apart from ControlProperties, so neither CardStyle nor MemoryBudget is found when
// SetProperty is given that list. The pointer to the control carries the same lifetime rule.
std::vector<TProperty> ControlSettings(TPictoreel& c) {
  TPictoreel* p = &c;
  std::vector<TProperty> v;
  v.push_back(EnumProp<TPictoreelCardStyle>(
      "CardStyle", CardStyleNames(), [p] { return p->CardStyle(); },
      [p](TPictoreelCardStyle x) { p->SetCardStyle(x); }));
  v.push_back(IntProp(
      "MemoryBudget", [p] { return p->MemoryBudget(); },
      [p](int32_t x) { p->SetMemoryBudget(x); }));
  return v;
}

// The closures point at this one picture; a list must be dropped before its picture is destroyed
// or moved elsewhere.
std::vector<TProperty> ImageProperties(TPictoreelImage& e) {
  TPictoreelImage* p = &e;
  std::vector<TProperty> v;
  v.push_back(PictureProp(
      "AlternatePicture", [p]() -> const TPicture& { return p->AlternatePicture(); },
      [p](const TPicture& x) { p->SetAlternatePicture(x); }));
  v.push_back(StringProp(
      "AlternatePictureLocation", [p] { return p->AlternatePictureLocation(); },
      [p](const std::string& x) { p->SetAlternatePictureLocation(x); }));
  v.push_back(StringProp(
      "Caption", [p] { return p->Caption(); }, [p](const std::string& x) { p->SetCaption(x); }));
  v.push_back(StringProp(
      "FullCaption", [p] { return p->FullCaption(); },
      [p](const std::string& x) { p->SetFullCaption(x); }));
  {
    // The entry's picture at its own size: the loader's reduced decode, or its released
    // pixels, stand for the whole picture.
    TProperty picture = PictureProp(
        "Picture", [p]() -> const TPicture& { return p->Picture(); },
        [p](const TPicture& x) { p->SetPicture(x); });
    // The general writer is copied out before the next statement replaces it, and the new closure
    // holds the copy for the pictures that need no special treatment. The setter stays as
    // PictureProp made it.
    auto write = picture.write;
    picture.write = [p, write](TJsonWriter& j) {
      // A file of 4000 by 3000 that the loader decoded at 1000 by 750 is written as [4000,3000]. A
      // picture that did not come from the loader keeps the general writer, whatever the other two
      // flags say.
      if (!(p->PictureFromLoader && (p->PictureReduced || p->PictureReleased))) return write(j);
      j.BeginArray();
      j.Int(p->FileWidth);
      j.Int(p->FileHeight);
      j.EndArray();
    };
    v.push_back(std::move(picture));
  }
  v.push_back(StringProp(
      "PictureLocation", [p] { return p->PictureLocation(); },
      [p](const std::string& x) { p->SetPictureLocation(x); }));
  v.push_back(StringProp(
      "ThreadedPictureLocation", [p] { return p->ThreadedPictureLocation(); },
      [p](const std::string& x) { p->SetThreadedPictureLocation(x); }));
  v.push_back(EnumProp<TImageThreadStatus>(
      "ThreadStatus", ThreadStatusNames(), [p] { return p->ThreadStatus(); },
      [p](TImageThreadStatus x) { p->SetThreadStatus(x); }));
  // Data and Tag are plain fields, so setting them stores the value with no setter in between.
  v.push_back(StringProp(
      "Data", [p] { return p->Data; }, [p](const std::string& x) { p->Data = x; }));
  v.push_back(IntProp(
      "Tag", [p] { return p->Tag; }, [p](int32_t x) { p->Tag = x; }));
  return v;
}

// Follows the same pattern for the scroll bar: alphas through ByteProp, sizes and colours through
// IntProp, with the list bound to this one bar.
std::vector<TProperty> ScrollBarProperties(TPictoreelScrollBar& b) {
  TPictoreelScrollBar* p = &b;
  std::vector<TProperty> v;
  v.push_back(IntProp(
      "ArrowColor", [p] { return p->ArrowColor(); }, [p](int32_t x) { p->SetArrowColor(x); }));
  v.push_back(IntProp(
      "Color", [p] { return p->Color(); }, [p](int32_t x) { p->SetColor(x); }));
  v.push_back(ByteProp(
      "ColorAlpha", [p] { return p->ColorAlpha(); }, [p](uint8_t x) { p->SetColorAlpha(x); }));
  v.push_back(IntProp(
      "SlideColor", [p] { return p->SlideColor(); }, [p](int32_t x) { p->SetSlideColor(x); }));
  v.push_back(ByteProp(
      "SlideAlpha", [p] { return p->SlideAlpha(); }, [p](uint8_t x) { p->SetSlideAlpha(x); }));
  v.push_back(IntProp(
      "SlideHeight", [p] { return p->SlideHeight(); }, [p](int32_t x) { p->SetSlideHeight(x); }));
  v.push_back(IntProp(
      "SlideWidth", [p] { return p->SlideWidth(); }, [p](int32_t x) { p->SetSlideWidth(x); }));
  v.push_back(IntProp(
      "TrackerColor", [p] { return p->TrackerColor(); },
      [p](int32_t x) { p->SetTrackerColor(x); }));
  v.push_back(ByteProp(
      "TrackerAlpha", [p] { return p->TrackerAlpha(); },
      [p](uint8_t x) { p->SetTrackerAlpha(x); }));
  v.push_back(IntProp(
      "TrackerHeight", [p] { return p->TrackerHeight(); },
      [p](int32_t x) { p->SetTrackerHeight(x); }));
  v.push_back(BoolProp(
      "Visible", [p] { return p->Visible(); }, [p](bool x) { p->SetVisible(x); }));
  v.push_back(IntProp(
      "OverLayColor", [p] { return p->OverLayColor(); },
      [p](int32_t x) { p->SetOverLayColor(x); }));
  v.push_back(ByteProp(
      "OverLayAlphaTop", [p] { return p->OverLayAlphaTop(); },
      [p](uint8_t x) { p->SetOverLayAlphaTop(x); }));
  v.push_back(ByteProp(
      "OverLayAlphaBottom", [p] { return p->OverLayAlphaBottom(); },
      [p](uint8_t x) { p->SetOverLayAlphaBottom(x); }));
  // Shares its names with the control's CaptionPosition. Equal positions matter when drawing:
  // CaptionRect then moves the caption clear of a visible bar.
  v.push_back(EnumProp<TPictoreelPosition>(
      "Position", PositionNames(), [p] { return p->Position(); },
      [p](TPictoreelPosition x) { p->SetPosition(x); }));
  v.push_back(IntProp(
      "Width", [p] { return p->Width(); }, [p](int32_t x) { p->SetWidth(x); }));
  v.push_back(IntProp(
      "Height", [p] { return p->Height(); }, [p](int32_t x) { p->SetHeight(x); }));
  v.push_back(IntProp(
      "Left", [p] { return p->Left(); }, [p](int32_t x) { p->SetLeft(x); }));
  v.push_back(IntProp(
      "Top", [p] { return p->Top(); }, [p](int32_t x) { p->SetTop(x); }));
  return v;
}

// The names are compared with exact case and the first match decides. The return value tells that
// the text was parsed and the setter called; whether the setter took the value over unchanged is
// not checked. The error text is written only on failure, so after a success it still holds what
// the caller had in it.
bool SetProperty(const std::vector<TProperty>& properties, const std::string& name,
                 const std::string& value, std::string& error) {
  for (const TProperty& prop : properties) {
    if (prop.name != name) continue;
    // Must come before the call below, because calling an empty function object throws.
    if (!prop.set) {
      error = "property " + name + " is read-only";
      return false;
    }
    if (!prop.set(value)) {
      error = "\"" + value + "\" is no valid value of " + name;
      return false;
    }
    return true;
  }
  // Reached only when no entry matched, since a match returns from inside the loop in each case.
  error = "no property named " + name;
  return false;
}
