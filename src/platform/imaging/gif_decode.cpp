// A GIF's first image decoded in full with giflib: the pixels SDL2_image's loader and our
// conversion over white gave for every well-formed file (gif_read.h says which), without its
// LZW reader, which crashes on some damaged pixel data.
//
// Rows go where SDL2_image put them: in order, or for an interlaced image by its four passes
// (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1). SDL2_image stopped
// at the first pass that starts below the image, so of an interlaced image 2 to 4 rows high only
// the first row is read; rows never read keep palette index 0, as its zeroed surface did.
//
// Damaged pixel data ends the image where giflib stops reading it: the rows before, and the
// pixels of the row giflib was in, are shown, the rest in the colour of index 0.

#include <algorithm>
#include <string>
#include <vector>

#include "platform/imaging/decoders.h"
#include "platform/imaging/gif_read.h"

namespace platform::detail {
namespace {

// The row after `y` in the order the file stores them, or -1 after the last one read.
int NextRow(int y, int height, bool interlaced, int& pass) {
  if (!interlaced) return y + 1 < height ? y + 1 : -1;
  constexpr int kStep[] = {8, 8, 4, 2};
  constexpr int kStart[] = {0, 4, 2, 1};
  y += kStep[pass];
  if (y < height) return y;
  if (++pass == 4) return -1;
  return kStart[pass] < height ? kStart[pass] : -1;
}

}  // namespace

TDecodeStatus DecodeGif(const uint8_t* data, size_t size, TBitmap& out, std::string& reason) {
  out.SetSize(0, 0);
  TGifReader reader(data, size);
  TGifFirstImage image;
  if (!reader.OpenFirstImage(image, reason)) return TDecodeStatus::kCannotDecode;
  // The header check ran on our own walk to the image; this is giflib's.
  if (!CheckPictureSize(image.width, image.height, reason) ||
      !CheckGifClaim(image.width, image.height, size, reason)) {
    return TDecodeStatus::kCannotDecode;
  }
  TBitmap picture;
  if (!picture.SetSizeForOverwrite(image.width, image.height)) {
    reason = "not enough memory for " + std::to_string(image.width) + " x " +
             std::to_string(image.height) + " pixels";
    return TDecodeStatus::kCannotDecode;
  }
  picture.Fill(image.colours[0]);

  std::vector<GifPixelType> indices(static_cast<size_t>(image.width));
  std::string damage;
  int pass = 0;
  for (int y = 0; y >= 0; y = NextRow(y, image.height, image.interlaced, pass)) {
    std::fill(indices.begin(), indices.end(), GifPixelType{0});
    const bool whole = reader.ReadRow(indices.data(), image.width, damage);
    uint32_t* row = picture.Scanline(y);
    for (size_t x = 0; x < indices.size(); ++x) row[x] = image.colours[indices[x]];
    if (!whole) break;
  }
  out = std::move(picture);
  return TDecodeStatus::kDecoded;
}

}  // namespace platform::detail
