// The display's life cycle: starting it, and starting over after a lost device or a
// changed picture.

#include "carousel/pictoreel.h"

void TPictoreel::StartDisplay() {
  const int count = FImages->Count();
  if (count == 0) return;
  if (FAnimationMode == amImageStrip && FImageRowCount == 0) return;
  if (count < InitialWindow) InitialWindow = count;
  PrepareScene();
  BuildScrollBar();
}

void TPictoreel::PrepareScene() {
  if (!DeviceReady) DeviceReady = Succeeded(InitDevice());
  if (!DeviceReady) return;
  // The background shows at once, before any picture is ready.
  // D3DColor resolves a system colour to its current value first.
  Device->Clear(platform::D3DColor(FBackColor, 0));
  Device->Present();
  const int end = VisibleEnd();
  for (int i = 0; i < end; ++i) EnsureImageReady(FImages->Items(i));
  PlaceAllImages();
  SceneSprite.Reset();
  GfxCreateSprite(Device.Get(), SceneSprite);
  EnableModeTimer(true);
  SelectImage(CurrentIndex());
  FImages->Items(CurrentIndex()).ShowGlow = true;
}

void TPictoreel::Reinitialize() {
  if (IsDestroying() || !CarouselTimer) return;
  StopAnimationTimers();
  StopLoaderThread();
  ReleaseResources(false);
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    e.HasAlternate = e.ConeAnimating = e.TurnedOver = e.DrawOnTop = false;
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
