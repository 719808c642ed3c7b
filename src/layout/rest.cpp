// Whether a tick of the arrangement timer would change anything: at rest it steps every
// picture onto the target it already stands on and raises OnImageSelected (or OnImageZoomed),
// nothing else. When no handler listens either, the tick is void, and a run loop on real time
// may let the timer sleep until something happens (TTimer::SetIdleTest).

#include <algorithm>
#include <cstring>

#include "layout/layout.h"

namespace {

// What the carousel tick's steps of one picture write.
struct TPictureStepState {
  float PosX, ScaleX, ScaleY;
  bool SlideArrived, BecomingSelected, UnskewDone, SelectedScaleDone, NormalScaleDone;
  bool TurningLeft, TurningRight, SkewLeftDone, SkewRightDone;
  bool quadAllocated;
  QuadVertex quad[kQuadVertices];

  static TPictureStepState Of(const TPictoreelImage& e) {
    TPictureStepState s{e.PosX,
                        e.ScaleX,
                        e.ScaleY,
                        e.SlideArrived,
                        e.BecomingSelected,
                        e.UnskewDone,
                        e.SelectedScaleDone,
                        e.NormalScaleDone,
                        e.TurningLeft,
                        e.TurningRight,
                        e.SkewLeftDone,
                        e.SkewRightDone,
                        e.Vertices.PictureQuad.Allocated(),
                        {}};
    const auto& q = e.Vertices.PictureQuad;
    for (size_t k = 0; k < std::size(s.quad); ++k) s.quad[k] = q[k];
    return s;
  }

  void RestoreInto(TPictoreelImage& e) const {
    e.PosX = PosX;
    e.ScaleX = ScaleX;
    e.ScaleY = ScaleY;
    e.SlideArrived = SlideArrived;
    e.BecomingSelected = BecomingSelected;
    e.UnskewDone = UnskewDone;
    e.SelectedScaleDone = SelectedScaleDone;
    e.NormalScaleDone = NormalScaleDone;
    e.TurningLeft = TurningLeft;
    e.TurningRight = TurningRight;
    e.SkewLeftDone = SkewLeftDone;
    e.SkewRightDone = SkewRightDone;
    if (!quadAllocated) {
      e.Vertices.PictureQuad.Release();
    } else {
      for (size_t k = 0; k < std::size(quad); ++k) e.Vertices.PictureQuad[k] = quad[k];
    }
  }

  // Bit for bit: a value that changes by its last bit is a change.
  bool Same(const TPictureStepState& o) const {
    const auto bits = [](const auto& a, const auto& b) {
      return std::memcmp(&a, &b, sizeof a) == 0;
    };
    return bits(PosX, o.PosX) && bits(ScaleX, o.ScaleX) && bits(ScaleY, o.ScaleY) &&
           SlideArrived == o.SlideArrived && BecomingSelected == o.BecomingSelected &&
           UnskewDone == o.UnskewDone && SelectedScaleDone == o.SelectedScaleDone &&
           NormalScaleDone == o.NormalScaleDone && TurningLeft == o.TurningLeft &&
           TurningRight == o.TurningRight && SkewLeftDone == o.SkewLeftDone &&
           SkewRightDone == o.SkewRightDone && std::memcmp(quad, o.quad, sizeof quad) == 0;
  }
};

}  // namespace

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
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    if (e.ZoomingIn || e.ZoomingOut || e.FlippingToAlternate || e.FlippingBack) return false;
    // The picture's steps are tried and undone: a corner creeping onto its target by its
    // last bits, or a transition that goes on stepping values already in place, is told
    // apart from one that changes nothing.
    const TPictureStepState before = TPictureStepState::Of(e);
    StepCarouselPicture(e);
    const TPictureStepState after = TPictureStepState::Of(e);
    before.RestoreInto(e);
    if (!before.Same(after)) return false;
  }
  return true;
}

bool TPictoreelLayout::NextCarouselStepRests() {
  if (IsDestroying() || FAnimationMode != amCarousel) return false;
  // Only a step that ends at rest with nothing else moving leaves its own changes undrawn.
  if (!ZoomAtRest || !FlipAtRest || !GlowSettled()) return false;
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    if (e.ZoomingIn || e.ZoomingOut || e.FlippingToAlternate || e.FlippingBack) return false;
  }
  // Each picture's step is tried and undone, until one would not arrive.
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    const TPictureStepState before = TPictureStepState::Of(e);
    StepCarouselPicture(e);
    const bool arrives = !e.BecomingSelected && e.SlideArrived;
    before.RestoreInto(e);
    if (!arrives) return false;
  }
  return true;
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
