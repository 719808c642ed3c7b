// Drawing surfaces: the abstract TCanvas the controls paint on, a canvas over a TBitmap, and
// the area-averaging resampler both StretchDraw and texture pre-scaling use.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "colors.h"
#include "font.h"
#include "types.h"

class TBitmap;

// Fill settings. A colour of clNone means "do not fill".
struct TBrush {
  TColor Color = clWhite;
};

// Outline settings. A colour of clNone means "do not draw outlines". Lines are always one
// pixel wide; Width only sets the frame thickness of Rectangle.
struct TPen {
  TColor Color = clBlack;
  int Width = 1;
};

// An abstract drawing surface. Coordinates are in pixels with exclusive right/bottom edges, and
// everything is clipped to ClipRect(). Derived canvases supply the primitives; MoveTo/LineTo,
// Rectangle and the lock are shared.
//
// Drawing calls do not lock by themselves: a thread that draws while another may draw or read
// brackets its work with Lock()/Unlock() (or a TCanvasLock). The lock is recursive.
class TCanvas {
 public:
  TBrush Brush;
  TPen Pen;
  TFont Font;

  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;
  virtual ~TCanvas();

  // Fills `r` (clipped) with Brush.Color, fully opaque; an empty or inverted rectangle fills
  // nothing.
  virtual void FillRect(const TRect& r) = 0;

  // Draws a one-pixel line in Pen.Color from `from` up to but excluding `to`, as GDI does.
  virtual void DrawLine(TPoint from, TPoint to) = 0;

  // Scales `src` to fill `dest` (clipped); an empty source or a dest without area draws nothing.
  virtual void StretchDraw(const TRect& dest, const TBitmap& src) = 0;

  // Copies `src` pixel for pixel with its top-left corner at (x, y), clipped.
  virtual void Draw(int x, int y, const TBitmap& src) = 0;

  // The colour at (x, y), or clNone outside the clip rectangle.
  virtual TColor Pixel(int x, int y) const = 0;

  // Paints (x, y) in colour `c` (opaque); ignored outside the clip rectangle or for clNone.
  virtual void SetPixel(int x, int y, TColor c) = 0;

  // The area drawing is limited to, in canvas coordinates.
  virtual TRect ClipRect() const = 0;

  // Draws an outline of Pen.Width pixels (at least one) inside `r` in Pen.Color and fills the
  // rest with Brush.Color; a clNone pen leaves the outline's pixels untouched, and an empty or
  // inverted rectangle draws nothing.
  virtual void Rectangle(const TRect& r);

  // Moves the pen to (x, y) without drawing.
  void MoveTo(int x, int y);

  // Draws from the pen position to (x, y), excluding (x, y), and moves the pen there.
  void LineTo(int x, int y);

  // The current pen position.
  TPoint PenPos() const { return pen_pos_; }

  // Acquires the canvas for the calling thread (recursive; pair every call with Unlock).
  void Lock();

  // Acquires the canvas if no other thread holds it; returns whether it did.
  bool TryLock();

  // Releases one Lock() or successful TryLock() of the calling thread.
  void Unlock();

 protected:
  TCanvas() = default;

 private:
  std::recursive_mutex mutex_;
  TPoint pen_pos_;
};

// Holds a canvas locked for the lifetime of the object.
class TCanvasLock {
 public:
  // Locks `canvas` until this object is destroyed.
  explicit TCanvasLock(TCanvas& canvas) : canvas_(canvas) { canvas_.Lock(); }
  ~TCanvasLock() { canvas_.Unlock(); }
  TCanvasLock(const TCanvasLock&) = delete;
  TCanvasLock& operator=(const TCanvasLock&) = delete;

 private:
  TCanvas& canvas_;
};

// A canvas drawing into the pixels of a TBitmap. Colours become 0xFFRRGGBB pixels through
// ColorToRGB; Draw and StretchDraw copy all four channels of the source unchanged (no blending).
// The clip rectangle is the whole bitmap, as it is at the time of each call.
class TBitmapCanvas : public TCanvas {
 public:
  // A canvas over `target`, which must outlive it.
  explicit TBitmapCanvas(TBitmap& target) : target_(target) {}

  // Fills `r` (clipped) with Brush.Color.
  void FillRect(const TRect& r) override;
  // Draws a one-pixel Bresenham line in Pen.Color, excluding the end point.
  void DrawLine(TPoint from, TPoint to) override;
  // Scales `src` into `dest` with ResampleArea, computing only the visible part.
  void StretchDraw(const TRect& dest, const TBitmap& src) override;
  // Copies `src` at (x, y), clipped.
  void Draw(int x, int y, const TBitmap& src) override;
  // The colour at (x, y) without its alpha, or clNone outside the bitmap.
  TColor Pixel(int x, int y) const override;
  // Paints (x, y) in colour `c`, opaque.
  void SetPixel(int x, int y, TColor c) override;
  // The whole bitmap: {0, 0, Width, Height}.
  TRect ClipRect() const override;

 private:
  TBitmap& target_;
};

namespace platform {

// Scales a 0xAARRGGBB image of sw x sh pixels (rows sstride pixels apart) to dw x dh pixels
// (rows dstride apart), treating all four channels alike. Along an axis that shrinks (or keeps
// its size) each output pixel is the coverage-weighted average of the source pixels under its
// footprint (a box filter with fractional edges); along an axis that grows it interpolates
// bilinearly between pixel centres, clamping at the edges. Invalid arguments (null pointers,
// non-positive sizes, strides smaller than the width) leave dst untouched. src and dst must not
// overlap.
void ResampleArea(const uint32_t* src, int sw, int sh, int sstride, uint32_t* dst, int dw, int dh,
                  int dstride);

// Like ResampleArea for a virtual output of dw x dh pixels, but computes and writes only the
// ww x wh window whose top-left output pixel is (wx, wy); dst points at that window's first
// pixel. The window must lie inside the output; otherwise, or for invalid arguments, nothing
// is written. Work and memory depend on the window and the source, not on dw x dh.
void ResampleAreaWindow(const uint32_t* src, int sw, int sh, int sstride, int64_t dw, int64_t dh,
                        int64_t wx, int64_t wy, int ww, int wh, uint32_t* dst, int dstride);

// ResampleAreaWindow fed one source row at a time, top to bottom, for a source whose rows are
// made as they are read (a decoder's): it keeps two resampled rows and one output row's sums,
// never the source, and writes each output row as soon as its last source row has come. The
// bytes are those ResampleAreaWindow gives for the same source (it runs on this very code).
class TRowResampler {
 public:
  // The arguments of ResampleAreaWindow but the source's pixels. Invalid ones (see there) give
  // a resampler that wants no rows and writes nothing.
  TRowResampler(int sw, int sh, int64_t dw, int64_t dh, int64_t wx, int64_t wy, int ww, int wh,
                uint32_t* dst, int dstride);
  ~TRowResampler();
  TRowResampler(const TRowResampler&) = delete;
  TRowResampler& operator=(const TRowResampler&) = delete;

  // The source rows the window is made of: FirstRow() up to, not including, EndRow() (an empty
  // range for invalid arguments).
  int64_t FirstRow() const;
  int64_t EndRow() const;

  // Source row k (sw pixels). The rows of the range above must come one after another, top
  // to bottom; rows outside it are ignored, and a row that skips one is refused, leaving the
  // rest of the window unwritten. Allocates nothing.
  void AddRow(int64_t k, const uint32_t* row) noexcept;

  // Whether every output row of the window has been written.
  bool Done() const;

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Whether the resampler may work on a pixel's four channels at once where the processor can
// (the default), or channel by channel. Both give the same bytes; tests resample both ways.
void UseWideResample(bool wide);

}  // namespace platform
