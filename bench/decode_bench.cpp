// Decoding JPEG files the size of a full-HD photo and of a small thumbnail, from disk to bitmap.
//
// The files are written once, at quality 90 and with photo-like content (soft gradients, shapes
// with edges, sensor-like noise), so that their size and the decoder's work are realistic.

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "platform/imaging/picture_decoder.h"

namespace {

std::vector<uint8_t> PhotoLikeRgb(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  std::mt19937 noise_source(2024);
  std::normal_distribution<float> noise(0.0f, 6.0f);
  const float cx = width * 0.62f, cy = height * 0.45f, radius = height * 0.28f;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const float u = static_cast<float>(x) / width, v = static_cast<float>(y) / height;
      // Sky fading into ground, with a slow ripple for texture.
      float r = 90 + 120 * v + 20 * std::sin(u * 17.0f + v * 5.0f);
      float g = 130 + 60 * (1 - v) + 25 * std::sin(v * 23.0f);
      float b = 200 - 140 * v + 15 * std::cos(u * 11.0f);
      // A bright disc with a hard edge, and a dark diagonal band.
      if (std::hypot(x - cx, y - cy) < radius) {
        r = 235 - 40 * v;
        g = 190 - 30 * u;
        b = 80;
      }
      if (std::abs((x - y * 1.3f) - width * 0.15f) < width * 0.03f) {
        r *= 0.35f;
        g *= 0.35f;
        b *= 0.4f;
      }
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      const float channels[] = {r, g, b};
      for (int c = 0; c < 3; ++c) {
        const float value = channels[c] + noise(noise_source);
        p[c] = static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
      }
    }
  }
  return rgb;
}

std::string EncodeJpeg(int width, int height) {
  const std::vector<uint8_t> rgb = PhotoLikeRgb(width, height);
  tjhandle tj = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::string bytes;
  if (tjCompress2(tj, rgb.data(), width, 0, height, TJPF_RGB, &buffer, &size, TJSAMP_420, 90, 0) ==
      0) {
    bytes.assign(reinterpret_cast<const char*>(buffer), size);
  }
  tjFree(buffer);
  tjDestroy(tj);
  return bytes;
}

// The benchmark files, written on first use into a temporary folder that is removed at exit.
class BenchFiles {
 public:
  static const BenchFiles& Get() {
    static const BenchFiles files;
    return files;
  }
  const std::string& FullHd() const { return full_hd_; }
  const std::string& Small() const { return small_; }

 private:
  BenchFiles() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pictoreel-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    full_hd_ = Write("full-hd.jpg", EncodeJpeg(1920, 1080));
    small_ = Write("small.jpg", EncodeJpeg(300, 200));
  }
  ~BenchFiles() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  std::string Write(const char* name, const std::string& bytes) const {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string folder_, full_hd_, small_;
};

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
