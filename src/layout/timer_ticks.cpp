// The handlers of the arrangement timers still without their own steps: they only
// ask for a frame. The carousel's handler lives with its layout.

#include "carousel/pictoreel.h"

void TPictoreel::RoloDexTimerTick() {
  if (IsDestroying()) return;
  RenderFrame();
}

void TPictoreel::BookTimerTick() {
  if (IsDestroying()) return;
  RenderFrame();
}

void TPictoreel::ConicalStripTimerTick() {
  if (IsDestroying()) return;
  RenderFrame();
}

void TPictoreel::ImageBandTimerTick() {
  if (IsDestroying()) return;
  RenderFrame();
}
