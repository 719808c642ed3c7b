// The image strip: a grid of ImageRowCount rows; the selected picture's column
// stands in the middle, the selected picture leaves its row for the centre and
// grows. Its timer handler is the conical bands'.

#include "layout/layout.h"
#include "model/numbers.h"

void TPictoreelLayout::LayoutImageStrip(int Index) {
  LayoutPrologue(Index);
  const int s = CurrentIndex();
  const int W = Width(), H = Height(), PW = FPictureWidth;
  const float hx = static_cast<float>(W - PW) / 2.0f;
  const int cs = FImages->Items(s).StripColumn;
  for (int i = 0; i < FImages->Count(); ++i) {
    TPictoreelImage& e = FImages->Items(i);
    const int ci = e.StripColumn;
    if (ci < cs) {
      e.TargetX = hx - static_cast<float>((cs - 1 - ci) * PW + PW);
    } else if (ci > cs) {
      e.TargetX = hx + static_cast<float>((ci - cs - 1) * PW + PW);
    } else {
      e.TargetX = hx;
    }
    const int LH = LayoutHeight(e);
    if (i == s) {
      e.TargetY = (H - LH) / 2.0;
      e.BecomingSelected = true;
      e.UnskewDone = false;
      e.SelectedScaleDone = false;
      e.NormalScaleDone = true;
    } else {
      if (FImageStripPosition == ispAuto) {
        e.TargetY = static_cast<double>(H - LH) / numbers::Divisor(FImageRowCount + 1) +
                    static_cast<double>(LH) * e.StripRow;
      } else {
        e.TargetY = static_cast<double>(LH) * e.StripRow + FImageStripMargin;
      }
      e.BecomingUnselected = true;
      e.UnskewDone = false;
      e.NormalScaleDone = false;
      e.SelectedScaleDone = true;
    }
  }
}
