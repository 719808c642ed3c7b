// Where every entry starts in the current arrangement, before the animations move
// it towards its target.

#include <algorithm>
#include <cstdlib>

#include "loading/loading.h"
#include "model/numbers.h"

// The strip cursor lives in members, and PlaceAllImages carries on from wherever it stands, so a
// pass that should begin at column 0, row 0 needs this call first.
void TPictoreelLoading::ResetPlacesAndQualitySwitch() {
  StripCursorColumn = 0;
  StripCursorRow = 0;
  DeferredQualityFrom = -1;
}

// Entries are placed in ascending index order, which the cone modes rely on: an entry after the
// current one adds up extents its predecessor has just stored.
void TPictoreelLoading::PlaceAllImages() {
  EntriesChangeOutsideWindow();
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    // Centres the cell in whole pixels; a cell wider than the window gives a negative start. Width
    // 800 and picture width 200 give 300.
    const int X0 = (Width() - FPictureWidth) / 2;
    const int Y0 = (Height() - LayoutHeight(e)) / 2;
    PlaceImage(e, StripCursorColumn, StripCursorRow, static_cast<float>(X0), static_cast<float>(Y0),
               i);
    // The cursor fills a column downwards before moving right: with 3 rows, the entry at index 4
    // gets column 1, row 1.
    ++StripCursorRow;
    if (StripCursorRow == FImageRowCount) {
      ++StripCursorColumn;
      StripCursorRow = 0;
    }
  }
}

void TPictoreelLoading::PlaceImage(TPictoreelImage& Entry, int Column, int Row, float X0, float Y0,
                                   int Index) {
  const int PW = FPictureWidth;
  const int LH = LayoutHeight(Entry);
  const int H = Height();
  const int s = FImageSelected;
  float X = 0, Y = 0, TX = 0, TY = 0;
  switch (FAnimationMode) {
    case amCarousel:
      X = static_cast<float>(Index * PW) + X0;
      Y = Y0;
      TX = X;
      TY = 0;
      break;
    case amImageBandLeft:
      // Each index step moves half a width left and a quarter height up: at width 200 and height
      // 100, index 2 starts 200 left of and 50 above the centred place.
      X = X0 - static_cast<float>((Index * PW) / 2);
      Y = Y0 - static_cast<float>((LH * Index) / 4);
      TX = X;
      TY = Y;
      break;
    case amImageBandRight:
      X = X0 + static_cast<float>((Index * PW) / 2);
      Y = Y0 + static_cast<float>((LH * Index) / 4);
      TX = X;
      TY = Y;
      break;
    case amConicalInnerBand:
    case amConicalOuterBand: {
      const int c = CurrentIndex();
      double a = 0, b = 0;
      // Replaces the stored extent, so placing an entry again without a fresh extent works from
      // the changed value: at width 200, 50 becomes 150, then 50 again.
      Entry.ConeExtentX = PW - Entry.ConeExtentX;
      if (Index > c) {
        const TPictoreelImage& before = FImages->Items(Index - 1);
        Entry.ConeExtentX += before.ConeExtentX;
        Entry.ConeExtentY += before.ConeExtentY;
        a = before.ConeExtentX;
        b = before.ConeExtentY;
      } else if (Index < c) {
        const TPictoreelImage& after = FImages->Items(Index + 1);
        Entry.ConeExtentX += after.ConeExtentX;
        Entry.ConeExtentY += after.ConeExtentY;
        a = Entry.ConeExtentX;
        b = Entry.ConeExtentY;
      }
      X = static_cast<float>(Index * PW) + X0 + static_cast<float>(a);
      Y = Y0 + static_cast<float>(b);
      TX = X;
      TY = Y;
      break;
    }
    case amImageStrip:
      X = static_cast<float>(Column * PW) + X0;
      if (FImageStripPosition == ispAuto) {
        // With H 600, LH 100 and a divisor of 4 for 3 rows, the rows start at 125, 225 and 325.
        Y = static_cast<float>((H - LH) / numbers::Divisor(FImageRowCount + 1) + LH * Row);
      } else {
        Y = static_cast<float>(LH * Row + FImageStripMargin);
      }
      TX = X;
      TY = Y;
      Entry.StripColumn = Column;
      Entry.StripRow = Row;
      break;
    case amRoloDex: {
      X = X0;
      Y = Y0;
      TX = X;
      TY = 0;
      // The card starts turned: its lower corners lie above or below the card,
      // further the further it is from the selection.
      const float v = numbers::TurnReach(Index, s, LH);
      Entry.Vertices.PictureQuad[2].y = v;
      Entry.Vertices.PictureQuad[3].y = v;
      break;
    }
    case amBook: {
      X = X0;
      // Divides as float, so an odd difference keeps its half pixel: 401 gives 200.5, where Y0 has
      // 200.
      Y = static_cast<float>(H - LH) / 2.0f;
      TX = X;
      TY = 0;
      // The page starts turned: its right edge lies left or right of the spine.
      const float v = numbers::TurnReach(Index, s, PW);
      for (int k : {1, 3, 5, 7}) Entry.Vertices.PageQuad[k].x = v;
      break;
    }
  }
  SetStartPlace(Entry, X, Y, TX, TY);
}

void TPictoreelLoading::SetStartPlace(TPictoreelImage& Entry, float X, float Y, float TX,
                                      float TY) {
  // A start place outside the window moves an entry a tick may take for one at rest.
  const int index = Entry.Index();
  if (index < VisibleStart() || index >= VisibleEnd()) EntriesChangeOutsideWindow();
  Entry.PosX = X;
  Entry.PosY = Y;
  Entry.PivotX = static_cast<float>(FPictureWidth) / 2.0f;
  Entry.PivotY = static_cast<float>(LayoutHeight(Entry)) / 2.0f;
  Entry.ScaleX = 1.0f;
  Entry.ScaleY = 1.0f;
  // An entry marked as loaded by the thread keeps the target it had; only its start, pivot and
  // scale are set anew.
  if (!Entry.LoadedByThread) {
    Entry.TargetX = TX;
    Entry.TargetY = TY;
  }
}
