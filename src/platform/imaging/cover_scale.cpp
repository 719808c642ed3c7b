// Reduced pictures for the formats without DCT scales, and translucent pixels laid over white.

#include <utility>

#include "platform/imaging/decoders.h"
#include "platform/ui/canvas.h"

namespace platform::detail {

int ScaledSide(int side, int eighths) {
  // The 64-bit product cannot overflow, and adding 7 before dividing rounds up: 101 at 3 eighths
  // gives 310 / 8 = 38, and a side of 1 never shrinks to 0.
  return static_cast<int>((int64_t{side} * eighths + 7) / 8);
}

int CoverEighths(int width, int height, const TCoverSize& cover) {
  for (int n = 1; n < 8; ++n) {
    // Both sides must cover, so the scan from the smallest scale up stops at the first n where the
    // tighter side fits too.
    if (ScaledSide(width, n) >= cover.width && ScaledSide(height, n) >= cover.height) return n;
  }
  return 8;
}

bool ShrinkToCover(TBitmap& picture, const std::optional<TCoverSize>& cover) {
  if (!cover || picture.Empty()) return true;
  const int w = picture.Width(), h = picture.Height();
  const int n = CoverEighths(w, h, *cover);
  if (n == 8) return true;
  TBitmap smaller;
  if (!smaller.SetSizeForOverwrite(ScaledSide(w, n), ScaledSide(h, n))) return false;
  ResampleArea(picture.Pixels(), w, h, w, smaller.Pixels(), smaller.Width(), smaller.Height(),
               smaller.Width());
  // The move below replaces the whole bitmap, so the format has to be carried over first.
  smaller.PixelFormat = picture.PixelFormat;
  picture = std::move(smaller);
  return true;
}

void FlattenOverWhite(TBitmap& picture) {
  uint32_t* pixels = picture.Pixels();
  const size_t count = static_cast<size_t>(picture.Width()) * static_cast<size_t>(picture.Height());
  const auto over_white = [](uint32_t channel, uint32_t alpha) {
    // Adding 127 rounds to nearest: channel 100 at alpha 128 gives (12800 + 32385 + 127) / 255 =
    // 177.
    return (channel * alpha + 255 * (255 - alpha) + 127) / 255;
  };
  for (size_t i = 0; i < count; ++i) {
    const uint32_t pixel = pixels[i];
    const uint32_t alpha = pixel >> 24;
    if (alpha == 0xFF) continue;
    pixels[i] = 0xFF000000u | over_white(pixel >> 16 & 0xFF, alpha) << 16 |
                over_white(pixel >> 8 & 0xFF, alpha) << 8 | over_white(pixel & 0xFF, alpha);
  }
}

}  // namespace platform::detail
