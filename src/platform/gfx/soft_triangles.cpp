// Triangles in memory, as SDL's software renderer draws them.
//
// The set-up below follows SDL 2.26's SW_QueueGeometry, SDL_SW_BlitTriangle and
// SDL_SW_FillTriangle step by step (its fixed point has one fractional bit), so that every
// covered pixel, texel and colour comes out the same; only the per-pixel divisions are
// replaced by quotients carried along the row.

#include "platform/gfx/soft_triangles.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PICTOREEL_WIDE_TEXEL_WALK 1
#endif

namespace platform {

namespace {

constexpr int kFixedOne = 2;  // one pixel in the rasterizer's fixed point

bool SameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool FitsInt(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

struct TPoint64 {
  int64_t x, y;
};

// (b - a) x (c - a), as SDL's cross_product, which works in int.
int64_t Cross(const TPoint64& a, const TPoint64& b, int64_t cx, int64_t cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

bool IsTopLeft(const TPoint64& a, const TPoint64& b, bool clockwise) {
  if (clockwise) {
    return (a.y == b.y && a.x < b.x) || b.y < a.y;
  }
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// SDL_IntersectRect's result: false when the rectangles do not overlap.
bool Intersect(const SDL_Rect& a, const SDL_Rect& b, SDL_Rect& out) {
  if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
  const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  out = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  return out.w > 0 && out.h > 0;
}

// Floor division of a step by the (positive) area, with its remainder in 0..area-1.
struct TStep {
  int64_t quotient = 0, remainder = 0;
};

TStep SplitStep(int64_t step, int64_t area) {
  int64_t q = step / area;
  int64_t r = step % area;
  if (r < 0) {
    r += area;
    --q;
  }
  return TStep{q, r};
}

// A quotient N / area carried from pixel to pixel while N grows by a fixed step. N stays
// at or above zero inside a triangle, where truncation and floor agree.
struct TCarried {
  int64_t quotient = 0, remainder = 0;
  void Start(int64_t numerator, int64_t area) {
    quotient = numerator / area;
    remainder = numerator % area;
  }
  void Advance(const TStep& step, int64_t area) {
    quotient += step.quotient;
    remainder += step.remainder;
    if (remainder >= area) {
      remainder -= area;
      ++quotient;
    }
  }
};

}  // namespace

bool BlendingChangesList(const std::vector<SDL_Vertex>& vertices, bool textured) {
  for (const SDL_Vertex& v : vertices) {
    const SDL_Color& c = v.color;
    if ((textured ? c.r & c.g & c.b & c.a : c.a) != 255) return true;
  }
  return false;
}

bool SoftwareRendererDrawsEveryTriangle(const std::vector<SDL_Vertex>& vertices,
                                        const std::vector<int>& indices) {
  // SDL_SW_RenderGeometryRaw's pairing: each triangle is held until the next one shows
  // whether the two form a rectangle of one colour.
  int prev[3] = {-1, -1, -1};
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    const int k0 = indices[i], k1 = indices[i + 1], k2 = indices[i + 2];
    if (prev[0] == -1) {
      prev[0] = k0;
      prev[1] = k1;
      prev[2] = k2;
      continue;
    }
    int shared = 0;
    for (int p : prev) shared += (p == k0 || p == k1 || p == k2) ? 1 : 0;
    bool quad = shared == 2;
    int a = -1, b = -1, c = -1, c2 = -1;
    if (quad) {
      const float x0 = vertices[k0].position.x, y0 = vertices[k0].position.y;
      const float x1 = vertices[k1].position.x, y1 = vertices[k1].position.y;
      const float x2 = vertices[k2].position.x, y2 = vertices[k2].position.y;
      if (x0 <= x1 && y0 <= y1) {
        a = (x0 <= x2 && y0 <= y2) ? k0 : k2;
      } else {
        a = (x1 <= x2 && y1 <= y2) ? k1 : k2;
      }
      if (x0 >= x1 && y0 >= y1) {
        b = (x0 >= x2 && y0 >= y2) ? k0 : k2;
      } else {
        b = (x1 >= x2 && y1 >= y2) ? k1 : k2;
      }
      c = (k0 != a && k0 != b) ? k0 : (k1 != a && k1 != b) ? k1 : k2;
      c2 = (prev[0] != a && prev[0] != b) ? prev[0] : (prev[1] != a && prev[1] != b) ? prev[1]
                                                                                     : prev[2];
      const SDL_FPoint pa = vertices[a].position, pb = vertices[b].position;
      for (int corner : {c, c2}) {
        const SDL_FPoint pc = vertices[corner].position;
        if (!((pa.x == pc.x && pb.y == pc.y) || (pa.y == pc.y && pb.x == pc.x))) quad = false;
      }
    }
    if (quad) {
      const SDL_Color& ca = vertices[a].color;
      quad = SameColor(ca, vertices[b].color) && SameColor(ca, vertices[c].color) &&
             SameColor(ca, vertices[c2].color);
    }
    if (quad) return false;
    prev[0] = k0;
    prev[1] = k1;
    prev[2] = k2;
  }
  return true;
}

bool PrepareSoftTriangles(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                          int texW, int texH, int targetW, int targetH, bool blend,
                          TSoftTriangleList& out) {
  out.triangles.clear();
  out.bounds = SDL_Rect{0, 0, 0, 0};
  if (indices.size() % 3 != 0 || vertices.size() < 3) return false;
  // Without a texture SDL neither checks nor uses the texture coordinates.
  const bool textured = texW > 0 || texH > 0;
#if !defined(PICTOREEL_WIDE_TEXEL_WALK)
  // Blended fills are reproduced as SDL's blitter blends on x86 processors only.
  if (!textured && blend) return false;
#endif
  out.textured = textured;
  for (const SDL_Vertex& v : vertices) {
    const float u = v.tex_coord.x, t = v.tex_coord.y;
    if (textured && !(u >= 0.0f && u <= 1.0f && t >= 0.0f && t <= 1.0f)) return false;
    if (!(std::fabs(v.position.x) < 1e8f && std::fabs(v.position.y) < 1e8f)) return false;
  }
  for (int i : indices) {
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
  }

  const SDL_Rect target{0, 0, targetW, targetH};
  int x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
  for (size_t i = 0; i < indices.size(); i += 3) {
    TPoint64 s[3], d[3];
    SDL_Color col[3];
    for (int k = 0; k < 3; ++k) {
      const SDL_Vertex& v = vertices[indices[i + k]];
      // SW_QueueGeometry: texels and pixels truncated to int, pixels then in fixed point.
      s[k].x = textured ? static_cast<int>(v.tex_coord.x * static_cast<float>(texW)) : 0;
      s[k].y = textured ? static_cast<int>(v.tex_coord.y * static_cast<float>(texH)) : 0;
      d[k].x = int64_t{static_cast<int>(v.position.x)} * kFixedOne;
      d[k].y = int64_t{static_cast<int>(v.position.y)} * kFixedOne;
      col[k] = v.color;
    }
    const int64_t signedArea = Cross(d[0], d[1], d[2].x, d[2].y);
    if (!FitsInt(signedArea)) return false;
    if (signedArea == 0) continue;

    TSoftTriangle t;
    t.c0 = col[0];
    t.c1 = col[1];
    t.c2 = col[2];
    t.uniform = SameColor(col[0], col[1]) && SameColor(col[1], col[2]);

    const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    const SDL_Rect box{static_cast<int>(minX >> 1), static_cast<int>(minY >> 1),
                       static_cast<int>((maxX - minX) >> 1), static_cast<int>((maxY - minY) >> 1)};

    // Texel coordinates interpolate up to their largest value included: that one comes
    // down by one.
    {
      const int64_t sMinX = std::min({s[0].x, s[1].x, s[2].x}), sMaxX = std::max({s[0].x, s[1].x, s[2].x});
      const int64_t sMinY = std::min({s[0].y, s[1].y, s[2].y}), sMaxY = std::max({s[0].y, s[1].y, s[2].y});
      for (TPoint64& p : s) {
        if (sMaxX - sMinX > 0 && p.x == sMaxX) --p.x;
        if (sMaxY - sMinY > 0 && p.y == sMaxY) --p.y;
      }
    }
    const bool modulated =
        !t.uniform || col[0].r != 255 || col[0].g != 255 || col[0].b != 255 || col[0].a != 255;
    if (!Intersect(box, target, t.box)) continue;

    const bool clockwise = signedArea > 0;
    const int64_t area = clockwise ? signedArea : -signedArea;
    const int sign = clockwise ? 1 : -1;
    const int64_t px = int64_t{t.box.x} * kFixedOne + kFixedOne / 2;
    const int64_t py = int64_t{t.box.y} * kFixedOne + kFixedOne / 2;
    const int64_t steps[6] = {(d[1].y - d[2].y) * kFixedOne, (d[2].y - d[0].y) * kFixedOne,
                              (d[0].y - d[1].y) * kFixedOne, (d[2].x - d[1].x) * kFixedOne,
                              (d[0].x - d[2].x) * kFixedOne, (d[1].x - d[0].x) * kFixedOne};
    const int64_t w[3] = {Cross(d[1], d[2], px, py), Cross(d[2], d[0], px, py),
                          Cross(d[0], d[1], px, py)};
    for (int64_t v : steps) {
      if (!FitsInt(v)) return false;
    }
    for (int64_t v : w) {
      if (!FitsInt(v)) return false;
    }
    const int64_t s2AreaX = s[2].x * area, s2AreaY = s[2].y * area;
    if (!FitsInt(s2AreaX) || !FitsInt(s2AreaY)) return false;
    // The rows the box spans must not carry the barycentric values out of int either.
    const int64_t farW = int64_t{t.box.w} * std::max({std::llabs(steps[0]), std::llabs(steps[1]),
                                                      std::llabs(steps[2])}) +
                         int64_t{t.box.h} * std::max({std::llabs(steps[3]), std::llabs(steps[4]),
                                                      std::llabs(steps[5])});
    if (!FitsInt(std::max({std::llabs(w[0]), std::llabs(w[1]), std::llabs(w[2])}) + farW)) {
      return false;
    }

    t.area = static_cast<int>(area);
    t.stepW0X = static_cast<int>(sign * steps[0]);
    t.stepW1X = static_cast<int>(sign * steps[1]);
    t.stepW2X = static_cast<int>(sign * steps[2]);
    t.stepW0Y = static_cast<int>(sign * steps[3]);
    t.stepW1Y = static_cast<int>(sign * steps[4]);
    t.stepW2Y = static_cast<int>(sign * steps[5]);
    t.w0 = static_cast<int>(sign * w[0]);
    t.w1 = static_cast<int>(sign * w[1]);
    t.w2 = static_cast<int>(sign * w[2]);
    t.bias0 = IsTopLeft(d[1], d[2], clockwise) ? 0 : -1;
    t.bias1 = IsTopLeft(d[2], d[0], clockwise) ? 0 : -1;
    t.bias2 = IsTopLeft(d[0], d[1], clockwise) ? 0 : -1;
    t.s2s0x = static_cast<int>(s[0].x - s[2].x);
    t.s2s1x = static_cast<int>(s[1].x - s[2].x);
    t.s2s0y = static_cast<int>(s[0].y - s[2].y);
    t.s2s1y = static_cast<int>(s[1].y - s[2].y);
    t.s2AreaX = static_cast<int>(s2AreaX);
    t.s2AreaY = static_cast<int>(s2AreaY);
    t.copy = !blend && !modulated;
    for (const SDL_Color& c : col) {
      if (c.r != 255 || c.g != 255 || c.b != 255) t.modulateColor = true;
      if (c.a != 255) t.modulateAlpha = true;
    }
    x0 = std::min(x0, t.box.x);
    y0 = std::min(y0, t.box.y);
    x1 = std::max(x1, t.box.x + t.box.w);
    y1 = std::max(y1, t.box.y + t.box.h);
    out.triangles.push_back(t);
  }
  if (!out.triangles.empty()) out.bounds = SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  return true;
}

namespace {

// The columns 0..width-1 where w + x * step + bias >= 0, narrowed into [first, last).
void NarrowToEdge(int64_t w, int64_t step, int64_t bias, int64_t& first, int64_t& last) {
  const int64_t need = -bias - w;  // x * step >= need
  if (step > 0) {
    if (need > 0) first = std::max(first, (need + step - 1) / step);
  } else if (step < 0) {
    // x * (-step) <= -need
    const int64_t room = -need;
    if (room < 0) {
      last = first;
    } else {
      last = std::min(last, room / -step + 1);
    }
  } else if (need > 0) {
    last = first;
  }
}

// The covered pixels of a row of the triangle whose barycentric values at the row's start
// are given: one run [first, last), found from the three edges at once. False when none is.
bool CoveredRun(const TSoftTriangle& t, int64_t w0Row, int64_t w1Row, int64_t w2Row, int64_t& first,
                int64_t& last) {
  first = 0;
  last = t.box.w;
  NarrowToEdge(w0Row, t.stepW0X, t.bias0, first, last);
  NarrowToEdge(w1Row, t.stepW1X, t.bias1, first, last);
  NarrowToEdge(w2Row, t.stepW2X, t.bias2, first, last);
  return first < last;
}

// A colour channel's change per pixel to the right, split by the triangle's area.
TStep ColorStep(const TSoftTriangle& t, int c0, int c1, int c2) {
  return SplitStep(int64_t{t.stepW0X} * c0 + int64_t{t.stepW1X} * c1 + int64_t{t.stepW2X} * c2,
                   t.area);
}

// Whether the corners differ in red, green or blue (not only in alpha).
bool VariesRgb(const TSoftTriangle& t) {
  return !(t.c0.r == t.c1.r && t.c1.r == t.c2.r && t.c0.g == t.c1.g && t.c1.g == t.c2.g &&
           t.c0.b == t.c1.b && t.c1.b == t.c2.b);
}

// x / 255 rounded down, for x in 0..255 * 255.
inline uint32_t Div255(uint32_t x) { return (x + 1 + (x >> 8)) >> 8; }

bool wideTexelWalk = true;

#if defined(PICTOREEL_WIDE_TEXEL_WALK)
bool CpuWalksWide() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

// x / 255 rounded down in each 16-bit lane, x up to 255 * 255.
__attribute__((target("avx2"))) inline __m256i Div255Wide(__m256i x) {
  const __m256i one = _mm256_set1_epi16(1);
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, one), _mm256_srli_epi16(x, 8)), 8);
}

// s * a / 255 + d * (255 - a) / 255 in each 16-bit lane.
__attribute__((target("avx2"))) inline __m256i BlendWide(__m256i s, __m256i d, __m256i a) {
  const __m256i opaque = _mm256_set1_epi16(255);
  return _mm256_add_epi16(Div255Wide(_mm256_mullo_epi16(s, a)),
                          Div255Wide(_mm256_mullo_epi16(d, _mm256_sub_epi16(opaque, a))));
}

// The faded blend below, eight pixels at a time (AVX2); returns how many it did.
__attribute__((target("avx2"))) int BlendFadedRunWide(const uint32_t* texels, const uint8_t* alpha,
                                                      uint32_t* dst, int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i colours = _mm256_set1_epi32(0x00FFFFFF);
  // Each pixel's alpha into the four bytes of its word (the shuffle works in each half).
  const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 0, 0, 0,
                                          0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(texels + i));
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    uint64_t a8 = 0;
    std::memcpy(&a8, alpha + i, 8);
    // Pixels 0..3 in the low lane and 4..7 in the high one, as the unpacks below take them.
    const __m256i a4 = _mm256_setr_epi64x(static_cast<long long>(a8 & 0xFFFFFFFFu), 0,
                                          static_cast<long long>(a8 >> 32), 0);
    const __m256i a = _mm256_shuffle_epi8(a4, spread);
    const __m256i low = BlendWide(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero),
                                  _mm256_unpacklo_epi8(a, zero));
    const __m256i high = BlendWide(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero),
                                   _mm256_unpackhi_epi8(a, zero));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_and_si256(_mm256_packus_epi16(low, high), colours));
  }
  return i;
}
#endif

// A faded run: opaque texels whose alpha comes from the vertex colours, blended onto the
// target. Each channel becomes s * a / 255 + d * (255 - a) / 255 with both quotients rounded
// down, as SDL blends it (at a = 255 that is the texel itself); the unused top byte is 0.
void BlendFadedRun(const uint32_t* texels, const uint8_t* alpha, uint32_t* dst, int n) {
  int i = 0;
#if defined(PICTOREEL_WIDE_TEXEL_WALK)
  if (wideTexelWalk && CpuWalksWide()) i = BlendFadedRunWide(texels, alpha, dst, n);
#endif
#if defined(__SSE2__)
  // Four pixels at a time, every channel in 16 bits: the products stay below 65536.
  const __m128i zero = _mm_setzero_si128();
  const __m128i one = _mm_set1_epi16(1);
  const __m128i opaque = _mm_set1_epi16(255);
  const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
  const auto div255 = [&](__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
  };
  const auto blend = [&](__m128i s, __m128i d, __m128i a) {
    return _mm_add_epi16(div255(_mm_mullo_epi16(s, a)),
                         div255(_mm_mullo_epi16(d, _mm_sub_epi16(opaque, a))));
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    int a4 = 0;
    std::memcpy(&a4, alpha + i, 4);
    __m128i a = _mm_cvtsi32_si128(a4);
    a = _mm_unpacklo_epi8(a, a);   // each pixel's alpha twice
    a = _mm_unpacklo_epi16(a, a);  // and four times, once per channel
    const __m128i low = blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero),
                              _mm_unpacklo_epi8(a, zero));
    const __m128i high = blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero),
                               _mm_unpackhi_epi8(a, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                     _mm_and_si128(_mm_packus_epi16(low, high), colours));
  }
#endif
  for (; i < n; ++i) {
    const uint32_t s = texels[i], d = dst[i], a = alpha[i], rest = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      out |= (Div255(((s >> shift) & 0xFF) * a) + Div255(((d >> shift) & 0xFF) * rest)) << shift;
    }
    dst[i] = out;
  }
}

// The walk along a covered run of a row: the texel coordinates (and an alpha) carried from
// pixel to pixel.
struct TRowWalk {
  TCarried sx, sy, a;
  TStep stepX, stepY, stepA;
  int64_t area = 1;
  int64_t lastX = 0, lastY = 0;  // the texture's last column and row
  const uint8_t* texBase = nullptr;
  int64_t pitch = 0;  // bytes
};

// The texels (and alphas) of the next n pixels of the walk, one by one.
template <bool kAlpha>
void WalkTexels(TRowWalk& w, int n, uint32_t* texOut, uint8_t* alphaOut) {
  for (int i = 0; i < n; ++i) {
    // Where all three corners stand on the texture's far edge, the texel falls one past
    // it; SDL reads beyond the texture there, we take the edge's texel.
    const int64_t tx = std::min(w.sx.quotient, w.lastX);
    const int64_t ty = std::min(w.sy.quotient, w.lastY);
    std::memcpy(&texOut[i], w.texBase + ty * w.pitch + tx * 4, 4);
    if constexpr (kAlpha) {
      alphaOut[i] = static_cast<uint8_t>(w.a.quotient);
      w.a.Advance(w.stepA, w.area);
    }
    w.sx.Advance(w.stepX, w.area);
    w.sy.Advance(w.stepY, w.area);
  }
}

#if defined(PICTOREEL_WIDE_TEXEL_WALK)
// The same walk eight pixels at a time (AVX2): each lane carries its own quotient and
// remainder, eight steps on per round. Returns how many pixels
// it did (a multiple of eight, 0 when the numbers do not fit its 32-bit lanes); the walk
// stands after them.
template <bool kAlpha>
__attribute__((target("avx2"))) int WalkTexelsWide(TRowWalk& w, int n, uint32_t* texOut,
                                                   uint8_t* alphaOut) {
  constexpr int64_t kLimit = int64_t{1} << 30;
  if (n < 8 || w.area >= kLimit || w.pitch % 4 != 0 || (w.lastY + 1) * (w.pitch / 4) >= kLimit) {
    return 0;
  }
  constexpr int kChains = kAlpha ? 3 : 2;
  TCarried* chains[3] = {&w.sx, &w.sy, &w.a};
  const TStep* steps[3] = {&w.stepX, &w.stepY, &w.stepA};
  alignas(32) int32_t q[3][8], r[3][8];
  __m256i vq[3], vr[3], eightQ[3], eightR[3];
  for (int k = 0; k < kChains; ++k) {
    TCarried c = *chains[k];
    for (int j = 0; j < 8; ++j) {
      if (std::llabs(c.quotient) >= kLimit) return 0;
      q[k][j] = static_cast<int32_t>(c.quotient);
      r[k][j] = static_cast<int32_t>(c.remainder);
      c.Advance(*steps[k], w.area);
    }
    // Eight steps: 8 * (quotient * area + remainder), split again.
    const int64_t eightRemainder = 8 * steps[k]->remainder;
    const int64_t quotient = 8 * steps[k]->quotient + eightRemainder / w.area;
    if (std::llabs(quotient) >= kLimit) return 0;
    vq[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(q[k]));
    vr[k] = _mm256_load_si256(reinterpret_cast<const __m256i*>(r[k]));
    eightQ[k] = _mm256_set1_epi32(static_cast<int32_t>(quotient));
    eightR[k] = _mm256_set1_epi32(static_cast<int32_t>(eightRemainder % w.area));
  }
  // Within a run every quotient is in the texture, so that the lanes' sums stay in range.
  const __m256i area = _mm256_set1_epi32(static_cast<int32_t>(w.area));
  const __m256i areaLess = _mm256_set1_epi32(static_cast<int32_t>(w.area - 1));
  const __m256i lastX = _mm256_set1_epi32(static_cast<int32_t>(w.lastX));
  const __m256i lastY = _mm256_set1_epi32(static_cast<int32_t>(w.lastY));
  const __m256i rowTexels = _mm256_set1_epi32(static_cast<int32_t>(w.pitch / 4));
  const auto* base = reinterpret_cast<const uint32_t*>(w.texBase);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i tx = _mm256_min_epi32(vq[0], lastX);
    const __m256i ty = _mm256_min_epi32(vq[1], lastY);
    // The texels are read one by one: a gather instruction is no faster on every processor.
    alignas(32) int32_t at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_add_epi32(_mm256_mullo_epi32(ty, rowTexels), tx));
    for (int j = 0; j < 8; ++j) std::memcpy(&texOut[i + j], base + at[j], 4);
    if constexpr (kAlpha) {
      _mm256_store_si256(reinterpret_cast<__m256i*>(q[2]), vq[2]);
      for (int j = 0; j < 8; ++j) alphaOut[i + j] = static_cast<uint8_t>(q[2][j]);
    }
    for (int k = 0; k < kChains; ++k) {
      vr[k] = _mm256_add_epi32(vr[k], eightR[k]);
      const __m256i carry = _mm256_cmpgt_epi32(vr[k], areaLess);  // all ones where r >= area
      vq[k] = _mm256_sub_epi32(_mm256_add_epi32(vq[k], eightQ[k]), carry);
      vr[k] = _mm256_sub_epi32(vr[k], _mm256_and_si256(carry, area));
    }
  }
  // The first lane stands where the walk goes on.
  for (int k = 0; k < kChains; ++k) {
    chains[k]->quotient = _mm256_cvtsi256_si32(vq[k]);
    chains[k]->remainder = _mm256_cvtsi256_si32(vr[k]);
  }
  return i;
}
#endif

// The next n pixels of the walk, eight at a time where the processor can.
template <bool kAlpha>
void WalkRun(TRowWalk& w, int n, uint32_t* texOut, uint8_t* alphaOut) {
  int done = 0;
#if defined(PICTOREEL_WIDE_TEXEL_WALK)
  if (wideTexelWalk && CpuWalksWide()) done = WalkTexelsWide<kAlpha>(w, n, texOut, alphaOut);
#endif
  WalkTexels<kAlpha>(w, n - done, texOut + done, kAlpha ? alphaOut + done : alphaOut);
}

template <bool kCopy, bool kUniform, bool kVaryRgb, bool kModulateColor, bool kModulateAlpha,
          bool kBlend>
void DrawRows(const TSoftTriangle& t, const TSoftTexels& texels, uint32_t* pixels, int pitch,
              const SDL_Rect& bounds) {
  const int64_t area = t.area;
  const TStep stepX = SplitStep(int64_t{t.stepW0X} * t.s2s0x + int64_t{t.stepW1X} * t.s2s1x, area);
  const TStep stepY = SplitStep(int64_t{t.stepW0X} * t.s2s0y + int64_t{t.stepW1X} * t.s2s1y, area);
  TStep dr, dg, db, da;
  if constexpr (!kUniform) {
    da = ColorStep(t, t.c0.a, t.c1.a, t.c2.a);
    if constexpr (kVaryRgb) {
      dr = ColorStep(t, t.c0.r, t.c1.r, t.c2.r);
      dg = ColorStep(t, t.c0.g, t.c1.g, t.c2.g);
      db = ColorStep(t, t.c0.b, t.c1.b, t.c2.b);
    }
  }
  const auto* texBase = reinterpret_cast<const uint8_t*>(texels.pixels);
  auto* dstBase = reinterpret_cast<uint8_t*>(pixels);
  const int64_t lastX = texels.width - 1, lastY = texels.height - 1;

  const auto MakeWalk = [&](const TCarried& sx, const TCarried& sy, const TCarried& a) {
    TRowWalk walk;
    walk.sx = sx;
    walk.sy = sy;
    walk.a = a;
    walk.stepX = stepX;
    walk.stepY = stepY;
    walk.stepA = da;
    walk.area = area;
    walk.lastX = lastX;
    walk.lastY = lastY;
    walk.texBase = texBase;
    walk.pitch = texels.pitch;
    return walk;
  };

  int64_t w0Row = t.w0, w1Row = t.w1, w2Row = t.w2;
  for (int y = 0; y < t.box.h; ++y, w0Row += t.stepW0Y, w1Row += t.stepW1Y, w2Row += t.stepW2Y) {
    int64_t first = 0, last = 0;
    if (!CoveredRun(t, w0Row, w1Row, w2Row, first, last)) continue;
    const int64_t w0 = w0Row + first * t.stepW0X;
    const int64_t w1 = w1Row + first * t.stepW1X;
    const int64_t w2 = w2Row + first * t.stepW2X;
    auto* dst = reinterpret_cast<uint32_t*>(dstBase + int64_t{t.box.y + y - bounds.y} * pitch) +
                (t.box.x - bounds.x);
    TCarried sx, sy, r, g, b, a;
    sx.Start(w0 * t.s2s0x + w1 * t.s2s1x + t.s2AreaX, area);
    sy.Start(w0 * t.s2s0y + w1 * t.s2s1y + t.s2AreaY, area);
    if constexpr (!kUniform) {
      a.Start(w0 * t.c0.a + w1 * t.c1.a + w2 * t.c2.a, area);
      if constexpr (kVaryRgb) {
        r.Start(w0 * t.c0.r + w1 * t.c1.r + w2 * t.c2.r, area);
        g.Start(w0 * t.c0.g + w1 * t.c1.g + w2 * t.c2.g, area);
        b.Start(w0 * t.c0.b + w1 * t.c1.b + w2 * t.c2.b, area);
      }
    }
    // Texels copied as they are, and white corners with alpha, blended (a fading
    // reflection): the texels (and alphas) of a stretch of the row are gathered first.
    if constexpr (kCopy) {
      TRowWalk walk = MakeWalk(sx, sy, a);
      WalkRun<false>(walk, static_cast<int>(last - first), dst + first, nullptr);
      continue;
    }
    if constexpr (kBlend && kModulateAlpha && !kModulateColor) {
      TRowWalk walk = MakeWalk(sx, sy, a);
      constexpr int kStretch = 64;
      uint32_t texelRun[kStretch];
      uint8_t alphaRun[kStretch];
      for (int64_t x = first; x < last;) {
        const int n = static_cast<int>(std::min<int64_t>(kStretch, last - x));
        if constexpr (kUniform) {
          WalkRun<false>(walk, n, texelRun, nullptr);
          std::memset(alphaRun, t.c0.a, static_cast<size_t>(n));
        } else {
          WalkRun<true>(walk, n, texelRun, alphaRun);
        }
        BlendFadedRun(texelRun, alphaRun, dst + x, n);
        x += n;
      }
      continue;
    }
    for (int64_t x = first; x < last; ++x) {
      // Where all three corners stand on the texture's far edge, the texel falls one past
      // it; SDL reads beyond the texture there, we take the edge's texel.
      const int64_t tx = std::min(sx.quotient, lastX);
      const int64_t ty = std::min(sy.quotient, lastY);
      uint32_t texel;
      std::memcpy(&texel, texBase + ty * texels.pitch + tx * 4, 4);
      uint32_t sR = (texel >> 16) & 0xFF, sG = (texel >> 8) & 0xFF, sB = texel & 0xFF;
      uint32_t sA = 0xFF;
      // A colour the same at all three corners interpolates to itself.
      uint32_t mR = t.c0.r, mG = t.c0.g, mB = t.c0.b, mA = t.c0.a;
      if constexpr (!kUniform) {
        mA = static_cast<uint32_t>(a.quotient);
        if constexpr (kVaryRgb) {
          mR = static_cast<uint32_t>(r.quotient);
          mG = static_cast<uint32_t>(g.quotient);
          mB = static_cast<uint32_t>(b.quotient);
        }
      }
      if constexpr (kModulateColor) {
        sR = sR * mR / 255;
        sG = sG * mG / 255;
        sB = sB * mB / 255;
      }
      if constexpr (kModulateAlpha) sA = sA * mA / 255;
      if constexpr (kBlend) {
        if (sA < 255) {
          sR = sR * sA / 255;
          sG = sG * sA / 255;
          sB = sB * sA / 255;
        }
        const uint32_t d = dst[x];
        sR += (255 - sA) * ((d >> 16) & 0xFF) / 255;
        sG += (255 - sA) * ((d >> 8) & 0xFF) / 255;
        sB += (255 - sA) * (d & 0xFF) / 255;
      }
      dst[x] = (sR << 16) | (sG << 8) | sB;
      sx.Advance(stepX, area);
      sy.Advance(stepY, area);
      if constexpr (!kUniform) {
        a.Advance(da, area);
        if constexpr (kVaryRgb) {
          r.Advance(dr, area);
          g.Advance(dg, area);
          b.Advance(db, area);
        }
      }
    }
  }
}

// A filled run blended onto the target as SDL's blit of a surface with an alpha channel
// blends it: each channel becomes (s * a >> 8) + (d * (255 - a) >> 8), except that a = 0
// leaves the pixel and a = 255 copies the colour.
void BlendFilledRun(const uint32_t* colours, const uint8_t* alpha, uint32_t* dst, int n) {
  int i = 0;
#if defined(__SSE2__)
  // Four pixels at a time, every channel in 16 bits: the products stay below 65536.
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi16(255);
  const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
  const __m128i allOnes = _mm_set1_epi32(-1);
  const auto blend = [&](__m128i s, __m128i d, __m128i a) {
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, a), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(opaque, a)), 8));
  };
  const auto select = [](__m128i mask, __m128i yes, __m128i no) {
    return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
  };
  for (; i + 4 <= n; i += 4) {
    int a4 = 0;
    std::memcpy(&a4, alpha + i, 4);
    if (a4 == 0) continue;  // four pixels left as they are
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i a = _mm_cvtsi32_si128(a4);
    a = _mm_unpacklo_epi8(a, a);   // each pixel's alpha twice
    a = _mm_unpacklo_epi16(a, a);  // and four times, once per byte of its pixel
    const __m128i low =
        blend(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(a, zero));
    const __m128i high =
        blend(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(a, zero));
    __m128i out = _mm_and_si128(_mm_packus_epi16(low, high), colourBytes);
    out = select(_mm_cmpeq_epi32(a, allOnes), s, out);
    out = select(_mm_cmpeq_epi32(a, zero), d, out);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
  }
#endif
  for (; i < n; ++i) {
    const uint32_t a = alpha[i];
    if (a == 0) continue;
    const uint32_t s = colours[i];
    if (a == 255) {
      dst[i] = s;
      continue;
    }
    const uint32_t d = dst[i], rest = 255 - a;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      out |= ((((s >> shift) & 0xFF) * a >> 8) + (((d >> shift) & 0xFF) * rest >> 8)) << shift;
    }
    dst[i] = out;
  }
}

// A triangle without a texture, as SDL_SW_FillTriangle fills it: each covered pixel takes
// the corners' colour interpolated. Unblended, the colour is written as it is (its alpha
// dropped); blended, SDL fills a passing surface with the colours and their alphas and blits
// it onto the target (BlendFilledRun), which leaves the pixels the triangle does not cover
// as they were.
template <bool kUniform, bool kVaryRgb, bool kBlend>
void FillRows(const TSoftTriangle& t, uint32_t* pixels, int pitch, const SDL_Rect& bounds) {
  const int64_t area = t.area;
  TStep dr, dg, db, da;
  if constexpr (kVaryRgb) {
    dr = ColorStep(t, t.c0.r, t.c1.r, t.c2.r);
    dg = ColorStep(t, t.c0.g, t.c1.g, t.c2.g);
    db = ColorStep(t, t.c0.b, t.c1.b, t.c2.b);
  }
  if constexpr (!kUniform) da = ColorStep(t, t.c0.a, t.c1.a, t.c2.a);
  const uint32_t one = (uint32_t{t.c0.r} << 16) | (uint32_t{t.c0.g} << 8) | uint32_t{t.c0.b};
  auto* dstBase = reinterpret_cast<uint8_t*>(pixels);
  constexpr int kStretch = 64;
  uint32_t colourRun[kStretch];
  uint8_t alphaRun[kStretch];
  // A colour the same at all three corners interpolates to itself.
  if constexpr (!kVaryRgb) std::fill(colourRun, colourRun + kStretch, one);
  if constexpr (kUniform) std::memset(alphaRun, t.c0.a, kStretch);
  int64_t w0Row = t.w0, w1Row = t.w1, w2Row = t.w2;
  for (int y = 0; y < t.box.h; ++y, w0Row += t.stepW0Y, w1Row += t.stepW1Y, w2Row += t.stepW2Y) {
    int64_t first = 0, last = 0;
    if (!CoveredRun(t, w0Row, w1Row, w2Row, first, last)) continue;
    auto* dst = reinterpret_cast<uint32_t*>(dstBase + int64_t{t.box.y + y - bounds.y} * pitch) +
                (t.box.x - bounds.x);
    if constexpr (!kVaryRgb && !kBlend) {
      std::fill(dst + first, dst + last, one);
      continue;
    }
    TCarried r, g, b, a;
    const int64_t w0 = w0Row + first * t.stepW0X;
    const int64_t w1 = w1Row + first * t.stepW1X;
    const int64_t w2 = w2Row + first * t.stepW2X;
    if constexpr (kVaryRgb) {
      r.Start(w0 * t.c0.r + w1 * t.c1.r + w2 * t.c2.r, area);
      g.Start(w0 * t.c0.g + w1 * t.c1.g + w2 * t.c2.g, area);
      b.Start(w0 * t.c0.b + w1 * t.c1.b + w2 * t.c2.b, area);
    }
    if constexpr (!kUniform) a.Start(w0 * t.c0.a + w1 * t.c1.a + w2 * t.c2.a, area);
    for (int64_t x = first; x < last;) {
      const int n = static_cast<int>(std::min<int64_t>(kStretch, last - x));
      if constexpr (kVaryRgb) {
        for (int i = 0; i < n; ++i) {
          colourRun[i] = static_cast<uint32_t>((r.quotient << 16) | (g.quotient << 8) | b.quotient);
          r.Advance(dr, area);
          g.Advance(dg, area);
          b.Advance(db, area);
        }
      }
      if constexpr (!kUniform && kBlend) {
        for (int i = 0; i < n; ++i) {
          alphaRun[i] = static_cast<uint8_t>(a.quotient);
          a.Advance(da, area);
        }
      }
      if constexpr (kBlend) {
        BlendFilledRun(colourRun, alphaRun, dst + x, n);
      } else {
        std::memcpy(dst + x, colourRun, static_cast<size_t>(n) * 4);
      }
      x += n;
    }
  }
}

void FillOne(const TSoftTriangle& t, bool blend, uint32_t* pixels, int pitch,
             const SDL_Rect& bounds) {
  if (t.uniform) {
    return blend ? FillRows<true, false, true>(t, pixels, pitch, bounds)
                 : FillRows<true, false, false>(t, pixels, pitch, bounds);
  }
  const bool varyRgb = VariesRgb(t);
  if (varyRgb) {
    return blend ? FillRows<false, true, true>(t, pixels, pitch, bounds)
                 : FillRows<false, true, false>(t, pixels, pitch, bounds);
  }
  return blend ? FillRows<false, false, true>(t, pixels, pitch, bounds)
               : FillRows<false, false, false>(t, pixels, pitch, bounds);
}

template <bool kUniform, bool kVaryRgb>
void DrawBlended(const TSoftTriangle& t, const TSoftTexels& texels, bool blend, uint32_t* pixels,
                 int pitch, const SDL_Rect& bounds) {
  const int mode = (t.modulateColor ? 4 : 0) | (t.modulateAlpha ? 2 : 0) | (blend ? 1 : 0);
  switch (mode) {
    case 0: return DrawRows<false, kUniform, kVaryRgb, false, false, false>(t, texels, pixels, pitch, bounds);
    case 1: return DrawRows<false, kUniform, kVaryRgb, false, false, true>(t, texels, pixels, pitch, bounds);
    case 2: return DrawRows<false, kUniform, kVaryRgb, false, true, false>(t, texels, pixels, pitch, bounds);
    case 3: return DrawRows<false, kUniform, kVaryRgb, false, true, true>(t, texels, pixels, pitch, bounds);
    case 4: return DrawRows<false, kUniform, kVaryRgb, true, false, false>(t, texels, pixels, pitch, bounds);
    case 5: return DrawRows<false, kUniform, kVaryRgb, true, false, true>(t, texels, pixels, pitch, bounds);
    case 6: return DrawRows<false, kUniform, kVaryRgb, true, true, false>(t, texels, pixels, pitch, bounds);
    default: return DrawRows<false, kUniform, kVaryRgb, true, true, true>(t, texels, pixels, pitch, bounds);
  }
}

void DrawOne(const TSoftTriangle& t, const TSoftTexels& texels, bool blend, uint32_t* pixels,
             int pitch, const SDL_Rect& bounds) {
  if (t.copy) return DrawRows<true, true, false, false, false, false>(t, texels, pixels, pitch, bounds);
  if (t.uniform) return DrawBlended<true, false>(t, texels, blend, pixels, pitch, bounds);
  const bool varyRgb = VariesRgb(t);
  if (varyRgb) return DrawBlended<false, true>(t, texels, blend, pixels, pitch, bounds);
  return DrawBlended<false, false>(t, texels, blend, pixels, pitch, bounds);
}

}  // namespace

void UseWideTexelWalk(bool wide) { wideTexelWalk = wide; }

void DrawSoftTriangles(const TSoftTriangleList& list, const TSoftTexels& texels, bool blend,
                       uint32_t* pixels, int pitch) {
  if (!list.textured) {
    for (const TSoftTriangle& t : list.triangles) FillOne(t, blend, pixels, pitch, list.bounds);
    return;
  }
  if (!texels.pixels || texels.pitch < texels.width * 4 || texels.width <= 0 ||
      texels.height <= 0) {
    return;
  }
  for (const TSoftTriangle& t : list.triangles) DrawOne(t, texels, blend, pixels, pitch, list.bounds);
}

}  // namespace platform
