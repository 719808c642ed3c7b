// Clipping and splitting of triangle lists for SDL's rasterizers.

#include "platform/gfx/raster_limits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace platform {

namespace {

// The software rasterizer multiplies a texel coordinate by four times a triangle's
// doubled area (its fixed point has one fractional bit) in a 32-bit int.
constexpr int64_t kIntLimit = 2147483647;
// Pieces made by splitting aim at half of that, a margin for the rounding of the
// corners they get.
constexpr double kTexelAreaTarget = double(1 << 30);
// Splitting stops after this many halvings of the edges (4^7 pieces a triangle):
// even a full-screen triangle of the largest texture is small enough by then.
constexpr int kMaxSplitDepth = 7;

struct TPoint4 {
  double x, y, u, v, r, g, b, a;
};

TPoint4 FromSdl(const SDL_Vertex& s) {
  return {s.position.x,      s.position.y,      s.tex_coord.x,     s.tex_coord.y,
          double(s.color.r), double(s.color.g), double(s.color.b), double(s.color.a)};
}

Uint8 Channel(double c) {
  return static_cast<Uint8>(std::clamp(std::lround(c), 0L, 255L));
}

SDL_Vertex ToSdl(const TPoint4& p) {
  SDL_Vertex s;
  s.position = SDL_FPoint{static_cast<float>(p.x), static_cast<float>(p.y)};
  s.tex_coord = SDL_FPoint{static_cast<float>(std::clamp(p.u, 0.0, 1.0)),
                           static_cast<float>(std::clamp(p.v, 0.0, 1.0))};
  s.color = SDL_Color{Channel(p.r), Channel(p.g), Channel(p.b), Channel(p.a)};
  return s;
}

TPoint4 Lerp(const TPoint4& p, const TPoint4& q, double t) {
  return {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.u + (q.u - p.u) * t,
          p.v + (q.v - p.v) * t, p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t,
          p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

TPoint4 Midpoint(const TPoint4& p, const TPoint4& q) {
  // (p + q) / 2 is the same whichever way round the edge is walked, so pieces that
  // share an edge share its midpoints and leave no cracks.
  return {(p.x + q.x) * 0.5, (p.y + q.y) * 0.5, (p.u + q.u) * 0.5, (p.v + q.v) * 0.5,
          (p.r + q.r) * 0.5, (p.g + q.g) * 0.5, (p.b + q.b) * 0.5, (p.a + q.a) * 0.5};
}

double DoubledArea(const TPoint4& a, const TPoint4& b, const TPoint4& c) {
  return std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// One clipping edge: keeps the side where sign * (coordinate - at) <= 0.
struct TClipEdge {
  bool vertical;  // true: the edge is x = at
  double at;
  double sign;
  double Distance(const TPoint4& p) const { return sign * ((vertical ? p.x : p.y) - at); }
};

// Where the segment p-q crosses the edge. The two ends are put in one fixed order
// first, so that two triangles sharing the segment get the very same point.
TPoint4 Crossing(const TPoint4& p, const TPoint4& q, const TClipEdge& edge) {
  const bool swap = std::tie(q.x, q.y, q.u, q.v) < std::tie(p.x, p.y, p.u, p.v);
  const TPoint4& a = swap ? q : p;
  const TPoint4& b = swap ? p : q;
  const double da = edge.Distance(a);
  const double db = edge.Distance(b);
  TPoint4 hit = Lerp(a, b, da / (da - db));
  // The crossing lies on the edge exactly, whatever the rounding of far-away ends.
  (edge.vertical ? hit.x : hit.y) = edge.at;
  return hit;
}

// Sutherland-Hodgman clipping of a convex polygon (at most 3 + 4 points).
using TPolygon = std::vector<TPoint4>;

TPolygon ClipPolygon(const TPolygon& in, const TClipEdge& edge) {
  TPolygon out;
  if (in.empty()) return out;
  for (size_t i = 0; i < in.size(); ++i) {
    const TPoint4& p = in[i];
    const TPoint4& q = in[(i + 1) % in.size()];
    const double dp = edge.Distance(p);
    const double dq = edge.Distance(q);
    if (dp <= 0) out.push_back(p);
    if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) out.push_back(Crossing(p, q, edge));
  }
  return out;
}

double TexelExtent(const TRasterLimits& limits) {
  return double(std::max({limits.textureWidth, limits.textureHeight, 0}));
}

// Whether a piece of this doubled area is small enough for the texture (with margin).
bool SmallEnoughForTexture(double doubledArea, const TRasterLimits& limits) {
  const double texels = TexelExtent(limits);
  if (!limits.softwareRaster || texels == 0) return true;
  return (4.0 * doubledArea + 8.0) * (texels + 1.0) <= kTexelAreaTarget;
}

// Whether the software rasterizer maps this triangle's pixels into its texture: its
// fixed-point area as SDL computes it (corners truncated to whole pixels, one
// fractional bit) times the largest texel coordinate fits in an int. The corners
// lie within the guard band here, so the conversions are exact.
bool RasterizerMapsTexels(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c,
                          const TRasterLimits& limits) {
  const auto fixed = [](float v) { return int64_t{static_cast<int>(v)} * 2; };
  const int64_t ax = fixed(a.position.x), ay = fixed(a.position.y);
  const int64_t cross = (fixed(b.position.x) - ax) * (fixed(c.position.y) - ay) -
                        (fixed(b.position.y) - ay) * (fixed(c.position.x) - ax);
  const int64_t texels = int64_t{std::max({limits.textureWidth, limits.textureHeight, 0})};
  return (cross < 0 ? -cross : cross) * texels <= kIntLimit;
}

int SplitDepthFor(double doubledArea, const TRasterLimits& limits) {
  int depth = 0;
  while (depth < kMaxSplitDepth && !SmallEnoughForTexture(doubledArea, limits)) {
    doubledArea /= 4.0;
    ++depth;
  }
  return depth;
}

void Emit(const TPoint4& a, const TPoint4& b, const TPoint4& c, int depth,
          std::vector<SDL_Vertex>& out, std::vector<int>& indices) {
  if (depth == 0) {
    for (const TPoint4* p : {&a, &b, &c}) {
      indices.push_back(static_cast<int>(out.size()));
      out.push_back(ToSdl(*p));
    }
    return;
  }
  const TPoint4 ab = Midpoint(a, b), bc = Midpoint(b, c), ca = Midpoint(c, a);
  Emit(a, ab, ca, depth - 1, out, indices);
  Emit(ab, b, bc, depth - 1, out, indices);
  Emit(ca, bc, c, depth - 1, out, indices);
  Emit(ab, bc, ca, depth - 1, out, indices);
}

}  // namespace

bool TrianglesWithinRasterLimits(const std::vector<SDL_Vertex>& vertices,
                                 const std::vector<int>& indices, const TRasterLimits& limits) {
  const float left = -kGuardBand, top = -kGuardBand;
  const float right = float(limits.targetWidth) + kGuardBand;
  const float bottom = float(limits.targetHeight) + kGuardBand;
  for (const SDL_Vertex& v : vertices) {
    // Written so that NaN fails too.
    if (!(v.position.x >= left && v.position.x <= right && v.position.y >= top &&
          v.position.y <= bottom)) {
      return false;
    }
  }
  if (!limits.softwareRaster || TexelExtent(limits) == 0) return true;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    if (!RasterizerMapsTexels(vertices[size_t(indices[t])], vertices[size_t(indices[t + 1])],
                              vertices[size_t(indices[t + 2])], limits)) {
      return false;
    }
  }
  return true;
}

void FitTrianglesToRasterLimits(const std::vector<SDL_Vertex>& vertices,
                                const std::vector<int>& indices, const TRasterLimits& limits,
                                std::vector<SDL_Vertex>& outVertices,
                                std::vector<int>& outIndices) {
  outVertices.clear();
  outIndices.clear();
  // Clipped to the target and one pixel more, so that no clipped edge shows.
  const std::array<TClipEdge, 4> edges{{{true, -1.0, -1.0},
                                        {true, double(limits.targetWidth) + 1.0, 1.0},
                                        {false, -1.0, -1.0},
                                        {false, double(limits.targetHeight) + 1.0, 1.0}}};
  std::vector<TPolygon> polygons;
  polygons.reserve(indices.size() / 3);
  int depth = 0;
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    TPolygon polygon{FromSdl(vertices[size_t(indices[t])]),
                     FromSdl(vertices[size_t(indices[t + 1])]),
                     FromSdl(vertices[size_t(indices[t + 2])])};
    bool finite = true;
    for (const TPoint4& p : polygon) finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    if (!finite) continue;
    for (const TClipEdge& edge : edges) polygon = ClipPolygon(polygon, edge);
    if (polygon.size() < 3) continue;
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
      depth = std::max(depth,
                       SplitDepthFor(DoubledArea(polygon[0], polygon[i], polygon[i + 1]), limits));
    }
    polygons.push_back(std::move(polygon));
  }
  // One depth for the whole list: pieces of neighbouring triangles then meet at the
  // same points along their common edges.
  for (const TPolygon& polygon : polygons) {
    for (size_t i = 1; i + 1 < polygon.size(); ++i) {
      Emit(polygon[0], polygon[i], polygon[i + 1], depth, outVertices, outIndices);
    }
  }
}

}  // namespace platform
