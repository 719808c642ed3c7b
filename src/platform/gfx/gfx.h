#pragma once
// Our small graphics device, modelled on the Direct3D 9 calls the carousel draws
// with: a graphics system that creates devices for a window, a device with one
// back buffer, vertex buffers, textures made from bitmaps, sprites as blend
// brackets and text fonts. Every object is counted (IGfxUnknown) and held in
// TComPtr fields; results are HRESULT-style codes. The implementation renders
// through SDL; this header is free of SDL so that the control never sees it.

#include <cstdint>
#include <string>

#include "../ui/types.h"
#include "com_ptr.h"

class TBitmap;
class TWinControl;
namespace platform {
class IGfxProbe;
}

// --- results ----------------------------------------------------------------------------
using HRESULT = int32_t;
constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);
constexpr bool Succeeded(HRESULT hr) {
  return hr >= 0;
}
constexpr bool Failed(HRESULT hr) {
  return hr < 0;
}

// --- values of the calls ------------------------------------------------------------------
namespace gfx {
constexpr uint32_t kCreateSoftwareVertexProcessing = 0x20;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr uint32_t kPrimitiveTriangleStrip = 5;
constexpr uint32_t kSpriteAlphaBlend = 0x10;
constexpr uint32_t kTextCalcRect = 0x400;
// A line wider than the rectangle's width is shortened in its middle with "…", keeping its
// start and its end (a file name's extension stays in view).
constexpr uint32_t kTextMiddleEllipsis = 0x4000;
// Each line is as high as its faces' whole ascent and descent, so that no glyph reaches
// beyond the measured rectangle; without it a line is as high as the font's cell.
constexpr uint32_t kTextFullHeight = 0x10000000;
}  // namespace gfx

// The back buffer a device is created or reset with.
struct TGfxPresentParameters {
  uint32_t BackBufferWidth = 0;
  uint32_t BackBufferHeight = 0;
};

// A 4 x 4 row-vector matrix: a point (x, y, z, 1) times the matrix.
struct TGfxMatrix {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

struct TGfxVector2 {
  float x = 0;
  float y = 0;
};

// --- objects ----------------------------------------------------------------------------------
class IGfxTexture : public IGfxUnknown {
 public:
  // The size the texture was made at.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
};

class IGfxVertexBuffer : public IGfxUnknown {
 public:
  // Maps `size` bytes from `offset` (size 0: to the end) for writing.
  virtual HRESULT Lock(uint32_t offset, uint32_t size, void** data) = 0;
  virtual HRESULT Unlock() = 0;
  virtual uint32_t Length() const = 0;
};

class IGfxSprite : public IGfxUnknown {
 public:
  // Until End, drawing is alpha-blended when flags hold gfx::kSpriteAlphaBlend.
  virtual HRESULT Begin(uint32_t flags) = 0;
  virtual HRESULT End() = 0;
};

class IGfxFont : public IGfxUnknown {
 public:
  // With gfx::kTextCalcRect: sets rect's right and bottom to the text's extent from
  // its left and top and draws nothing. Otherwise draws text with its top-left corner
  // at rect's top-left in the ARGB colour. Returns the text height (0 on failure).
  // Characters the font's face lacks are drawn with another installed face that has
  // them. With gfx::kTextMiddleEllipsis the rectangle's width (given, not measured)
  // bounds each line; with gfx::kTextFullHeight lines hold their glyphs whole.
  virtual int DrawText(const std::string& text, TRect& rect, uint32_t format, uint32_t argb) = 0;
  // How many characters of text neither the font's face nor any installed face can draw
  // (they show as the face's empty box).
  virtual int MissingGlyphs(const std::string& text) = 0;
};

// A device's loss: none, lost and not yet resettable, or lost and resettable.
enum class TGfxLoss { kNone, kLost, kResettable };

class IGfxDevice : public IGfxUnknown {
 public:
  // S_OK, D3DERR_DEVICELOST (lost, cannot be reset yet) or D3DERR_DEVICENOTRESET
  // (lost, can be reset).
  virtual HRESULT TestCooperativeLevel() = 0;
  // Makes the back buffer anew at the size of params.
  virtual HRESULT Reset(TGfxPresentParameters& params) = 0;
  // Fills the whole target with the ARGB colour.
  virtual HRESULT Clear(uint32_t argb) = 0;
  virtual HRESULT BeginScene() = 0;
  virtual HRESULT EndScene() = 0;
  // Shows the back buffer in the device's window, at the window's place.
  virtual HRESULT Present() = 0;
  virtual HRESULT CreateVertexBuffer(uint32_t length, TComPtr<IGfxVertexBuffer>& out) = 0;
  // The texture and the vertices the next strips are drawn with.
  virtual HRESULT SetTexture(IGfxTexture* texture) = 0;
  virtual HRESULT SetStreamSource(IGfxVertexBuffer* buffer, uint32_t offset, uint32_t stride) = 0;
  // The world transform the next strips' vertices go through.
  virtual HRESULT SetTransform(const TGfxMatrix& matrix) = 0;
  virtual HRESULT DrawPrimitive(uint32_t type, uint32_t startVertex, uint32_t count) = 0;
  virtual int BackBufferWidth() const = 0;
  virtual int BackBufferHeight() const = 0;
  // Copies the back buffer into out (opaque pixels); false when there is none.
  virtual bool ReadBackBuffer(TBitmap& out) = 0;
  // Makes the device report itself lost (or, with kNone, no longer lost), as when the
  // display is taken from it; a reset ends a resettable loss.
  virtual void SetLoss(TGfxLoss loss) = 0;
  virtual TGfxLoss Loss() const = 0;
  // The refresh rate (Hz) of the display presents are shown on, which they wait for; 0 when
  // there is none and each present is shown.
  virtual int RefreshRate() const { return 0; }
};

class IGfxSystem : public IGfxUnknown {
 public:
  // A device for focusWindow, presenting into the window it lives in. Hardware vertex
  // processing asks for an accelerated renderer, software vertex processing accepts
  // SDL's software renderer.
  virtual HRESULT CreateDevice(TWinControl* focusWindow, uint32_t behaviorFlags,
                               TGfxPresentParameters& params, TComPtr<IGfxDevice>& out) = 0;
};

// --- creation functions ---------------------------------------------------------------------
// The graphics system, or an empty pointer when there is none. The system, its devices
// and their objects ask the probe, when there is one, about faults and limits and tell it
// every call; it must outlive them all.
TComPtr<IGfxSystem> GfxCreateSystem(platform::IGfxProbe* probe = nullptr);
HRESULT GfxCreateSprite(IGfxDevice* device, TComPtr<IGfxSprite>& out);
// A font of the face, antialiased; a weight of 600 or more asks for the bold style.
HRESULT GfxCreateFont(IGfxDevice* device, int height, uint32_t weight, bool italic,
                      const std::string& faceName, TComPtr<IGfxFont>& out);
// A texture of width x height (0: the image's size) from the image's pixels, copied
// without scaling; an empty image is invalid data. Textures are opaque. A size above
// the device's limit is made at the largest size it can, keeping the proportions.
HRESULT GfxCreateTextureFromBitmap(IGfxDevice* device, const TBitmap& image, uint32_t width,
                                   uint32_t height, TComPtr<IGfxTexture>& out);
// Scaling about a centre, then translation; null vectors leave their step out.
void GfxMatrixTransformation2D(TGfxMatrix& out, const TGfxVector2* scalingCentre,
                               const TGfxVector2* scaling, const TGfxVector2* translation);
