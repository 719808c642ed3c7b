#pragma once
// A window host without a screen: the window's surface is a bitmap, showing and
// maximizing are simulated on a screen of a given size. Used by tests and by the
// headless driver.

#include <memory>
#include <string>

#include "../gfx/bitmap_output.h"
#include "../ui/bitmap.h"
#include "../ui/window_host.h"
#include "forms.h"

class THeadlessHost final : public TWindowHost {
 public:
  // A host for one top-level form on a screen of the given work-area size.
  explicit THeadlessHost(int screenWidth = 1920, int screenHeight = 1080);

  // Makes form this host's top-level window.
  void Attach(TForm& form);
  // Paints the control tree now.
  void Paint();
  // The user resizes the window to the given outer size.
  void ResizeWindow(int width, int height);

  TBitmap& Surface() { return surface_; }
  const std::string& Caption() const { return caption_; }
  bool Shown() const { return shown_; }
  bool Maximized() const { return maximized_; }
  void SetPointer(TPoint p) { pointer_ = p; }

  TCanvas* ScreenCanvas() override { return &surface_.Canvas(); }
  void Invalidate() override { invalid_ = true; }
  void SetCursorShape(TCursor) override {}
  TPoint CursorPos() const override { return pointer_; }
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void ShowWindow(bool maximized) override;
  void RestoreWindow() override;
  // Fullscreen covers the whole screen given at construction.
  void SetFullScreen(bool on) override;
  bool FullScreen() const override { return fullScreen_; }
  std::shared_ptr<TGfxOutput> GraphicsOutput() override { return output_; }
  // The output devices present into; Presents() counts the presented frames.
  TBitmapOutput& Output() { return *output_; }

 private:
  void Report(int left, int top, int width, int height);

  TForm* form_ = nullptr;
  TBitmap surface_;
  std::shared_ptr<TBitmapOutput> output_ = std::make_shared<TBitmapOutput>(surface_);
  int screenWidth_, screenHeight_;
  std::string caption_;
  bool shown_ = false;
  bool maximized_ = false;
  bool fullScreen_ = false;
  TRect beforeFullScreen_{};
  bool invalid_ = false;
  TPoint pointer_{};
  TRect restored_{};
};
