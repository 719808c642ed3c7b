// The motion primitive and the transitions several arrangements share: back to
// scale 1, up to the selected scale, back to the flat shape.

#include <cmath>
#include <cstring>

#include "layout/layout.h"
#include "model/numbers.h"

namespace {

// The usual tolerance: the single-precision value with bit pattern 0x3BA3D70A
// (0.004999999888241291), a little under 0.005.
float UsualTolerance() {
  const uint32_t bits = 0x3BA3D70Au;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

const float kTolerance = UsualTolerance();

}  // namespace

bool TPictoreelLayout::StepTowards(float& Value, float Target, float Step, float Tolerance) {
  // Single operands: the sums are exact in double precision.
  const double t = Target, tol = Tolerance, v = Value;
  if (t - tol < v && v < t + tol) {
    Value = Target;
    return true;
  }
  Value = v >= t ? static_cast<float>(v - Step) : static_cast<float>(v + Step);
  return false;
}

int TPictoreelLayout::StepDivisor() const {
  return FAnimationFactor < 1 ? 1 : FAnimationFactor;
}

bool TPictoreelLayout::StepUsual(float& Value, long double Target) {
  const float step = static_cast<float>(std::fabs(Value - Target) / StepDivisor());
  const float before = Value;
  if (StepTowards(Value, static_cast<float>(Target), step, kTolerance)) return true;
  // Far from the origin (beyond about 8192 px) a single cannot take a step smaller
  // than its spacing, and the value would stop short of the tolerance for good: a
  // step that no longer moves it arrives instead.
  if (Value == before) {
    Value = static_cast<float>(Target);
    return true;
  }
  return false;
}

bool TPictoreelLayout::StepNormalScale(TPictoreelImage& Image) {
  const bool x = StepUsual(Image.ScaleX, 1.0L);
  const bool y = StepUsual(Image.ScaleY, 1.0L);
  return x && y;
}

bool TPictoreelLayout::StepSelectedScale(TPictoreelImage& Image) {
  if (FImages->Items(CurrentIndex()).Zoomed) return true;
  const bool x = StepUsual(Image.ScaleX, FSelectedScaleFactor);
  const bool y = StepUsual(Image.ScaleY, FSelectedScaleFactor);
  return x && y;
}

int TPictoreelLayout::UnskewHeight(const TPictoreelImage& Image) {
  if (FImageMode == imAspectRatio &&
      (FAnimationMode != amImageStrip || Image.Index() == CurrentIndex())) {
    return (Image.SourceHeight != 0 && Image.SourceWidth != 0)
               ? numbers::NearestL(static_cast<long double>(Image.SourceHeight) /
                                   Image.SourceWidth * FPictureHeight)
               : 0;
  }
  return FPictureHeight;
}

bool TPictoreelLayout::StepUnskew(TPictoreelImage& Image) {
  const int h = UnskewHeight(Image);
  TQuadBlock& q = Image.Vertices.PictureQuad;
  const long double H = h;
  // The two top corners move by their own value (they are never negative).
  const auto towardsTop = [&](int k) {
    const float step = static_cast<float>(static_cast<long double>(q[k].y) / StepDivisor());
    return StepTowards(q[k].y, 0.0f, step, kTolerance);
  };
  bool all = towardsTop(1);
  all = StepUsual(q[3].y, H) && all;
  all = StepUsual(q[5].y, H) && all;
  all = StepUsual(q[7].y, 2 * H) && all;
  all = towardsTop(0) && all;
  all = StepUsual(q[2].y, H) && all;
  all = StepUsual(q[4].y, H) && all;
  all = StepUsual(q[6].y, 2 * H) && all;
  return all;
}

void TPictoreelLayout::StepBecomingSelected(TPictoreelImage& Image) {
  if (!Image.BecomingSelected) return;
  if (!Image.UnskewDone) Image.UnskewDone = StepUnskew(Image);
  if (!Image.SelectedScaleDone) Image.SelectedScaleDone = StepSelectedScale(Image);
  if (Image.UnskewDone && Image.SelectedScaleDone) Image.BecomingSelected = false;
}

void TPictoreelLayout::StepBecomingUnselected(TPictoreelImage& Image) {
  if (!Image.BecomingUnselected) return;
  if (!Image.UnskewDone) Image.UnskewDone = StepUnskew(Image);
  if (!Image.NormalScaleDone) Image.NormalScaleDone = StepNormalScale(Image);
  if (Image.UnskewDone && Image.NormalScaleDone) Image.BecomingUnselected = false;
}
