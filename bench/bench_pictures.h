#pragma once
// Pictures for the benchmarks, written at run time: photo-like RGB content (soft gradients,
// shapes with edges, sensor-like noise) encoded as quality-90 JPEG through TurboJPEG, into
// temporary folders that are removed again.

#include <turbojpeg.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace benchpics {

// width x height RGB pixels, three bytes each, top-down.
inline std::vector<uint8_t> PhotoLikeRgb(int width, int height) {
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

// A variant of a photo-like picture, cheap to make: the base rolled sideways by `shift`
// columns, a little brighter or darker, with fresh noise, so that a series of files does not
// hold the same bytes over and over.
inline std::vector<uint8_t> Variant(const std::vector<uint8_t>& base, int width, int height,
                                    int shift, int brightness, uint32_t seed) {
  std::vector<uint8_t> rgb(base.size());
  uint32_t state = seed * 2654435761u + 1;
  const size_t row_bytes = static_cast<size_t>(width) * 3;
  shift = ((shift % width) + width) % width;
  for (int y = 0; y < height; ++y) {
    const uint8_t* from = &base[y * row_bytes];
    uint8_t* to = &rgb[y * row_bytes];
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = from + static_cast<size_t>((x + shift) % width) * 3;
      for (int c = 0; c < 3; ++c) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const int value = p[c] + brightness + static_cast<int>(state % 9) - 4;
        to[static_cast<size_t>(x) * 3 + c] = static_cast<uint8_t>(value < 0     ? 0
                                                                  : value > 255 ? 255
                                                                                : value);
      }
    }
  }
  return rgb;
}

// JPEG bytes of RGB pixels at quality 90 with 4:2:0 chroma, as cameras and phones write them;
// empty on failure.
inline std::string EncodeRgb(const std::vector<uint8_t>& rgb, int width, int height) {
  tjhandle tj = tjInitCompress();
  if (!tj) return {};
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

inline std::string EncodeJpeg(int width, int height) {
  return EncodeRgb(PhotoLikeRgb(width, height), width, height);
}

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "pictoreel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool Ok() const { return !path_.empty(); }
  // The folder, without a trailing '/'.
  const std::string& Path() const { return path_; }
  // Writes a file and returns its full path; empty when nothing could be written.
  std::string Write(const std::string& name, const std::string& bytes) const {
    if (path_.empty() || bytes.empty()) return {};
    const std::string full = path_ + "/" + name;
    std::ofstream out(full, std::ios::binary);
    out << bytes;
    return out ? full : std::string();
  }

 private:
  std::string path_;
};

// One full-HD photo and one small picture, written on first use and shared by every benchmark
// of the program.
class BenchFiles {
 public:
  static const BenchFiles& Get() {
    static const BenchFiles files;
    return files;
  }
  const std::string& FullHd() const { return full_hd_; }
  const std::string& Small() const { return small_; }

 private:
  BenchFiles()
      : full_hd_(folder_.Write("full-hd.jpg", EncodeJpeg(1920, 1080))),
        small_(folder_.Write("small.jpg", EncodeJpeg(300, 200))) {}

  TempFolder folder_;
  std::string full_hd_, small_;
};

// A folder of `count` different photo-like JPEGs of width x height, named p000.jpg, p001.jpg
// and so on; written when made.
class PictureFolder {
 public:
  PictureFolder(int count, int width, int height) {
    const std::vector<uint8_t> base = PhotoLikeRgb(width, height);
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "p%03d.jpg", i);
      const std::string bytes =
          EncodeRgb(Variant(base, width, height, i * 97, (i % 21) - 10, static_cast<uint32_t>(i)),
                    width, height);
      if (folder_.Write(name, bytes).empty()) return;
      bytes_ += bytes.size();
      ++written_;
    }
  }

  // True when every file was written.
  bool Complete(int count) const { return written_ == count; }
  const std::string& Path() const { return folder_.Path(); }
  // The wildcard pattern matching every file of the folder.
  std::string Pattern() const { return folder_.Path() + "/*.jpg"; }
  uint64_t TotalBytes() const { return bytes_; }

 private:
  TempFolder folder_;
  int written_ = 0;
  uint64_t bytes_ = 0;
};

}  // namespace benchpics
