// Whether a file's bytes can hold the picture its header claims. Each coding packs pixels into
// bytes no tighter than a bound of its own; a file far smaller than its claim needs is refused
// before any pixel memory is allocated for it. Every bound below carries a margin of two over
// the coding's hardest limit, so that no file a real encoder writes comes near it.

#include <algorithm>
#include <string>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

// The margin over each coding's limit.
constexpr int64_t kMargin = 2;

bool Refuse(int64_t width, int64_t height, size_t fileSize, std::string& reason) {
  reason = "the picture claims " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels, more than its " + std::to_string(fileSize) + " bytes can hold";
  return false;
}

}  // namespace

bool CheckPngClaim(int64_t width, int64_t height, int bitDepth, int colourType, size_t fileSize,
                   std::string& reason) {
  // Deflate writes one match of at most 258 bytes in no less than two bits (a one-bit length
  // code and a one-bit distance code): at most 1032 bytes for each byte of the stream. What
  // it inflates to is every row with its filter byte (interlacing only adds more).
  constexpr int64_t kInflatedPerByte = 1032;
  int channels = 1;
  switch (colourType) {
    case 2:
      channels = 3;
      break;
    case 4:
      channels = 2;
      break;
    case 6:
      channels = 4;
      break;
    default:
      break;  // grey or palette: one sample; any other value libpng refuses
  }
  const int64_t bits = std::max(bitDepth, 1);
  const int64_t rowBytes = 1 + (width * channels * bits + 7) / 8;
  const int64_t inflated = height * rowBytes;
  if (inflated > static_cast<int64_t>(fileSize) * kInflatedPerByte * kMargin) {
    return Refuse(width, height, fileSize, reason);
  }
  return true;
}

bool CheckGifClaim(int64_t width, int64_t height, size_t fileSize, std::string& reason) {
  // An LZW code stands for a string of at most 4096 pixels and takes 12 bits once its table
  // holds strings that long (shorter codes stand for shorter strings): no more than
  // 4096 * 8 / 12 pixels for each byte of the image data.
  constexpr int64_t kPixelsPerByte = 4096 * 8 / 12;
  if (width * height > static_cast<int64_t>(fileSize) * kPixelsPerByte * kMargin) {
    return Refuse(width, height, fileSize, reason);
  }
  return true;
}

bool CheckBmpClaim(int64_t width, int64_t height, int bitsPerPixel, uint32_t compression,
                   size_t fileSize, std::string& reason) {
  constexpr uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
  // Run-length codings may skip pixels and end the picture early, which leaves the rest
  // blank: only the pixel limit bounds them. Others are left to the decoder.
  if (compression != kRgb && compression != kBitFields && compression != kAlphaBitFields) {
    return true;
  }
  // Rows of whole 32-bit words, stored as they are.
  const int64_t stride = (width * std::max(bitsPerPixel, 1) + 31) / 32 * 4;
  if (stride * height > static_cast<int64_t>(fileSize) * kMargin) {
    return Refuse(width, height, fileSize, reason);
  }
  return true;
}

}  // namespace platform::detail
