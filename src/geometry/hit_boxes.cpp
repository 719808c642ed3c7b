// Where each picture stands on the control: its scaling pivot, and the rectangle a click
// is tested against, both from its place and scale.

#include "geometry/geometry.h"
#include "model/numbers.h"

void TPictoreelGeometry::UpdatePivot(TPictoreelImage& Image) {
  if (FAnimationMode == amImageStrip) {
    Image.PivotX = static_cast<float>(FPictureWidth) / 2.0f;
    int h = FPictureHeight;
    if (FImageMode == imAspectRatio && !Image.AlternateShown) {
      if (Image.SourceHeight != 0 && Image.SourceWidth != 0) {
        h = numbers::NearestL(static_cast<long double>(Image.SourceHeight) / Image.SourceWidth *
                              FPictureHeight);
      } else if (Image.HasAlternate) {
        h = (Image.AlternateSourceHeight != 0 && Image.AlternateSourceWidth != 0)
                ? numbers::NearestL(static_cast<long double>(Image.AlternateSourceHeight) /
                                    Image.AlternateSourceWidth * FPictureHeight)
                : 0;
      }
    }
    Image.PivotY = static_cast<float>(h) / 2.0f;
  }
}

void TPictoreelGeometry::RecordBounds() {
  TSettledEntries& k = Settled;
  // A deferred entry's scale is its class's of now (its own fields are written later).
  const auto record = [&](TPictoreelImage& e) {
    const int i = e.Index();
    if (k.deferredLive > 0 && k.classOf[static_cast<size_t>(i)] >= 0) {
      const TPictureStepState& turn = DeferredTurn(i);
      RecordEntryBounds(e, turn.ScaleX, turn.ScaleY);
    } else {
      RecordEntryBounds(e, e.ScaleX, e.ScaleY);
    }
  };
  k.boundsTick = k.tick;
  if (!k.valid || !k.boundsRecorded || !(k.inputs == StepInputs())) {
    for (int i = 0; i < FImages->Count(); ++i) record(FImages->Items(i));
    k.newlySettled.clear();
    k.boundsRecorded = k.valid && k.inputs == StepInputs();
    return;
  }
  // An entry known to rest keeps the rectangle recorded once it came to rest; the window's
  // entries (their pivots move with the frame) and the moving ones are recorded anew.
  for (int i = k.inputs.visibleStart; i < k.inputs.visibleEnd; ++i) record(FImages->Items(i));
  for (const int i : k.moving) {
    if (i < k.inputs.visibleStart || i >= k.inputs.visibleEnd) record(FImages->Items(i));
  }
  // Deferred entries get theirs when something reads them or they rest
  // (RecordDeferredBounds): k.boundsTick says which tick's numbers it takes.
  for (const int i : k.newlySettled) record(FImages->Items(i));
  k.newlySettled.clear();
}
