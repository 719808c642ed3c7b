// Whether a tick of the arrangement timer would change anything: at rest it steps every
// picture onto the target it already stands on and raises OnImageSelected (or OnImageZoomed),
// nothing else. When no handler listens either, the tick is void, and a run loop on real time
// may let the timer sleep until something happens (TTimer::SetIdleTest).

#include <algorithm>
#include <cstring>

#include "layout/layout.h"
#include "model/step_state.h"


void TPictoreelLayout::RefreshSettledEntries() {
  TSettledEntries& k = Settled;
  const TStepInputs now = StepInputs();
  if (k.valid && k.inputs == now) return;
  // Something an entry's step reads changed: every entry is stepped again until it rests.
  // Deferred entries take the turn they reached first.
  UndeferEntries();
  k.valid = now.mode == amCarousel;
  k.inputs = now;
  k.moving.clear();
  k.newlySettled.clear();
  k.notArrived = 0;
  k.boundsRecorded = false;
  if (!k.valid) {
    k.moving.shrink_to_fit();
    return;
  }
  k.moving.reserve(static_cast<size_t>(now.count));
  for (int i = 0; i < now.count; ++i) k.moving.push_back(i);
  // While a zoom or flip moves the targets nothing is deferred; once they rest (an input
  // too), the entries outside the window turn by their classes.
  if (TurnClassesAllowed && now.zoomAtRest && now.flipAtRest) DeferEntriesOutsideWindow();
}

bool TPictoreelLayout::TickChangesNothing() {
  if (IsDestroying()) return true;
  // Only the carousel's steps are tried below; the other arrangements keep ticking.
  if (FAnimationMode != amCarousel) return false;
  if (!AtRest || !ZoomAtRest || !FlipAtRest || !GlowSettled()) return false;
  // An idle tick raises one of these on every tick.
  if (OnImageSelected || OnImageZoomed) return false;
  // A tick finishes a waiting quality switch and finds a lost device.
  if (DeferredQualityFrom >= 0) return false;
  if (Device && Failed(Device->TestCooperativeLevel())) return false;
  // A tick hands the loader work when the window in view moved without telling it.
  if (LoaderWindowMoved()) return false;
  // Entries known to rest change nothing; the others are tried.
  RefreshSettledEntries();
  for (const int i : Settled.moving) {
    TPictoreelImage& e = FImages->Items(i);
    if (e.ZoomingIn || e.ZoomingOut || e.FlippingToAlternate || e.FlippingBack) return false;
    // The picture's steps are tried and undone: a corner creeping onto its target by its
    // last bits, or a transition that goes on stepping values already in place, is told
    // apart from one that changes nothing.
    const TPictureStepState before = TPictureStepState::Of(e);
    ++EntryStepsTaken;
    StepCarouselPicture(e);
    const TPictureStepState after = TPictureStepState::Of(e);
    before.RestoreInto(e);
    if (!before.Same(after)) return false;
  }
  return DeferredTickChangesNothing();
}

bool TPictoreelLayout::NextCarouselStepRests() {
  if (IsDestroying() || FAnimationMode != amCarousel) return false;
  // Only a step that ends at rest with nothing else moving leaves its own changes undrawn.
  if (!ZoomAtRest || !FlipAtRest || !GlowSettled()) return false;
  // Entries known to rest neither zoom nor flip, and their step keeps them as they are.
  RefreshSettledEntries();
  if (Settled.notArrived > 0) return false;
  for (const int i : Settled.moving) {
    TPictoreelImage& e = FImages->Items(i);
    if (e.ZoomingIn || e.ZoomingOut || e.FlippingToAlternate || e.FlippingBack) return false;
  }
  // Each picture's step is tried and undone, until one would not arrive.
  for (const int i : Settled.moving) {
    TPictoreelImage& e = FImages->Items(i);
    const TPictureStepState before = TPictureStepState::Of(e);
    ++EntryStepsTaken;
    StepCarouselPicture(e);
    const bool arrives = !e.BecomingSelected && e.SlideArrived;
    before.RestoreInto(e);
    if (!arrives) return false;
  }
  return DeferredNextStepArrives();
}

bool TPictoreelLayout::GlowSettled() {
  if (FImages->Count() == 0 || !FGlow) return true;
  const TPictoreelImage& sel = FImages->Items(CurrentIndex());
  // A glow that can never show is settled too: the rolodex and the book show none,
  // and a picture without the glow mark gets none. Waiting for either would keep
  // the control drawing forever.
  if (FAnimationMode == amRoloDex || FAnimationMode == amBook || !sel.ShowGlow) return true;
  return sel.HasAlternate || sel.GlowAlpha >= 255;
}
