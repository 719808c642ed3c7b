// The device's life cycle: creation with its presentation parameters and caption
// font, starting the display, the lost-device check, the resize hook,
// re-initialising after a lost device or a changed picture, and releasing every
// device object.

#include <stdexcept>

#include "carousel/pictoreel.h"

// Creates the system object, then the device, then the caption font, each needing the one before.
// Failures and standard exceptions come back as E_FAIL, which PrepareScene turns into DeviceReady
// being false.
HRESULT TPictoreel::InitDevice() {
  try {
    Direct3D = GfxCreateSystem(gfx::kSdkVersion);
    if (!Direct3D) return E_FAIL;
    TGfxPresentParameters params;
    BuildPresentParameters(params);
    Device.Reset();
    HRESULT hr = Direct3D->CreateDevice(
        gfx::kAdapterDefault, gfx::kDevTypeHal, this,
        gfx::kCreateHardwareVertexProcessing | gfx::kCreateFpuPreserve, params, Device);
    // When hardware vertex processing is refused, the same parameters are tried again with
    // software processing before giving up.
    if (Failed(hr)) {
      Device.Reset();
      hr = Direct3D->CreateDevice(gfx::kAdapterDefault, gfx::kDevTypeHal, this,
                                  gfx::kCreateSoftwareVertexProcessing | gfx::kCreateFpuPreserve,
                                  params, Device);
      if (Failed(hr)) return E_FAIL;
    }
    CreateFonts();
    return hr;
  } catch (const std::exception&) {
    return E_FAIL;
  }
}

// Needs Direct3D to exist, as it queries the adapter. Resize calls it as well, so the back buffer
// size is taken from the control's current size each time.
void TPictoreel::BuildPresentParameters(TGfxPresentParameters& Params) {
  Params = TGfxPresentParameters{};
  // A negative size is raised to 0 first, since the unsigned cast would turn it into a huge one.
  Params.BackBufferWidth = static_cast<uint32_t>(std::max(0, Width()));
  Params.BackBufferHeight = static_cast<uint32_t>(std::max(0, Height()));
  Params.BackBufferFormat = gfx::kFormatUnknown;
  Params.BackBufferCount = 0;
  TGfxDisplayMode mode;
  Direct3D->GetAdapterDisplayMode(gfx::kAdapterDefault, mode);
  uint32_t levels = 0;
  if (Succeeded(Direct3D->CheckDeviceMultiSampleType(gfx::kAdapterDefault, gfx::kDevTypeHal,
                                                     mode.Format, true,
                                                     gfx::kMultisampleNonMaskable, &levels))) {
    Params.MultiSampleType = gfx::kMultisampleNonMaskable;
    // Quality values count from zero, so 4 reported levels make 3 the highest usable one.
    Params.MultiSampleQuality = levels - 1;
  } else {
    Params.MultiSampleType = gfx::kMultisampleNone;
    Params.MultiSampleQuality = 0;
  }
  Params.SwapEffect = gfx::kSwapEffectDiscard;
  Params.DeviceWindow = nullptr;
  Params.Windowed = true;
  Params.EnableAutoDepthStencil = true;
  Params.AutoDepthStencilFormat = gfx::kFormatD16;
  Params.Flags = 0;
  Params.FullScreenRefreshRateInHz = 0;
  Params.PresentationInterval = gfx::kPresentIntervalDefault;
}

void TPictoreel::CreateFonts() {
  CaptionD3DFont.Reset();
  const TFont& f = *FCaptionFont;
  // The signed height passes through unchanged, so negative still means character height. Weight
  // 700 is bold, and 0 leaves the weight to the font system.
  GfxCreateFont(Device.Get(), f.Height(), 0, f.Style().Contains(fsBold) ? 700 : 0, 0,
                f.Style().Contains(fsItalic), f.Charset(), 0, gfx::kFontQualityAntialiased, 0,
                f.Name(), CaptionD3DFont);
}

// With no images, or an image strip without rows, it returns before any device is created.
void TPictoreel::StartDisplay() {
  const int count = FImages->Count();
  if (count == 0) return;
  if (FAnimationMode == amImageStrip && FImageRowCount == 0) return;
  // This only ever shrinks InitialWindow; Reinitialize puts it back to 9 before calling here, so a
  // list that has grown from 5 to 20 images is not held at 5.
  if (count < InitialWindow) InitialWindow = count;
  PrepareScene();
  BuildScrollBar();
}

void TPictoreel::PrepareScene() {
  // A failed attempt leaves the flag false, so the next call tries to create the device again.
  if (!DeviceReady) DeviceReady = Succeeded(InitDevice());
  if (!DeviceReady) return;
  // The background shows at once, before any picture is ready.
  // D3DColor resolves a system colour to its current value first.
  Device->Clear(0, nullptr, gfx::kClearTarget, platform::D3DColor(FBackColor, 0), 1.0f, 0);
  Device->Present();
  const int end = VisibleEnd();
  for (int i = 0; i < end; ++i) EnsureImageReady(FImages->Items(i));
  PlaceAllImages();
  // On a re-initialisation the earlier sprite is still held, because ReleaseResources(false)
  // leaves it alone; it is dropped here and made anew on the current device.
  SceneSprite.Reset();
  GfxCreateSprite(Device.Get(), SceneSprite);
  EnableModeTimer(true);
  SelectImage(CurrentIndex());
  // Reinitialize clears ShowGlow on each entry, so the current image gets it back here.
  FImages->Items(CurrentIndex()).ShowGlow = true;
}

void TPictoreel::CheckDeviceLost() {
  if (!Device) return;
  // This code means the device was lost and can now be restored. While it is still lost the call
  // returns another error, nothing happens, and a later check can pick it up.
  if (Device->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) Reinitialize();
}

void TPictoreel::Resize() {
  // A missing or lost device is not reset here; the base class still hears of the new size.
  if (DeviceReady && Device && Succeeded(Device->TestCooperativeLevel())) {
    TGfxPresentParameters params;
    BuildPresentParameters(params);
    Device->Reset(params);
  }
  TCustomControl::Resize();
}

void TPictoreel::StopAnimationTimers() {
  CarouselTimer->SetEnabled(false);
  RoloDexTimer->SetEnabled(false);
  BookTimer->SetEnabled(false);
  ConicalStripTimer->SetEnabled(false);
  ImageBandTimer->SetEnabled(false);
}

// Rebuilds the display from the first step. Timers and the loader thread are stopped before
// textures are released and entry flags cleared, and the loader starts again only after
// StartDisplay has set the scene up.
void TPictoreel::Reinitialize() {
  // StopAnimationTimers dereferences the timers, so a call that comes before CarouselTimer exists
  // must end here.
  if (IsDestroying() || !CarouselTimer) return;
  StopAnimationTimers();
  StopLoaderThread();
  // Passing false keeps Device, Direct3D and SceneSprite; InitDevice replaces the first two and
  // PrepareScene the third.
  ReleaseResources(false);
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    e.HasAlternate = e.ConeAnimating = e.TurnedOver = e.DrawOnTop = false;
    // TexturesReady has to fall together with the textures just released, or it would vouch for
    // ones that are gone.
    e.AlternateShown = e.Zoomed = e.ShowGlow = e.TexturesReady = e.VerticesReady = false;
    e.ZoomingIn = e.ZoomingOut = e.FlippingToAlternate = e.FlippingBack = false;
    e.TurnArrived1 = e.TurnArrived2 = e.TurnArrived3 = e.TurnArrived4 = false;
    e.OffsetArrived = e.XArrived = e.YArrived = false;
    e.ScaleXArrived = e.ScaleYArrived = e.SlideArrived = e.UnskewDone = false;
    e.TurningLeft = e.TurningRight = e.BecomingSelected = e.BecomingUnselected = false;
    e.NormalScaleDone = e.SelectedScaleDone = e.SkewLeftDone = e.SkewRightDone = false;
    e.StripColumn = e.StripRow = 0;
    e.TargetX = e.TargetY = e.TargetScaleX = e.TargetScaleY = 0;
    e.BandOffset = e.TargetBandOffset = 0;
    e.ConeExtentX = e.ConeExtentY = 0;
    e.GlowAlpha = 255;
  }
  // Makes PrepareScene run InitDevice again, even when only a picture changed and the device still
  // works.
  DeviceReady = false;
  // Every texture is made anew; no deferred quality switch is left to finish.
  DeferredQualityFrom = -1;
  PressX = PressY = LastMoveX = LastMoveY = 0;
  ButtonPressed = OverSlide = DraggingSlide = false;
  PreviousImage = 0;
  WindowEnd = 9;
  InitialWindow = 9;
  StripCursorColumn = 0;
  StripCursorRow = 0;
  ConeParameter = 0;
  AtRest = ZoomAtRest = FlipAtRest = true;
  StartDisplay();
  StartLoaderThread();
}

// The images and the scroll bar may be absent, so each is tested before its objects are released.
void TPictoreel::ReleaseResources(bool includeDevice) {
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
  // Release runs against the order of creation: the sprite before the device it was made on, and
  // the device before the system object that created it.
  if (includeDevice) {
    SceneSprite.Reset();
    Device.Reset();
    Direct3D.Reset();
  }
}
