// Decoding JPEG files the size of a full-HD photo and of a small thumbnail, from disk to bitmap.
//
// The files are written once, at quality 90 and with photo-like content (soft gradients, shapes
// with edges, sensor-like noise), so that their size and the decoder's work are realistic.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "bench_pictures.h"
#include "platform/imaging/picture_decoder.h"

namespace {

using benchpics::BenchFiles;

void DecodeFile(benchmark::State& state, const std::string& path) {
  TBitmap out;
  for (auto _ : state) {
    if (platform::DecodePictureFile(path, out) != platform::TDecodeStatus::kDecoded) {
      state.SkipWithError("the benchmark picture did not decode");
      break;
    }
    benchmark::DoNotOptimize(out.Pixels());
    benchmark::ClobberMemory();
  }
  std::error_code ignored;
  state.counters["file_KiB"] =
      static_cast<double>(std::filesystem::file_size(path, ignored)) / 1024;
  state.counters["Mpixel/s"] = benchmark::Counter(static_cast<double>(out.Width()) * out.Height() *
                                                      static_cast<double>(state.iterations()) / 1e6,
                                                  benchmark::Counter::kIsRate);
}

void BM_DecodeJpeg1920x1080(benchmark::State& state) {
  DecodeFile(state, BenchFiles::Get().FullHd());
}
BENCHMARK(BM_DecodeJpeg1920x1080)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg300x200(benchmark::State& state) {
  DecodeFile(state, BenchFiles::Get().Small());
}
BENCHMARK(BM_DecodeJpeg300x200)->Unit(benchmark::kMicrosecond);

}  // namespace
