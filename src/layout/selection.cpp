// The selected picture, the window of pictures in view and the arrangement table.

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "layout/layout.h"
#include "model/numbers.h"
#include "model/property_ranges.h"

// Moves the selection and sets the arrangement up for it. LayoutArrangement picks the layout for
// FAnimationMode; the rolodex and book layouts begin with LayoutPrologue, which switches texture
// quality, stores the selection with its WindowEnd, loads textures, and leaves AtRest false so
// that the timer steps run. An empty list stores -1 as the selection, since only the upper end is
// clamped.
void TPictoreelLayout::StoreSelection(int Index) {
  const int count = FImages->Count();
  FImageSelected = std::min(count - 1, Index);
  const int s = FImageSelected;
  const int W = Width();
  const int PW = FPictureWidth, PD = FPictureDistance, PH = FPictureHeight;
  switch (FAnimationMode) {
    case amCarousel:
    case amRoloDex:
    case amBook:
      // With W 800, PW 200, PD 50 and a divisor of 150, selection 3 of 20 gives 5 + 3 + 1 = 9.
      WindowEnd = std::min(count, W / numbers::Divisor(PW - PD) + s + 1);
      break;
    case amImageBandLeft:
    case amImageBandRight:
    case amConicalInnerBand:
    case amConicalOuterBand:
      WindowEnd = std::min(count, W / numbers::Divisor(PH / 2) + s);
      break;
    case amImageStrip: {
      const int row = (s >= 0 && s < count) ? FImages->Items(s).StripRow : 0;
      // Subtracting the row counts from the top of the selected picture's column: four columns of
      // three rows with s = 7 in row 1 end at 12 + 7 - 1 = 18.
      WindowEnd = std::min(count, (W / numbers::Divisor(PW)) * FImageRowCount + s - row);
      break;
    }
  }
  // The window in view follows the selection; the loader turns to it.
  LoaderWorkChanged();
  DoImageChanged(PreviousImage, Index, Device.Get());
}

void TPictoreelLayout::PrepareVisibleImages() {
  AtRest = true;
  if (FImageLoading == ilLoadOnDemandAndRelease || FImageLoading == ilLoadOnDemand) {
    LoadVisibleImages();
  } else {
    RemakeBudgetReleasedTextures();
  }
  AtRest = false;
}

// Touches only the current mode's timer, so one started under another mode keeps its state.
void TPictoreelLayout::EnableModeTimer(bool Enabled) {
  TTimer* timer = nullptr;
  switch (FAnimationMode) {
    case amCarousel:
      timer = CarouselTimer.get();
      break;
    case amImageBandLeft:
    case amImageBandRight:
      timer = ImageBandTimer.get();
      break;
    case amConicalInnerBand:
    case amConicalOuterBand:
    case amImageStrip:
      timer = ConicalStripTimer.get();
      break;
    case amRoloDex:
      timer = RoloDexTimer.get();
      break;
    case amBook:
      timer = BookTimer.get();
      break;
  }
  if (timer) timer->SetEnabled(Enabled);
}

// Covers every mode's timer, including one left running from before a mode change.
void TPictoreelLayout::StopAnimationTimers() {
  CarouselTimer->SetEnabled(false);
  RoloDexTimer->SetEnabled(false);
  BookTimer->SetEnabled(false);
  ConicalStripTimer->SetEnabled(false);
  ImageBandTimer->SetEnabled(false);
}

void TPictoreelLayout::LayoutPrologue(int Index) {
  AtRest = false;
  // Every entry gets new targets: none is known to rest any more.
  EntriesChangeOutsideWindow();
  // Must precede StoreSelection: it reads CurrentIndex() as the old selection, whose full-size
  // textures are to be given up.
  SwitchFullQuality(Index);
  StoreSelection(Index);
  PrepareVisibleImages();
}

void TPictoreelLayout::LayoutArrangement(int Index) {
  switch (FAnimationMode) {
    case amCarousel:
      LayoutCarousel(Index);
      break;
    case amImageBandLeft:
    case amImageBandRight:
      LayoutImageBand(Index);
      break;
    case amConicalInnerBand:
    case amConicalOuterBand:
      LayoutConicalBand(Index);
      break;
    case amImageStrip:
      LayoutImageStrip(Index);
      break;
    case amRoloDex:
      LayoutRoloDex(Index);
      break;
    case amBook:
      LayoutBook(Index);
      break;
  }
}
