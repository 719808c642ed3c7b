/*
 * Each drawing call first asks Target for the surface and the control's origin on it, so a surface
 * that comes or goes between calls needs no notification. Coordinates stay relative to the control
 * while they are clipped against ClipRect, and the origin is added last. Calls that find no
 * surface return without effect, and Pixel then answers clNone.
 */
#include "platform/ui/control_canvas.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/bitmap.h"
#include "platform/ui/control.h"
#include "platform/ui/window_host.h"

namespace {

// Unlike platform::Intersect, this does not collapse a missing overlap to zero: spans 0..10 and
// 20..30 give Left 20 and Right 10. The pixel loops in StretchDraw simply run zero times on such a
// result.
TRect Intersect(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

TRect Offset(const TRect& r, TPoint o) {
  return {r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y};
}

bool Inside(const TRect& r, int x, int y) {
  return x >= r.Left && y >= r.Top && x < r.Right && y < r.Bottom;
}

}  // namespace

// Writes origin only when it returns a surface, so callers must test the result before using it. A
// fixed screen_ skips the handle and host checks.
TCanvas* TControlCanvas::Target(TPoint& origin) const {
  TCanvas* target = screen_;
  if (!target) {
    if (!control_.HandleAllocated()) return nullptr;
    TWindowHost* host = control_.Host();
    target = host ? host->ScreenCanvas() : nullptr;
  }
  if (target) origin = control_.WindowOrigin();
  return target;
}

TRect TControlCanvas::ClipRect() const {
  return control_.ClientRect();
}

void TControlCanvas::FillRect(const TRect& r) {
  TPoint o;
  TCanvas* t = Target(o);
  if (!t) return;
  // The surface fills with its own Brush, so this canvas's brush is copied there first.
  t->Brush = Brush;
  t->FillRect(Offset(Intersect(r, ClipRect()), o));
}

void TControlCanvas::DrawLine(TPoint from, TPoint to) {
  TPoint o;
  TCanvas* t = Target(o);
  if (!t) return;
  // Lines are short here (bevels); clip point by point so nothing leaves the control.
  const TRect clip = ClipRect();
  // Bresenham's algorithm with dy held negative, so one err serves both axes. From (0,0) to (3,1),
  // dx is 3, dy is -1 and err starts at 2; the pixels set are (0,0), (1,0) and (2,1).
  const int dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
  const int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
  int err = dx + dy;
  int x = from.X, y = from.Y;
  // The end point itself is not drawn, and a line whose ends coincide draws nothing.
  while (x != to.X || y != to.Y) {
    if (Inside(clip, x, y)) t->SetPixel(x + o.X, y + o.Y, Pen.Color);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

void TControlCanvas::StretchDraw(const TRect& dest, const TBitmap& src) {
  TPoint o;
  TCanvas* t = Target(o);
  if (!t) return;
  const TRect clip = ClipRect();
  const TRect d = Offset(dest, o);
  if (dest.Left >= clip.Left && dest.Top >= clip.Top && dest.Right <= clip.Right &&
      dest.Bottom <= clip.Bottom) {
    t->StretchDraw(d, src);
    return;
  }
  // Partly outside: scale into a bitmap of the destination size, then copy the
  // visible part pixel by pixel.
  TBitmap scaled;
  if (!scaled.SetSize(dest.Width(), dest.Height())) return;
  scaled.Canvas().StretchDraw({0, 0, dest.Width(), dest.Height()}, src);
  const TRect vis = Intersect(dest, clip);
  for (int y = vis.Top; y < vis.Bottom; ++y) {
    for (int x = vis.Left; x < vis.Right; ++x) {
      // Subtracting the destination corner turns control coordinates into bitmap ones: with
      // dest.Left at -5, the first visible column 0 reads scaled column 5.
      const uint32_t p = scaled.Pixel(x - dest.Left, y - dest.Top);
      t->SetPixel(x + o.X, y + o.Y, platform::ColorOfPixel(p));
    }
  }
}

void TControlCanvas::Draw(int x, int y, const TBitmap& src) {
  StretchDraw({x, y, x + src.Width(), y + src.Height()}, src);
}

TColor TControlCanvas::Pixel(int x, int y) const {
  TPoint o;
  TCanvas* t = Target(o);
  // clNone answers both for a missing surface and for a point outside the control.
  if (!t || !Inside(ClipRect(), x, y)) return clNone;
  return t->Pixel(x + o.X, y + o.Y);
}

void TControlCanvas::SetPixel(int x, int y, TColor c) {
  TPoint o;
  TCanvas* t = Target(o);
  if (!t || !Inside(ClipRect(), x, y)) return;
  t->SetPixel(x + o.X, y + o.Y, c);
}
