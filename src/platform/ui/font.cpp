/*
 * Holds the font's attributes and tells the OnChange handler about real changes. Only the pixel
 * height is stored; point sizes are converted through MulDiv on the way in and out, so they are
 * subject to rounding. The numeric and pitch setters bring a request into range before comparing
 * it with the stored value, and notification comes after the store, so a handler reads the new
 * state.
 */
#include "platform/ui/font.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace platform {

// Splits off the sign and divides magnitudes, so both signs round alike: MulDiv(8, 96, 72) is (768
// + 36) / 72 = 11. Since -1 can also be a true quotient, a caller cannot tell failure from the
// result alone.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const int64_t product = int64_t{a} * b;  // |product| <= 2^62, cannot overflow
  const bool negative = (product < 0) != (c < 0);
  const uint64_t magnitude =
      product < 0 ? 0 - static_cast<uint64_t>(product) : static_cast<uint64_t>(product);
  // Widening c before negating it lets the lowest int yield its magnitude of 2^31.
  const uint64_t divisor = c < 0 ? 0 - static_cast<uint64_t>(int64_t{c}) : static_cast<uint64_t>(c);
  // Adding half the divisor before truncating rounds halves away from zero.
  const uint64_t quotient = (magnitude + divisor / 2) / divisor;
  if (negative) {
    // The negative side reaches one further than the positive: 2^31 is accepted here because its
    // negation is the lowest int.
    if (quotient > uint64_t{1} << 31) return -1;
    return static_cast<int>(-static_cast<int64_t>(quotient));
  }
  if (quotient > static_cast<uint64_t>(std::numeric_limits<int>::max())) return -1;
  return static_cast<int>(quotient);
}

}  // namespace platform

// OnChange is absent from this list and therefore starts empty.
TFont::TFont(const TFont& other)
    : name_(other.name_),
      height_(other.height_),
      color_(other.color_),
      style_(other.style_),
      charset_(other.charset_),
      pitch_(other.pitch_) {}

TFont& TFont::operator=(const TFont& other) {
  Assign(other);
  return *this;
}

void TFont::Assign(const TFont& other) {
  // Comparing everything first allows one notification for the whole copy instead of one per
  // attribute.
  if (this == &other || *this == other) return;
  name_ = other.name_;
  height_ = other.height_;
  color_ = other.color_;
  style_ = other.style_;
  charset_ = other.charset_;
  pitch_ = other.pitch_;
  Changed();
}

void TFont::SetName(const std::string& name) {
  if (name.empty() || name == name_) return;
  name_ = name;
  Changed();
}

// Several heights can share a size: -10 and -11 both read as 8 points, while SetSize(8) stores
// -11. Writing Size() back may therefore change the height.
int TFont::Size() const {
  // height_ is clamped to +-kMaxHeight, so neither MulDiv nor the negation can overflow.
  return -platform::MulDiv(height_, 72, kPixelsPerInch);
}

void TFont::SetSize(int points) {
  // At the limit, 24575 points convert to 32766.67 pixels, which rounds to exactly kMaxHeight.
  points = std::clamp(points, -kMaxSize, kMaxSize);
  SetHeight(-platform::MulDiv(points, kPixelsPerInch, 72));
}

void TFont::SetHeight(int pixels) {
  pixels = std::clamp(pixels, -kMaxHeight, kMaxHeight);
  if (pixels == height_) return;
  height_ = pixels;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == color_) return;
  color_ = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == style_) return;
  style_ = style;
  Changed();
}

void TFont::SetCharset(uint8_t charset) {
  if (charset == charset_) return;
  charset_ = charset;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch != fpFixed && pitch != fpVariable) pitch = fpDefault;
  if (pitch == pitch_) return;
  pitch_ = pitch;
  Changed();
}

// Assign relies on this test, so an attribute missing here would not be copied when it is the only
// difference.
bool TFont::operator==(const TFont& other) const {
  return name_ == other.name_ && height_ == other.height_ && color_ == other.color_ &&
         style_ == other.style_ && charset_ == other.charset_ && pitch_ == other.pitch_;
}

void TFont::Changed() {
  // Calling an empty std::function throws, hence the test.
  if (OnChange) OnChange();
}
