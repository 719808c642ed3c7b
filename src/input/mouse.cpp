// The mouse: the scroll bar's arrows, track and slide, clicks and drags on the
// pictures, double clicks, the wheel, and the focus a click gives.

#include <cmath>
#include <cstdlib>

#include "input/input.h"
#include "model/numbers.h"
#include "model/property_ranges.h"
#include "platform/ui/window_host.h"

namespace {

// The rectangle from (l, t) of w x h.
TRect Box(int l, int t, int w, int h) {
  return {l, t, l + w, t + h};
}

int Round(double v) {
  return numbers::NearestF(v);
}

}  // namespace

void TPictoreelInput::ResetPointer() {
  PressX = PressY = LastMoveX = LastMoveY = 0;
  ButtonPressed = OverSlide = DraggingSlide = false;
}

TPoint TPictoreelInput::SlideOrigin() {
  // The slide's place as drawn: its top-left vertex moved by the bar's translation.
  const TPictoreelScrollBar& bar = *FScrollBar;
  // Vertex 26 is the slide's top-left corner in the bar's own coordinates; IndexAtSlide reads the
  // same vertex without the translation.
  return {Round(static_cast<double>(bar.TranslationX) + bar.X(26)),
          Round(static_cast<double>(bar.TranslationY) + bar.Y(26))};
}

int TPictoreelInput::IndexAtSlide() {
  const TPictoreelScrollBar& bar = *FScrollBar;
  // The slide's travel is the bar's width less the slide and an X(5) margin at both ends. With
  // width 400, slide 40 and X(5) 20 it is 320; a slide at 180 stands 160 along it, which among 9
  // pictures gives 8 / 320 * 160 = 4.
  const double track = bar.Width() - bar.SlideWidth() - 2.0 * bar.X(5);
  // A track without length has one place only: the start, picture 0.
  if (track == 0) return 0;
  // The slide's place on its track, measured from where the track begins.
  return Round((FImages->Count() - 1) / track * (static_cast<double>(bar.X(26)) - bar.X(5)));
}

TPictoreelInput::TScrollBarAreas TPictoreelInput::ScrollBarAreas() {
  TScrollBarAreas a;
  const TPictoreelScrollBar& bar = *FScrollBar;
  // A hidden bar has no areas: presses there belong to the pictures.
  if (!bar.Visible()) return a;
  // Positions below add this translation to the bar's own vertices; widths are differences of two
  // vertices and need none.
  const double tx = bar.TranslationX, ty = bar.TranslationY;
  const int halfHeight = Round(bar.Height() / 2.0);
  a.RightArrow = Box(Round(tx + bar.X(16)), Round(ty + bar.Y(16)),
                     Round(static_cast<double>(bar.X(15)) - bar.X(16)), halfHeight);
  a.LeftArrow = Box(Round(tx + bar.X(4)), Round(ty + bar.Y(5)),
                    Round(static_cast<double>(bar.X(5)) - bar.X(4)), halfHeight);
  a.Bar = Box(Round(tx + bar.X(0)), Round(ty + bar.Y(1)), bar.Width(), bar.Height());
  const TPoint o = SlideOrigin();
  a.Slide = Box(o.X, o.Y, bar.SlideWidth(), bar.SlideHeight());
  return a;
}

int TPictoreelInput::ImageAtPoint(int X, int Y) {
  // Entries outside the window are tested with the rectangles their motion gave them.
  SyncDeferredEntries();
  // Where pictures overlap the lowest index wins on either side of the selection, unlike the
  // search in GoToImage.
  for (int i = 0; i < FImages->Count(); ++i) {
    if (ImageBounds(FImages->Items(i)).Contains({X, Y})) return i;
  }
  return -1;
}

void TPictoreelInput::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseDown(button, shift, x, y);
  x = ranges::Pointer(x);
  y = ranges::Pointer(y);
  if (FImages->Count() == 0) return;
  const TScrollBarAreas a = ScrollBarAreas();
  const int S = CurrentIndex();
  const TPoint p{x, y};
  if (a.RightArrow.Contains(p)) {
    GoToImage(-1, -1, S + 1, true);
  } else if (a.LeftArrow.Contains(p)) {
    GoToImage(-1, -1, S - 1, true);
  } else if (a.Bar.Contains(p) && !a.Slide.Contains(p)) {
    // A press on the track beside the slide jumps ten pictures towards the pointer.
    GoToImage(-1, -1, x < a.Slide.Left ? S - 10 : S + 10, true);
  }
  SetSlidePos(IndexToSlidePos(CurrentIndex()));
  // Set after the calls above, because SelectImage clears ButtonPressed.
  ButtonPressed = true;
  PressX = x;
  PressY = y;
  // OverSlide comes from the last MouseMove, so it is the pointer's earlier move that decides
  // whether this press starts a drag.
  if (OverSlide) DraggingSlide = true;
}

void TPictoreelInput::MouseMove(TShiftState shift, int x, int y) {
  TCustomControl::MouseMove(shift, x, y);
  x = ranges::Pointer(x);
  y = ranges::Pointer(y);
  if (FImages->Count() == 0 || !FAllowInteraction) return;
  const TScrollBarAreas a = ScrollBarAreas();
  SetCursor(crArrow);
  if (a.RightArrow.Contains({x, y}) || a.LeftArrow.Contains({x, y})) SetCursor(crHandPoint);
  // Kept for MouseUp, which measures a drag up to the last move and not to the point of release.
  LastMoveX = x;
  LastMoveY = y;
  if (DraggingSlide) {
    // Centres the slide under the pointer: x 300, translation 100 and slide width 40 give 180.
    // IndexAtSlide then reads that place, and SelectImage moves the slide on to the chosen
    // picture's own place. SelectImage also clears ButtonPressed, so the release after such a drag
    // is not taken for a click.
    SetSlidePos(static_cast<float>(x) - FScrollBar->TranslationX -
                static_cast<float>(FScrollBar->SlideWidth()) / 2.0f);
    FImages->Items(CurrentIndex()).ShowGlow = false;
    GoToImage(-1, -1, IndexAtSlide(), true);
    FImages->Items(CurrentIndex()).ShowGlow = true;
    return;
  }
  // Where the pointer is now, which may differ from this notification's point.
  TPoint pointer{x, y};
  if (TWindowHost* host = Host()) {
    // The subtraction is done in 64 bits, since the difference of two 32-bit coordinates can
    // overflow.
    const TPoint screen = host->CursorPos();
    const TPoint origin = WindowOrigin();
    pointer = {ranges::Pointer(static_cast<int32_t>(int64_t{screen.X} - origin.X)),
               ranges::Pointer(static_cast<int32_t>(int64_t{screen.Y} - origin.Y))};
  }
  if (a.Slide.Contains(pointer)) {
    SetCursor(crHandPoint);
    OverSlide = true;
  } else {
    OverSlide = false;
  }
}

void TPictoreelInput::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomControl::MouseUp(button, shift, x, y);
  x = ranges::Pointer(x);
  y = ranges::Pointer(y);
  if (!FAllowInteraction) return;
  // Cleared before the ButtonPressed test, because a slide drag has usually cleared that flag
  // already.
  DraggingSlide = false;
  if (!ButtonPressed) return;
  ButtonPressed = false;
  if (OverSlide || FImages->Count() == 0) return;
  const int S = CurrentIndex();
  TPictoreelImage& selected = FImages->Items(S);
  // One coordinate that stayed within 2 pixels of the press makes a click.
  const bool click = (PressX - 2 < x && x < PressX + 2) || (PressY - 2 < y && y < PressY + 2);
  // The bounds are strict, so whole pixels may differ by 1 at most: after a press at 100, 99 to
  // 101 count.
  if (click) {
    // A zoomed picture takes the click wherever it lands, so a left click beside it asks for the
    // zoom out.
    if (ImageBounds(selected).Contains({x, y}) || selected.Zoomed) {
      if (button == TMouseButton::mbLeft) ToggleZoom();
      if (button == TMouseButton::mbRight) ToggleAlternate();
    } else {
      GoToImage(x, y, -1, true);
    }
    return;
  }
  selected.ShowGlow = false;
  const bool vertical = FAnimationMode == amImageBandLeft || FAnimationMode == amImageBandRight ||
                        FAnimationMode == amRoloDex;
  const int press = vertical ? PressY : PressX;
  const int last = vertical ? LastMoveY : LastMoveX;
  const int unit = numbers::Divisor(vertical ? FPictureHeight : FPictureWidth);
  // The drag is counted in picture sizes: from 500 to 90 with width 200 is 2.05, so n is 2.
  // Dragging left or up moves forward, here to S + 2. A drag that rounds to 0 selects S again,
  // which still ends its zoom and flip.
  const int n = Round(std::abs(press - last) / static_cast<double>(unit));
  GoToImage(-1, -1, press < last ? S - n : S + n, true);
  SetSlidePos(IndexToSlidePos(CurrentIndex()));
  if (FImages->Count() > 0) FImages->Items(CurrentIndex()).ShowGlow = true;
}

void TPictoreelInput::LButtonDblClk(int x, int y) {
  TCustomControl::LButtonDblClk(x, y);
  x = ranges::Pointer(x);
  y = ranges::Pointer(y);
  DraggingSlide = false;
  if (OverSlide || FImages->Count() == 0) return;
  // Measured from the press MouseDown stored, with the same one-axis test as a click in MouseUp.
  if (!((PressX - 2 < x && x < PressX + 2) || (PressY - 2 < y && y < PressY + 2))) return;
  const int i = ImageAtPoint(x, y);
  if (i != -1) DoImageDblClick(i);
}

void TPictoreelInput::MouseWheelHandler(TMessage& message) {
  TCustomControl::MouseWheelHandler(message);
  if (FImages->Count() == 0 || !FAllowInteraction || message.Msg != WM_MOUSEWHEEL) return;
  FImages->Items(CurrentIndex()).ShowGlow = false;
  const int S = CurrentIndex();
  // The wheel's signed delta is the high word of WParam, so the sign of the low 32 bits is its
  // direction. Its size is not used: a delta of -120 or -240 goes back one picture.
  GoToImage(-1, -1, static_cast<int32_t>(message.WParam) < 0 ? S - 1 : S + 1, true);
  SetSlidePos(IndexToSlidePos(CurrentIndex()));
  FImages->Items(CurrentIndex()).ShowGlow = true;
}

void TPictoreelInput::Click() {
  TCustomControl::Click();
  // Key messages go to the window with the focus, so after a click the keyboard commands work on
  // this carousel.
  SetFocus();
}
