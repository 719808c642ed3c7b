#pragma once
// Frames and the arrangement timers' ticks. A frame first moves on what a frame changes (a
// delivered picture's textures, pivots, the glow's fade, hit rectangles), then draws. A tick
// that comes late runs the steps its delay stands for; only the last one draws, and a frame
// whose drawing was left out is drawn at the end.

#include "../platform/app/timer.h"
#include "../render/render.h"

class TPictoreelAnimation : public TPictoreelRender {
 public:
  using TPictoreelRender::TPictoreelRender;

  // A frame on request: nothing while idle (the events of a carousel at rest are raised);
  // only stepped while the steps of a late tick run.
  void RenderFrame();
  // What a frame changes besides pixels: the draw order, the pivots and hit rectangles, and
  // with StepState a delivered picture's textures and the glow's fade.
  void AdvanceFrameState(bool StepState);
  // Begins the frame, moves its state on (see AdvanceFrameState) and draws it.
  void DrawSteppedFrame(bool StepState);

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

  // Set while the steps of a late tick run: frames are not drawn, only stepped.
  bool SkipDrawing = false;
  // A frame was stepped without being drawn since the last one drawn.
  bool FramePending = false;
  // The display refresh (counted from the clock's start) in which a tick last drew a frame.
  int64_t FrameRefresh = -1;

 protected:
  void Paint() override;
};
