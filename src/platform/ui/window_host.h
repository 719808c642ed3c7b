#pragma once
// What a top-level control needs from the window it lives in. The SDL host and the
// headless host implement it; controls never see SDL.

#include <memory>
#include <string>

#include "keys.h"
#include "types.h"

class TCanvas;
class TGfxOutput;

class TWindowHost {
 public:
  virtual ~TWindowHost() = default;
  // The window's drawing surface in window coordinates, or null when there is none.
  virtual TCanvas* ScreenCanvas() = 0;
  // Asks for the whole control tree to be painted again soon.
  virtual void Invalidate() = 0;
  // Shows the given cursor shape over the window.
  virtual void SetCursorShape(TCursor cursor) = 0;
  // The pointer position in window coordinates.
  virtual TPoint CursorPos() const = 0;
  // Top-level window management; hosts without a real window only record it.
  virtual void SetCaption(const std::string& caption) { (void)caption; }
  // Shows the window for the first time, maximized or at its stored bounds.
  virtual void ShowWindow(bool maximized) { (void)maximized; }
  // Restores a maximized window to its stored bounds.
  virtual void RestoreWindow() {}
  // Fills the whole screen with the window, without its frame, or gives it back its frame and
  // its former size.
  virtual void SetFullScreen(bool on) { (void)on; }
  virtual bool FullScreen() const { return false; }
  // Where graphics devices of the window's controls draw and present; null when the
  // window offers no graphics.
  virtual std::shared_ptr<TGfxOutput> GraphicsOutput() { return nullptr; }
};
