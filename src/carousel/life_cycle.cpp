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
  EntriesChangeOutsideWindow();
  StopAnimationTimers();
  StopLoaderThread();
  ReleaseResources(false);
  // Each stage resets what a start over resets of its own state.
  for (int i = 0; i < FImages->Count(); ++i) FImages->Items(i).ResetForRestart();
  ResetSelection();
  DeviceReady = false;
  ConeParameter = 0;
  ResetPlacesAndQualitySwitch();
  ResetPointer();
  StartDisplay();
  StartLoaderThread();
}
