// Triangle lists fitted to the software rasterizer's fixed-point limits: what passes
// as it is, and what comes out of clipping and splitting.

#include "platform/gfx/raster_limits.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::TRasterLimits;

// A white vertex. With u and v left out, all corners of a triangle share texture coordinate (0,
// 0), so it has no texture gradient.
SDL_Vertex V(float x, float y, float u = 0, float v = 0, Uint8 a = 255) {
  return SDL_Vertex{SDL_FPoint{x, y}, SDL_Color{255, 255, 255, a}, SDL_FPoint{u, v}};
}

// Half the absolute cross product of two edges, so the winding does not matter: (100, 100), (400,
// 100), (100, 300) gives 300 * 200 / 2 = 30000.
double Area(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  return std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                  (b.position.y - a.position.y) * (c.position.x - a.position.x)) /
         2.0;
}

// Every test uses a 1280 x 780 target. A texture size of 0 x 0 stands for drawing without a
// texture.
TRasterLimits Limits(int texW, int texH, bool software) {
  TRasterLimits l;
  l.targetWidth = 1280;
  l.targetHeight = 780;
  l.textureWidth = texW;
  l.textureHeight = texH;
  l.softwareRaster = software;
  return l;
}

TEST(RasterLimitsTest, TellsWhichTrianglesTheRasterizerTakesAsTheyAre) {
  const float nan = std::nanf("");
  // The 4000-texel triangle comes three times: refused with the software raster and the texture,
  // accepted once either is taken away. NaN is refused even with both absent.
  struct Case {
    const char* what;
    std::vector<SDL_Vertex> v;
    TRasterLimits limits;
    bool within;
  } cases[] = {
      {"a picture of the window",
       {V(100, 100), V(400, 100), V(100, 300, 0, 1)},
       Limits(300, 200, true),
       true},
      {"inside the guard band", {V(-900, 10), V(10, 10), V(10, 800)}, Limits(0, 0, true), true},
      {"beyond the guard band", {V(-3000, 10), V(10, 10), V(10, 800)}, Limits(0, 0, true), false},
      {"not a number", {V(nan, 10), V(10, 10), V(10, 800)}, Limits(0, 0, false), false},
      {"a 1920-texel picture of 600 x 340 pixels: close to the limit, still within",
       {V(100, 100), V(700, 100), V(100, 440, 0, 1)},
       Limits(1920, 1080, true),
       true},
      {"a 4000-texel picture of 500 x 400 pixels",
       {V(100, 100), V(600, 100), V(100, 500, 0, 1)},
       Limits(4000, 3000, true),
       false},
      {"the same on a rasterizer without fixed point",
       {V(100, 100), V(600, 100), V(100, 500, 0, 1)},
       Limits(4000, 3000, false),
       true},
      {"the same without a texture",
       {V(100, 100), V(600, 100), V(100, 500)},
       Limits(0, 0, true),
       true},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(platform::TrianglesWithinRasterLimits(k.v, {0, 1, 2}, k.limits), k.within) << k.what;
  }
}

TEST(RasterLimitsTest, SplitPiecesCoverTheClippedTriangleWithTheSameTexels) {
  // Texture coordinates are an affine function of the position: u = x / 1000, v = y / 1000.
  const std::vector<SDL_Vertex> in{V(-200, -100, 0, 0), V(1000, 0, 1, 0), V(0, 1000, 0, 1)};
  // Shift u, v so that they match the stated function at every corner.
  std::vector<SDL_Vertex> mapped = in;
  // The corners become (0, 0), (1, 0.091) and (0.167, 1). With one formula for the whole triangle,
  // the texture coordinate of any vertex made by a cut can be checked from its position alone.
  for (SDL_Vertex& v : mapped) {
    v.tex_coord = SDL_FPoint{(v.position.x + 200) / 1200, (v.position.y + 100) / 1100};
  }
  const TRasterLimits limits = Limits(4000, 3000, true);
  std::vector<SDL_Vertex> out;
  std::vector<int> indices;
  platform::FitTrianglesToRasterLimits(mapped, {0, 1, 2}, limits, out, indices);
  ASSERT_FALSE(indices.empty());
  EXPECT_TRUE(platform::TrianglesWithinRasterLimits(out, indices, limits));
  double area = 0;
  for (size_t t = 0; t < indices.size(); t += 3) {
    // Three indices make one triangle. Summing the areas catches what the vertex checks cannot: a
    // gap lowers the sum and an overlap raises it.
    area += Area(out[size_t(indices[t])], out[size_t(indices[t + 1])], out[size_t(indices[t + 2])]);
  }
  // The bounds are the target widened by one pixel on each side, the same rectangle the grid count
  // below walks over.
  for (const SDL_Vertex& v : out) {
    EXPECT_GE(v.position.x, -1.0f);
    EXPECT_LE(v.position.x, 1281.0f);
    EXPECT_GE(v.position.y, -1.0f);
    EXPECT_LE(v.position.y, 781.0f);
    EXPECT_NEAR(v.tex_coord.x, (v.position.x + 200) / 1200, 1e-4);
    EXPECT_NEAR(v.tex_coord.y, (v.position.y + 100) / 1100, 1e-4);
  }
  // The part of the triangle inside the clip rectangle, counted on a grid of pixel
  // centres: the pieces cover it once, without gaps or overlaps.
  const auto side = [](const SDL_Vertex& a, const SDL_Vertex& b, double x, double y) {
    // The sign tells on which side of the edge from a to b the point lies; 0 means on the edge.
    return (b.position.x - a.position.x) * (y - a.position.y) -
           (b.position.y - a.position.y) * (x - a.position.x);
  };
  double inside = 0;
  for (int y = -1; y < 781; ++y) {
    for (int x = -1; x < 1281; ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double s0 = side(in[0], in[1], px, py), s1 = side(in[1], in[2], px, py),
                   s2 = side(in[2], in[0], px, py);
      // Three equal signs mean inside. Both signs are accepted, so the triangle may wind either
      // way.
      if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) ++inside;
    }
  }
  // Each counted centre stands for one pixel of area. The 0.5 % allows for pixels that the slanted
  // edges cut through, which count whole or not at all.
  EXPECT_NEAR(area, inside, inside * 0.005);
}

TEST(RasterLimitsTest, FarAwayGeometryIsClippedOrDropped) {
  std::vector<SDL_Vertex> out;
  std::vector<int> indices;
  const TRasterLimits limits = Limits(64, 64, true);
  platform::FitTrianglesToRasterLimits({V(5000, 5000), V(6000, 5000), V(5000, 6000)}, {0, 1, 2},
                                       limits, out, indices);
  EXPECT_TRUE(indices.empty()) << "wholly outside the target";
  // At this size a product of two coordinates, 1e60, overflows float, so the clipping is tried
  // where a cross product in float would become infinite.
  platform::FitTrianglesToRasterLimits({V(-1e30f, -1e30f), V(1e30f, -1e30f), V(0, 1e30f)},
                                       {0, 1, 2}, limits, out, indices);
  ASSERT_FALSE(indices.empty()) << "covers the whole target";
  for (const SDL_Vertex& v : out) {
    // A NaN coordinate fails here too, because comparisons with NaN are false.
    EXPECT_TRUE(std::abs(v.position.x) < 2000 && std::abs(v.position.y) < 2000);
  }
  EXPECT_TRUE(platform::TrianglesWithinRasterLimits(out, indices, limits));
}

}  // namespace
