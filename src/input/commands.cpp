// Navigation command and the event raisers it needs.

#include "carousel/pictoreel.h"

TRect TPictoreel::ImageBounds(const TPictoreelImage& image) const {
  const TImageBounds& b = image.Bounds;
  return {b.left, b.top, b.left + b.width, b.top + b.height};
}

void TPictoreel::DoImageChanged(int previousImage, int currentImage) {
  if (OnImageChanged) OnImageChanged(this, previousImage, currentImage, Device.Get());
}

void TPictoreel::GoToImage(int X, int Y, int Index, bool DoSelect) {
  const int N = FImages->Count();
  if (N == 0) {
    RestartLoadPass = true;
    return;
  }
  const int S = CurrentIndex();
  TPictoreelImage& selected = FImages->Items(S);
  bool backward = false;
  if (FAnimationMode != amImageBandLeft && FAnimationMode != amImageBandRight) {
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
      for (int k = 0; k < N; ++k) {
        const int i = backward ? N - 1 - k : k;
        if (i >= FImages->Count()) continue;
        if (ImageBounds(FImages->Items(i)).Contains({X, Y})) {
          SelectImage(i);
          SetSlidePos(IndexToSlidePos(i));
          if (i < FImages->Count()) FImages->Items(i).ShowGlow = true;
          break;
        }
      }
    }
  }
  RestartLoadPass = true;
}
