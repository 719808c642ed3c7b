// The device: back buffer, scenes, clearing, presenting, drawing state and triangle
// strips, with the vertex buffers, textures and sprites it makes.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/raster_limits.h"
#include "platform/gfx/sdl_gfx.h"
#include "platform/memory/large_blocks.h"
#include "platform/ui/bitmap.h"
#include "platform/ui/control.h"

namespace {

// A rectangle holding every pixel SDL may change when it draws triangles with these corners:
// it truncates the corners to whole pixels, so a pixel to each side is added.
SDL_Rect VertexBounds(const std::vector<SDL_Vertex>& vertices) {
  if (vertices.empty()) return SDL_Rect{};
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (const SDL_Vertex& v : vertices) {
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  // Only the target's part counts: the corners are kept well inside int.
  const auto whole = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
  const int left = whole(std::floor(x0)) - 1, top = whole(std::floor(y0)) - 1;
  const int right = whole(std::ceil(x1)) + 2, bottom = whole(std::ceil(y1)) + 2;
  return SDL_Rect{left, top, right - left, bottom - top};
}

SDL_Color ToSdlColor(uint32_t argb) {
  return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                   static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)};
}

}  // namespace

TSdlGfxDevice::TSdlGfxDevice(std::shared_ptr<TGfxOutput> output,
                             std::shared_ptr<TGfxRendererContext> context, TWinControl* window,
                             platform::IGfxProbe* probe)
    : output_(output), context_(std::move(context)), window_(window), probe_(probe) {
  lossCountAtCreation_ = output->LossCount();
}

TSdlGfxDevice::~TSdlGfxDevice() {
  texture_.Reset();
  stream_.Reset();
  if (back_ && context_->alive) SDL_DestroyTexture(back_);
}

bool TSdlGfxDevice::MakeBackBuffer(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  if (!context_->alive) return false;
  // The back buffer has no alpha channel, as the desktop format has none: clearing
  // to a colour with alpha 0 still shows the colour.
  SDL_Texture* fresh = nullptr;
  {
    const platform::TSdlTexturePixels pixels;
    fresh = SDL_CreateTexture(context_->renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                              w, h);
  }
  if (!fresh) return false;
  if (back_) SDL_DestroyTexture(back_);
  back_ = fresh;
  backW_ = w;
  backH_ = h;
  if (context_->softwareRaster && platform::FrameMemorySwitch()) {
    frame_.Reset(w, h);
  } else {
    frame_.Reset(0, 0);
  }
  return true;
}

bool TSdlGfxDevice::DrawsInMemory() const {
  return context_->softwareRaster && !straight_ && back_ && frame_.Width() == backW_ &&
         frame_.Height() == backH_;
}

bool TSdlGfxDevice::ReadBackRendererNewer() {
  const SDL_Rect area = frame_.RendererNewer();
  if (SDL_RectEmpty(&area)) return true;
  frame_.Fill();  // before SDL's pixels come in over it
  // Reading runs every draw SDL still has queued first.
  if (!Bind() || SDL_RenderReadPixels(context_->renderer, &area, SDL_PIXELFORMAT_RGB888,
                                      frame_.At(area.x, area.y), frame_.Pitch()) != 0) {
    return false;
  }
  frame_.ReadBack();
  return true;
}

bool TSdlGfxDevice::RendererTakesPendingClear() {
  if (!frame_.ClearPending() || SDL_RectEmpty(&frame_.OurNewer())) return true;
  if (!Bind()) return false;
  // SDL clears to the frame's colour in its own copy, which then is current everywhere; its
  // drawing state is left as it was.
  SDL_Renderer* r = context_->renderer;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 red = 0, green = 0, blue = 0, alpha = 0;
  SDL_GetRenderDrawBlendMode(r, &mode);
  SDL_GetRenderDrawColor(r, &red, &green, &blue, &alpha);
  const uint32_t pixel = frame_.ClearPixel();
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, static_cast<Uint8>(pixel >> 16), static_cast<Uint8>(pixel >> 8),
                         static_cast<Uint8>(pixel), 255);
  const bool cleared = SDL_RenderClear(r) == 0;
  SDL_SetRenderDrawBlendMode(r, mode);
  SDL_SetRenderDrawColor(r, red, green, blue, alpha);
  if (cleared) frame_.RendererCleared();
  return cleared;
}

bool TSdlGfxDevice::HandOverOurPixelsAround(const SDL_Rect& reach) {
  if (!RendererTakesPendingClear()) return false;
  // Inside SDL's newer rectangle its pixels are current and stay; around it, ours are current
  // and go over where they are newer.
  SDL_Rect parts[4];
  const int count = platform::TFrameMemory::Around(reach, frame_.RendererNewer(), parts);
  const SDL_Rect& ourNewer = frame_.OurNewer();
  bool flushed = false;
  for (int i = 0; i < count; ++i) {
    SDL_Rect handed;
    if (SDL_IntersectRect(&parts[i], &ourNewer, &handed) != SDL_TRUE) continue;
    if (!flushed) {
      SDL_RenderFlush(context_->renderer);
      flushed = true;
    }
    if (SDL_UpdateTexture(back_, &handed, frame_.At(handed.x, handed.y), frame_.Pitch()) != 0) {
      return false;
    }
  }
  return true;
}

bool TSdlGfxDevice::HandOverOurPixels() {
  if (!HandOverOurPixelsAround(frame_.OurNewer())) return false;
  frame_.HandedOver();
  return true;
}

bool TSdlGfxDevice::HandOverOurPixelsFor(const SDL_Rect& area) {
  // SDL's pixels must be current in the rectangle it will be newer in after this draw: its
  // newer rectangle grown by `area`.
  SDL_Rect reach = frame_.Clip(area);
  if (SDL_RectEmpty(&reach)) return true;
  const SDL_Rect& rendererNewer = frame_.RendererNewer();
  if (!SDL_RectEmpty(&rendererNewer)) SDL_UnionRect(&reach, &rendererNewer, &reach);
  return HandOverOurPixelsAround(reach);
}

void TSdlGfxDevice::BeforeRendererDraws(const SDL_Rect& area) {
  if (DrawsInMemory()) HandOverOurPixelsFor(area);
}

void TSdlGfxDevice::RendererDrew(const SDL_Rect& area) {
  if (DrawsInMemory()) frame_.RendererDrew(area);
}

bool TSdlGfxDevice::IsLost() const {
  if (loss_ != TGfxLoss::kNone) return true;
  auto output = output_.lock();
  return !output || output->LossCount() != lossCountAtCreation_ || !context_->alive;
}

bool TSdlGfxDevice::Bind() {
  if (!back_ || !context_->alive) return false;
  SDL_Texture* target = straight_ ? nullptr : back_;
  if (SDL_GetRenderTarget(context_->renderer) != target) {
    if (SDL_SetRenderTarget(context_->renderer, target) != 0) return false;
  }
  return true;
}

HRESULT TSdlGfxDevice::TestCooperativeLevel() {
  platform::GfxCalled(probe_, "TestCooperativeLevel");
  if (loss_ == TGfxLoss::kLost) return D3DERR_DEVICELOST;
  if (IsLost()) return D3DERR_DEVICENOTRESET;
  return S_OK;
}

HRESULT TSdlGfxDevice::Reset(TGfxPresentParameters& params) {
  platform::GfxCalled(probe_, "Reset");
  if (loss_ == TGfxLoss::kLost) return D3DERR_DEVICELOST;
  if (!MakeBackBuffer(static_cast<int>(params.BackBufferWidth),
                      static_cast<int>(params.BackBufferHeight))) {
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  loss_ = TGfxLoss::kNone;
  if (auto output = output_.lock()) lossCountAtCreation_ = output->LossCount();
  return S_OK;
}

HRESULT TSdlGfxDevice::Clear(uint32_t argb) {
  platform::GfxCalled(probe_, "Clear");
  if (IsLost()) return S_OK;
  // A frame starts with clearing its target: whether it goes straight into the window is
  // decided here, once for the frame.
  auto output = output_.lock();
  straight_ =
      output && window_ && output->DrawsStraightToWindow(backW_, backH_, window_->WindowOrigin());
  if (!Bind()) return D3DERR_INVALIDCALL;
  SDL_Renderer* r = context_->renderer;
  const SDL_Color c = ToSdlColor(argb);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
  if (DrawsInMemory()) {
    // SDL clears to the colour mapped into the back buffer's format, which has no alpha.
    frame_.ClearLater(uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b);
    return S_OK;
  }
  SDL_RenderClear(r);
  return S_OK;
}

HRESULT TSdlGfxDevice::BeginScene() {
  platform::GfxCalled(probe_, "BeginScene");
  if (IsLost()) return D3DERR_DEVICELOST;
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return S_OK;
}

HRESULT TSdlGfxDevice::EndScene() {
  platform::GfxCalled(probe_, "EndScene");
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return S_OK;
}

HRESULT TSdlGfxDevice::Present() {
  platform::GfxCalled(probe_, "Present");
  if (IsLost()) return D3DERR_DEVICELOST;
  auto output = output_.lock();
  if (!output || !back_) return D3DERR_INVALIDCALL;
  if (straight_ && output->DrawsStraightToWindow(backW_, backH_, window_->WindowOrigin())) {
    output->PresentDirect(context_->renderer);
    return S_OK;
  }
  if (DrawsInMemory()) {
    // A frame SDL drew alone is shown from SDL's copy.
    if (output->TakesPixels() && !frame_.ClearPending() && ReadBackRendererNewer()) {
      output->PresentPixels(frame_.At(0, 0), backW_, backH_, window_->WindowOrigin());
      return S_OK;
    }
    HandOverOurPixels();
  }
  output->Present(context_->renderer, back_, backW_, backH_, window_->WindowOrigin());
  return S_OK;
}

HRESULT TSdlGfxDevice::CreateVertexBuffer(uint32_t length, TComPtr<IGfxVertexBuffer>& out) {
  platform::GfxCalled(probe_, "CreateVertexBuffer");
  out.Reset();
  if (platform::GfxFails(probe_, "CreateVertexBuffer")) return D3DERR_OUTOFVIDEOMEMORY;
  if (length == 0 || length > (64u << 20)) return D3DERR_INVALIDCALL;
  out = TComPtr<IGfxVertexBuffer>::Attach(new TSdlGfxVertexBuffer(length, probe_));
  return S_OK;
}

HRESULT TSdlGfxDevice::SetTexture(IGfxTexture* texture) {
  platform::GfxCalled(probe_, "SetTexture");
  if (texture) texture->AddRef();
  texture_ = TComPtr<IGfxTexture>::Attach(texture);
  return S_OK;
}

HRESULT TSdlGfxDevice::SetStreamSource(IGfxVertexBuffer* buffer, uint32_t offset, uint32_t stride) {
  platform::GfxCalled(probe_, "SetStreamSource");
  if (buffer) buffer->AddRef();
  stream_ = TComPtr<IGfxVertexBuffer>::Attach(buffer);
  streamOffset_ = offset;
  streamStride_ = stride;
  return S_OK;
}

HRESULT TSdlGfxDevice::SetTransform(const TGfxMatrix& matrix) {
  platform::GfxCalled(probe_, "SetTransform");
  world_ = matrix;
  return S_OK;
}

HRESULT TSdlGfxDevice::DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t count) {
  platform::GfxCalled(probe_, "DrawPrimitive");
  // Vertices are x, y, z floats, an ARGB colour and u, v floats: 24 bytes.
  constexpr uint32_t kStride = 24;
  if (type != gfx::kPrimitiveTriangleStrip || streamStride_ != kStride || !stream_) {
    return D3DERR_INVALIDCALL;
  }
  if (count == 0) return S_OK;
  const auto* vb = static_cast<const TSdlGfxVertexBuffer*>(stream_.Get());
  const uint64_t first = streamOffset_ + uint64_t{startVertex} * kStride;
  const uint64_t n = uint64_t{count} + 2;
  if (first + n * kStride > vb->Length()) return D3DERR_INVALIDCALL;
  if (IsLost()) return S_OK;
  if (!Bind()) return D3DERR_INVALIDCALL;

  const auto& m = world_.m;
  vertices_.resize(n);
  for (uint64_t i = 0; i < n; ++i) {
    float v[6];
    std::memcpy(v, vb->Data() + first + i * kStride, sizeof v);
    uint32_t argb = 0;
    std::memcpy(&argb, vb->Data() + first + i * kStride + 12, 4);
    const float x = v[0], y = v[1], z = v[2];
    const float tx = x * m[0][0] + y * m[1][0] + z * m[2][0] + m[3][0];
    const float ty = x * m[0][1] + y * m[1][1] + z * m[2][1] + m[3][1];
    // A point that left the number line cannot be drawn; the whole strip is skipped.
    if (!std::isfinite(tx) || !std::isfinite(ty) || !std::isfinite(v[4]) || !std::isfinite(v[5])) {
      return S_OK;
    }
    vertices_[i].position = SDL_FPoint{tx, ty};
    vertices_[i].color = ToSdlColor(argb);
    vertices_[i].tex_coord = SDL_FPoint{v[4], v[5]};
  }
  indices_.resize(size_t{count} * 3);
  for (uint32_t t = 0; t < count; ++t) {
    indices_[t * 3] = static_cast<int>(t);
    indices_[t * 3 + 1] = static_cast<int>(t + 1);
    indices_[t * 3 + 2] = static_cast<int>(t + 2);
  }
  SDL_Texture* tex = nullptr;
  if (texture_) tex = static_cast<TSdlGfxTexture*>(texture_.Get())->Handle();
  // A list that blending cannot change is drawn without it: the same pixels, and cheaper. The
  // software rasterizer then copies texels instead of blending them, and SDL's software
  // renderer fills a list without a texture straight into the target instead of through a
  // passing surface of its bounding rectangle, made and cleared every time.
  const bool blend = blending_ && platform::BlendingChangesList(vertices_, tex != nullptr);
  const SDL_BlendMode mode = blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
  if (tex) {
    SDL_SetTextureBlendMode(tex, mode);
  } else {
    SDL_SetRenderDrawBlendMode(context_->renderer, mode);
  }
  platform::TRasterLimits limits;
  limits.targetWidth = backW_;
  limits.targetHeight = backH_;
  if (tex) {
    limits.textureWidth = texture_->Width();
    limits.textureHeight = texture_->Height();
  }
  limits.softwareRaster = context_->softwareRaster;
  const std::vector<SDL_Vertex>* drawn = &vertices_;
  const std::vector<int>* drawnIndices = &indices_;
  if (!platform::TrianglesWithinRasterLimits(vertices_, indices_, limits)) {
    platform::FitTrianglesToRasterLimits(vertices_, indices_, limits, fitted_, fittedIndices_);
    if (fittedIndices_.empty()) return S_OK;
    drawn = &fitted_;
    drawnIndices = &fittedIndices_;
  }
  if (DrawTrianglesInMemory(*drawn, *drawnIndices, tex, blend)) return S_OK;
  const SDL_Rect reach = VertexBounds(*drawn);
  BeforeRendererDraws(reach);
  SDL_RenderGeometry(context_->renderer, tex, drawn->data(), static_cast<int>(drawn->size()),
                     drawnIndices->data(), static_cast<int>(drawnIndices->size()));
  RendererDrew(reach);
  return S_OK;
}

bool TSdlGfxDevice::DrawTrianglesInMemory(const std::vector<SDL_Vertex>& vertices,
                                          const std::vector<int>& indices, SDL_Texture* texture,
                                          bool blend) {
  // Only SDL's software renderer keeps its texels and targets in plain memory, and only a
  // render-target texture can be read and written back as a rectangle.
  if (!DrawsInMemory()) return false;
  if (!platform::SoftwareRendererDrawsEveryTriangle(vertices, indices)) return false;
  // Without a texture (a picture not loaded yet) the corners' colours fill the list.
  const int texW = texture ? static_cast<int>(texture_->Width()) : 0;
  const int texH = texture ? static_cast<int>(texture_->Height()) : 0;
  if (!platform::PrepareSoftTriangles(vertices, indices, texW, texH, backW_, backH_, blend,
                                      soft_)) {
    return false;
  }
  if (soft_.triangles.empty()) return true;  // SDL would draw nothing either
  // The software renderer lends a streaming texture's own pixels.
  void* texels = nullptr;
  int texPitch = 0;
  if (texture && SDL_LockTexture(texture, nullptr, &texels, &texPitch) != 0) return false;
  const auto unlock = [texture] {
    if (texture) SDL_UnlockTexture(texture);
  };
  const SDL_Rect area = soft_.bounds;
  frame_.Fill();
  // What SDL drew where the list goes is read back first.
  if (frame_.RendererNewerMeets(area) && !ReadBackRendererNewer()) {
    unlock();
    return false;
  }
  platform::TSoftTexels source;
  source.pixels = static_cast<const uint32_t*>(texels);
  source.pitch = texPitch;
  source.width = texW;
  source.height = texH;
  platform::DrawSoftTriangles(soft_, source, blend, frame_.At(area.x, area.y), frame_.Pitch());
  unlock();
  frame_.WeDrew(area);
  return true;
}

int TSdlGfxDevice::RefreshRate() const {
  const auto output = output_.lock();
  return output ? output->RefreshRate() : 0;
}

bool TSdlGfxDevice::ReadBackBuffer(TBitmap& out) {
  if (!Bind() || !out.SetSize(backW_, backH_)) return false;
  if (DrawsInMemory() && !HandOverOurPixels()) return false;
  return SDL_RenderReadPixels(context_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.Pixels(),
                              backW_ * 4) == 0;
}

// --- textures, vertex buffers, sprites ----------------------------------------------------

TSdlGfxTexture::~TSdlGfxTexture() {
  if (texture_ && context_->alive) SDL_DestroyTexture(texture_);
}

HRESULT TSdlGfxVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data) {
  platform::GfxCalled(probe_, "Lock");
  if (data) *data = nullptr;
  if (platform::GfxFails(probe_, "Lock") || !data || locked_) return D3DERR_INVALIDCALL;
  if (offset > data_.size() || (size != 0 && uint64_t{offset} + size > data_.size())) {
    return D3DERR_INVALIDCALL;
  }
  locked_ = true;
  *data = data_.data() + offset;
  return S_OK;
}

HRESULT TSdlGfxVertexBuffer::Unlock() {
  platform::GfxCalled(probe_, "Unlock");
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  return S_OK;
}

HRESULT TSdlGfxSprite::Begin(uint32_t flags) {
  auto* device = static_cast<TSdlGfxDevice*>(device_.Get());
  platform::GfxCalled(device->Probe(), "SpriteBegin");
  if (begun_) return D3DERR_INVALIDCALL;
  begun_ = true;
  device->SetBlending((flags & gfx::kSpriteAlphaBlend) != 0);
  return S_OK;
}

HRESULT TSdlGfxSprite::End() {
  platform::GfxCalled(static_cast<TSdlGfxDevice*>(device_.Get())->Probe(), "SpriteEnd");
  if (!begun_) return D3DERR_INVALIDCALL;
  begun_ = false;
  static_cast<TSdlGfxDevice*>(device_.Get())->SetBlending(false);
  return S_OK;
}

HRESULT GfxCreateSprite(IGfxDevice* device, TComPtr<IGfxSprite>& out) {
  out.Reset();
  if (!device) return D3DERR_INVALIDCALL;
  auto* dev = static_cast<TSdlGfxDevice*>(device);
  platform::GfxCalled(dev->Probe(), "CreateSprite");
  if (platform::GfxFails(dev->Probe(), "CreateSprite")) return E_OUTOFMEMORY;
  out = TComPtr<IGfxSprite>::Attach(new TSdlGfxSprite(dev));
  return S_OK;
}
