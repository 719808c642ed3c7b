// The image bands: the pictures on a diagonal running into the distance, nearer
// ones larger, receding to the upper left or the upper right.

#include "layout/layout.h"
#include "model/numbers.h"

void TPictoreelLayout::LayoutImageBand(int Index) {
  LayoutPrologue(Index);
  const int s = CurrentIndex();
  const double d = FPictureDistance;
  const int W = Width(), H = Height();
  const int cx = (W - FPictureWidth) / 2;
  const bool left = FAnimationMode == amImageBandLeft;
  // Scale: the distance from the vanishing edge over the selected picture's.
  const auto scaleAt = [&](double x) {
    return left ? x / numbers::NonZero(cx) : (W - x) / numbers::NonZero(W - cx);
  };
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    const int cy = (H - LayoutHeight(e)) / 2;
    if (i < s) {
      const double o = d * (s - 1 - i) + d;
      e.TargetX = left ? cx + o : cx - o;
      e.TargetScaleX = scaleAt(e.TargetX);
      e.TargetY = cy + o;
      e.TargetScaleY = e.TargetScaleX;
    } else if (i > s) {
      const double o = d * (i - s - 1) + d;
      e.TargetX = left ? cx - o : cx + o;
      e.TargetScaleX = scaleAt(e.TargetX);
      e.TargetScaleY = e.TargetScaleX;
      e.TargetY = cy - o;
    } else {
      e.TargetX = cx;
      e.TargetY = cy;
      e.TargetScaleX = 1.0;
      e.TargetScaleY = 1.0;
    }
  }
}

void TPictoreelLayout::StepImageBand() {
  const int count = FImages->Count();
  // While the selected picture is zoomed the band's scales stand still.
  const bool frozen = count > 0 && FImages->Items(CurrentIndex()).Zoomed;
  for (int i = 0; i < count; ++i) {
    TPictoreelImage& e = FImages->Items(i);
    e.XArrived = StepUsual(e.PosX, e.TargetX);
    e.YArrived = StepUsual(e.PosY, e.TargetY);
    if (!frozen) {
      e.ScaleXArrived = StepUsual(e.ScaleX, e.TargetScaleX);
      e.ScaleYArrived = StepUsual(e.ScaleY, e.TargetScaleY);
    }
    StepImageEffects(e);
  }
  SettleEffects();
}

void TPictoreelLayout::RestWhenImageBandArrived() {
  RestWhenAllArrived([](const TPictoreelImage& e, int) {
    return e.XArrived && e.YArrived && e.ScaleXArrived && e.ScaleYArrived;
  });
}
