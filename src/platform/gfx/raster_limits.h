#pragma once
// Keeps triangle lists inside what SDL's rasterizers can take (internal to the
// platform layer).
//
// SDL 2's software rasterizer works in 32-bit fixed point: a vertex far outside the
// target overflows its edge functions, and a textured triangle whose doubled area
// times its largest texel coordinate passes 2^31 maps pixels to texels outside the
// texture (foreign pixels, or a crash). Triangles within the limits are drawn as
// they are; others are clipped to a guard band around the viewport and, for the
// software rasterizer, split until each piece is small enough for its texture.

#include <SDL.h>

#include <vector>

namespace platform {

struct TRasterLimits {
  // The target's size in pixels; geometry is kept within a guard band around it.
  int targetWidth = 0;
  int targetHeight = 0;
  // The bound texture's size (0 x 0 when drawing without a texture).
  int textureWidth = 0;
  int textureHeight = 0;
  // SDL's software rasterizer, whose fixed-point texture mapping needs small pieces.
  bool softwareRaster = false;
};

// Pixels the guard band reaches beyond each edge of the target.
inline constexpr float kGuardBand = 1024.0f;

// True when every triangle (three indices each) can be drawn as it is.
bool TrianglesWithinRasterLimits(const std::vector<SDL_Vertex>& vertices,
                                 const std::vector<int>& indices, const TRasterLimits& limits);

// Writes triangles that cover the same pixels of the target with the same texels and
// colours (up to rounding), each inside the guard band and, on the software
// rasterizer, small enough for the texture. Triangles wholly outside are dropped.
void FitTrianglesToRasterLimits(const std::vector<SDL_Vertex>& vertices,
                                const std::vector<int>& indices, const TRasterLimits& limits,
                                std::vector<SDL_Vertex>& outVertices, std::vector<int>& outIndices);

}  // namespace platform
