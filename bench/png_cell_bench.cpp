// A 12-megapixel PNG photo (4000 x 3000, RGB) made into the pixels of a 300 x 200 cell: decoded in
// full through SDL2_image and shrunk (PreScaledPicture), against decoded row by row with libpng
// straight into the cell. Both give the same pixels; the second never holds the full picture.

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "loading/picture_memory.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_write.h"

namespace {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kCellWidth = 300;
constexpr int kCellHeight = 200;

// The photo's PNG bytes, written once.
const std::string& PhotoPng() {
  static const std::string bytes = [] {
    const std::vector<uint8_t> rgb = benchpics::PhotoLikeRgb(kWidth, kHeight);
    TBitmap picture;
    if (!picture.SetSize(kWidth, kHeight)) return std::string();
    for (int y = 0; y < kHeight; ++y) {
      uint32_t* row = picture.Scanline(y);
      const uint8_t* from = rgb.data() + static_cast<size_t>(y) * kWidth * 3;
      for (int x = 0; x < kWidth; ++x, from += 3) {
        row[x] = 0xFF000000u | uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
      }
    }
    benchpics::TempFolder folder;
    const std::string path = folder.Path() + "/photo.png";
    if (!folder.Ok() || !platform::SaveBitmapPng(picture, path)) return std::string();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return bytes;
}

void BM_PngToCell_FullDecodeThenShrink(benchmark::State& state) {
  const std::string& png = PhotoPng();
  const auto* data = reinterpret_cast<const uint8_t*>(png.data());
  for (auto _ : state) {
    TBitmap full;
    if (platform::DecodePictureBytes(data, png.size(), full) != platform::TDecodeStatus::kDecoded) {
      state.SkipWithError("the PNG did not decode");
      return;
    }
    benchmark::DoNotOptimize(PreScaledPicture(full, kCellWidth, kCellHeight));
  }
}
BENCHMARK(BM_PngToCell_FullDecodeThenShrink)->Unit(benchmark::kMillisecond);

void BM_PngToCell_ByRows(benchmark::State& state) {
  const std::string& png = PhotoPng();
  const auto* data = reinterpret_cast<const uint8_t*>(png.data());
  const platform::TCellWanted always = [](platform::TPictureSize) { return true; };
  for (auto _ : state) {
    TBitmap cell;
    bool cellSized = false;
    if (platform::DecodePictureBytesForCell(data, png.size(), kCellWidth, kCellHeight, always, cell,
                                            cellSized) != platform::TDecodeStatus::kDecoded ||
        !cellSized) {
      state.SkipWithError("the PNG did not decode by rows");
      return;
    }
    benchmark::DoNotOptimize(cell.Pixels());
  }
}
BENCHMARK(BM_PngToCell_ByRows)->Unit(benchmark::kMillisecond);

}  // namespace
