// A 12-megapixel GIF and BMP (4000 x 3000, 8-bit, photo-like) made into the pixels of a 300 x 200
// cell: decoded in full (giflib for the GIF, SDL2_image for the BMP) and shrunk
// (PreScaledPicture), against decoded row by row (giflib for the GIF, the file's own rows for the
// BMP) straight into the cell. Both give the same pixels; the second never holds the full
// picture.
//
// Counter: peak_growth_MiB, how far the resident size rose above the one before the first
// iteration (its peak, VmHWM, reset through /proc/self/clear_refs; -1 where that is refused),
// with the memory freed before handed back to the system first.
// The full decode holds our bitmap, about 46 MiB, and for the BMP SDL2_image's 8-bit surface and
// its ARGB copy besides (about 100 MiB in all); the row decode holds the cell and a row or two.

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "loading/picture_memory.h"
#include "platform/imaging/picture_decoder.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kCellWidth = 300;
constexpr int kCellHeight = 200;

// The photo as indices into a palette of 6 x 6 x 6 colours, row by row, with the palette.
struct TIndexedPhoto {
  std::vector<uint8_t> indices;
  std::vector<uint8_t> palette;  // 216 colours, 3 bytes each
};

const TIndexedPhoto& IndexedPhoto() {
  static const TIndexedPhoto photo = [] {
    TIndexedPhoto p;
    for (int r = 0; r < 6; ++r) {
      for (int g = 0; g < 6; ++g) {
        for (int b = 0; b < 6; ++b) {
          p.palette.insert(p.palette.end(),
                           {static_cast<uint8_t>(r * 51), static_cast<uint8_t>(g * 51),
                            static_cast<uint8_t>(b * 51)});
        }
      }
    }
    const std::vector<uint8_t> rgb = benchpics::PhotoLikeRgb(kWidth, kHeight);
    p.indices.resize(static_cast<size_t>(kWidth) * kHeight);
    for (size_t i = 0; i < p.indices.size(); ++i) {
      const auto level = [&](size_t c) { return (rgb[3 * i + c] + 25) / 51; };
      p.indices[i] = static_cast<uint8_t>(level(0) * 36 + level(1) * 6 + level(2));
    }
    return p;
  }();
  return photo;
}

int Append(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), static_cast<size_t>(length));
  return length;
}

const std::string& PhotoGif() {
  static const std::string bytes = [] {
    const TIndexedPhoto& photo = IndexedPhoto();
    std::vector<GifColorType> colours(256, GifColorType{0, 0, 0});
    for (size_t i = 0; i < photo.palette.size() / 3; ++i) {
      colours[i] =
          GifColorType{photo.palette[3 * i], photo.palette[3 * i + 1], photo.palette[3 * i + 2]};
    }
    std::string out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, Append, &error);
    if (!gif) return std::string();
    ColorMapObject* map = GifMakeMapObject(256, colours.data());
    bool ok = EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, nullptr) == GIF_OK;
    std::vector<GifPixelType> row(kWidth);
    for (int y = 0; y < kHeight && ok; ++y) {
      std::copy_n(photo.indices.begin() + static_cast<long>(y) * kWidth, kWidth, row.begin());
      ok = EGifPutLine(gif, row.data(), kWidth) == GIF_OK;
    }
    ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
    GifFreeMapObject(map);
    return ok ? out : std::string();
  }();
  return bytes;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i));
}

const std::string& PhotoBmp() {
  static const std::string bytes = [] {
    const TIndexedPhoto& photo = IndexedPhoto();
    const uint32_t offset = 14 + 40 + 256 * 4;
    std::string bmp = "BM";
    PutLe(bmp, offset + static_cast<uint32_t>(kWidth) * kHeight, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, offset, 4);
    PutLe(bmp, 40, 4);
    PutLe(bmp, kWidth, 4);
    PutLe(bmp, kHeight, 4);  // bottom-up
    PutLe(bmp, 1, 2);
    PutLe(bmp, 8, 2);
    for (int i = 0; i < 6; ++i) PutLe(bmp, 0, 4);  // BI_RGB, sizes, resolution, 256 colours
    for (size_t i = 0; i < 256; ++i) {
      const size_t c = i < photo.palette.size() / 3 ? i : 0;
      bmp +=
          {static_cast<char>(photo.palette[3 * c + 2]), static_cast<char>(photo.palette[3 * c + 1]),
           static_cast<char>(photo.palette[3 * c]), '\0'};
    }
    for (int y = kHeight - 1; y >= 0; --y) {  // kWidth is a multiple of 4: no padding
      bmp.append(
          reinterpret_cast<const char*>(photo.indices.data()) + static_cast<size_t>(y) * kWidth,
          kWidth);
    }
    return bmp;
  }();
  return bytes;
}

double ResidentMiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ": %lf kB";
  while (std::getline(status, line)) {
    double kib = 0;
    if (std::sscanf(line.c_str(), prefix.c_str(), &kib) == 1) return kib / 1024;
  }
  return -1;
}

bool ResetResidentPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// Runs `decode` each iteration and sets peak_growth_MiB.
template <typename Decode>
void MeasurePeak(benchmark::State& state, const std::string& file, Decode&& decode) {
  if (file.empty()) {
    state.SkipWithError("the picture could not be written");
    return;
  }
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  malloc_trim(0);  // what making the picture freed goes back first, so that it is not reused
  const double before = ResidentMiB("VmRSS");
  const bool reset = ResetResidentPeak();
  for (auto _ : state) {
    if (!decode(data, file.size())) {
      state.SkipWithError("the picture did not decode as asked");
      return;
    }
  }
  state.counters["peak_growth_MiB"] = reset ? ResidentMiB("VmHWM") - before : -1;
}

bool FullDecodeThenShrink(const uint8_t* data, size_t size) {
  TBitmap full;
  if (platform::DecodePictureBytes(data, size, full) != platform::TDecodeStatus::kDecoded) {
    return false;
  }
  benchmark::DoNotOptimize(PreScaledPicture(full, kCellWidth, kCellHeight));
  return true;
}

bool ByRows(const uint8_t* data, size_t size) {
  const platform::TCellWanted always = [](platform::TPictureSize) { return true; };
  TBitmap cell;
  bool cellSized = false;
  const bool ok =
      platform::DecodePictureBytesForCell(data, size, kCellWidth, kCellHeight, always, cell,
                                          cellSized) == platform::TDecodeStatus::kDecoded &&
      cellSized;
  benchmark::DoNotOptimize(cell.Pixels());
  return ok;
}

void BM_GifToCell_FullDecodeThenShrink(benchmark::State& state) {
  MeasurePeak(state, PhotoGif(), FullDecodeThenShrink);
}
BENCHMARK(BM_GifToCell_FullDecodeThenShrink)->Unit(benchmark::kMillisecond);

void BM_GifToCell_ByRows(benchmark::State& state) {
  MeasurePeak(state, PhotoGif(), ByRows);
}
BENCHMARK(BM_GifToCell_ByRows)->Unit(benchmark::kMillisecond);

void BM_BmpToCell_FullDecodeThenShrink(benchmark::State& state) {
  MeasurePeak(state, PhotoBmp(), FullDecodeThenShrink);
}
BENCHMARK(BM_BmpToCell_FullDecodeThenShrink)->Unit(benchmark::kMillisecond);

void BM_BmpToCell_ByRows(benchmark::State& state) {
  MeasurePeak(state, PhotoBmp(), ByRows);
}
BENCHMARK(BM_BmpToCell_ByRows)->Unit(benchmark::kMillisecond);

}  // namespace
