// The carousel: the selected picture enlarged in the middle, the others stacked to
// both sides, turned towards the middle by pulling in the corners of their far edge.

#include <algorithm>
#include <cmath>

#include "carousel/pictoreel.h"

void TPictoreel::LayoutCarousel(int Index) {
  LayoutPrologue(Index);
  const int s = CurrentIndex();
  const int c = (Width() - FPictureWidth) / 2;
  const double m = std::max(static_cast<double>(FSelectedScaleFactor) - 1.0, 1.0) * FPictureWidth;
  const double d = FPictureDistance;
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    if (i < s) {
      e.TargetX = c - (m + d * (s - 1 - i));
      e.TurningLeft = true;
      e.TurningRight = false;
      e.BecomingSelected = false;
    } else if (i > s) {
      e.TargetX = c + m + d * (i - s - 1);
      e.TurningRight = true;
      e.TurningLeft = false;
      e.BecomingSelected = false;
    } else {
      e.TargetX = c;
      e.BecomingSelected = true;
      e.TurningLeft = false;
      e.TurningRight = false;
    }
    e.UnskewDone = e.SkewRightDone = e.SkewLeftDone = false;
    e.NormalScaleDone = e.SelectedScaleDone = false;
  }
}

namespace {

// One skew step: towards target, with the step taken from the distance to `from`
// and used as its own tolerance.
bool SkewStep(float& value, int target, int from, int divisor) {
  const float step = static_cast<float>(std::fabs(static_cast<long double>(value) - from) / divisor);
  return TPictoreel::StepTowards(value, static_cast<float>(target), step, step);
}

}  // namespace

bool TPictoreel::StepSkewLeft(TPictoreelImage& Image) {
  const int a = LayoutHeight(Image);
  const int k = (100 - FSkewPercentage) / 2;
  const int b = (a * k) / 100;
  const int af = StepDivisor();
  VertexBlock& q = Image.Vertices->PictureQuad;
  // The steps of the lower corners are measured from a + b while they aim at a - b:
  // they move at a nearly constant speed and snap within one step.
  bool all = SkewStep(q[1].y, b, b, af);
  all = SkewStep(q[3].y, a - b, a + b, af) && all;
  all = SkewStep(q[5].y, a - b, a + b, af) && all;
  all = SkewStep(q[7].y, 2 * a - b, 2 * a + b, af) && all;
  return all;
}

bool TPictoreel::StepSkewRight(TPictoreelImage& Image) {
  const int a = LayoutHeight(Image);
  const int k = (100 - FSkewPercentage) / 2;
  const int b = (a * k) / 100;
  const int af = StepDivisor();
  VertexBlock& q = Image.Vertices->PictureQuad;
  bool all = SkewStep(q[0].y, b, b, af);
  all = SkewStep(q[2].y, a - b, a + b, af) && all;
  all = SkewStep(q[4].y, a - b, a + b, af) && all;
  all = SkewStep(q[6].y, 2 * a - b, 2 * a + b, af) && all;
  return all;
}

void TPictoreel::CarouselTimerTick() {
  if (IsDestroying()) return;
  const int count = FImages->Count();
  int arrived = 0;
  for (int i = 0; i < count; ++i) {
    TPictoreelImage& e = FImages->Items(i);
    e.SlideArrived = StepUsual(e.PosX, e.TargetX);
    StepBecomingSelected(e);
    if (e.TurningLeft) {
      if (!e.UnskewDone) e.UnskewDone = StepUnskew(e);
      if (!e.NormalScaleDone) e.NormalScaleDone = StepNormalScale(e);
      if (!e.SkewLeftDone) e.SkewLeftDone = StepSkewLeft(e);
      if (e.UnskewDone && e.NormalScaleDone && e.SkewLeftDone) e.TurningLeft = false;
    }
    if (e.TurningRight) {
      if (!e.UnskewDone) e.UnskewDone = StepUnskew(e);
      if (!e.NormalScaleDone) e.NormalScaleDone = StepNormalScale(e);
      if (!e.SkewRightDone) e.SkewRightDone = StepSkewRight(e);
      if (e.UnskewDone && e.NormalScaleDone && e.SkewRightDone) e.TurningRight = false;
    }
    StepImageEffects(e);
    if (!e.BecomingSelected && e.SlideArrived) ++arrived;
  }
  SettleEffects();
  if (arrived == count) AtRest = true;
  RenderFrame();
}
