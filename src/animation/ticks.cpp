// The arrangement timers' ticks: each runs the steps the time since the previous tick calls
// for, then draws one frame, as 10 ms ticks would leave it. On a display, a frame is presented
// at its next refresh and a present waits for it: of the ticks within one refresh, only the
// first draws, and the next refresh's frame shows where the others' steps reached.

#include "animation/animation.h"
#include "platform/app/application.h"

void TPictoreelAnimation::DrawPendingFrame() {
  if (FramePending && !IsDestroying() && DeviceReady && Device && FImages->Count() > 0) {
    DrawSteppedFrame(false);
  }
  FramePending = false;
}

void TPictoreelAnimation::RunTimerSteps(TTimer& timer, void (TPictoreelAnimation::*tick)()) {
  TFrameStats& stats = TApplication::Instance().FrameStats();
  const double start = stats.Now();
  const long framesBefore = FramesDrawn;
  const int steps = timer.StepsDue();
  const int refreshRate = Device ? Device->RefreshRate() : 0;
  const int64_t refresh = refreshRate > 0
                              ? static_cast<int64_t>(TApplication::Instance().Clock().NowMs() *
                                                     static_cast<uint64_t>(refreshRate) / 1000)
                              : -1;
  const bool refreshHasFrame = refresh >= 0 && refresh == FrameRefresh;
  for (int k = 0; k < steps; ++k) {
    if (IsDestroying() || !timer.Enabled()) break;
    // A step that brings the carousel to rest draws nothing, so its own last changes never
    // show at 10 ms a tick: the frame left undrawn before it is the one that stays.
    if (FramePending && tick == &TPictoreelAnimation::CarouselTimerTick &&
        NextCarouselStepRests()) {
      DrawPendingFrame();
    }
    // Only the last step draws; the others do everything else a tick does.
    SkipDrawing = refreshHasFrame || k + 1 < steps;
    (this->*tick)();
  }
  SkipDrawing = false;
  // The run ended at rest after steps that were not drawn: the place they reached is
  // drawn once, as it stands. While the motion goes on, the next refresh's tick draws it.
  if (!refreshHasFrame || !timer.Enabled() || (AtRest && ZoomAtRest && FlipAtRest)) {
    DrawPendingFrame();
  }
  if (FramesDrawn != framesBefore) {
    stats.FrameDrawn(start, steps);
    FrameRefresh = refresh;
  }
  // The window in view may have moved with the tick (a property, a resize): the loader
  // hands out work for it. Cheap when nothing changed.
  if (!IsDestroying()) FeedLoader();
}

void TPictoreelAnimation::CarouselTimerTick() {
  if (IsDestroying()) return;
  StepCarousel();
  RenderFrame();
}

void TPictoreelAnimation::ConicalStripTimerTick() {
  if (IsDestroying()) return;
  StepConicalStrip();
  RenderFrame();
  RestWhenConicalStripArrived();
}

void TPictoreelAnimation::ImageBandTimerTick() {
  if (IsDestroying()) return;
  StepImageBand();
  RenderFrame();
  RestWhenImageBandArrived();
}

void TPictoreelAnimation::RoloDexTimerTick() {
  if (IsDestroying()) return;
  StepRoloDex();
  RenderFrame();
  RestWhenRoloDexArrived();
}

void TPictoreelAnimation::BookTimerTick() {
  if (IsDestroying()) return;
  StepBook();
  RenderFrame();
  RestWhenBookArrived();
}
