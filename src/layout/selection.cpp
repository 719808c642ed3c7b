// The selected picture, the window of pictures in view and the arrangement table.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "carousel/pictoreel.h"
#include "carousel/property_ranges.h"
#include "layout/numbers.h"

int TPictoreel::CurrentIndex() {
  const int count = FImages->Count();
  if (count == 0) return 0;
  if (FImageSelected > count - 1) FImageSelected = count - 1;
  return std::min(count - 1, std::max(0, FImageSelected));
}

void TPictoreel::SelectImage(int Index) {
  if (Index < 0 || Index > FImages->Count() - 1) return;
  ButtonPressed = false;
  GoToImage(-1, -1, -1, false);
  PreviousImage = CurrentIndex();
  PreviousWindowImage = CurrentIndex();
  for (int i = 0; i < FImages->Count(); ++i) FImages->Items(i).ShowGlow = false;
  LayoutArrangement(Index);
  SetSlidePos(IndexToSlidePos(CurrentIndex()));
}

void TPictoreel::StoreSelection(int Index) {
  const int count = FImages->Count();
  FImageSelected = std::min(count - 1, Index);
  const int s = FImageSelected;
  const int W = Width();
  const int PW = FPictureWidth, PD = FPictureDistance, PH = FPictureHeight;
  switch (FAnimationMode) {
    case amCarousel:
    case amRoloDex:
    case amBook:
      WindowEnd = std::min(count, W / layout::Divisor(PW - PD) + s + 1);
      break;
    case amImageBandLeft:
    case amImageBandRight:
    case amConicalInnerBand:
    case amConicalOuterBand:
      WindowEnd = std::min(count, W / layout::Divisor(PH / 2) + s);
      break;
    case amImageStrip: {
      const int row = (s >= 0 && s < count) ? FImages->Items(s).StripRow : 0;
      WindowEnd = std::min(count, (W / layout::Divisor(PW)) * FImageRowCount + s - row);
      break;
    }
  }
  // The window in view follows the selection; the loader turns to it.
  LoaderWorkChanged();
  DoImageChanged(PreviousImage, Index);
}

int TPictoreel::FirstInView() {
  const int count = FImages->Count();
  if (count == 0) return 0;
  const int s = CurrentIndex();
  const float W = static_cast<float>(Width());
  const float PW = static_cast<float>(FPictureWidth);
  const float PD = static_cast<float>(FPictureDistance);
  const float PH = static_cast<float>(FPictureHeight);
  using layout::NearestF;
  using layout::SafeDiv;
  switch (FAnimationMode) {
    case amCarousel:
      return s - NearestF(SafeDiv(W / 2.0f, PW - PD));
    case amImageBandLeft:
    case amImageBandRight:
      return std::max(0, s - NearestF(SafeDiv(W / 2.0f, PH / 2.0f)));
    case amConicalInnerBand:
    case amConicalOuterBand:
      return std::max(0, s - NearestF(SafeDiv(W / 2.0f, PW)));
    case amImageStrip:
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

int TPictoreel::VisibleEnd() {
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

int TPictoreel::VisibleStart() {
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
  return std::max(0, std::min(f, count - 1));
}

void TPictoreel::PrepareVisibleImages() {
  AtRest = true;
  if (FImageLoading == ilLoadOnDemandAndRelease || FImageLoading == ilLoadOnDemand) {
    LoadVisibleImages();
  }
  AtRest = false;
}

void TPictoreel::EnableModeTimer(bool Enabled) {
  TTimer* timer = nullptr;
  switch (FAnimationMode) {
    case amCarousel:
      timer = CarouselTimer.get();
      break;
    case amImageBandLeft:
    case amImageBandRight:
      timer = ImageBandTimer.get();
      break;
    case amConicalInnerBand:
    case amConicalOuterBand:
    case amImageStrip:
      timer = ConicalStripTimer.get();
      break;
    case amRoloDex:
      timer = RoloDexTimer.get();
      break;
    case amBook:
      timer = BookTimer.get();
      break;
  }
  if (timer) timer->SetEnabled(Enabled);
}

void TPictoreel::LayoutPrologue(int Index) {
  AtRest = false;
  SwitchFullQuality(Index);
  StoreSelection(Index);
  PrepareVisibleImages();
}

void TPictoreel::LayoutArrangement(int Index) {
  switch (FAnimationMode) {
    case amCarousel:
      LayoutCarousel(Index);
      break;
    case amImageBandLeft:
    case amImageBandRight:
      LayoutImageBand(Index);
      break;
    case amConicalInnerBand:
    case amConicalOuterBand:
      LayoutConicalBand(Index);
      break;
    case amImageStrip:
      LayoutImageStrip(Index);
      break;
    case amRoloDex:
      LayoutRoloDex(Index);
      break;
    case amBook:
      LayoutBook(Index);
      break;
  }
}

int TPictoreel::LayoutHeight(const TPictoreelImage& Image) {
  const int PH = FPictureHeight;
  int H = PH;
  if (FImageMode == imAspectRatio &&
      (FAnimationMode != amImageStrip || Image.Index() == CurrentIndex()) &&
      !Image.AlternateShown) {
    if (Image.SourceHeight != 0 && Image.SourceWidth != 0) {
      H = layout::NearestL(static_cast<long double>(Image.SourceHeight) / Image.SourceWidth * PH);
    } else if (Image.HasAlternate) {
      H = (Image.AlternateSourceHeight != 0 && Image.AlternateSourceWidth != 0)
              ? layout::NearestL(static_cast<long double>(Image.AlternateSourceHeight) /
                                 Image.AlternateSourceWidth * PH)
              : 0;
    }
  }
  // A picture of extreme proportions stays within what coordinates can hold.
  return std::clamp(H, -ranges::kMaxLayoutLength, ranges::kMaxLayoutLength);
}
