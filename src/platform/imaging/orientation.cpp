// Turning decoded pixels upright by their EXIF orientation.

#include <algorithm>
#include <utility>

#include "platform/imaging/decoders.h"

namespace platform::detail {

bool OrientationSwapsSides(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

bool ApplyOrientation(TBitmap& bitmap, int orientation) {
  if (orientation < 2 || orientation > 8 || bitmap.Empty()) return true;
  const int w = bitmap.Width();
  const int h = bitmap.Height();
  uint32_t* pixels = bitmap.Pixels();
  const auto at = [&](int x, int y) -> uint32_t& {
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)];
  };

  // The mirror and half-turn keep the sides: done in place.
  if (orientation == 2 || orientation == 3) {
    for (int y = 0; y < h; ++y) std::reverse(&at(0, y), &at(0, y) + w);
  }
  if (orientation == 3 || orientation == 4) {
    for (int y = 0; y < h / 2; ++y) std::swap_ranges(&at(0, y), &at(0, y) + w, &at(0, h - 1 - y));
  }
  if (!OrientationSwapsSides(orientation)) return true;

  // The others exchange width and height. Upright pixel (x, y), x < h and y < w, comes from
  // the stored pixel (sx, sy):
  //   5 (transposed):            (y, x)
  //   6 (turned 90° clockwise):  (y, h - 1 - x)
  //   7 (transversed):           (w - 1 - y, h - 1 - x)
  //   8 (turned 90° anticlockwise): (w - 1 - y, x)
  TBitmap upright;
  if (!upright.SetSize(h, w)) return false;
  upright.PixelFormat = bitmap.PixelFormat;
  const bool rows_from_bottom = orientation == 6 || orientation == 7;
  const bool columns_from_right = orientation == 7 || orientation == 8;
  // Square tiles keep both the rows written and the columns read within the cache; walking
  // whole columns of a photo would miss it on every pixel.
  constexpr int kTile = 64;
  for (int ty = 0; ty < w; ty += kTile) {
    for (int tx = 0; tx < h; tx += kTile) {
      for (int y = ty; y < std::min(ty + kTile, w); ++y) {
        uint32_t* row = upright.Scanline(y);
        const int sx = columns_from_right ? w - 1 - y : y;
        for (int x = tx; x < std::min(tx + kTile, h); ++x) {
          row[x] = at(sx, rows_from_bottom ? h - 1 - x : x);
        }
      }
    }
  }
  bitmap = std::move(upright);
  return true;
}

}  // namespace platform::detail
