// The vertex blocks of a picture: its quad with the reflection under it, the glow
// frame around it, and the two cone extents of the conical arrangements.

#include <algorithm>
#include <cmath>

#include "geometry/geometry.h"
#include "model/numbers.h"

namespace {

// Computes a picture's vertices and its extents in the conical arrangements. Put writes one vertex
// at depth 0 and serves both the picture quad and the glow frame. The quad takes its height from
// the source's proportions where the image mode asks for it, while the glow frame takes it from
// LayoutHeight. ConeExtent carries ConeParameter from one call to the next, so its results depend
// on the order in which pictures are passed in.
template <typename Block>
void Put(Block& block, int i, float x, float y, uint32_t colour, float u, float v) {
  block[i].x = x;
  block[i].y = y;
  block[i].z = 0;
  block[i].colour = colour;
  block[i].u = u;
  block[i].v = v;
}

}  // namespace

void TPictoreelGeometry::BuildPictureQuad(TPictoreelImage& Image, TQuadBlock& Block,
                                          bool Alternate) {
  const float W = static_cast<float>(FPictureWidth);
  int h = FPictureHeight;
  if (FImageMode == imAspectRatio) {
    if (!Alternate) {
      // In the image strip, pictures other than the current one keep the full FPictureHeight.
      const bool stripCell = FAnimationMode == amImageStrip && Image.Index() != CurrentIndex();
      // A source without a known size also keeps FPictureHeight, which avoids a division by zero.
      if (!stripCell && Image.SourceHeight != 0 && Image.SourceWidth != 0) {
        // A source 400 wide and 300 high with FPictureHeight at 200 gives 150.
        h = numbers::NearestL(static_cast<long double>(Image.SourceHeight) / Image.SourceWidth *
                              FPictureHeight);
      }
    } else if (Image.HasAlternate && Image.AlternateSourceHeight != 0 &&
               Image.AlternateSourceWidth != 0) {
      h = numbers::NearestL(static_cast<long double>(Image.AlternateSourceHeight) /
                            Image.AlternateSourceWidth * FPictureHeight);
    }
  }
  const float H = static_cast<float>(h);
  const float X0 = Alternate ? W : 0.0f;
  const uint32_t opaque = platform::D3DColor(clWhite, 255);
  const uint32_t top = platform::D3DColor(clWhite, FMirrorTopAlpha);
  const uint32_t bottom = platform::D3DColor(clWhite, FMirrorBottomAlpha);
  Put(Block, 0, X0, 0, opaque, 0, 0);
  Put(Block, 1, W, 0, opaque, 1, 0);
  Put(Block, 2, X0, H, opaque, 0, 1);
  Put(Block, 3, W, H, opaque, 1, 1);
  // The reflection repeats the bottom edge with its own vertices because the alpha changes there.
  // Its v runs from 1 back to 0, which turns the picture upside down: with H at 150 it covers y
  // 150 to 300.
  Put(Block, 4, X0, H, top, 0, 1);
  Put(Block, 5, W, H, top, 1, 1);
  Put(Block, 6, X0, 2 * H, bottom, 0, 0);
  Put(Block, 7, W, 2 * H, bottom, 1, 0);
  Image.AlternateShown = false;
}

void TPictoreelGeometry::BuildGlowFrame(TPictoreelImage& Image) {
  const float S = static_cast<float>(FGlowSize);
  const float W = static_cast<float>(FPictureWidth);
  const float H = static_cast<float>(LayoutHeight(Image));
  const uint32_t inner = platform::D3DColor(FGlowColor, Image.GlowAlpha);
  // Alpha 0 on the outer edge makes the glow fade out over FGlowSize. With a size of 10 around a
  // 200 by 150 picture, the frame reaches from -10, -10 to 210, 160. The bands meet along the
  // corner diagonals, so they do not overlap.
  const uint32_t outer = platform::D3DColor(FGlowColor, 0);
  TGlowBlock& f = Image.Vertices.GlowFrame;
  const float u0 = 0, v0 = 0;
  // Left band, right band, top band, bottom band; each a strip of two triangles.
  Put(f, 0, -S, -S, outer, u0, v0);
  Put(f, 1, 0, 0, inner, u0, v0);
  Put(f, 2, -S, H + S, outer, u0, v0);
  Put(f, 3, 0, H, inner, u0, v0);
  Put(f, 4, W, 0, inner, u0, v0);
  Put(f, 5, W + S, -S, outer, u0, v0);
  Put(f, 6, W, H, inner, u0, v0);
  Put(f, 7, W + S, H + S, outer, u0, v0);
  Put(f, 8, -S, -S, outer, u0, v0);
  Put(f, 9, 0, 0, inner, u0, v0);
  Put(f, 10, W + S, -S, outer, u0, v0);
  Put(f, 11, W, 0, inner, u0, v0);
  Put(f, 12, 0, H, inner, u0, v0);
  Put(f, 13, -S, H + S, outer, u0, v0);
  Put(f, 14, W, H, inner, u0, v0);
  Put(f, 15, W + S, H + S, outer, u0, v0);
}

void TPictoreelGeometry::ConeExtent(TPictoreelImage& Image) {
  const double W = static_cast<double>(Width());
  const double PW = static_cast<double>(FPictureWidth);
  // The angle added per slice, in degrees: a control 900 wide with pictures 200 wide gives 0.45 /
  // 9 = 0.05.
  const double t = 0.45 / (2.0 * W / PW);
  const bool selected = Image.Index() == CurrentIndex();
  const bool outer = FAnimationMode == amConicalOuterBand;
  constexpr double kDegree = 3.14159265358979323846 / 180.0;
  Image.ConeExtentX = 0;
  Image.ConeExtentY = 0;
  // The picture is summed as 100 slices, each turned a little further. Starting from 0 at 0.05
  // degrees a slice, the next picture starts at 100, which is 5 degrees. The angle stops at 90
  // degrees, where slices add height but practically no width.
  for (int k = 0; k < 100; ++k) {
    const double theta = std::min(t * ConeParameter, 90.0) * kDegree;
    Image.ConeExtentX += PW / 100.0 * std::cos(theta);
    const double s = std::sin(theta);
    Image.ConeExtentY += static_cast<double>(FPictureHeight) / 100.0 * (outer ? -s : s);
    // The selected picture is not bent: its slices share one angle, and the parameter stays as it
    // was for the next picture.
    if (!selected) ConeParameter += 1.0f;
  }
}
