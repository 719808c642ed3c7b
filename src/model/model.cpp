// The model's own rules: the selection clamped to the collection, the window of entries in
// view, a picture's layout height, and the rest flags.

#include "model/model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/numbers.h"
#include "model/property_ranges.h"

namespace {

// The packed version 1.2.0.1 and its text, byte by byte from the high word down.
std::string BuildVersionText() {
  const uint16_t high = static_cast<uint16_t>((1u << 8) | 2u);
  const uint16_t low = static_cast<uint16_t>((0u << 8) | 1u);
  const uint32_t packed = (static_cast<uint32_t>(high) << 16) | low;
  std::string text;
  // Shifts of 24, 16, 8 and 0 take 1, 2, 0 and 1 out of 0x01020001; text is still empty at the
  // first, so no dot leads.
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!text.empty()) text += '.';
    text += std::to_string((packed >> shift) & 0xFFu);
  }
  return text + " FEB, 2011";
}

}  // namespace

TPictoreelModel::TPictoreelModel(TComponent* owner)
    : TCustomControl(owner),
      VersionText(BuildVersionText()),
      FCaptionFont(std::make_unique<TFont>()),
      FDefaultPicture(std::make_unique<TPicture>()),
      FDefaultAlternatePicture(std::make_unique<TPicture>()),
      FImages(std::make_unique<TPictoreelImages>(this)) {
  FCaptionFont->SetSize(30);
  FCaptionFont->SetName("Arial");
  FCaptionFont->SetColor(clSilver);
}

TPictoreelModel::~TPictoreelModel() = default;

void TPictoreelModel::SetAnimating(bool value) {
  AtRest = !value;
}

void TPictoreelModel::SetEffectsAnimating(bool value) {
  ZoomAtRest = !value;
  FlipAtRest = !value;
}

void TPictoreelModel::ResetSelection() {
  PreviousImage = 0;
  WindowEnd = kWindowAtStart;
  InitialWindow = kWindowAtStart;
  AtRest = ZoomAtRest = FlipAtRest = true;
}

// An index past the end is corrected in FImageSelected itself, while a negative one is only
// clamped in the result: with 5 entries, 9 is stored and returned as 4, but -1 returns 0 and stays
// stored. An empty collection also gives 0, so callers check the count before using it with Items.
int TPictoreelModel::CurrentIndex() {
  const int count = FImages->Count();
  if (count == 0) return 0;
  if (FImageSelected > count - 1) FImageSelected = count - 1;
  return std::min(count - 1, std::max(0, FImageSelected));
}

// Steps back from the selection by the number of pictures that fit in half the control's width,
// each arrangement dividing by its own spacing. SafeDiv keeps a spacing of zero from dividing by
// zero.
int TPictoreelModel::FirstInView() {
  const int count = FImages->Count();
  if (count == 0) return 0;
  const int s = CurrentIndex();
  const float W = static_cast<float>(Width());
  const float PW = static_cast<float>(FPictureWidth);
  const float PD = static_cast<float>(FPictureDistance);
  const float PH = static_cast<float>(FPictureHeight);
  using numbers::NearestF;
  using numbers::SafeDiv;
  switch (FAnimationMode) {
    case amCarousel:
      // Width 800 with the default 200 and 70 gives 400 / 130, rounded to 3. The result is not
      // clamped: selection 1 gives -2, so the distance VisibleStart and VisibleEnd measure from it
      // keeps its full reach near the start.
      return s - NearestF(SafeDiv(W / 2.0f, PW - PD));
    case amImageBandLeft:
    case amImageBandRight:
      return std::max(0, s - NearestF(SafeDiv(W / 2.0f, PH / 2.0f)));
    case amConicalInnerBand:
    case amConicalOuterBand:
      return std::max(0, s - NearestF(SafeDiv(W / 2.0f, PW)));
    case amImageStrip:
      // Whole columns times rows: width 800, pictures 200 wide and 3 rows give 3 * 3 = 9, less the
      // selected entry's StripRow.
      return std::max(0, s - (NearestF(SafeDiv(W / 2.0f + PW, PW)) * FImageRowCount -
                              FImages->Items(s).StripRow));
    case amRoloDex:
    case amBook: {
      const float a = PW, b = PD / 2.0f;
      return std::max(0, s - (NearestF(SafeDiv((W + a + b) / 2.0f, a - b)) + 1));
    }
  }
  return 0;
}

// The end is exclusive. Normally it is WindowEnd; after a jump longer than h it is recomputed so
// that, with VisibleStart, the window spans both ends of the jump. Going from 5 to 20 with 17
// first in view, h is 4 and the window runs from 5 up to 24.
int TPictoreelModel::VisibleEnd() {
  const int count = FImages->Count();
  int e = WindowEnd;
  if (FImageLoading == ilLoadAll) {
    e = count;
  } else {
    const int s = CurrentIndex();
    const int P = PreviousWindowImage;
    const int h = std::abs(s - FirstInView()) + 1;
    if (std::abs(s - P) > h) {
      if (s < P) e = P + h;
      if (s > P) e = s + h;
    }
  }
  return std::max(0, std::min(e, count));
}

int TPictoreelModel::VisibleStart() {
  const int count = FImages->Count();
  int f = FirstInView();
  if (FImageLoading == ilLoadAll) {
    f = 0;
  } else {
    const int s = CurrentIndex();
    const int P = PreviousWindowImage;
    const int h = std::abs(s - f);
    if (std::abs(s - P) > h) {
      if (s > P) f = P;
      if (s < P) f = s - h;
    } else {
      // The window reaches one picture further to the right than the first in view
      // is from the selection; the left side gets the same one more, so that the
      // picture partly shown at the left edge is drawn and loaded too.
      f -= 1;
    }
  }
  // The lower bound is applied last, so an empty collection, where count - 1 is -1, gives 0;
  // VisibleEnd gives 0 too and the window is empty.
  return std::max(0, std::min(f, count - 1));
}

int TPictoreelModel::RestWindowStart() {
  const int count = FImages->Count();
  return std::max(0, std::min(FirstInView() - 1, count - 1));
}

int TPictoreelModel::RestWindowEnd() {
  return std::max(0, std::min(WindowEnd, FImages->Count()));
}

// Scales the cell height by the source's height over its width: 800 by 600 in a 200 cell gives
// 150, while 600 by 800 gives 267, taller than the cell. In the image strip only the selected
// picture is scaled.
int TPictoreelModel::LayoutHeight(const TPictoreelImage& Image) {
  const int PH = FPictureHeight;
  int H = PH;
  if (FImageMode == imAspectRatio &&
      (FAnimationMode != amImageStrip || Image.Index() == CurrentIndex()) &&
      !Image.AlternateShown) {
    if (Image.SourceHeight != 0 && Image.SourceWidth != 0) {
      H = numbers::NearestL(static_cast<long double>(Image.SourceHeight) / Image.SourceWidth * PH);
    } else if (Image.HasAlternate) {
      // Reached only while the entry's own size is unknown; an alternate of unknown size gives 0
      // rather than the cell height.
      H = (Image.AlternateSourceHeight != 0 && Image.AlternateSourceWidth != 0)
              ? numbers::NearestL(static_cast<long double>(Image.AlternateSourceHeight) /
                                  Image.AlternateSourceWidth * PH)
              : 0;
    }
  }
  // A picture of extreme proportions stays within what coordinates can hold.
  return std::clamp(H, -ranges::kMaxLayoutLength, ranges::kMaxLayoutLength);
}

TRect TPictoreelModel::ImageBounds(const TPictoreelImage& image) const {
  const TImageBounds& b = image.Bounds;
  return {b.left, b.top, b.left + b.width, b.top + b.height};
}

// Snapshots compare with ==, so a new setting that an entry's step reads belongs here too, or
// entries at rest would not be stepped again when it changes.
TPictoreelModel::TStepInputs TPictoreelModel::StepInputs() {
  TStepInputs in;
  in.generation = MotionGeneration;
  in.count = FImages->Count();
  in.current = CurrentIndex();
  in.visibleStart = VisibleStart();
  in.visibleEnd = VisibleEnd();
  in.mode = FAnimationMode;
  in.imageMode = FImageMode;
  in.factor = FAnimationFactor;
  in.skew = FSkewPercentage;
  in.pictureWidth = FPictureWidth;
  in.pictureHeight = FPictureHeight;
  in.selectedScale = FSelectedScaleFactor;
  in.zoomAtRest = ZoomAtRest;
  in.flipAtRest = FlipAtRest;
  // The count is tested first because current is 0 even for an empty collection.
  in.selectedZoomed = in.count > 0 && FImages->Items(in.current).Zoomed;
  return in;
}
