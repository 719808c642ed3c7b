#pragma once
// The SDL implementation of the graphics device (internal to the platform layer).

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/gfx/frame_memory.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_output.h"
#include "platform/gfx/gfx_probe.h"
#include "platform/gfx/soft_triangles.h"

class TSdlGfxDevice final : public IGfxDevice {
 public:
  TSdlGfxDevice(std::shared_ptr<TGfxOutput> output, std::shared_ptr<TGfxRendererContext> context,
                TWinControl* window, platform::IGfxProbe* probe);
  ~TSdlGfxDevice() override;

  // Makes the back buffer; false when the renderer refuses it.
  bool MakeBackBuffer(int w, int h);

  HRESULT TestCooperativeLevel() override;
  HRESULT Reset(TGfxPresentParameters& params) override;
  HRESULT Clear(uint32_t argb) override;
  HRESULT BeginScene() override;
  HRESULT EndScene() override;
  HRESULT Present() override;
  HRESULT CreateVertexBuffer(uint32_t length, TComPtr<IGfxVertexBuffer>& out) override;
  HRESULT SetTexture(IGfxTexture* texture) override;
  HRESULT SetStreamSource(IGfxVertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
  HRESULT SetTransform(const TGfxMatrix& matrix) override;
  HRESULT DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t count) override;
  int BackBufferWidth() const override { return backW_; }
  int BackBufferHeight() const override { return backH_; }
  bool ReadBackBuffer(TBitmap& out) override;
  void SetLoss(TGfxLoss loss) override { loss_ = loss; }
  TGfxLoss Loss() const override { return loss_; }
  int RefreshRate() const override;

  // Selects the back buffer as the renderer's target; false when drawing is impossible.
  // Makes the renderer draw into this device's target: the window itself when the
  // frame's Clear found that the output allows it (see TGfxOutput::DrawsStraightToWindow),
  // else the back buffer.
  bool Bind();
  SDL_Renderer* Renderer() const { return context_->renderer; }
  const std::shared_ptr<TGfxRendererContext>& Context() const { return context_; }
  // Alpha blending, switched by sprite brackets.
  void SetBlending(bool on) { blending_ = on; }
  bool Blending() const { return blending_; }

  bool IsLost() const;
  // The probe of the system that made the device; may be null.
  platform::IGfxProbe* Probe() const { return probe_; }

  // Brackets a draw SDL makes on the device's target (after Bind) that reads and changes
  // pixels only inside `area`: the pixels our rasterizer drew there are handed to the
  // renderer first, and afterwards the rectangle is noted, to be read back before our
  // rasterizer draws there.
  void BeforeRendererDraws(const SDL_Rect& area);
  void RendererDrew(const SDL_Rect& area);

 private:
  // Whether the frame is drawn in our memory (see TFrameMemory): on SDL's software renderer,
  // into the back buffer.
  bool DrawsInMemory() const;
  // Reads what SDL drew since it was last read into our memory; false when SDL cannot.
  bool ReadBackRendererNewer();
  // Hands the pixels our rasterizer drew to SDL's back buffer; false when SDL cannot.
  bool HandOverOurPixels();
  // Hands over what SDL needs for a draw inside `area` (see BeforeRendererDraws).
  bool HandOverOurPixelsFor(const SDL_Rect& area);
  // Hands over our newer pixels inside `reach` but outside SDL's newer rectangle.
  bool HandOverOurPixelsAround(const SDL_Rect& reach);
  // Lets SDL clear its copy when the frame's clear is still pending and SDL draws first.
  bool RendererTakesPendingClear();
  // Draws a triangle list, textured or filled with its corners' colours, into the frame in our
  // memory with our own rasterizer, which gives SDL's pixels in a fraction of its time. False
  // when the list is left to SDL: another renderer, a frame going straight to the window, or a
  // list SDL would draw in another way.
  bool DrawTrianglesInMemory(const std::vector<SDL_Vertex>& vertices,
                             const std::vector<int>& indices, SDL_Texture* texture, bool blend);

  std::weak_ptr<TGfxOutput> output_;
  std::shared_ptr<TGfxRendererContext> context_;
  TWinControl* window_;
  platform::IGfxProbe* probe_;
  uint32_t lossCountAtCreation_ = 0;
  TGfxLoss loss_ = TGfxLoss::kNone;
  SDL_Texture* back_ = nullptr;
  // The frame being drawn goes straight into the window.
  bool straight_ = false;
  int backW_ = 0, backH_ = 0;
  bool inScene_ = false;
  bool blending_ = false;
  TComPtr<IGfxTexture> texture_;
  TComPtr<IGfxVertexBuffer> stream_;
  uint32_t streamOffset_ = 0, streamStride_ = 0;
  TGfxMatrix world_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  // The triangles as fitted to the rasterizer's limits, when they had to be.
  std::vector<SDL_Vertex> fitted_;
  std::vector<int> fittedIndices_;
  platform::TSoftTriangleList soft_;
  platform::TFrameMemory frame_;
};

class TSdlGfxTexture final : public IGfxTexture {
 public:
  TSdlGfxTexture(std::shared_ptr<TGfxRendererContext> context, SDL_Texture* texture, int w, int h)
      : context_(std::move(context)), texture_(texture), w_(w), h_(h) {}
  ~TSdlGfxTexture() override;
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  SDL_Texture* Handle() const { return texture_; }

 private:
  std::shared_ptr<TGfxRendererContext> context_;
  SDL_Texture* texture_;
  int w_, h_;
};

class TSdlGfxVertexBuffer final : public IGfxVertexBuffer {
 public:
  TSdlGfxVertexBuffer(uint32_t length, platform::IGfxProbe* probe) : data_(length), probe_(probe) {}
  HRESULT Lock(uint32_t offset, uint32_t size, void** data) override;
  HRESULT Unlock() override;
  uint32_t Length() const override { return static_cast<uint32_t>(data_.size()); }
  const uint8_t* Data() const { return data_.data(); }

 private:
  std::vector<uint8_t> data_;
  platform::IGfxProbe* probe_;
  bool locked_ = false;
};

class TSdlGfxSprite final : public IGfxSprite {
 public:
  explicit TSdlGfxSprite(TSdlGfxDevice* device) : device_(TComPtr<IGfxDevice>::Attach(device)) {
    device->AddRef();
  }
  HRESULT Begin(uint32_t flags) override;
  HRESULT End() override;

 private:
  TComPtr<IGfxDevice> device_;
  bool begun_ = false;
};
