#pragma once
// The graphics output of a window without a screen: presented frames are copied
// into a bitmap. Each device draws on a software renderer of its own.

#include "gfx_output.h"

class TBitmap;

class TBitmapOutput final : public TGfxOutput {
 public:
  // Frames land in target, which must outlive the output.
  explicit TBitmapOutput(TBitmap& target) : target_(target) {}

  std::shared_ptr<TGfxRendererContext> SharedRenderer() override { return nullptr; }
  // The surface-backed device stands in for either kind of device.
  bool Accelerated() const override { return true; }
  void Present(SDL_Renderer* renderer, SDL_Texture* backBuffer, int w, int h,
               TPoint origin) override;
  bool TakesPixels() const override { return true; }
  void PresentPixels(const uint32_t* pixels, int w, int h, TPoint origin) override;
  // Counts the frames presented.
  int Presents() const { return presents_; }
  // No display by default; a benchmark standing in for the viewer gives it one.
  int RefreshRate() const override { return refreshRate_; }
  void SetRefreshRate(int hz) { refreshRate_ = hz > 0 ? hz : 0; }

 private:
  TBitmap& target_;
  int presents_ = 0;
  int refreshRate_ = 0;
};
