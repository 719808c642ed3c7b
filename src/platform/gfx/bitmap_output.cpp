#include "platform/gfx/bitmap_output.h"

#include <SDL.h>

#include <algorithm>

#include "platform/ui/bitmap.h"

namespace {

// The part of a w x h frame at origin that lies on the target: `source` in the frame, placed
// at `at` on the target; false when none does.
bool OnTarget(const TBitmap& target, int w, int h, TPoint origin, SDL_Rect& source, TPoint& at) {
  const int x0 = std::max(0, origin.X), y0 = std::max(0, origin.Y);
  const int x1 = std::min(target.Width(), origin.X + w);
  const int y1 = std::min(target.Height(), origin.Y + h);
  if (x1 <= x0 || y1 <= y0) return false;
  source = SDL_Rect{x0 - origin.X, y0 - origin.Y, x1 - x0, y1 - y0};
  at = TPoint{x0, y0};
  return true;
}

}  // namespace

void TBitmapOutput::Present(SDL_Renderer* renderer, SDL_Texture* backBuffer, int w, int h,
                            TPoint origin) {
  ++presents_;
  SDL_Rect source;
  TPoint at;
  if (!OnTarget(target_, w, h, origin, source, at)) return;
  if (SDL_SetRenderTarget(renderer, backBuffer) != 0) return;
  // Read in the back buffer's own format, which SDL copies row by row, then made opaque: the
  // same pixels SDL's conversion to ARGB8888 gives, which goes pixel by pixel.
  if (SDL_RenderReadPixels(renderer, &source, SDL_PIXELFORMAT_RGB888, target_.Scanline(at.Y) + at.X,
                           target_.Width() * 4) != 0) {
    return;
  }
  for (int y = 0; y < source.h; ++y) {
    uint32_t* row = target_.Scanline(at.Y + y) + at.X;
    for (int x = 0; x < source.w; ++x) row[x] |= 0xFF000000u;
  }
}

void TBitmapOutput::PresentPixels(const uint32_t* pixels, int w, int h, TPoint origin) {
  ++presents_;
  SDL_Rect source;
  TPoint at;
  if (!OnTarget(target_, w, h, origin, source, at)) return;
  for (int y = 0; y < source.h; ++y) {
    const uint32_t* from = pixels + static_cast<size_t>(source.y + y) * w + source.x;
    uint32_t* row = target_.Scanline(at.Y + y) + at.X;
    for (int x = 0; x < source.w; ++x) row[x] = from[x] | 0xFF000000u;
  }
}
