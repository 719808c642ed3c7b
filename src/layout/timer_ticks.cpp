// The handlers of the five arrangement timers. Every tick steps the pictures of the
// arrangement and asks for a frame; the arrangements' steps come with their layouts.

#include "carousel/pictoreel.h"

void TPictoreel::CarouselTimerTick() {
  if (IsDestroying()) return;
  RenderFrame();
}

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
