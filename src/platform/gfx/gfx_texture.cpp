// Textures made straight from a bitmap's pixels.

#include <algorithm>
#include <cmath>

#include "platform/gfx/sdl_gfx.h"
#include "platform/memory/large_blocks.h"
#include "platform/ui/bitmap.h"

HRESULT GfxCreateTextureFromBitmap(IGfxDevice* device, const TBitmap& image, uint32_t width,
                                   uint32_t height, TComPtr<IGfxTexture>& out) {
  out.Reset();
  if (!device) return D3DERR_INVALIDCALL;
  auto* dev = static_cast<TSdlGfxDevice*>(device);
  platform::GfxCalled(dev->Probe(), "CreateTexture");
  if (platform::GfxFails(dev->Probe(), "CreateTexture")) return D3DERR_OUTOFVIDEOMEMORY;
  if (image.Empty()) return D3DXERR_INVALIDDATA;
  const std::shared_ptr<TGfxRendererContext>& context = dev->Context();
  if (!context->alive) return D3DERR_INVALIDCALL;

  int w = width ? static_cast<int>(std::min<uint32_t>(width, 1u << 30)) : image.Width();
  int h = height ? static_cast<int>(std::min<uint32_t>(height, 1u << 30)) : image.Height();
  const TBitmap* source = &image;
  TBitmap placed;
  if (w != image.Width() || h != image.Height()) {
    // No scaling: the image sits at the top-left of a texture of the asked size.
    if (int64_t{w} * h > TBitmap::kMaxPixels || !placed.SetSize(w, h)) return E_OUTOFMEMORY;
    placed.Fill(0xFF000000u);
    placed.Canvas().Draw(0, 0, image);
    source = &placed;
  }

  int maxW = context->maxTextureWidth, maxH = context->maxTextureHeight;
  if (const int limit = platform::GfxLimit(dev->Probe(), "TextureSize"); limit > 0) {
    maxW = std::min(maxW, limit);
    maxH = std::min(maxH, limit);
  }
  TBitmap shrunk;
  if (w > maxW || h > maxH) {
    // Larger than the device can make: the largest size it can, same proportions.
    const double f = std::min(static_cast<double>(maxW) / w, static_cast<double>(maxH) / h);
    const int nw = std::clamp(static_cast<int>(std::floor(w * f)), 1, maxW);
    const int nh = std::clamp(static_cast<int>(std::floor(h * f)), 1, maxH);
    if (!shrunk.SetSize(nw, nh)) return E_OUTOFMEMORY;
    platform::ResampleArea(source->Pixels(), source->Width(), source->Height(), source->Width(),
                           shrunk.Pixels(), nw, nh, nw);
    source = &shrunk;
    w = nw;
    h = nh;
  }

  // Opaque, like the desktop-format textures a bitmap image gives. On the software
  // renderer a streaming texture draws the same and lends its pixels to the device's own
  // triangle rasterizer.
  const SDL_TextureAccess access =
      context->softwareRaster ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
  SDL_Texture* tex = nullptr;
  {
    const platform::TSdlTexturePixels pixels;
    tex = SDL_CreateTexture(context->renderer, SDL_PIXELFORMAT_RGB888, access, w, h);
  }
  if (!tex) return D3DERR_OUTOFVIDEOMEMORY;
  if (SDL_UpdateTexture(tex, nullptr, source->Pixels(), w * 4) != 0) {
    SDL_DestroyTexture(tex);
    return D3DERR_INVALIDCALL;
  }
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  out = TComPtr<IGfxTexture>::Attach(new TSdlGfxTexture(context, tex, w, h));
  return S_OK;
}
