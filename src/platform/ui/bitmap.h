// An in-memory 32-bit bitmap with its own canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "../memory/large_blocks.h"
#include "canvas.h"

// The pixel format a bitmap reports. It is only recorded: pixels are always 32-bit.
enum TPixelFormat { pf24bit, pf32bit };

// Owned pixels stored as 0xAARRGGBB, row-major, top-down, with rows exactly Width() pixels
// apart. Pixels that come into existence through a resize are opaque white (0xFFFFFFFF), like
// a freshly created Windows bitmap; resizing keeps the overlapping top-left pixels.
//
// Each bitmap has its own canvas, bound to the object: moving a bitmap moves its pixels but
// not its canvas settings (brush, pen, font), and the moved-from bitmap is left 0x0.
class TBitmap {
 public:
  // The largest pixel count SetSize accepts (1.6 GB of pixels).
  static constexpr int64_t kMaxPixels = 400'000'000;

  // Recorded pixel format; does not affect storage.
  TPixelFormat PixelFormat = pf32bit;

  // An empty 0x0 bitmap.
  TBitmap();
  // A w x h bitmap of opaque white pixels (0x0 if SetSize refuses the size).
  TBitmap(int w, int h);
  ~TBitmap();

  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;
  // Takes over the pixels of `other`, leaving it 0x0.
  TBitmap(TBitmap&& other) noexcept;
  // Takes over the pixels of `other`, leaving it 0x0; this bitmap keeps its own canvas.
  TBitmap& operator=(TBitmap&& other) noexcept;

  // Width in pixels.
  int Width() const { return width_; }
  // Height in pixels.
  int Height() const { return height_; }
  // Changes the width, keeping the height; see SetSize.
  bool SetWidth(int w) { return SetSize(w, height_); }
  // Changes the height, keeping the width; see SetSize.
  bool SetHeight(int h) { return SetSize(width_, h); }
  // Resizes to w x h (negative values count as 0), keeping the overlapping top-left pixels and
  // making new ones opaque white. Refuses sizes above kMaxPixels, or memory exhaustion, by
  // leaving the bitmap 0x0 and returning false.
  bool SetSize(int w, int h);
  // Makes the bitmap w x h for a caller that writes every pixel next (a decoder): the pixels
  // are left unset instead of made white. Refuses what SetSize refuses, the same way.
  bool SetSizeForOverwrite(int w, int h);
  // True when the bitmap has no pixels (width or height is 0).
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // The first pixel of row y, or nullptr when y is outside the bitmap or it is empty.
  uint32_t* Scanline(int y);
  // The first pixel of row y, or nullptr when y is outside the bitmap or it is empty.
  const uint32_t* Scanline(int y) const;
  // All pixels (Width() * Height() of them), or nullptr when empty.
  uint32_t* Pixels() { return pixels_.empty() ? nullptr : pixels_.data(); }
  // All pixels (Width() * Height() of them), or nullptr when empty.
  const uint32_t* Pixels() const { return pixels_.empty() ? nullptr : pixels_.data(); }
  // The pixel at (x, y), or 0 outside the bitmap.
  uint32_t Pixel(int x, int y) const;
  // Sets the pixel at (x, y); ignored outside the bitmap.
  void SetPixel(int x, int y, uint32_t argb);
  // Fills every pixel with `argb`.
  void Fill(uint32_t argb);

  // Makes this bitmap a deep copy of `src` (size, pixels and PixelFormat); self-assignment does
  // nothing. Throws std::bad_alloc if the copy does not fit in memory.
  void Assign(const TBitmap& src);

  // The canvas drawing into this bitmap.
  TCanvas& Canvas() { return canvas_; }

 private:
  // A refused size: the bitmap is left 0x0 without pixels; returns false.
  bool Refuse();

  int width_ = 0;
  int height_ = 0;
  // Large pixel arrays are mapped with their pages present (see large_blocks.h).
  using TPixels = std::vector<uint32_t, platform::TLargeArrayAllocator<uint32_t>>;
  TPixels pixels_;
  TBitmapCanvas canvas_;
};
