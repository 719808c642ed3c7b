#pragma once
// The arrangements: the selection stored with its window in view, each arrangement's target
// places, and the steps that move the pictures towards them (the motion primitive, the
// transitions, zoom and flip), with the rest tests. A step only changes numbers; the
// animation stage draws the frame after it.

#include <memory>

#include "../loading/loading.h"
#include "../platform/app/timer.h"

class TPictoreelLayout : public TPictoreelLoading {
 public:
  using TPictoreelLoading::TPictoreelLoading;

  // --- selection and the window in view -------------------------------------------------------
  // Stores the selection and the window in view it gives, and raises OnImageChanged.
  void StoreSelection(int Index);
  void PrepareVisibleImages();
  void EnableModeTimer(bool Enabled);
  void StopAnimationTimers();
  // Runs the layout routine of the current arrangement for Index.
  void LayoutArrangement(int Index);
  // Common first part of every layout routine.
  void LayoutPrologue(int Index);

  // --- motion ----------------------------------------------------------------------------------
  // One step of Value towards Target; true when Value was set onto Target.
  static bool StepTowards(float& Value, float Target, float Step, float Tolerance);
  // The usual step: 1/AnimationFactor of the remaining distance, the usual tolerance.
  bool StepUsual(float& Value, long double Target);
  // AnimationFactor as the divisor of every step; values below 1 count as 1.
  int StepDivisor() const;
  bool StepNormalScale(TPictoreelImage& Image);
  bool StepSelectedScale(TPictoreelImage& Image);
  bool StepUnskew(TPictoreelImage& Image);
  // The height a picture's corners go back to when it unturns.
  int UnskewHeight(const TPictoreelImage& Image);
  // The two transitions with their steps and done flags.
  void StepBecomingSelected(TPictoreelImage& Image);
  void StepBecomingUnselected(TPictoreelImage& Image);

  // --- the arrangements: layout routines, one tick's steps and rest tests ----------------------
  // The carousel.
  void LayoutCarousel(int Index);
  bool StepSkewLeft(TPictoreelImage& Image);
  bool StepSkewRight(TPictoreelImage& Image);
  // The carousel tick's steps of one picture: the slide, then its transitions.
  void StepCarouselPicture(TPictoreelImage& Image);
  void StepCarousel();
  // Entries outside the window that turn alike (Settled.classes): put into their classes when
  // the inputs change, one tick of their turns and slides, and the rest tests' view of them.
  void DeferEntriesOutsideWindow();
  // One tick: returns how many deferred entries pass the arrival test after it.
  int StepDeferredEntries();
  bool DeferredTickChangesNothing();
  bool DeferredNextStepArrives();
  // The image bands.
  void LayoutImageBand(int Index);
  void StepImageBand();
  void RestWhenImageBandArrived();
  // The conical bands and the image strip.
  float ConicalBaseX(const TPictoreelImage& Image, int Selected);
  void LayoutConicalBand(int Index);
  void BuildConeStrip(TPictoreelImage& Image, float Offset);
  void LayoutImageStrip(int Index);
  void StepConicalStrip();
  void RestWhenConicalStripArrived();
  // The rolodex and the book.
  void LayoutRoloDex(int Index);
  void StepRoloDex();
  void RestWhenRoloDexArrived();
  void LayoutBook(int Index);
  void StepBook();
  void RestWhenBookArrived();

  // --- zoom and flip -----------------------------------------------------------------------------
  void StepImageEffects(TPictoreelImage& Image);
  bool StepZoomIn(TPictoreelImage& Image);
  bool StepZoomOut(TPictoreelImage& Image);
  // One zoom step of both scales towards (zx, zy), moving the neighbours with it;
  // true when both scales arrived.
  bool StepZoomScale(TPictoreelImage& Image, double zx, double zy, double push);
  bool StepFlipToAlternate(TPictoreelImage& Image);
  bool StepFlipBack(TPictoreelImage& Image);
  // The scale a zoom starts from and returns to in the current arrangement.
  double ZoomBase() const;
  // ZoomAtRest and FlipAtRest return to true once no picture zooms or flips.
  void SettleEffects();

  // --- rest --------------------------------------------------------------------------------------
  // AtRest := true when every picture passes the arrangement's arrival test.
  template <class Test>
  void RestWhenAllArrived(Test arrived) {
    for (int i = 0; i < FImages->Count(); ++i) {
      if (!arrived(FImages->Items(i), i)) return;
    }
    AtRest = true;
  }
  // True when a tick of the carousel's timer now would change nothing, neither state nor
  // an event: the timer may then sleep through a real-time wait.
  bool TickChangesNothing();
  // True when the carousel's next step brings it to rest with nothing else to draw: that
  // step's own changes are never drawn.
  bool NextCarouselStepRests();
  // Settled (model.h) made to hold for the inputs of now: when what an entry's step reads
  // changed, every entry counts as moving again.
  void RefreshSettledEntries();
  // Whether the selected picture's glow has faded in (or can never show).
  bool GlowSettled();
  // Whether the glow shows around the picture: a flat, unturned picture at rest, marked for it.
  bool GlowShows(const TPictoreelImage& Image);
  // One step of the glow's fade in; a glow that does not show goes out at once.
  void StepGlow(TPictoreelImage& Image);

  // --- the control's size and the selected scale --------------------------------------------------
  // Lets the selected picture grow or shrink to a new selected scale where it stands, with no
  // layout and no event: for a host that fits the selected picture to its window. Immediately:
  // a picture that stands at its scale takes the new one at once (a window's new size).
  void FitSelectedScale(float Scale, bool Immediately = false);

  // The five arrangement timers, created in this order by the control.
  std::unique_ptr<TTimer> CarouselTimer, RoloDexTimer, BookTimer, ConicalStripTimer, ImageBandTimer;

 protected:
  // A new size moves every picture by as much as its place for the new size differs from its
  // place for the old one, so the arrangement stands where the new size puts it at once.
  void Resize() override;

 private:
  // A host fitted the selected scale (FitSelectedScale): a zoom that ends returns to it.
  bool FSelectedScaleFitted = false;
  // The size the pictures' places were last computed for; -1 before the first.
  int FLaidOutWidth = -1, FLaidOutHeight = -1;
};
