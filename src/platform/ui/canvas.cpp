#include "platform/ui/canvas.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <vector>

#include "platform/ui/bitmap.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PICTOREEL_WIDE_RESAMPLE 1
#endif

// ---------------------------------------------------------------------------------------------
// TCanvas

TCanvas::~TCanvas() = default;

void TCanvas::MoveTo(int x, int y) {
  pen_pos_ = TPoint{x, y};
}

void TCanvas::LineTo(int x, int y) {
  DrawLine(pen_pos_, TPoint{x, y});
  pen_pos_ = TPoint{x, y};
}

void TCanvas::Lock() {
  mutex_.lock();
}

bool TCanvas::TryLock() {
  return mutex_.try_lock();
}

void TCanvas::Unlock() {
  mutex_.unlock();
}

void TCanvas::Rectangle(const TRect& r) {
  if (r.IsEmpty()) return;
  const int64_t w = int64_t{r.Right} - r.Left;
  const int64_t h = int64_t{r.Bottom} - r.Top;
  // A frame thicker than half the rectangle would only overlap itself.
  const int64_t t = std::min({int64_t{std::max(Pen.Width, 1)}, (w + 1) / 2, (h + 1) / 2});
  const int ti = static_cast<int>(t);

  if (Brush.Color != clNone) {
    const TRect inner{r.Left + ti, r.Top + ti, r.Right - ti, r.Bottom - ti};
    if (!inner.IsEmpty()) FillRect(inner);
  }
  if (Pen.Color == clNone) return;

  // The frame as four bands, drawn as horizontal lines. Only rows inside the clip rectangle are
  // visited, so a huge rectangle or pen costs no more than the visible area.
  const std::array<TRect, 4> bands = {
      TRect{r.Left, r.Top, r.Right, r.Top + ti},                // top
      TRect{r.Left, r.Bottom - ti, r.Right, r.Bottom},          // bottom
      TRect{r.Left, r.Top + ti, r.Left + ti, r.Bottom - ti},    // left
      TRect{r.Right - ti, r.Top + ti, r.Right, r.Bottom - ti},  // right
  };
  const TRect clip = ClipRect();
  for (const TRect& band : bands) {
    const TRect visible = platform::Intersect(band, clip);
    for (int y = visible.Top; y < visible.Bottom; ++y) {
      DrawLine(TPoint{visible.Left, y}, TPoint{visible.Right, y});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// TBitmapCanvas

namespace {

// round(i * minor / major) with halves rounded up, exact for every int-derived input:
// i and minor are below 2^32, so the product fits in 64 unsigned bits.
int64_t ScaledStep(int64_t i, int64_t minor, int64_t major) {
  const uint64_t product = static_cast<uint64_t>(i) * static_cast<uint64_t>(minor);
  const uint64_t q = product / static_cast<uint64_t>(major);
  const uint64_t rem = product % static_cast<uint64_t>(major);
  return static_cast<int64_t>(q + (2 * rem >= static_cast<uint64_t>(major) ? 1 : 0));
}

// The steps i in [0, count) for which start + dir * i lies in [lo, hi).
void StepRange(int64_t start, int dir, int64_t count, int64_t lo, int64_t hi, int64_t& first,
               int64_t& last) {
  if (dir > 0) {
    first = lo - start;
    last = hi - start;
  } else {
    first = start - hi + 1;
    last = start - lo + 1;
  }
  first = std::max<int64_t>(first, 0);
  last = std::min(last, count);
}

}  // namespace

TRect TBitmapCanvas::ClipRect() const {
  return TRect{0, 0, target_.Width(), target_.Height()};
}

void TBitmapCanvas::FillRect(const TRect& r) {
  if (Brush.Color == clNone) return;
  const TRect area = platform::Intersect(r, ClipRect());
  if (area.IsEmpty()) return;
  const uint32_t color = platform::D3DColor(Brush.Color, 0xFF);
  for (int y = area.Top; y < area.Bottom; ++y) {
    uint32_t* row = target_.Scanline(y);
    std::fill(row + area.Left, row + area.Right, color);
  }
}

void TBitmapCanvas::DrawLine(TPoint from, TPoint to) {
  if (Pen.Color == clNone) return;
  const TRect clip = ClipRect();
  if (clip.IsEmpty()) return;
  const int64_t x0 = from.X, y0 = from.Y;
  const int64_t dx = std::abs(int64_t{to.X} - x0), dy = std::abs(int64_t{to.Y} - y0);
  const int sx = to.X >= from.X ? 1 : -1;
  const int sy = to.Y >= from.Y ? 1 : -1;
  if (dx == 0 && dy == 0) return;  // the only point is the excluded end point
  const uint32_t color = platform::D3DColor(Pen.Color, 0xFF);

  // Walk the major axis, but only over the steps that land inside the clip rectangle, and
  // compute the minor coordinate of each step directly. This draws the same pixels as a
  // Bresenham walk from the start point while costing at most the clip size, however far
  // outside the bitmap the end points are.
  const bool x_major = dx >= dy;
  const int64_t major = x_major ? dx : dy;
  const int64_t minor = x_major ? dy : dx;
  int64_t first = 0, last = 0;
  if (x_major) {
    StepRange(x0, sx, major, clip.Left, clip.Right, first, last);
  } else {
    StepRange(y0, sy, major, clip.Top, clip.Bottom, first, last);
  }
  for (int64_t i = first; i < last; ++i) {
    const int64_t m = ScaledStep(i, minor, major);
    const int64_t x = x_major ? x0 + sx * i : x0 + sx * m;
    const int64_t y = x_major ? y0 + sy * m : y0 + sy * i;
    if (x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom) {
      target_.Scanline(static_cast<int>(y))[x] = color;
    }
  }
}

void TBitmapCanvas::StretchDraw(const TRect& dest, const TBitmap& src) {
  if (src.Empty() || dest.IsEmpty()) return;
  const TRect visible = platform::Intersect(dest, ClipRect());
  if (visible.IsEmpty()) return;
  const uint32_t* pixels = src.Pixels();
  std::vector<uint32_t> own_copy;
  if (&src == &target_) {  // drawing a bitmap onto itself: read from a snapshot
    own_copy.assign(pixels, pixels + static_cast<size_t>(src.Width()) * src.Height());
    pixels = own_copy.data();
  }
  platform::ResampleAreaWindow(pixels, src.Width(), src.Height(), src.Width(),
                               int64_t{dest.Right} - dest.Left, int64_t{dest.Bottom} - dest.Top,
                               int64_t{visible.Left} - dest.Left, int64_t{visible.Top} - dest.Top,
                               visible.Width(), visible.Height(),
                               target_.Scanline(visible.Top) + visible.Left, target_.Width());
}

void TBitmapCanvas::Draw(int x, int y, const TBitmap& src) {
  if (src.Empty()) return;
  const TRect visible =
      platform::Intersect(platform::Bounds(x, y, src.Width(), src.Height()), ClipRect());
  if (visible.IsEmpty()) return;
  const uint32_t* pixels = src.Pixels();
  std::vector<uint32_t> own_copy;
  if (&src == &target_) {  // rows may overlap: read from a snapshot
    own_copy.assign(pixels, pixels + static_cast<size_t>(src.Width()) * src.Height());
    pixels = own_copy.data();
  }
  const int64_t src_x = int64_t{visible.Left} - x;
  const int64_t src_y = int64_t{visible.Top} - y;
  // Counted from the edges, which the emptiness test above orders, rather than from the
  // saturating Width()/Height(): the counts are then known to be positive and within the
  // clip rectangle, and every row copy is bounded by them.
  const auto cols = static_cast<size_t>(int64_t{visible.Right} - visible.Left);
  const auto rows = static_cast<size_t>(int64_t{visible.Bottom} - visible.Top);
  for (size_t row = 0; row < rows; ++row) {
    const uint32_t* from = pixels +
                           (static_cast<size_t>(src_y) + row) * static_cast<size_t>(src.Width()) +
                           static_cast<size_t>(src_x);
    std::copy_n(from, cols, target_.Scanline(visible.Top + static_cast<int>(row)) + visible.Left);
  }
}

TColor TBitmapCanvas::Pixel(int x, int y) const {
  if (!ClipRect().Contains(TPoint{x, y})) return clNone;
  const uint32_t argb = target_.Pixel(x, y);
  return platform::RGBColor(static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8),
                            static_cast<uint8_t>(argb));
}

void TBitmapCanvas::SetPixel(int x, int y, TColor c) {
  if (c == clNone) return;
  target_.SetPixel(x, y, platform::D3DColor(c, 0xFF));
}

// ---------------------------------------------------------------------------------------------
// Resampling

namespace platform {
namespace {

// Output sizes beyond this are refused; they keep the double-precision positions exact enough.
constexpr int64_t kMaxVirtualSize = int64_t{1} << 32;

// How one output pixel along an axis is made from source pixels k0 .. k1 (inclusive): k0 with
// weight `first`, k1 with weight `last` (when k1 > k0) and every pixel between them with
// weight `mid`. Area averaging gives a run of full-coverage pixels between two partial ones;
// bilinear interpolation uses k0 and k1 = k0 + 1 only.
struct Tap {
  int64_t k0 = 0;
  int64_t k1 = 0;
  double first = 1.0;
  double mid = 0.0;
  double last = 0.0;
};

// The taps for output positions w0 .. w0 + n - 1 of an axis scaled from s to d pixels.
std::vector<Tap> PlanAxis(int64_t s, int64_t d, int64_t w0, int n) {
  std::vector<Tap> taps(static_cast<size_t>(n));
  if (s >= d) {
    // Box filter. Measure in units of 1/d source pixel: source pixel k spans [k*d, (k+1)*d)
    // and output pixel o spans [o*s, (o+1)*s). Here o < d <= s < 2^31, so nothing overflows.
    const double inv_s = 1.0 / static_cast<double>(s);
    for (int j = 0; j < n; ++j) {
      const int64_t o = w0 + j;
      const int64_t start = o * s;
      const int64_t end = start + s;
      Tap& t = taps[static_cast<size_t>(j)];
      t.k0 = start / d;
      t.k1 = (end - 1) / d;
      if (t.k0 == t.k1) {
        t.first = 1.0;
      } else {
        t.first = static_cast<double>((t.k0 + 1) * d - start) * inv_s;
        t.last = static_cast<double>(end - t.k1 * d) * inv_s;
        t.mid = static_cast<double>(d) * inv_s;
      }
    }
  } else {
    // Bilinear: output pixel centres mapped onto source pixel centres, clamped at the edges.
    const double scale = static_cast<double>(s) / static_cast<double>(d);
    for (int j = 0; j < n; ++j) {
      const double pos = (static_cast<double>(w0 + j) + 0.5) * scale - 0.5;
      Tap& t = taps[static_cast<size_t>(j)];
      if (pos <= 0.0) {
        t.k0 = t.k1 = 0;
      } else {
        t.k0 = static_cast<int64_t>(pos);
        const double f = pos - static_cast<double>(t.k0);
        if (t.k0 >= s - 1) {
          t.k0 = t.k1 = s - 1;
        } else if (f > 0.0) {
          t.k1 = t.k0 + 1;
          t.first = 1.0 - f;
          t.last = f;
        } else {
          t.k1 = t.k0;
        }
      }
    }
  }
  return taps;
}

inline void AddPixel(double* acc, double w, uint32_t p) {
  acc[0] += w * static_cast<double>((p >> 24) & 0xFF);
  acc[1] += w * static_cast<double>((p >> 16) & 0xFF);
  acc[2] += w * static_cast<double>((p >> 8) & 0xFF);
  acc[3] += w * static_cast<double>(p & 0xFF);
}

// Resamples one source row horizontally into out (4 doubles per window pixel: A, R, G, B).
void HorizontalPass(const uint32_t* row, const std::vector<Tap>& taps, double* out) {
  for (const Tap& t : taps) {
    double acc[4] = {0.0, 0.0, 0.0, 0.0};
    AddPixel(acc, t.first, row[t.k0]);
    if (t.k1 > t.k0) {
      if (t.k1 > t.k0 + 1) {
        // The fully covered run shares one weight: sum it in integers first.
        uint64_t sum[4] = {0, 0, 0, 0};
        for (int64_t k = t.k0 + 1; k < t.k1; ++k) {
          const uint32_t p = row[k];
          sum[0] += (p >> 24) & 0xFF;
          sum[1] += (p >> 16) & 0xFF;
          sum[2] += (p >> 8) & 0xFF;
          sum[3] += p & 0xFF;
        }
        for (int c = 0; c < 4; ++c) acc[c] += t.mid * static_cast<double>(sum[c]);
      }
      AddPixel(acc, t.last, row[t.k1]);
    }
    std::copy(acc, acc + 4, out);
    out += 4;
  }
}

// Set by tests; read by every thread that resamples.
std::atomic<bool> wideResample{true};

#if defined(PICTOREEL_WIDE_RESAMPLE)
bool CpuResamplesWide() {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2;
}

// The passes below work on a pixel's four channels at once, in one register of four doubles
// (AVX), with the very operations of the passes above in the same order (a multiply, then an
// add; never fused), so that every sum and every output byte comes out the same.

// A pixel's channels A, R, G, B as four 32-bit integers.
__attribute__((target("avx2"))) inline __m128i ChannelsOf(uint32_t p) {
  const __m128i order = _mm_setr_epi8(3, -128, -128, -128, 2, -128, -128, -128, 1, -128, -128, -128,
                                      0, -128, -128, -128);
  return _mm_shuffle_epi8(_mm_cvtsi32_si128(static_cast<int>(p)), order);
}

// Fully covered runs longer than this are summed by the pass above: 32-bit lanes hold the sums
// of shorter ones.
constexpr int64_t kWideRunPixels = int64_t{1} << 23;

__attribute__((target("avx2"))) void HorizontalPassWide(const uint32_t* row,
                                                        const std::vector<Tap>& taps, double* out) {
  for (const Tap& t : taps) {
    if (t.k1 - t.k0 > kWideRunPixels) {
      HorizontalPass(row, std::vector<Tap>{t}, out);
      out += 4;
      continue;
    }
    __m256d acc = _mm256_mul_pd(_mm256_set1_pd(t.first), _mm256_cvtepi32_pd(ChannelsOf(row[t.k0])));
    if (t.k1 > t.k0) {
      if (t.k1 > t.k0 + 1) {
        __m128i sum = _mm_setzero_si128();
        for (int64_t k = t.k0 + 1; k < t.k1; ++k) sum = _mm_add_epi32(sum, ChannelsOf(row[k]));
        acc = _mm256_add_pd(acc, _mm256_mul_pd(_mm256_set1_pd(t.mid), _mm256_cvtepi32_pd(sum)));
      }
      acc = _mm256_add_pd(
          acc, _mm256_mul_pd(_mm256_set1_pd(t.last), _mm256_cvtepi32_pd(ChannelsOf(row[t.k1]))));
    }
    _mm256_storeu_pd(out, acc);
    out += 4;
  }
}

__attribute__((target("avx2"))) void AddRowWide(double* acc, double w, const double* row,
                                                size_t count) {
  const __m256d weight = _mm256_set1_pd(w);
  size_t i = 0;
  for (; i + 4 <= count; i += 4) {
    _mm256_storeu_pd(acc + i, _mm256_add_pd(_mm256_loadu_pd(acc + i),
                                            _mm256_mul_pd(weight, _mm256_loadu_pd(row + i))));
  }
  for (; i < count; ++i) acc[i] += w * row[i];
}

// Rounds and clamps each channel as Channel does and packs the pixel.
__attribute__((target("avx2"))) void StoreRowWide(const double* acc, int count, uint32_t* out) {
  const __m256d half = _mm256_set1_pd(0.5);
  const __m256d low = _mm256_setzero_pd();
  const __m256d high = _mm256_set1_pd(255.0);
  const __m128i pack = _mm_setr_epi8(12, 8, 4, 0, -128, -128, -128, -128, -128, -128, -128, -128,
                                     -128, -128, -128, -128);
  for (int i = 0; i < count; ++i) {
    __m256d v = _mm256_add_pd(_mm256_loadu_pd(acc + static_cast<size_t>(i) * 4), half);
    v = _mm256_min_pd(_mm256_max_pd(v, low), high);
    out[i] =
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi8(_mm256_cvttpd_epi32(v), pack)));
  }
}
#endif

inline void AddWeightedRow(double* acc, double w, const double* row, size_t count) {
  for (size_t i = 0; i < count; ++i) acc[i] += w * row[i];
}

inline uint32_t Channel(double v) {
  return static_cast<uint32_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

}  // namespace

// The rows of the window are made as their source rows come: a source row is resampled
// horizontally once, into one of two slots, and added into the output rows that use it. Along
// a shrinking axis the output rows' source runs meet at most at their boundary rows, so only
// one output row at a time spans more than two source rows; its sums (the first row's share in
// acc, the fully covered rows in mid) are kept until its last row comes. Every other output row
// is made of at most two consecutive source rows, both still in the slots when the second
// comes. The sums are formed in the order the whole-image pass always used: acc = first * k0,
// mid = k0+1 + ... + k1-1, acc += mid weight * mid, acc += last * k1.
struct TRowResampler::TState {
  bool valid = false;
  bool copy = false;  // no scaling: the window's rows are copied
  bool wide = false;
  int64_t wy = 0;
  int ww = 0;
  int wh = 0;
  int64_t wx = 0;
  uint32_t* dst = nullptr;
  int dstride = 0;
  std::vector<Tap> xtaps;
  std::vector<Tap> ytaps;
  size_t count = 0;  // doubles in a resampled row: four per window pixel
  std::vector<double> slots[2];
  int64_t keys[2] = {-1, -1};
  int newest = 0;
  std::vector<double> acc;
  std::vector<double> mid;
  int next = 0;         // the first output row not yet written
  int64_t lastRow = -1;  // the last source row taken

  void Add(double* a, double w, const double* row) const {
#if defined(PICTOREEL_WIDE_RESAMPLE)
    if (wide) {
      AddRowWide(a, w, row, count);
      return;
    }
#endif
    AddWeightedRow(a, w, row, count);
  }

  const double* Slot(int64_t k) const {
    for (int s = 0; s < 2; ++s) {
      if (keys[s] == k) return slots[s].data();
    }
    return nullptr;
  }

  void Store(uint32_t* out) const {
#if defined(PICTOREEL_WIDE_RESAMPLE)
    if (wide) {
      StoreRowWide(acc.data(), ww, out);
      return;
    }
#endif
    for (int i = 0; i < ww; ++i) {
      const double* a = acc.data() + static_cast<size_t>(i) * 4;
      out[i] = (Channel(a[0]) << 24) | (Channel(a[1]) << 16) | (Channel(a[2]) << 8) | Channel(a[3]);
    }
  }

  void Take(int64_t k, const uint32_t* row) {
    const int victim = 1 - newest;
#if defined(PICTOREEL_WIDE_RESAMPLE)
    if (wide) {
      HorizontalPassWide(row, xtaps, slots[victim].data());
    } else {
      HorizontalPass(row, xtaps, slots[victim].data());
    }
#else
    HorizontalPass(row, xtaps, slots[victim].data());
#endif
    keys[victim] = k;
    newest = victim;
    const double* h = slots[victim].data();
    for (; next < wh; ++next) {
      const Tap& t = ytaps[static_cast<size_t>(next)];
      if (t.k0 > k) return;
      const bool spans = t.k1 > t.k0 + 1;  // has fully covered rows between its ends
      if (t.k1 > k) {
        // Not complete yet. Only an output row that spans more rows keeps sums; a later
        // output row starts at or after this one's last row.
        if (spans) {
          if (k == t.k0) {
            std::fill(acc.begin(), acc.end(), 0.0);
            Add(acc.data(), t.first, h);
            std::fill(mid.begin(), mid.end(), 0.0);
          } else {
            Add(mid.data(), 1.0, h);
          }
        }
        return;
      }
      // Row k completes this output row.
      if (spans) {
        Add(acc.data(), t.mid, mid.data());
      } else {
        std::fill(acc.begin(), acc.end(), 0.0);
        Add(acc.data(), t.first, t.k0 == k ? h : Slot(t.k0));
      }
      if (t.k1 > t.k0) Add(acc.data(), t.last, h);
      Store(dst + int64_t{next} * dstride);
    }
  }
};

TRowResampler::TRowResampler(int sw, int sh, int64_t dw, int64_t dh, int64_t wx, int64_t wy,
                             int ww, int wh, uint32_t* dst, int dstride)
    : state_(std::make_unique<TState>()) {
  if (dst == nullptr || sw <= 0 || sh <= 0 || ww <= 0 || wh <= 0 || dstride < ww || dw <= 0 ||
      dh <= 0 || dw > kMaxVirtualSize || dh > kMaxVirtualSize || wx < 0 || wy < 0 ||
      wx > dw - ww || wy > dh - wh) {
    return;
  }
  TState& s = *state_;
  s.valid = true;
  s.wx = wx;
  s.wy = wy;
  s.ww = ww;
  s.wh = wh;
  s.dst = dst;
  s.dstride = dstride;
  if (sw == dw && sh == dh) {
    s.copy = true;
    return;
  }
  s.xtaps = PlanAxis(sw, dw, wx, ww);
  s.ytaps = PlanAxis(sh, dh, wy, wh);
#if defined(PICTOREEL_WIDE_RESAMPLE)
  s.wide = wideResample.load(std::memory_order_relaxed) && CpuResamplesWide();
#endif
  s.count = static_cast<size_t>(ww) * 4;
  for (auto& slot : s.slots) slot.assign(s.count, 0.0);
  s.acc.assign(s.count, 0.0);
  s.mid.assign(s.count, 0.0);
}

TRowResampler::~TRowResampler() = default;

int64_t TRowResampler::FirstRow() const {
  const TState& s = *state_;
  if (!s.valid) return 0;
  return s.copy ? s.wy : s.ytaps.front().k0;
}

int64_t TRowResampler::EndRow() const {
  const TState& s = *state_;
  if (!s.valid) return 0;
  return s.copy ? s.wy + s.wh : s.ytaps.back().k1 + 1;
}

bool TRowResampler::Done() const {
  return !state_->valid || state_->next >= state_->wh;
}

void TRowResampler::AddRow(int64_t k, const uint32_t* row) noexcept {
  TState& s = *state_;
  if (!s.valid || row == nullptr || k < FirstRow() || k >= EndRow()) return;
  // A row that skips one is not taken (nor any after it): the window stays unfinished.
  if (k != std::max(s.lastRow + 1, FirstRow())) return;
  s.lastRow = k;
  if (s.copy) {
    std::copy(row + s.wx, row + s.wx + s.ww, s.dst + (k - s.wy) * s.dstride);
    s.next = static_cast<int>(k - s.wy) + 1;
    return;
  }
  s.Take(k, row);
}

void UseWideResample(bool wide) {
  wideResample.store(wide, std::memory_order_relaxed);
}

void ResampleAreaWindow(const uint32_t* src, int sw, int sh, int sstride, int64_t dw, int64_t dh,
                        int64_t wx, int64_t wy, int ww, int wh, uint32_t* dst, int dstride) {
  if (src == nullptr || sstride < sw) return;
  TRowResampler rows(sw, sh, dw, dh, wx, wy, ww, wh, dst, dstride);
  for (int64_t k = rows.FirstRow(); k < rows.EndRow(); ++k) rows.AddRow(k, src + k * sstride);
}

void ResampleArea(const uint32_t* src, int sw, int sh, int sstride, uint32_t* dst, int dw, int dh,
                  int dstride) {
  ResampleAreaWindow(src, sw, sh, sstride, dw, dh, 0, 0, dw, dh, dst, dstride);
}

}  // namespace platform
