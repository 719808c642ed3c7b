// The navigation command and the two commands on the selected picture.

#include "input/input.h"

// Moves the selection and starts or ends the selected picture's zoom and flip by setting flags and
// targets for the animation steps. A selecting GoToImage ends in SelectImage, which calls
// GoToImage back with DoSelect false, so the recursion stops there. The toggles change the
// picture's flags only once the click handlers have allowed it. SelectImage ignores an index
// outside the list, so callers may pass the selection plus or minus a step unchecked.
void TPictoreelInput::SelectImage(int Index) {
  if (Index < 0 || Index > FImages->Count() - 1) return;
  ButtonPressed = false;
  GoToImage(-1, -1, -1, false);
  // Read before LayoutArrangement moves the selection, or the old index would be lost.
  PreviousImage = CurrentIndex();
  PreviousWindowImage = CurrentIndex();
  for (int i = 0; i < FImages->Count(); ++i) FImages->Items(i).ShowGlow = false;
  LayoutArrangement(Index);
  SetSlidePos(IndexToSlidePos(CurrentIndex()));
}

void TPictoreelInput::SelectedPictureArrived(int Index) {
  SelectImage(Index);
}

void TPictoreelInput::GoToImage(int X, int Y, int Index, bool DoSelect) {
  const int N = FImages->Count();
  if (N == 0) {
    RestartLoadPass = true;
    return;
  }
  const int S = CurrentIndex();
  TPictoreelImage& selected = FImages->Items(S);
  bool backward = false;
  if (FAnimationMode != amImageBandLeft && FAnimationMode != amImageBandRight) {
    // Left of the selected picture the search below runs from the last index down, otherwise from
    // 0 up. In the carousel layout a point on overlapping pictures thus goes to the one nearer the
    // selection: with 5 selected, 4 is tried before 3, and 6 before 7.
    backward = static_cast<float>(X) < selected.PosX;
  }
  selected.ZoomingIn = false;
  selected.AlternateShown = false;
  selected.Zoomed = false;
  selected.FlippingToAlternate = false;
  selected.DrawOnTop = false;
  selected.TurnedOver = false;
  selected.UnskewDone = false;
  selected.NormalScaleDone = false;
  selected.SelectedScaleDone = false;
  selected.SkewLeftDone = false;
  selected.SkewRightDone = false;
  selected.FlippingBack = true;
  selected.ZoomingOut = FAnimationMode == amRoloDex || FAnimationMode == amBook;
  if (DoSelect) {
    if (X == -1 || Y == -1) {
      SelectImage(Index);
    } else {
      SyncDeferredEntries();
      for (int k = 0; k < N; ++k) {
        const int i = backward ? N - 1 - k : k;
        if (i >= FImages->Count()) continue;
        if (ImageBounds(FImages->Items(i)).Contains({X, Y})) {
          SelectImage(i);
          SetSlidePos(IndexToSlidePos(i));
          // SelectImage has just cleared the glow of every entry, so it is lit only now.
          if (i < FImages->Count()) FImages->Items(i).ShowGlow = true;
          break;
        }
      }
    }
  }
  RestartLoadPass = true;
}

void TPictoreelInput::ToggleZoom() {
  if (FImages->Count() == 0) return;
  const int S = CurrentIndex();
  TPictoreelImage& P = FImages->Items(S);
  const int W = Width();
  if (P.Zoomed) DoImageUnZoom(S, ImageBounds(P));
  // While this is false StepCarousel settles no entries, so a refusal below has to set it back to
  // true.
  ZoomAtRest = false;
  bool AllowZoom = true;
  if (P.AlternateShown) {
    DoAlternateImageClick(S, AllowZoom, Device.Get());
    DoAlternateImageLeftClick(S, AllowZoom, Device.Get());
  } else {
    DoImageClick(S, AllowZoom, Device.Get());
    DoImageLeftClick(S, AllowZoom, Device.Get());
  }
  if (!AllowZoom) {
    ZoomAtRest = true;
    return;
  }
  double shift = 0;
  if (P.Zoomed) {
    P.ZoomingOut = true;
    P.ZoomingIn = false;
    P.DrawOnTop = false;
    P.Zoomed = false;
    shift = -W / 2.0;
  } else {
    P.ZoomingOut = false;
    P.ZoomingIn = true;
    P.DrawOnTop = true;
    P.Zoomed = true;
    shift = W / 2.0;
  }
  if (FAnimationMode == amImageBandLeft || FAnimationMode == amImageBandRight) {
    // The zoomed picture is centred, the others slide half the width away.
    P.TargetX = (W - FPictureWidth) / 2;
    // Zooming out undoes the move of zooming in: with W 800 in amImageBandLeft the others move by
    // 400, then by -400.
    const double move = FAnimationMode == amImageBandLeft ? shift : -shift;
    for (int i = 0; i < FImages->Count(); ++i) {
      if (i != S) FImages->Items(i).TargetX += move;
    }
  }
}

void TPictoreelInput::ToggleAlternate() {
  if (FImages->Count() == 0) return;
  const int S = CurrentIndex();
  TPictoreelImage& P = FImages->Items(S);
  FlipAtRest = false;
  bool AllowAlternate = true;
  if (P.AlternateShown) {
    DoAlternateImageRightClick(S, AllowAlternate, Device.Get());
  } else {
    DoImageRightClick(S, AllowAlternate, Device.Get());
  }
  if (!AllowAlternate) {
    FlipAtRest = true;
    return;
  }
  const bool needsZoom = FAnimationMode == amImageBandLeft || FAnimationMode == amImageBandRight ||
                         FAnimationMode == amRoloDex || FAnimationMode == amBook;
  // The handler has been asked by now, so it also hears of clicks on pictures that cannot turn.
  if (!P.HasAlternate || (needsZoom && !P.Zoomed)) {
    FlipAtRest = true;
    return;
  }
  if (!P.AlternateShown) {
    P.AlternateShown = true;
    P.FlippingToAlternate = true;
    P.FlippingBack = false;
  } else {
    P.AlternateShown = false;
    P.UnskewDone = false;
    P.FlippingBack = true;
    P.FlippingToAlternate = false;
  }
  // AtRest is true only during the two texture calls; it ends false so that the flip can run.
  AtRest = true;
  LoadTextures(P, -1);
  SwitchFullQuality(S);
  AtRest = false;
}
