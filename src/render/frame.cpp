// Frames on request, the paint handler and the background fill.

#include "carousel/pictoreel.h"
#include "platform/ui/canvas.h"

void TPictoreel::RenderFrame() {
  if (!DeviceReady || FImages->Count() == 0) return;
}

void TPictoreel::FillBackground() {
  TCanvas& canvas = Canvas();
  canvas.Brush.Color = FBackColor;
  canvas.FillRect(ClientRect());
}

void TPictoreel::Paint() {
  if (FImages->Count() == 0) {
    FillBackground();
  } else if (!IsLoading()) {
    SetAnimating(true);
    RenderFrame();
  }
}
