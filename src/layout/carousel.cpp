// The carousel: the selected picture enlarged in the middle, the others stacked to
// both sides, turned towards the middle by pulling in the corners of their far edge.

#include <algorithm>
#include <cmath>

#include "layout/layout.h"
#include "model/step_state.h"

void TPictoreelLayout::LayoutCarousel(int Index) {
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
  const float step =
      static_cast<float>(std::fabs(static_cast<long double>(value) - from) / divisor);
  return TPictoreelLayout::StepTowards(value, static_cast<float>(target), step, step);
}

}  // namespace

namespace {

// Pulls in the corners of one vertical edge of the picture quad: the top corner
// towards b, the picture's and the mirror's bottom corners towards a - b and 2a - b.
// Their steps are measured from a + b (and 2a + b) while they aim at a - b: they
// move at a nearly constant speed and snap within one step.
bool SkewEdge(TQuadBlock& q, int top, int bottom, int mirrorTop, int mirrorBottom, int a, int b,
              int af) {
  bool all = SkewStep(q[top].y, b, b, af);
  all = SkewStep(q[bottom].y, a - b, a + b, af) && all;
  all = SkewStep(q[mirrorTop].y, a - b, a + b, af) && all;
  all = SkewStep(q[mirrorBottom].y, 2 * a - b, 2 * a + b, af) && all;
  return all;
}

}  // namespace

bool TPictoreelLayout::StepSkewLeft(TPictoreelImage& Image) {
  const int a = LayoutHeight(Image);
  const int b = (a * ((100 - FSkewPercentage) / 2)) / 100;
  // A picture on the left turns its right edge away.
  return SkewEdge(Image.Vertices.PictureQuad, 1, 3, 5, 7, a, b, StepDivisor());
}

bool TPictoreelLayout::StepSkewRight(TPictoreelImage& Image) {
  const int a = LayoutHeight(Image);
  const int b = (a * ((100 - FSkewPercentage) / 2)) / 100;
  return SkewEdge(Image.Vertices.PictureQuad, 0, 2, 4, 6, a, b, StepDivisor());
}

void TPictoreelLayout::StepCarouselPicture(TPictoreelImage& e) {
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
}

void TPictoreelLayout::StepCarousel() {
  const int count = FImages->Count();
  RefreshSettledEntries();
  TSettledEntries& k = Settled;
  // An entry outside the window that its steps leave exactly as they found it is a fixed
  // point of them: with the same inputs (RefreshSettledEntries) every later tick leaves it so
  // too, and it is not stepped again. Nothing rests while a zoom or flip moves the targets.
  const bool mayRest = ZoomAtRest && FlipAtRest;
  const auto effects = [](const TPictoreelImage& e) {
    return e.ZoomingIn || e.ZoomingOut || e.FlippingToAlternate || e.FlippingBack;
  };
  int arrived = count - static_cast<int>(k.moving.size()) - k.deferredLive - k.notArrived;
  size_t kept = 0;
  for (const int i : k.moving) {
    TPictoreelImage& e = FImages->Items(i);
    const bool tryRest =
        mayRest && (i < k.inputs.visibleStart || i >= k.inputs.visibleEnd) && !effects(e);
    TPictureStepState before{};
    if (tryRest) before = TPictureStepState::Of(e);
    ++EntryStepsTaken;
    StepCarouselPicture(e);
    StepImageEffects(e);
    const bool arrives = !e.BecomingSelected && e.SlideArrived;
    if (arrives) ++arrived;
    if (tryRest && !effects(e) && before.Same(TPictureStepState::Of(e))) {
      k.newlySettled.push_back(i);
      if (!arrives) ++k.notArrived;
    } else {
      k.moving[kept++] = i;
    }
  }
  k.moving.resize(kept);
  arrived += StepDeferredEntries();
  SettleEffects();
  if (arrived == count) AtRest = true;
}
