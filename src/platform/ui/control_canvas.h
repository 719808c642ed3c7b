#pragma once
// The canvas of one control: it draws onto the window's surface, moved to the
// control's place and clipped to its rectangle. Without a window surface (no host,
// or no window yet) drawing goes nowhere.

#include "platform/ui/canvas.h"

class TWinControl;

class TControlCanvas final : public TCanvas {
 public:
  // Draws onto `screen` when given, else onto the control's host surface at each call.
  explicit TControlCanvas(TWinControl& control, TCanvas* screen = nullptr)
      : control_(control), screen_(screen) {}

  void FillRect(const TRect& r) override;
  void DrawLine(TPoint from, TPoint to) override;
  void StretchDraw(const TRect& dest, const TBitmap& src) override;
  void Draw(int x, int y, const TBitmap& src) override;
  TColor Pixel(int x, int y) const override;
  void SetPixel(int x, int y, TColor c) override;
  // The control's client area, in control coordinates.
  TRect ClipRect() const override;

 private:
  // The surface to draw on and the control's origin on it; null when there is none.
  TCanvas* Target(TPoint& origin) const;

  TWinControl& control_;
  TCanvas* screen_;
};
