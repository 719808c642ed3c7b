// Our area-averaging shrink (platform::ResampleArea) beside pixman's, the well-kept library
// that does the same filter: a separable convolution with an impulse reconstruction and a box
// sample, which averages each output pixel's footprint. Both shrink the same photo-like
// picture to a 300-pixel-wide cell. Counters: output pixels per second, and how far pixman's
// result is from ours (largest channel difference, share of differing pixels).
//
//   build-release/bin/pictoreel_bench --benchmark_filter=BM_Shrink
//
// BM_ShrinkWays: ours with its passes four channels at once, and channel by channel.
//
// Built only where pixman's development files are installed (libpixman-1-dev).

#ifdef PICTOREEL_HAVE_PIXMAN

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bench_pictures.h"
#include "platform/ui/canvas.h"

namespace {

struct TShrinkCase {
  int sw, sh, dw, dh;
};

std::vector<uint32_t> PhotoArgb(int w, int h) {
  const std::vector<uint8_t> rgb = benchpics::PhotoLikeRgb(w, h);
  std::vector<uint32_t> argb(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < argb.size(); ++i) {
    argb[i] =
        0xFF000000u | uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  }
  return argb;
}

void Ours(const std::vector<uint32_t>& src, const TShrinkCase& c, std::vector<uint32_t>& dst) {
  platform::ResampleArea(src.data(), c.sw, c.sh, c.sw, dst.data(), c.dw, c.dh, c.dw);
}

void Pixman(std::vector<uint32_t>& src, const TShrinkCase& c, std::vector<uint32_t>& dst) {
  pixman_image_t* from =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, c.sw, c.sh, src.data(), c.sw * 4);
  pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, c.dw, c.dh, dst.data(), c.dw * 4);
  const double sx = static_cast<double>(c.sw) / c.dw, sy = static_cast<double>(c.sh) / c.dh;
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(from, &scale);
  int n = 0;
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy), PIXMAN_KERNEL_IMPULSE,
      PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 4, 4);
  pixman_image_set_filter(from, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  pixman_image_set_repeat(from, PIXMAN_REPEAT_PAD);
  pixman_image_composite32(PIXMAN_OP_SRC, from, nullptr, to, 0, 0, 0, 0, 0, 0, c.dw, c.dh);
  std::free(params);
  pixman_image_unref(from);
  pixman_image_unref(to);
}

void BM_Shrink(benchmark::State& state, bool pixman, TShrinkCase c) {
  std::vector<uint32_t> src = PhotoArgb(c.sw, c.sh);
  std::vector<uint32_t> out(static_cast<size_t>(c.dw) * c.dh);
  for (auto _ : state) {
    if (pixman) {
      Pixman(src, c, out);
    } else {
      Ours(src, c, out);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.counters["out_px_per_s"] =
      benchmark::Counter(static_cast<double>(c.dw) * c.dh * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["src_Mpx"] = static_cast<double>(c.sw) * c.sh / 1e6;
  if (pixman) {
    std::vector<uint32_t> ours(out.size());
    Ours(src, c, ours);
    int worst = 0;
    int64_t differing = 0;
    for (size_t i = 0; i < out.size(); ++i) {
      int d = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        d = std::max(d, std::abs(int(out[i] >> shift & 0xFF) - int(ours[i] >> shift & 0xFF)));
      }
      worst = std::max(worst, d);
      if (d > 0) ++differing;
    }
    state.counters["worst_channel_diff"] = worst;
    state.counters["differing_share"] = static_cast<double>(differing) / out.size();
  }
}

const TShrinkCase kFullHd{1920, 1080, 300, 169};
const TShrinkCase kTwelveMp{4000, 3000, 300, 225};

// Ours, four channels at once (where the processor can) or channel by channel, on what the
// loader shrinks most: a reduced decode to its cell.
void BM_ShrinkWays(benchmark::State& state, bool wide, TShrinkCase c) {
  platform::UseWideResample(wide);
  BM_Shrink(state, false, c);
  platform::UseWideResample(true);
}

const TShrinkCase kReducedFullHd{480, 270, 300, 200};
const TShrinkCase kReducedTwelveMp{500, 375, 300, 225};
BENCHMARK_CAPTURE(BM_ShrinkWays, wide_480x270_to_300x200, true, kReducedFullHd)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShrinkWays, one_by_one_480x270_to_300x200, false, kReducedFullHd)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShrinkWays, wide_500x375_to_300x225, true, kReducedTwelveMp)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShrinkWays, one_by_one_500x375_to_300x225, false, kReducedTwelveMp)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ShrinkWays, wide_1920x1080_to_300, true, kFullHd)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ShrinkWays, one_by_one_1920x1080_to_300, false, kFullHd)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_Shrink, ours_1920x1080_to_300, false, kFullHd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shrink, pixman_1920x1080_to_300, true, kFullHd)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shrink, ours_4000x3000_to_300, false, kTwelveMp)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Shrink, pixman_4000x3000_to_300, true, kTwelveMp)
    ->Unit(benchmark::kMillisecond);

}  // namespace

#endif  // PICTOREEL_HAVE_PIXMAN
