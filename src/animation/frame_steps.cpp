// A frame on request: the checks before it, the events of a carousel at rest, the state a
// frame moves on (deliveries, pivots, the glow's fade, hit rectangles), then the drawing.
// Also the paint handler.

#include "animation/animation.h"

void TPictoreelAnimation::RenderFrame() {
  if (!DeviceReady || FImages->Count() == 0) return;
  CheckDeviceLost();
  if (!DeviceReady || FImages->Count() == 0) return;
  FinishDeferredQualitySwitch();
  const int s = CurrentIndex();
  {
    TPictoreelImage& sel = FImages->Items(s);
    if (ZoomAtRest && sel.Zoomed) DoImageZoomed(s, ImageBounds(sel));
    if (GlowSettled() && AtRest && ZoomAtRest && FlipAtRest) {
      // Idle: the last presented frame stays on screen.
      if (!sel.Zoomed) DoImageSelected(s, ImageBounds(sel));
      return;
    }
  }
  if (SkipDrawing) {
    AdvanceFrameState(true);
    FramePending = true;
    return;
  }
  DrawSteppedFrame(true);
}

void TPictoreelAnimation::AdvanceFrameState(bool StepState) {
  MakeDrawOrder();
  for (const int i : LastDrawOrder) {
    if (i < 0 || i >= FImages->Count()) continue;
    TPictoreelImage& e = FImages->Items(i);
    if (StepState) TakeDeliveredPicture(e);
    if (!e.EntrySprite) continue;
    UpdatePivot(e);
    if (StepState) {
      StepGlow(e);
    } else if (!GlowShows(e)) {
      e.GlowAlpha = 0;
    }
  }
  if (StepState && BudgetCheckDue) EnforceMemoryBudget();
  RecordBounds();
}

void TPictoreelAnimation::DrawSteppedFrame(bool StepState) {
  FramePending = false;
  // A device that refuses the scene draws nothing, and the frame moves nothing on.
  const bool begun = BeginFrame();
  if (begun) {
    AdvanceFrameState(StepState);
    DrawScene();
  }
  EndFrame(begun);
}

void TPictoreelAnimation::Paint() {
  if (FImages->Count() == 0) {
    FillBackground();
  } else if (!IsLoading()) {
    SetAnimating(true);
    RenderFrame();
  }
}
