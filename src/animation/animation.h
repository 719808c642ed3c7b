#pragma once
// The arrangement timers' ticks. A tick that comes late runs the steps its delay stands for;
// only the last one draws, and a frame whose drawing was left out is drawn at the end.

#include "platform/app/timer.h"
#include "render/render.h"

class TPictoreelAnimation : public TPictoreelRender {
 public:
  using TPictoreelRender::TPictoreelRender;

  // A tick that comes late stands for this many 10 ms steps at most.
  static constexpr int kMaxStepsPerTick = 25;
  // Runs the steps a tick of timer stands for, each one tick of the arrangement.
  void RunTimerSteps(TTimer& timer, void (TPictoreelAnimation::*tick)());
  // Draws the frame a step left undrawn, as that step stands.
  void DrawPendingFrame();
  // One tick of each arrangement: its steps, the frame, then its rest test.
  void CarouselTimerTick();
  void RoloDexTimerTick();
  void BookTimerTick();
  void ConicalStripTimerTick();
  void ImageBandTimerTick();
};
