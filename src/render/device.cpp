// The device's life cycle: starting the display, re-initialising after a lost
// device or a changed picture, releasing every device object.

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
  // FIXME: the graphics device arrives with the next piece of work; until then no
  // device can be made, DeviceReady stays false and nothing is prepared or drawn.
  // The attempt is repeated at every start of the display.
  if (!DeviceReady) return;
}

void TPictoreel::StopAnimationTimers() {
  CarouselTimer->SetEnabled(false);
  RoloDexTimer->SetEnabled(false);
  BookTimer->SetEnabled(false);
  ConicalStripTimer->SetEnabled(false);
  ImageBandTimer->SetEnabled(false);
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
  if (includeDevice) {
    SceneSprite.Reset();
    Device.Reset();
    Direct3D.Reset();
  }
}

void TPictoreel::Resize() {
  // The device is reset to the new size once it exists; a size change before that
  // only raises OnResize.
  TCustomControl::Resize();
}
