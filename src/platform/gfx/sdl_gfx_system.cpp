// The graphics system: device creation for a control's window.

#include <SDL.h>

#include "platform/gfx/sdl_gfx.h"
#include "platform/ui/control.h"
#include "platform/ui/window_host.h"

// Turns a control's window into a drawing device. The system from GfxCreateSystem holds only the
// probe; CreateDevice reaches the output through the window's host, checks the requested vertex
// processing, then takes the output's shared renderer or makes a software one. Devices and their
// textures share the renderer context, so a renderer it owns lives until the last of them lets go.
TGfxRendererContext::~TGfxRendererContext() {
  if (!owned) return;
  // The software renderer draws into the surface, so it goes first.
  if (renderer) SDL_DestroyRenderer(renderer);
  if (surface) SDL_FreeSurface(surface);
}

// A failed query or a maximum of zero leaves the earlier limits standing.
void TGfxRendererContext::ReadLimits() {
  SDL_RendererInfo info{};
  if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
    if (info.max_texture_width > 0) maxTextureWidth = info.max_texture_width;
    if (info.max_texture_height > 0) maxTextureHeight = info.max_texture_height;
    softwareRaster = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
}

namespace {

class TSdlGfxSystem final : public IGfxSystem {
 public:
  explicit TSdlGfxSystem(platform::IGfxProbe* probe) : probe_(probe) {}

  HRESULT CreateDevice(TWinControl* focusWindow, uint32_t behaviorFlags,
                       TGfxPresentParameters& params, TComPtr<IGfxDevice>& out) override {
    platform::GfxCalled(probe_, "CreateDevice");
    out.Reset();
    if (!focusWindow) return D3DERR_INVALIDCALL;
    TWindowHost* host = focusWindow->Host();
    std::shared_ptr<TGfxOutput> output = host ? host->GraphicsOutput() : nullptr;
    if (!output) return D3DERR_NOTAVAILABLE;
    // With both flags set, hardware decides, and a refusal does not fall back to software.
    if (behaviorFlags & gfx::kCreateHardwareVertexProcessing) {
      if (platform::GfxFails(probe_, "CreateDevice.Hardware") || !output->Accelerated()) {
        return D3DERR_NOTAVAILABLE;
      }
    } else if (behaviorFlags & gfx::kCreateSoftwareVertexProcessing) {
      if (platform::GfxFails(probe_, "CreateDevice.Software")) return D3DERR_NOTAVAILABLE;
    } else {
      return D3DERR_INVALIDCALL;
    }

    std::shared_ptr<TGfxRendererContext> context = output->SharedRenderer();
    if (!context) {
      // A renderer of the device's own on a small surface; everything it draws goes
      // to render-target textures, so the surface's size does not matter.
      context = std::make_shared<TGfxRendererContext>();
      // Set first, so that the early return below still frees the surface.
      context->owned = true;
      context->surface = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
      if (context->surface) context->renderer = SDL_CreateSoftwareRenderer(context->surface);
      if (!context->renderer) return D3DERR_NOTAVAILABLE;
      // Must precede MakeBackBuffer, which reads softwareRaster to decide whether the frame is
      // kept in memory.
      context->ReadLimits();
    }
    if (!context->alive || !context->renderer) return D3DERR_NOTAVAILABLE;

    auto* device = new TSdlGfxDevice(output, context, focusWindow, probe_);
    // Held from here on, so a refused back buffer releases the device and `out` stays empty.
    TComPtr<IGfxDevice> held = TComPtr<IGfxDevice>::Attach(device);
    // Sizes below 1 are raised: 0 x 0 makes a 1 x 1 back buffer, with params unchanged.
    if (!device->MakeBackBuffer(static_cast<int>(params.BackBufferWidth),
                                static_cast<int>(params.BackBufferHeight))) {
      return D3DERR_OUTOFVIDEOMEMORY;
    }
    out = std::move(held);
    return S_OK;
  }

 private:
  // Not owned, and passed on to each device, so it must outlive them.
  platform::IGfxProbe* probe_;
};

}  // namespace

TComPtr<IGfxSystem> GfxCreateSystem(platform::IGfxProbe* probe) {
  platform::GfxCalled(probe, "CreateSystem");
  if (platform::GfxFails(probe, "CreateSystem")) return nullptr;
  return TComPtr<IGfxSystem>::Attach(new TSdlGfxSystem(probe));
}
