#pragma once
// The main window and the panel of our window framework. The main window is the
// top-level control of one host window; its size is the outer size of the window
// (frame included), its client area what the host can draw in.

#include <functional>
#include <string>

#include "../ui/control.h"
#include "../ui/font.h"

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

class TForm : public TWinControl {
 public:
  explicit TForm(TComponent* owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style) { borderStyle_ = style; }
  TWindowState WindowState() const { return windowState_; }
  // Stored until the first show; afterwards maximizes or restores the window.
  void SetWindowState(TWindowState state);
  TFont& Font() { return font_; }
  bool ParentFont = false;
  int AlphaBlendValue = 255;

  // The client area lies inside the frame the host reports.
  TRect ClientRect() const override { return {0, 0, clientWidth_, clientHeight_}; }

  // Creates the window hidden and registers the start-up action that shows it.
  void CreateMainWindow();
  // The host reports the window's outer bounds and client size after a change.
  void HostResized(int left, int top, int outerWidth, int outerHeight, int clientWidth,
                   int clientHeight, TWindowState state);
  bool Shown() const { return shown_; }

  // Fullscreen through the host: the window covers the screen without its frame.
  bool FullScreen();
  void SetFullScreen(bool on);
  // Ends the program's run loop, as the window's close button does.
  void Close();

  // Input as the host delivers it. A key goes first to OnShortCut, which keeps it (and the
  // character it types) from the controls by returning true; otherwise the focused control
  // (or the form) gets the key, then, for a key that types one (ch >= 0), the character.
  // Every key press, mouse button press and wheel turn first raises OnUserInput.
  void HostKeyDown(uint16_t key, TShiftState shift, int ch);
  void NoteUserInput();

  TNotifyEvent OnStart;
  TNotifyEvent OnUserInput;
  std::function<bool(uint16_t key, TShiftState shift)> OnShortCut;

  void SetBounds(int left, int top, int width, int height) override;

 private:
  void Show();

  std::string caption_;
  TFormBorderStyle borderStyle_ = bsSizeable;
  TWindowState windowState_ = wsNormal;
  TFont font_;
  int clientWidth_ = 0, clientHeight_ = 0;
  int frameH_ = 0, frameV_ = 0;
  bool shown_ = false;
};

class TPanel : public TCustomControl {
 public:
  explicit TPanel(TComponent* owner);
  TBevelCut BevelOuter = bvRaised;
  TBevelCut BevelInner = bvNone;
  int BevelWidth = 1;
  int BorderWidth = 0;
  std::string Caption;
  TFont& Font() { return font_; }
  bool ParentFont = true;

 protected:
  void Paint() override;

 private:
  TFont font_;
};
