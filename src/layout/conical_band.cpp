// The conical bands: the pictures on a curved band, each drawn as a strip of 100
// slices whose direction turns further the further it stands from the selection.
// The handler is shared with the image strip.

#include <algorithm>
#include <cmath>

#include "layout/layout.h"

namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

}  // namespace

float TPictoreelLayout::ConicalBaseX(const TPictoreelImage& Image, int Selected) {
  const int c = (Width() - FPictureWidth) / 2;
  const int i = Image.Index(), s = Selected, PW = FPictureWidth;
  int x = c;
  if (i < s) x = c - ((s - 1 - i) * PW + PW);
  if (i > s) x = ((i - s - 1) * PW + PW) + c;
  return static_cast<float>(x);
}

void TPictoreelLayout::LayoutConicalBand(int Index) {
  const int old = CurrentIndex();
  LayoutPrologue(Index);
  const int s = CurrentIndex();
  const int H = Height();
  const double PW = FPictureWidth;
  // Steps 1 to 4 of both passes: the offsets, the extents and the base.
  const auto prepare = [&](TPictoreelImage& e, int i) {
    const float off = static_cast<float>((i - s) * 200);
    ConeParameter = off;
    e.TargetBandOffset = off;
    e.BandOffset = s < old ? off - 200 : off + 200;
    ConeExtent(e);
    const float base = ConicalBaseX(e, s);
    e.ConeExtentX = PW - e.ConeExtentX;
    return base;
  };
  const auto finish = [&](TPictoreelImage& e, int i) {
    if (i != s) {
      e.BecomingUnselected = true;
      e.UnskewDone = true;
      e.NormalScaleDone = false;
      e.SelectedScaleDone = true;
      e.ConeAnimating = true;
    } else {
      e.BecomingSelected = true;
      e.UnskewDone = true;
      e.NormalScaleDone = true;
      e.SelectedScaleDone = false;
      e.ConeAnimating = false;
      BuildPictureQuad(e, e.Vertices.PictureQuad, false);
      BuildPictureQuad(e, e.Vertices.AlternateQuad, true);
    }
  };
  // Pass A: from the selection to the right, each picture after the one before it.
  const int end = VisibleEnd();
  for (int i = s; i < end; ++i) {
    TPictoreelImage& e = FImages->Items(i);
    const float base = prepare(e, i);
    float ex = 0, fy = 0;
    if (i > s) {
      const TPictoreelImage& before = FImages->Items(i - 1);
      e.ConeExtentX += before.ConeExtentX;
      e.ConeExtentY += before.ConeExtentY;
      ex = static_cast<float>(before.ConeExtentX);
      fy = static_cast<float>(before.ConeExtentY);
    }
    e.TargetX = base - ex;
    e.TargetY = (H - LayoutHeight(e)) / 2.0 + fy;
    finish(e, i);
  }
  // Pass B: from the selection to the left, down to the first picture.
  for (int i = s; i >= 0; --i) {
    TPictoreelImage& e = FImages->Items(i);
    const float base = prepare(e, i);
    float ex = 0, fy = 0;
    if (i < s) {
      const TPictoreelImage& after = FImages->Items(i + 1);
      e.ConeExtentX += after.ConeExtentX;
      e.ConeExtentY += after.ConeExtentY;
      ex = static_cast<float>(e.ConeExtentX);
      fy = static_cast<float>(e.ConeExtentY);
    }
    e.TargetX = base + ex;
    e.TargetY = (H - LayoutHeight(e)) / 2.0 - fy;
    finish(e, i);
  }
}

void TPictoreelLayout::BuildConeStrip(TPictoreelImage& Image, float Offset) {
  const float LH = static_cast<float>(LayoutHeight(Image));
  const double W = Width(), PW = FPictureWidth;
  const double t = 0.45 / (2.0 * W / PW);
  const double step = PW / 99.5;
  const bool outer = FAnimationMode == amConicalOuterBand;
  const bool selected = Image.Index() == CurrentIndex();
  const uint32_t white = platform::D3DColor(clWhite, 255);
  const uint32_t top = platform::D3DColor(FMirrorColor, FMirrorTopAlpha);
  const uint32_t bottom = platform::D3DColor(FMirrorColor, FMirrorBottomAlpha);
  Image.ConeExtentX = 0;
  Image.ConeExtentY = 0;
  TConeBlock& strip = Image.Vertices.ConeStrip;
  TConeBlock& mirrorStrip = Image.Vertices.ConeMirrorStrip;
  double sumX = 0, sumY = 0;
  float x = Offset;
  for (int k = 0; k < 100; ++k) {
    // Far to the right the strip runs straight down (or up); there is no lower limit.
    const double theta = std::min(t * x, 89.0) * kDegree;
    const double sn = outer ? -std::sin(theta) : std::sin(theta);
    sumX += std::cos(theta) * step;
    sumY += sn * step;
    const float u = static_cast<float>(k / 99.5);
    const float sx = static_cast<float>(sumX), sy = static_cast<float>(sumY);
    strip[2 * k] = QuadVertex{sx, sy, 0, white, u, 0};
    strip[2 * k + 1] = QuadVertex{sx, LH + sy, 0, white, u, 1};
    mirrorStrip[2 * k] = QuadVertex{sx, LH + sy, 0, top, u, 1};
    mirrorStrip[2 * k + 1] = QuadVertex{sx, 2 * LH + sy, 0, bottom, u, 0};
    if (!selected) x += 1;
  }
}

void TPictoreelLayout::StepConicalStrip() {
  const bool conical = FAnimationMode == amConicalInnerBand || FAnimationMode == amConicalOuterBand;
  const int count = FImages->Count();
  for (int i = 0; i < count; ++i) {
    TPictoreelImage& e = FImages->Items(i);
    e.XArrived = StepUsual(e.PosX, e.TargetX);
    e.YArrived = StepUsual(e.PosY, e.TargetY);
    if (conical && e.ConeAnimating) {
      // The offset counts as arrived within one unit.
      const float step = static_cast<float>(
          std::fabs(static_cast<double>(e.BandOffset) - e.TargetBandOffset) / StepDivisor());
      e.OffsetArrived = StepTowards(e.BandOffset, e.TargetBandOffset, step, 1.0f);
      BuildConeStrip(e, e.BandOffset);
    }
    StepBecomingSelected(e);
    StepBecomingUnselected(e);
    StepImageEffects(e);
  }
  SettleEffects();
}

void TPictoreelLayout::RestWhenConicalStripArrived() {
  const int s = CurrentIndex();
  RestWhenAllArrived([s](const TPictoreelImage& e, int i) {
    const bool done = i == s ? !e.BecomingSelected : !e.BecomingUnselected;
    return done && e.XArrived && e.YArrived;
  });
}
