#pragma once
// Triangles drawn into memory with the same integer arithmetic as SDL's software renderer
// (SDL 2.26), pixel for pixel, only faster.
//
// SDL's software rasterizer works each pixel out from scratch: it divides the barycentric
// sums by the triangle's area for the texel (two 64-bit divisions) and, where the vertex
// colours differ, for each colour channel (four more), then blends through a generic
// per-pixel path. A fading reflection takes that path for every one of its pixels. Here the
// same quotients are carried from pixel to pixel with their remainders, which gives exactly
// the numbers SDL's divisions give, and the blend is written for the one pixel format our
// textures and targets use (SDL_PIXELFORMAT_RGB888).

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace platform {

// Whether SDL's software renderer would draw every triangle of the list with its triangle
// rasterizer. It draws a pair of triangles that forms an axis-aligned rectangle of one
// colour as a rectangle copy instead, which this module does not reproduce.
bool SoftwareRendererDrawsEveryTriangle(const std::vector<SDL_Vertex>& vertices,
                                        const std::vector<int>& indices);

// Whether drawing the list blended can give other colours than drawing it without blending
// (SDL_BLENDMODE_BLEND against SDL_BLENDMODE_NONE). Our textures are opaque, so a textured
// list blends only where a vertex is not opaque white; a list without a texture only where a
// vertex is not opaque.
bool BlendingChangesList(const std::vector<SDL_Vertex>& vertices, bool textured);

// One triangle set up in the rasterizer's fixed point, as SDL sets it up.
struct TSoftTriangle {
  SDL_Rect box{};  // target pixels to visit, clipped to the target
  int area = 0;
  int stepW0X = 0, stepW1X = 0, stepW2X = 0;  // change of w0..w2 per pixel to the right
  int stepW0Y = 0, stepW1Y = 0, stepW2Y = 0;  // and per row down
  int w0 = 0, w1 = 0, w2 = 0;                 // at the box's first pixel
  int bias0 = 0, bias1 = 0, bias2 = 0;        // the top-left rule
  int s2s0x = 0, s2s1x = 0, s2s0y = 0, s2s1y = 0;
  int s2AreaX = 0, s2AreaY = 0;
  SDL_Color c0{}, c1{}, c2{};
  bool uniform = false;  // one colour at all three corners
  bool copy = false;     // texels copied as they are (no blending, no modulation)
  bool modulateColor = false, modulateAlpha = false;
};

// A list of triangles prepared for drawing: the triangles in order and the target rectangle
// they may change.
struct TSoftTriangleList {
  std::vector<TSoftTriangle> triangles;
  SDL_Rect bounds{};  // empty when nothing is drawn
  bool textured = true;  // false: filled with the corners' colours
};

// Sets the list up as SDL's software renderer would for a texture of texW x texH (0 x 0: no
// texture, the corners' colours fill the triangles) drawn on a target of targetW x targetH
// with the given blending. False when SDL would refuse the list (texture coordinates outside
// 0..1 with a texture, a bad index) or when its fixed point would overflow; the caller then
// leaves the list to SDL.
bool PrepareSoftTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                          int texW, int texH, int targetW, int targetH, bool blend,
                          TSoftTriangleList& out);

// Texels of an SDL_PIXELFORMAT_RGB888 texture.
struct TSoftTexels {
  const uint32_t* pixels = nullptr;
  int pitch = 0;  // bytes
  int width = 0, height = 0;
};

// Draws the prepared triangles into `pixels`, which hold the target rectangle `list.bounds`
// (SDL_PIXELFORMAT_RGB888, `pitch` bytes a row). `texels` are not read for a list without a
// texture.
void DrawSoftTriangles(const TSoftTriangleList& list, const TSoftTexels& texels, bool blend,
                       uint32_t* pixels, int pitch);

// Whether a row's texels may be fetched, and a faded row blended, eight pixels at a time
// where the processor can (the default), or always in the narrower ways. Both give the same
// bytes; tests draw both ways.
void UseWideTexelWalk(bool wide);

}  // namespace platform
