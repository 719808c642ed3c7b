#pragma once
// Keys, mouse and wheel turned into the carousel's commands: selecting a picture, zooming
// the selected one or turning it to its alternate picture, and the scroll bar.

#include <cstdint>
#include <string>

#include "../animation/animation.h"

/// The carousel's stage of keys, mouse and wheel, and the commands they give.
class TPictoreelInput : public TPictoreelAnimation {
 public:
  using TPictoreelAnimation::TPictoreelAnimation;

  // --- commands ---------------------------------------------------------------------------------
  /// Selects the entry Index: the selected picture's zoom and flip end and the arrangement lays
  /// out around Index.
  void SelectImage(int Index);
  /// @cond internal
  void SelectedPictureArrived(int Index) override;
  /// @endcond
  /// Ends the zoom and flip of the selected picture and, with DoSelect, selects Index
  /// (no point: X or Y is -1) or the picture under (X, Y).
  void GoToImage(int X, int Y, int Index, bool DoSelect);
  /// The selected picture zooms in or out, when the handlers of OnImageClick and OnImageLeftClick
  /// allow it.
  void ToggleZoom();
  /// The selected picture turns to its alternate picture or back, when the handler of
  /// OnImageRightClick allows it.
  void ToggleAlternate();

  // --- mouse hit testing ------------------------------------------------------------------------
  /// The lowest index whose last drawn rectangle holds the point; -1 for none.
  int ImageAtPoint(int X, int Y);
  /// @cond internal
  // The scroll bar's slide as drawn: its top-left point on the control.
  TPoint SlideOrigin();
  // The picture the slide's place on its track stands for.
  int IndexAtSlide();
  // The scroll bar's areas a press or a move can hit (all empty while it is hidden).
  struct TScrollBarAreas {
    TRect RightArrow, LeftArrow, Bar, Slide;
  };
  TScrollBarAreas ScrollBarAreas();
  // A start over: no press, no drag, the pointer's last places forgotten.
  void ResetPointer();

  // Keyboard lookup: the prefix typed so far.
  std::string TypedPrefix;
  // Mouse tracking.
  int32_t PressX = 0, PressY = 0, LastMoveX = 0, LastMoveY = 0;
  bool ButtonPressed = false, OverSlide = false, DraggingSlide = false;

 protected:
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void LButtonDblClk(int x, int y) override;
  void MouseWheelHandler(TMessage& message) override;
  void Click() override;
  /// @endcond
};
