// The driver's state dump: the control's properties and internal state, every
// entry with its motion state and vertex blocks, and the scroll bar.

#include "carousel/pictoreel.h"
#include "script/properties.h"
#include "script/script_runner.h"

namespace {

// Writes the first count vertices of block, each as an array of x, y, colour, u and v. The count
// is not checked against the block, so a caller must not ask for more than the block holds.
template <typename Block>
void Vertices(TJsonWriter& j, const Block& block, int count) {
  j.BeginArray();
  for (int k = 0; k < count; ++k) {
    const QuadVertex& v = block[static_cast<size_t>(k)];
    j.BeginArray();
    j.Float(v.x);
    j.Float(v.y);
    j.Int(v.colour);
    j.Float(v.u);
    j.Float(v.v);
    j.EndArray();
  }
  j.EndArray();
}

// Writes exactly one JSON value on either path, null without a texture or [width, height] with
// one, so a call can directly follow Key.
void TextureSize(TJsonWriter& j, const TComPtr<IGfxTexture>& t) {
  if (!t) return j.Null();
  j.BeginArray();
  j.Int(t->Width());
  j.Int(t->Height());
  j.EndArray();
}

// Adds its pairs to the object the caller has already opened and leaves it open, so the caller can
// go on adding keys. A property with a dumped test that answers false is left out together with
// its key; one without a test is written.
void Properties(TJsonWriter& j, const std::vector<TProperty>& props) {
  for (const TProperty& p : props) {
    if (p.dumped && !p.dumped()) continue;
    j.Key(p.name);
    p.write(j);
  }
}

}  // namespace

// Needs carousel_ to exist. The text is built in one pass, so what is written first comes first:
// control, images, then scrollbar. Each Key needs one value after it, and each Begin its End, or
// the nesting of all that follows shifts.
std::string TScriptRunner::Dump() {
  TPictoreel& c = *carousel_;
  // Entries outside the window with every number their motion gave them so far.
  c.SyncDeferredEntries();
  std::string text;
  TJsonWriter j(text);
  j.BeginObject();
  j.Key("control");
  j.BeginObject();
  Properties(j, ControlProperties(c));
  // Takes int64_t so that indexes, sizes and counters of narrower types all fit. This helper and
  // boolean serve the entries further down as well.
  const auto integer = [&](const char* k, int64_t v) {
    j.Key(k);
    j.Int(v);
  };
  const auto boolean = [&](const char* k, bool v) {
    j.Key(k);
    j.Bool(v);
  };
  integer("CurrentIndex", c.CurrentIndex());
  integer("PreviousImage", c.PreviousImage);
  integer("WindowEnd", c.WindowEnd);
  integer("FirstInView", c.FirstInView());
  integer("VisibleStart", c.VisibleStart());
  integer("VisibleEnd", c.VisibleEnd());
  integer("InitialWindow", c.InitialWindow);
  boolean("AtRest", c.AtRest);
  boolean("ZoomAtRest", c.ZoomAtRest);
  boolean("FlipAtRest", c.FlipAtRest);
  boolean("GlowSettled", c.GlowSettled());
  j.Key("TypedPrefix");
  j.String(c.TypedPrefix);
  boolean("DeviceReady", c.DeviceReady);
  integer("Width", c.Width());
  integer("Height", c.Height());
  j.Key("LastDrawOrder");
  // Indexes stay in their stored order, since the sequence is the information here; with none
  // stored the array is empty.
  j.BeginArray();
  for (const int i : c.LastDrawOrder) j.Int(i);
  j.EndArray();
  j.EndObject();

  j.Key("images");
  j.BeginArray();
  // Entries are written by ascending index and carry no index key, so the position in the array
  // identifies an entry.
  for (int i = 0; i < c.Images().Count(); ++i) {
    TPictoreelImage& e = c.Images().Items(i);
    j.BeginObject();
    Properties(j, ImageProperties(e));
    // Floats and doubles have separate helpers so that a float is not widened on the way: 0.1f
    // passed as a double would become 0.10000000149011612.
    const auto f = [&](const char* k, float v) {
      j.Key(k);
      j.Float(v);
    };
    const auto d = [&](const char* k, double v) {
      j.Key(k);
      j.Double(v);
    };
    f("PosX", e.PosX);
    f("PosY", e.PosY);
    f("ScaleX", e.ScaleX);
    f("ScaleY", e.ScaleY);
    f("PivotX", e.PivotX);
    f("PivotY", e.PivotY);
    d("TargetX", e.TargetX);
    d("TargetY", e.TargetY);
    d("TargetScaleX", e.TargetScaleX);
    d("TargetScaleY", e.TargetScaleY);
    f("BandOffset", e.BandOffset);
    f("TargetBandOffset", e.TargetBandOffset);
    d("ConeExtentX", e.ConeExtentX);
    d("ConeExtentY", e.ConeExtentY);
    // The order is left, top, width, height; the last two are sizes, not a right and bottom edge.
    j.Key("Bounds");
    j.BeginArray();
    j.Int(e.Bounds.left);
    j.Int(e.Bounds.top);
    j.Int(e.Bounds.width);
    j.Int(e.Bounds.height);
    j.EndArray();
    integer("StripRow", e.StripRow);
    integer("StripColumn", e.StripColumn);
    integer("GlowAlpha", e.GlowAlpha);
    integer("SourceWidth", e.SourceWidth);
    integer("SourceHeight", e.SourceHeight);
    integer("TextureWidth", e.TextureWidth);
    integer("TextureHeight", e.TextureHeight);
    j.Key("TextureSize");
    // Asks the texture itself for its size, whereas TextureWidth and TextureHeight above are
    // fields of the entry, so a difference between them shows up in the dump.
    TextureSize(j, e.Texture);
    j.Key("AlternateTextureSize");
    TextureSize(j, e.AlternateTexture);
    boolean("LoadedByThread", e.LoadedByThread);
    // The values are copied when the table is built, once per entry. The strings become the JSON
    // keys, so renaming one changes the dump's format.
    const std::pair<const char*, bool> flags[] = {
        {"ConeAnimating", e.ConeAnimating},
        {"HasAlternate", e.HasAlternate},
        {"TurnedOver", e.TurnedOver},
        {"DrawOnTop", e.DrawOnTop},
        {"AlternateShown", e.AlternateShown},
        {"Zoomed", e.Zoomed},
        {"ZoomingIn", e.ZoomingIn},
        {"ZoomingOut", e.ZoomingOut},
        {"FlippingToAlternate", e.FlippingToAlternate},
        {"FlippingBack", e.FlippingBack},
        {"TurnArrived1", e.TurnArrived1},
        {"TurnArrived2", e.TurnArrived2},
        {"TurnArrived3", e.TurnArrived3},
        {"TurnArrived4", e.TurnArrived4},
        {"OffsetArrived", e.OffsetArrived},
        {"XArrived", e.XArrived},
        {"YArrived", e.YArrived},
        {"ScaleXArrived", e.ScaleXArrived},
        {"ScaleYArrived", e.ScaleYArrived},
        {"SlideArrived", e.SlideArrived},
        {"UnskewDone", e.UnskewDone},
        {"TurningLeft", e.TurningLeft},
        {"TurningRight", e.TurningRight},
        {"BecomingSelected", e.BecomingSelected},
        {"BecomingUnselected", e.BecomingUnselected},
        {"NormalScaleDone", e.NormalScaleDone},
        {"SelectedScaleDone", e.SelectedScaleDone},
        {"SkewLeftDone", e.SkewLeftDone},
        {"SkewRightDone", e.SkewRightDone},
        {"TexturesReady", e.TexturesReady},
        {"VerticesReady", e.VerticesReady},
        {"ShowGlow", e.ShowGlow},
    };
    for (const auto& [name, value] : flags) boolean(name, value);
    j.Key("PictureQuad");
    Vertices(j, e.Vertices.PictureQuad, 8);
    j.Key("PageQuad");
    Vertices(j, e.Vertices.PageQuad, 8);
    j.Key("AlternateQuad");
    Vertices(j, e.Vertices.AlternateQuad, 8);
    j.Key("TargetQuad");
    Vertices(j, e.Vertices.TargetQuad, 8);
    j.Key("GlowFrame");
    // The glow frame is written with 16 vertices, the quads above with 8; these counts must follow
    // the sizes of the blocks if those change.
    Vertices(j, e.Vertices.GlowFrame, 16);
    j.EndObject();
  }
  j.EndArray();

  TPictoreelScrollBar& bar = c.ScrollBar();
  j.Key("scrollbar");
  j.BeginObject();
  Properties(j, ScrollBarProperties(bar));
  j.Key("Translation");
  j.BeginArray();
  j.Float(bar.TranslationX);
  j.Float(bar.TranslationY);
  j.EndArray();
  j.Key("Vertices");
  Vertices(j, bar.Vertices, 30);
  j.EndObject();
  // Closes the outermost object, opened before "control"; text is complete JSON only after this.
  j.EndObject();
  return text;
}
