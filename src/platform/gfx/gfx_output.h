#pragma once
// Where the devices of a window draw and present. A window host offers one output:
// the SDL host shares its window's renderer and composes presented back buffers into
// its screen; the headless host lets each device draw on a software renderer of its
// own and copies presented frames into its bitmap.

#include <cstdint>
#include <memory>

#include "../ui/types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

// A renderer and, when the device made it, the surface it draws on. Textures and
// fonts keep it alive; once `alive` is false (the window's renderer is gone) they
// no longer touch it.
struct TGfxRendererContext {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;
  bool owned = false;
  bool alive = true;
  // The largest texture side the renderer can make.
  int maxTextureWidth = 16384;
  int maxTextureHeight = 16384;
  // SDL's software rasterizer, which needs large textured triangles in pieces.
  bool softwareRaster = false;

  TGfxRendererContext() = default;
  TGfxRendererContext(const TGfxRendererContext&) = delete;
  TGfxRendererContext& operator=(const TGfxRendererContext&) = delete;
  ~TGfxRendererContext();
  // Reads the renderer's texture limits.
  void ReadLimits();
};

class TGfxOutput {
 public:
  virtual ~TGfxOutput() = default;
  // The window's shared renderer, or null when every device renders on its own
  // software renderer.
  virtual std::shared_ptr<TGfxRendererContext> SharedRenderer() = 0;
  // Whether the shared renderer (or the output's own kind of rendering) counts as
  // accelerated, i.e. accepts hardware vertex processing.
  virtual bool Accelerated() const = 0;
  // Shows a device's back buffer (w x h, on the given renderer) at origin, in window
  // coordinates.
  virtual void Present(SDL_Renderer* renderer, SDL_Texture* backBuffer, int w, int h,
                       TPoint origin) = 0;
  // Whether a device of w x h at origin may draw straight into the window's own back
  // buffer: it covers the whole window, so a frame of it is all the window shows and
  // no copy is needed on the way to the screen. Such frames end with PresentDirect.
  virtual bool DrawsStraightToWindow(int w, int h, TPoint origin) const {
    (void)w;
    (void)h;
    (void)origin;
    return false;
  }
  virtual void PresentDirect(SDL_Renderer* renderer) { (void)renderer; }
  // Whether the output shows a frame from pixels in memory (SDL_PIXELFORMAT_RGB888, rows
  // exactly w pixels apart), which spares the device handing its pixels to the renderer first.
  virtual bool TakesPixels() const { return false; }
  virtual void PresentPixels(const uint32_t* pixels, int w, int h, TPoint origin) {
    (void)pixels;
    (void)w;
    (void)h;
    (void)origin;
  }

  // The refresh rate (Hz) of the display the frames are shown on; 0 when they are not shown on
  // one (a frame in memory), and every present counts.
  virtual int RefreshRate() const { return 0; }

  // Counts how often the renderer lost its targets or its device. A device made
  // before the latest loss reports itself lost and resettable.
  uint32_t LossCount() const { return lossCount_; }
  void NoteLoss() { ++lossCount_; }

 private:
  uint32_t lossCount_ = 0;
};
