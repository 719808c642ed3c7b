// The device's creation with its presentation parameters and caption font, and the
// release of every device object.

#include "device/device.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/app/frame_stats.h"

// Creates the graphics system, device and caption font, and releases or resets them when the
// display changes or ends. InitDevice builds the presentation parameters from the control's size,
// and Resize uses the same parameters to reset a working device. CheckDeviceLost leads to
// Reinitialize, which releases the dependent objects and has InitDevice run again. A failure or a
// standard exception comes back as E_FAIL, so the caller can leave DeviceReady false.
HRESULT TPictoreelDevice::InitDevice() {
  try {
    Direct3D = CreateGraphicsSystem ? CreateGraphicsSystem() : GfxCreateSystem();
    if (!Direct3D) return E_FAIL;
    TGfxPresentParameters params;
    BuildPresentParameters(params);
    Device.Reset();
    HRESULT hr = Direct3D->CreateDevice(this, gfx::kCreateHardwareVertexProcessing, params, Device);
    if (Failed(hr)) {
      // The second attempt starts from an empty pointer and differs only in its vertex processing.
      Device.Reset();
      hr = Direct3D->CreateDevice(this, gfx::kCreateSoftwareVertexProcessing, params, Device);
      if (Failed(hr)) return E_FAIL;
    }
    CreateFonts();
    return hr;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

void TPictoreelDevice::BuildPresentParameters(TGfxPresentParameters& Params) {
  Params = TGfxPresentParameters{};
  // A negative size would wrap to a huge unsigned number, so it counts as 0.
  Params.BackBufferWidth = static_cast<uint32_t>(std::max(0, Width()));
  Params.BackBufferHeight = static_cast<uint32_t>(std::max(0, Height()));
}

void TPictoreelDevice::CreateFonts() {
  CaptionD3DFont.Reset();
  const TFont& f = *FCaptionFont;
  // Scaled for the screen; a font with a size keeps one, however small the factor.
  const long scaled = FCaptionScale == 1.0f ? f.Height() : std::lround(f.Height() * FCaptionScale);
  // A height of -11 at factor 1.5 gives -16.5, rounded to -17. A height of -1 at 0.25 rounds to 0
  // and is put back to -1, since 0 would ask for a default size.
  const int height = static_cast<int>(
      std::clamp<long>(scaled == 0 && f.Height() != 0 ? (f.Height() < 0 ? -1 : 1) : scaled,
                       -TFont::kMaxHeight, TFont::kMaxHeight));
  TStartStats& stats = StartStats();
  const double started = stats.Now();
  GfxCreateFont(Device.Get(), height, f.Style().Contains(fsBold) ? 700 : 0,
                f.Style().Contains(fsItalic), f.Name(), CaptionD3DFont);
  stats.Within("fonts", stats.Now() - started);
}

// Objects made from the device go before the device itself. Reinitialize passes false; InitDevice
// then replaces the device.
void TPictoreelDevice::ReleaseResources(bool includeDevice) {
  if (FImages) {
    for (int i = 0; i < FImages->Count(); ++i) {
      TPictoreelImage& e = FImages->Items(i);
      e.EntrySprite.Reset();
      e.Texture.Reset();
    }
  }
  if (FScrollBar) {
    FScrollBar->ScrollBarVertexBuffer.Reset();
    FScrollBar->ScrollBarSprite.Reset();
  }
  CaptionD3DFont.Reset();
  PictureVertexBuffer.Reset();
  GlowVertexBuffer.Reset();
  PendingCardTexture.Reset();
  UnavailableCardTexture.Reset();
  if (includeDevice) {
    SceneSprite.Reset();
    Device.Reset();
    Direct3D.Reset();
  }
}

void TPictoreelDevice::CheckDeviceLost() {
  if (!Device) return;
  // Only a device that is ready to be reset starts over; one that is still lost is left until a
  // later call.
  if (Device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) Reinitialize();
}

void TPictoreelDevice::Resize() {
  if (DeviceReady && Device && Succeeded(Device->TestCooperativeLevel())) {
    TGfxPresentParameters params;
    BuildPresentParameters(params);
    Device->Reset(params);
  }
  TCustomControl::Resize();
}
