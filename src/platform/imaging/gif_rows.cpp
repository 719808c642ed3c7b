// A GIF's first image decoded row by row with giflib straight into a given size: each row of
// palette indices is turned into the pixels the full decode gives (gif_read.h says which) and
// handed to a TRowResampler, so that no more than one row of the picture is ever held.
//
// The full decode reads what a damaged file still holds and places interlaced rows; this one
// takes only files it reads exactly as SDL2_image's loader did, and leaves the rest to the full
// decode: interlaced images (rows out of order), bytes between blocks that SDL2_image skipped
// and giflib refuses, graphic control blocks shorter than four bytes (SDL2_image read past
// them), LZW code sizes outside 2..8, codes either reader makes up pixels for (see ReadAlike),
// and pixel data that ends early.

#include <string>
#include <vector>

#include "platform/imaging/decoders.h"
#include "platform/imaging/gif_read.h"
#include "platform/ui/canvas.h"

namespace platform::detail {
namespace {

// Whether SDL2_image's LZW reader and giflib's read the image data starting at `at` (its
// sub-blocks, after the code size) alike. They agree on every well-formed stream and differ on
// damaged ones without either failing:
// - a code for a string not made yet (beyond the next one, which stands for the last string and
//   its first pixel): each reader makes up a different string;
// - the first code of the stream or after a clear code that is no pixel value (another clear
//   code past the stream's start among them): SDL2_image hands it out as a pixel as it is.
// Follows the code width as both readers do, up to the end code or the end of the data.
bool ReadAlike(const uint8_t* data, size_t size, size_t at, int codeSize) {
  constexpr uint32_t kCodes = 4096;  // 12-bit codes at most
  const uint32_t clear = 1u << codeSize;
  const uint32_t end = clear + 1;
  int width = codeSize + 1;
  uint32_t next = clear + 2;  // the code the next new string gets
  enum { kStart, kAfterClear, kRunning } state = kStart;
  uint32_t bits = 0;
  int held = 0;
  size_t blockLeft = 0;
  for (;;) {
    while (held < width) {
      if (blockLeft == 0) {
        if (at >= size || data[at] == 0) return true;
        blockLeft = data[at++];
      }
      if (at >= size) return true;
      bits |= uint32_t{data[at++]} << held;
      held += 8;
      --blockLeft;
    }
    const uint32_t code = bits & ((1u << width) - 1);
    bits >>= width;
    held -= width;
    if (code == clear) {
      if (state == kAfterClear) return false;
      if (state == kRunning) state = kAfterClear;
      width = codeSize + 1;
      next = clear + 2;
      continue;
    }
    if (state != kRunning) {  // a pixel value, which makes no new string
      if (code >= clear) return false;
      state = kRunning;
      continue;
    }
    if (code == end) return true;
    if (code > next) return false;
    if (next < kCodes && ++next >= (1u << width) && width < 12) ++width;
  }
}

}  // namespace

bool DecodeGifForCell(const uint8_t* data, size_t size, const TCellRequest& cell, TBitmap& out,
                      TPictureSize& own) {
  if (cell.width <= 0 || cell.height <= 0) return false;
  TGifReader reader(data, size);
  TGifFirstImage image;
  std::string reason;
  if (!reader.OpenFirstImage(image, reason) || image.interlaced || image.shortControl) {
    return false;
  }
  const uint8_t codeSize = data[image.codeSizeAt];
  if (codeSize < 2 || codeSize > 8 || !ReadAlike(data, size, image.codeSizeAt + 1, codeSize)) {
    return false;
  }

  own = TPictureSize{image.width, image.height};
  if (!cell.wanted || !cell.wanted(own)) return false;

  TBitmap cellPicture;
  if (!cellPicture.SetSizeForOverwrite(cell.width, cell.height)) return false;
  TRowResampler resampler(image.width, image.height, cell.width, cell.height, 0, 0, cell.width,
                          cell.height, cellPicture.Pixels(), cell.width);
  std::vector<GifPixelType> indices(static_cast<size_t>(image.width));
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width));
  for (int y = 0; y < image.height; ++y) {
    if (!reader.ReadRow(indices.data(), image.width, reason)) return false;
    for (size_t x = 0; x < indices.size(); ++x) pixels[x] = image.colours[indices[x]];
    resampler.AddRow(y, pixels.data());
  }
  if (!resampler.Done()) return false;
  out = std::move(cellPicture);
  return true;
}

}  // namespace platform::detail
