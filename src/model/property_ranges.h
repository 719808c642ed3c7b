#pragma once
// The values the carousel's numeric properties accept. A setter given a value
// outside its range ignores it and keeps the old value, as it does for the skew
// percentage and the selected scale factor.
//
// The ranges keep every layout sum and product of the 32-bit coordinates, and every
// vertex the rasterizers get, finite and exact: a length of 2^15 pixels (about
// eight screens) scaled 100 times and added across a window of pictures stays far
// below 2^31.

#include <cstdint>

namespace ranges {

// Lengths in pixels: picture sizes (also zoomed), distances, margins, glow size,
// caption offsets and the scroll bar's sizes and place: -32768 to 32768.
inline constexpr int32_t kMaxLength = 32768;
// SelectedScaleFactor: 0.5 to 100.
inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 100.0f;
// CaptionScale: 0.25 to 16 times the caption font's size.
inline constexpr float kMinCaptionScale = 0.25f;
inline constexpr float kMaxCaptionScale = 16.0f;
// ImageRowCount: 0 to 1024 rows.
inline constexpr int32_t kMaxRows = 1024;
// A picture's layout height (its proportions applied to PictureHeight) is held
// within -2^24 to 2^24.
inline constexpr int32_t kMaxLayoutLength = 1 << 24;
// Pointer coordinates are clamped into -2^24 to 2^24 where input enters the carousel:
// far enough outside any window to keep every hit test's answer, small enough that
// differences of two coordinates cannot overflow.
inline constexpr int32_t kMaxPointer = 1 << 24;

inline bool IsLength(int32_t v) {
  return v >= -kMaxLength && v <= kMaxLength;
}

inline bool IsScale(float v) {
  return v >= kMinScale && v <= kMaxScale;  // false for NaN
}

inline bool IsCaptionScale(float v) {
  return v >= kMinCaptionScale && v <= kMaxCaptionScale;  // false for NaN
}

inline bool IsRowCount(int32_t v) {
  return v >= 0 && v <= kMaxRows;
}

inline int32_t Pointer(int32_t v) {
  return v < -kMaxPointer ? -kMaxPointer : (v > kMaxPointer ? kMaxPointer : v);
}

}  // namespace ranges
