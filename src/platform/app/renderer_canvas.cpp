/*
 * Draws canvas operations into one texture through a renderer that other code uses too. Each
 * drawing method first rejects input that would draw nothing, then selects the texture with a
 * guard, sets its colour or uploads its image, and draws; the guard puts the earlier target back
 * on return. Blending is off throughout, so what is drawn replaces the pixels under it.
 */
#include "platform/app/renderer_canvas.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "platform/ui/bitmap.h"

class TRendererCanvas::Target {
 public:
  // The earlier target is read in the initializer list, before the body changes it. Guards that
  // nest therefore unwind in the right order.
  Target(SDL_Renderer* r, SDL_Texture* t) : r_(r), previous_(SDL_GetRenderTarget(r)) {
    SDL_SetRenderTarget(r_, t);
  }
  ~Target() { SDL_SetRenderTarget(r_, previous_); }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;

 private:
  SDL_Renderer* r_;
  SDL_Texture* previous_;
};

namespace {

void SetColour(SDL_Renderer* r, TColor c) {
  const TColor rgb = platform::ColorToRGB(c);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  // A TColor holds red in its lowest byte, then green and blue: 0x0000FF is pure red.
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(rgb & 0xFF), static_cast<Uint8>((rgb >> 8) & 0xFF),
                         static_cast<Uint8>((rgb >> 16) & 0xFF), 255);
}

}  // namespace

void TRendererCanvas::FillRect(const TRect& r) {
  if (Brush.Color == clNone) return;
  const TRect c{std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, w_),
                std::min(r.Bottom, h_)};
  if (c.Right <= c.Left || c.Bottom <= c.Top) return;
  Target t(renderer_, target_);
  SetColour(renderer_, Brush.Color);
  SDL_Rect rect{c.Left, c.Top, c.Right - c.Left, c.Bottom - c.Top};
  SDL_RenderFillRect(renderer_, &rect);
}

void TRendererCanvas::DrawLine(TPoint from, TPoint to) {
  if (Pen.Color == clNone || (from.X == to.X && from.Y == to.Y)) return;
  // The end point is excluded: step back one pixel along the major axis.
  const int dx = to.X - from.X, dy = to.Y - from.Y;
  TPoint end = to;
  // The two points differ, so the longer axis has a nonzero distance and its sign gives the
  // direction. From (2,5) to (6,5) the end becomes (5,5), and pixels 2 to 5 are drawn.
  if (std::abs(dx) >= std::abs(dy)) {
    end.X -= dx > 0 ? 1 : -1;
  } else {
    end.Y -= dy > 0 ? 1 : -1;
  }
  Target t(renderer_, target_);
  SetColour(renderer_, Pen.Color);
  SDL_RenderDrawLine(renderer_, from.X, from.Y, end.X, end.Y);
}

void TRendererCanvas::StretchDraw(const TRect& dest, const TBitmap& src) {
  if (src.Empty() || dest.Width() <= 0 || dest.Height() <= 0) return;
  TBitmap scaled;
  const TBitmap* image = &src;
  if (dest.Width() != src.Width() || dest.Height() != src.Height()) {
    if (!scaled.SetSize(dest.Width(), dest.Height())) return;
    // Scaling is left to the bitmap's own canvas, so the texture is copied at its final size and
    // the renderer's scale filter has no part in the result.
    scaled.Canvas().StretchDraw({0, 0, dest.Width(), dest.Height()}, src);
    image = &scaled;
  }
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STATIC, image->Width(), image->Height());
  if (!tex) return;
  // The pitch is in bytes: four for each pixel, with no padding between rows.
  SDL_UpdateTexture(tex, nullptr, image->Pixels(), image->Width() * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  {
    Target t(renderer_, target_);
    SDL_Rect rect{dest.Left, dest.Top, dest.Width(), dest.Height()};
    SDL_RenderCopy(renderer_, tex, nullptr, &rect);
  }
  SDL_DestroyTexture(tex);
}

void TRendererCanvas::Draw(int x, int y, const TBitmap& src) {
  StretchDraw({x, y, x + src.Width(), y + src.Height()}, src);
}

TColor TRendererCanvas::Pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= w_ || y >= h_) return clNone;
  Target t(renderer_, target_);
  Uint32 p = 0;
  SDL_Rect rect{x, y, 1, 1};
  // Reads from the current target, which is why the guard is needed for a read as well.
  if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0) return clNone;
  return platform::ColorOfPixel(p);
}

void TRendererCanvas::SetPixel(int x, int y, TColor c) {
  if (c == clNone || x < 0 || y < 0 || x >= w_ || y >= h_) return;
  Target t(renderer_, target_);
  SetColour(renderer_, c);
  SDL_RenderDrawPoint(renderer_, x, y);
}
