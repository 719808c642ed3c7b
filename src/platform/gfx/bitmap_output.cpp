#include "platform/gfx/bitmap_output.h"

#include <SDL.h>

#include <algorithm>

#include "platform/ui/bitmap.h"

void TBitmapOutput::Present(SDL_Renderer* renderer, SDL_Texture* backBuffer, int w, int h,
                            TPoint origin) {
  ++presents_;
  // The part of the back buffer that lies on the bitmap.
  const int x0 = std::max(0, origin.X), y0 = std::max(0, origin.Y);
  const int x1 = std::min(target_.Width(), origin.X + w);
  const int y1 = std::min(target_.Height(), origin.Y + h);
  if (x1 <= x0 || y1 <= y0) return;
  if (SDL_SetRenderTarget(renderer, backBuffer) != 0) return;
  const SDL_Rect source{x0 - origin.X, y0 - origin.Y, x1 - x0, y1 - y0};
  // Read in the back buffer's own format, which SDL copies row by row, then made opaque: the
  // same pixels SDL's conversion to ARGB8888 gives, which goes pixel by pixel.
  if (SDL_RenderReadPixels(renderer, &source, SDL_PIXELFORMAT_RGB888, target_.Scanline(y0) + x0,
                           target_.Width() * 4) != 0) {
    return;
  }
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = target_.Scanline(y) + x0;
    for (int x = 0; x < x1 - x0; ++x) row[x] |= 0xFF000000u;
  }
}
