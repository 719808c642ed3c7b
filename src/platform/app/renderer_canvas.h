#pragma once
// A canvas over an SDL renderer's current target, in target pixels.

#include "platform/ui/canvas.h"

struct SDL_Renderer;
struct SDL_Texture;

class TRendererCanvas final : public TCanvas {
 public:
  // Draws into target (a render-target texture of w x h pixels) through renderer.
  TRendererCanvas(SDL_Renderer* renderer, SDL_Texture* target, int w, int h)
      : renderer_(renderer), target_(target), w_(w), h_(h) {}

  void FillRect(const TRect& r) override;
  void DrawLine(TPoint from, TPoint to) override;
  void StretchDraw(const TRect& dest, const TBitmap& src) override;
  void Draw(int x, int y, const TBitmap& src) override;
  TColor Pixel(int x, int y) const override;
  void SetPixel(int x, int y, TColor c) override;
  TRect ClipRect() const override { return {0, 0, w_, h_}; }

 private:
  // Selects the target; restores the previous one when the guard goes.
  class Target;

  SDL_Renderer* renderer_;
  SDL_Texture* target_;
  int w_, h_;
};
