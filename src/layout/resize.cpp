// A change of the control's size: the pictures move with the places the arrangement gives
// them. Every place is measured from the centred picture, (Width − PictureWidth) div 2 across
// and half the free height down, so moving each picture and its target by the change of those
// offsets lays the arrangement out for the new size without running a layout (which would
// raise OnImageChanged) and without restarting any motion.

#include <algorithm>

#include "layout/layout.h"

void TPictoreelLayout::Resize() {
  const int w = Width();
  const int h = Height();
  if (FLaidOutWidth >= 0 && (w != FLaidOutWidth || h != FLaidOutHeight) &&
      FImages->Count() > 0 && DeviceReady) {
    EntriesChangeOutsideWindow();
    const float dx = static_cast<float>((w - FPictureWidth) / 2 - (FLaidOutWidth - FPictureWidth) / 2);
    float dy = static_cast<float>(h - FLaidOutHeight) / 2;
    if (FAnimationMode == amImageStrip) {
      // The strip's rows share the free height between them, or keep a fixed margin.
      dy = FImageStripPosition == ispAuto
               ? static_cast<float>((h - FLaidOutHeight) / (std::max(1, FImageRowCount) + 1))
               : 0;
    }
    // Where the arrangement steps its pictures upwards and downwards too, the targets move.
    const bool verticalTargets = FAnimationMode != amCarousel && FAnimationMode != amRoloDex &&
                                 FAnimationMode != amBook;
    for (int i = 0; i < FImages->Count(); ++i) {
      TPictoreelImage& e = FImages->Items(i);
      e.PosX += dx;
      e.TargetX += dx;
      e.PosY += dy;
      if (verticalTargets) e.TargetY += dy;
      // A zoomed picture steps again towards its zoom size, which a host may fit to the size.
      if (e.Zoomed && !e.ZoomingIn) {
        e.ZoomingIn = true;
        ZoomAtRest = false;
      }
    }
    AtRest = false;
  }
  FLaidOutWidth = w;
  FLaidOutHeight = h;
  TPictoreelLoading::Resize();
}

void TPictoreelLayout::FitSelectedScale(float Scale, bool Immediately) {
  if (!(Scale >= 1.0f && Scale <= 16.0f) || Scale == FSelectedScaleFactor) return;
  FSelectedScaleFactor = Scale;
  FSelectedScaleFitted = true;
  if (FImages->Count() == 0) return;
  TPictoreelImage& e = FImages->Items(CurrentIndex());
  // A zoomed picture keeps its zoom; it takes the new scale when it zooms out.
  if (e.Zoomed || e.ZoomingIn || e.ZoomingOut) return;
  AtRest = false;
  if (Immediately && !e.BecomingSelected) {
    // It stood at its scale: it stands at the new one from the next frame on.
    e.ScaleX = e.ScaleY = Scale;
    return;
  }
  e.BecomingSelected = true;
  e.SelectedScaleDone = false;
}
