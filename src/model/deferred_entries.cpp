// Entries outside the window whose turn is stepped once for their class: writing their turn
// into them when something reads or changes them.

#include <algorithm>

#include "model/model.h"
#include "model/numbers.h"

const TPictureStepState& TPictoreelModel::DeferredTurn(int index) const {
  const TSettledEntries::TTurnClass& c =
      Settled.classes[static_cast<size_t>(Settled.classOf[static_cast<size_t>(index)])];
  return c.path[std::min(static_cast<size_t>(Settled.tick), c.path.size() - 1)];
}

void TPictoreelModel::RecordEntryBounds(TPictoreelImage& e, float scaleX, float scaleY) {
  const double px = e.PivotX, py = e.PivotY;
  e.Bounds.left = numbers::NearestF(px + (e.PosX - px * scaleX));
  e.Bounds.top = numbers::NearestF(py + (e.PosY - py * scaleY));
  e.Bounds.width = numbers::NearestF(static_cast<double>(scaleX) * FPictureWidth);
  e.Bounds.height = numbers::NearestF(static_cast<double>(LayoutHeight(e)) * scaleY);
  ++BoundsRecorded;
}

void TPictoreelModel::RecordDeferredBounds(TPictoreelImage& e) {
  const TSettledEntries& k = Settled;
  // No recording since the entry was deferred: it keeps the rectangle recorded before.
  if (k.boundsTick < 0) return;
  const size_t i = static_cast<size_t>(e.Index());
  const TSettledEntries::TTurnClass& c = k.classes[static_cast<size_t>(k.classOf[i])];
  const TPictureStepState& then =
      c.path[std::min(static_cast<size_t>(k.boundsTick), c.path.size() - 1)];
  // Where the entry stood at that recording: where it stands, unless its slide moved it since.
  const int fixedAt = k.slideFixedAt[i];
  const bool movedSince = k.boundsTick < k.tick && (fixedAt < 0 || fixedAt > k.boundsTick + 1);
  const float posX = e.PosX;
  if (movedSince) e.PosX = k.posXRecorded[i];
  const uint64_t counted = BoundsRecorded;
  RecordEntryBounds(e, then.ScaleX, then.ScaleY);
  BoundsRecorded = counted;
  e.PosX = posX;
}

void TPictoreelModel::SyncDeferredEntries() {
  TSettledEntries& k = Settled;
  if (k.deferredLive == 0) return;
  for (const TSettledEntries::TTurnClass& c : k.classes) {
    if (c.live == 0) continue;
    const TPictureStepState& now = c.path[std::min(static_cast<size_t>(k.tick), c.path.size() - 1)];
    for (const int i : c.members) {
      if (k.classOf[static_cast<size_t>(i)] < 0) continue;
      TPictoreelImage& e = FImages->Items(i);
      RecordDeferredBounds(e);
      // The slide is the entry's own; the turn is the class's.
      const float posX = e.PosX;
      const bool slideArrived = e.SlideArrived;
      now.RestoreInto(e);
      e.PosX = posX;
      e.SlideArrived = slideArrived;
    }
  }
}

void TPictoreelModel::UndeferEntries() {
  TSettledEntries& k = Settled;
  if (k.classes.empty()) return;
  SyncDeferredEntries();
  k.classes.clear();
  k.classOf.clear();
  k.slideFixedAt.clear();
  k.posXRecorded.clear();
  k.sliding.clear();
  k.deferredLive = 0;
  k.tick = 0;
  k.boundsTick = -1;
  // Every entry is stepped on its own again from the next tick on.
  k.valid = false;
}

void TPictoreelModel::EntriesChangeOutsideWindow() {
  UndeferEntries();
  ++MotionGeneration;
}
