// Basic geometry shared by the canvas, the bitmaps and the controls.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform::detail {

// Narrows a 64-bit intermediate back to int, saturating instead of wrapping.
constexpr int SaturateToInt(int64_t v) {
  return static_cast<int>(
      std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace platform::detail

// A position in pixels.
struct TPoint {
  int X = 0;
  int Y = 0;

  // Two points are equal when both coordinates are.
  constexpr bool operator==(const TPoint&) const = default;
};

// A rectangle whose Right and Bottom edges are exclusive, as in GDI.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  // Right - Left; negative for an inverted rectangle, saturated instead of overflowing.
  constexpr int Width() const { return platform::detail::SaturateToInt(int64_t{Right} - Left); }
  // Bottom - Top; negative for an inverted rectangle, saturated instead of overflowing.
  constexpr int Height() const { return platform::detail::SaturateToInt(int64_t{Bottom} - Top); }
  // True when the point lies inside: Left <= X < Right and Top <= Y < Bottom.
  constexpr bool Contains(TPoint p) const {
    return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom;
  }
  // True when the rectangle covers no pixel (zero or negative width or height).
  constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }

  // Two rectangles are equal when all four edges are.
  constexpr bool operator==(const TRect&) const = default;
};

namespace platform {

// The rectangle at (l, t) of size w x h; the far edges saturate at the int range.
constexpr TRect Bounds(int l, int t, int w, int h) {
  return TRect{l, t, detail::SaturateToInt(int64_t{l} + w), detail::SaturateToInt(int64_t{t} + h)};
}

// The overlap of two rectangles; an empty rectangle (all zero) when they do not overlap.
constexpr TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  return r.IsEmpty() ? TRect{} : r;
}

}  // namespace platform

// Bounds is used unqualified throughout the control code, as in the original framework.
using platform::Bounds;
