// Zoom and flip: the selected picture grows beyond its size with its neighbours
// sliding away, or turns over to show its alternate picture.

#include <algorithm>
#include <cmath>

#include "layout/layout.h"
#include "model/numbers.h"

void TPictoreelLayout::StepImageEffects(TPictoreelImage& Image) {
  if (Image.ZoomingIn && StepZoomIn(Image)) {
    ZoomAtRest = true;
    Image.ZoomingIn = false;
  }
  if (Image.ZoomingOut && StepZoomOut(Image)) {
    ZoomAtRest = true;
    Image.ZoomingOut = false;
    // A zoom returns to the arrangement's base; a scale a host fitted the selected picture
    // to is taken from there on.
    if (FSelectedScaleFitted && Image.Index() == CurrentIndex() &&
        Image.ScaleX != FSelectedScaleFactor) {
      Image.BecomingSelected = true;
      Image.SelectedScaleDone = false;
      AtRest = false;
    }
  }
  if (Image.FlippingToAlternate && StepFlipToAlternate(Image)) {
    Image.FlippingToAlternate = false;
    FlipAtRest = true;
  }
  if (Image.FlippingBack && StepFlipBack(Image)) {
    FlipAtRest = true;
    Image.FlippingBack = false;
  }
}

void TPictoreelLayout::SettleEffects() {
  // A zoom or flip that nobody runs any more leaves nothing to draw: without this
  // the control would keep drawing after a picture arrives from the loader.
  bool zooming = false, flipping = false;
  const auto look = [&](const TPictoreelImage& e) {
    zooming = zooming || e.ZoomingIn || e.ZoomingOut;
    flipping = flipping || e.FlippingToAlternate || e.FlippingBack;
  };
  // Entries known to rest neither zoom nor flip (see StepCarousel).
  if (Settled.valid && Settled.inputs == StepInputs()) {
    for (const int i : Settled.moving) look(FImages->Items(i));
  } else {
    for (int i = 0; i < FImages->Count(); ++i) look(FImages->Items(i));
  }
  if (!zooming) ZoomAtRest = true;
  if (!flipping) FlipAtRest = true;
}

double TPictoreelLayout::ZoomBase() const {
  switch (FAnimationMode) {
    case amCarousel:
    case amConicalInnerBand:
    case amConicalOuterBand:
    case amImageStrip:
      return 2.0;
    default:
      return 1.0;
  }
}

bool TPictoreelLayout::StepZoomScale(TPictoreelImage& Image, double zx, double zy, double push) {
  const double stepX = std::fabs(Image.ScaleX - zx) / StepDivisor();
  const double stepY = std::fabs(Image.ScaleY - zy) / StepDivisor();
  const float tol = 0.005f;
  const bool x = StepTowards(Image.ScaleX, static_cast<float>(zx), static_cast<float>(stepX), tol);
  const bool y = StepTowards(Image.ScaleY, static_cast<float>(zy), static_cast<float>(stepY), tol);
  // Where the zoom starts from 2.0, the neighbours move with the scale: outwards
  // (push +1) while zooming in, back (push -1) while zooming out.
  if (ZoomBase() == 2.0) {
    const int s = CurrentIndex();
    const double move = push * FSlideOutDistance * stepX;
    for (int j = 0; j < FImages->Count(); ++j) {
      if (j < s) FImages->Items(j).TargetX -= move;
      if (j > s) FImages->Items(j).TargetX += move;
    }
  }
  return x && y;
}

bool TPictoreelLayout::StepZoomIn(TPictoreelImage& Image) {
  const double base = ZoomBase();
  const double zx = std::max(FPictureWidthZoomed / numbers::NonZero(FPictureWidth), base);
  const double zy = std::max(FPictureHeightZoomed / numbers::NonZero(LayoutHeight(Image)), base);
  return StepZoomScale(Image, zx, zy, 1.0);
}

bool TPictoreelLayout::StepZoomOut(TPictoreelImage& Image) {
  const double base = ZoomBase();
  return StepZoomScale(Image, base, base, -1.0);
}

namespace {

// After a corner of the picture quad moved, its mirror follows and the alternate
// quad takes the mirror image in x.
void CopyCorner(TQuadBlock& q, TQuadBlock& alt, int k) {
  static constexpr int kMirror[4] = {6, 7, 4, 5};
  static constexpr int kAlt[4][2] = {{1, 7}, {0, 6}, {3, 5}, {2, 4}};
  q[kMirror[k]].x = q[k].x;
  alt[kAlt[k][0]].x = q[k].x;
  alt[kAlt[k][1]].x = q[k].x;
}

}  // namespace

bool TPictoreelLayout::StepFlipToAlternate(TPictoreelImage& Image) {
  TQuadBlock& q = Image.Vertices.PictureQuad;
  TQuadBlock& alt = Image.Vertices.AlternateQuad;
  const float PW = static_cast<float>(FPictureWidth);
  const bool a0 = StepUsual(q[0].x, PW);
  CopyCorner(q, alt, 0);
  const bool a1 = StepUsual(q[1].x, 0.0L);
  CopyCorner(q, alt, 1);
  bool a2 = false, a3 = false;
  // The bottom edge follows once the top-left corner has passed a third of the width.
  if (q[0].x >= PW / 3) {
    a2 = StepUsual(q[2].x, PW);
    CopyCorner(q, alt, 2);
    a3 = StepUsual(q[3].x, 0.0L);
    CopyCorner(q, alt, 3);
  }
  return a0 && a1 && a2 && a3;
}

bool TPictoreelLayout::StepFlipBack(TPictoreelImage& Image) {
  TQuadBlock& q = Image.Vertices.PictureQuad;
  TQuadBlock& alt = Image.Vertices.AlternateQuad;
  const float PW = static_cast<float>(FPictureWidth);
  const bool a0 = StepUsual(q[0].x, 0.0L);
  CopyCorner(q, alt, 0);
  const bool a1 = StepUsual(q[1].x, PW);
  CopyCorner(q, alt, 1);
  bool a2 = false, a3 = false;
  if (q[1].x >= PW / 3) {
    a2 = StepUsual(q[2].x, 0.0L);
    CopyCorner(q, alt, 2);
    a3 = StepUsual(q[3].x, PW);
    CopyCorner(q, alt, 3);
  }
  return a0 && a1 && a2 && a3;
}

bool TPictoreelLayout::GlowShows(const TPictoreelImage& Image) {
  // The glow shows only around a flat, unturned picture at rest.
  const TQuadBlock& q = Image.Vertices.PictureQuad;
  const float lh = static_cast<float>(LayoutHeight(Image));
  return lh == q[2].y && lh == q[3].y && Image.ShowGlow && q[0].x <= 0.1f &&
         q[1].x >= static_cast<float>(FPictureWidth) - 0.1f && q[0].y <= 0.1f && q[1].y <= 0.1f &&
         FGlow && FAnimationMode != amRoloDex && FAnimationMode != amBook;
}

void TPictoreelLayout::StepGlow(TPictoreelImage& Image) {
  if (!GlowShows(Image)) {
    Image.GlowAlpha = 0;
    return;
  }
  if (FGlowAnimation) {
    const int a = Image.GlowAlpha;
    int next = numbers::NearestF(a + std::abs(a - 255) / static_cast<double>(StepDivisor()));
    // Once the rounded step no longer moves the value, it moves by one, so that the
    // fade always ends at 255.
    if (next <= a && a < 255) next = a + 1;
    if (next > 255) next = 255;
    if (next >= 250) next = 255;
    Image.GlowAlpha = static_cast<uint8_t>(next);
    BuildGlowFrame(Image);
  } else {
    Image.GlowAlpha = 255;
  }
}
