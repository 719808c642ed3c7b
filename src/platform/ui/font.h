// Font description in the manner of the Windows component framework: a bag of attributes
// with Size (points) and Height (pixels) kept in step at 96 pixels per inch.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "colors.h"

namespace platform {

// a * b / c with a 64-bit intermediate, rounded half away from zero like the Windows call;
// -1 when c is 0 or the result does not fit in an int.
int MulDiv(int a, int b, int c);

}  // namespace platform

// One font style flag; combine them into TFontStyles.
enum TFontStyle : uint8_t {
  fsBold = 1u << 0,
  fsItalic = 1u << 1,
  fsUnderline = 1u << 2,
  fsStrikeOut = 1u << 3,
};

// A set of TFontStyle flags.
class TFontStyles {
 public:
  // The empty set.
  constexpr TFontStyles() = default;
  // The set holding just `s`; implicit so that `font.SetStyle(fsBold)` reads naturally.
  constexpr TFontStyles(TFontStyle s)  // NOLINT(google-explicit-constructor)
      : bits_(static_cast<uint8_t>(s & kAll)) {}

  // Builds a set from raw flag bits; bits that are no style are dropped.
  static constexpr TFontStyles FromBits(uint8_t bits) {
    TFontStyles s;
    s.bits_ = static_cast<uint8_t>(bits & kAll);
    return s;
  }
  // The raw flag bits.
  constexpr uint8_t Bits() const { return bits_; }
  // True when `s` is in the set.
  constexpr bool Contains(TFontStyle s) const { return (bits_ & s) != 0; }
  // True when no style is in the set.
  constexpr bool Empty() const { return bits_ == 0; }
  // Adds `s` to the set.
  constexpr TFontStyles& Include(TFontStyle s) {
    bits_ = static_cast<uint8_t>((bits_ | s) & kAll);
    return *this;
  }
  // Removes `s` from the set.
  constexpr TFontStyles& Exclude(TFontStyle s) {
    bits_ = static_cast<uint8_t>(bits_ & ~s);
    return *this;
  }

  // Union of two sets.
  friend constexpr TFontStyles operator|(TFontStyles a, TFontStyles b) {
    return FromBits(static_cast<uint8_t>(a.bits_ | b.bits_));
  }
  // Intersection of two sets.
  friend constexpr TFontStyles operator&(TFontStyles a, TFontStyles b) {
    return FromBits(static_cast<uint8_t>(a.bits_ & b.bits_));
  }
  // Two sets are equal when they hold the same flags.
  constexpr bool operator==(const TFontStyles&) const = default;

 private:
  static constexpr uint8_t kAll = fsBold | fsItalic | fsUnderline | fsStrikeOut;
  uint8_t bits_ = 0;
};

// Union of two single styles (so `fsBold | fsItalic` is a TFontStyles, not an int).
constexpr TFontStyles operator|(TFontStyle a, TFontStyle b) {
  return TFontStyles(a) | TFontStyles(b);
}

// Requested character pitch.
enum TFontPitch : uint8_t { fpDefault, fpFixed, fpVariable };

// A font description. Attributes are set through setters so that Size and Height stay coupled
// and OnChange fires; a setter that does not change the value fires nothing.
//
// Copying a font copies its attributes but never its OnChange handler: a copy-constructed font
// has no handler, and copy assignment behaves like Assign (keeps the target's handler and
// fires it when something changed).
class TFont {
 public:
  // Pixels per inch used to convert between Size and Height.
  static constexpr int kPixelsPerInch = 96;
  // Largest accepted |Height| in pixels; larger requests are clamped.
  static constexpr int kMaxHeight = 32767;
  // Largest accepted |Size| in points (the one whose Height still fits kMaxHeight).
  static constexpr int kMaxSize = 24575;

  // Raised after any attribute changed value.
  std::function<void()> OnChange;

  // "MS Sans Serif", 8 points, clWindowText, no style, default charset and pitch.
  TFont() = default;
  // Copies the attributes of `other`, not its OnChange handler.
  TFont(const TFont& other);
  // Same as Assign(other).
  TFont& operator=(const TFont& other);
  ~TFont() = default;

  // Copies every attribute of `other` (not OnChange) and fires OnChange once if any differed.
  void Assign(const TFont& other);

  // Face name.
  const std::string& Name() const { return name_; }
  // Sets the face name; an empty name is ignored, as in the original framework.
  void SetName(const std::string& name);

  // Size in points: -MulDiv(Height, 72, 96); negative when Height is positive (cell height).
  int Size() const;
  // Sets the size in points, clamped to +-kMaxSize; updates Height to -MulDiv(size, 96, 72).
  void SetSize(int points);

  // Height in pixels; negative means character height, positive means cell height.
  int Height() const { return height_; }
  // Sets the height in pixels, clamped to +-kMaxHeight; Size follows.
  void SetHeight(int pixels);

  // Text colour.
  TColor Color() const { return color_; }
  // Sets the text colour.
  void SetColor(TColor color);

  // Style flags.
  TFontStyles Style() const { return style_; }
  // Sets the style flags.
  void SetStyle(TFontStyles style);

  // Character set number (1 = DEFAULT_CHARSET).
  uint8_t Charset() const { return charset_; }
  // Sets the character set number.
  void SetCharset(uint8_t charset);

  // Requested pitch.
  TFontPitch Pitch() const { return pitch_; }
  // Sets the requested pitch; values outside the enum become fpDefault.
  void SetPitch(TFontPitch pitch);

  // Two fonts are equal when all attributes are; OnChange is not compared.
  bool operator==(const TFont& other) const;

 private:
  void Changed();

  std::string name_ = "MS Sans Serif";
  int height_ = -11;  // 8 points at 96 pixels per inch
  TColor color_ = clWindowText;
  TFontStyles style_;
  uint8_t charset_ = 1;
  TFontPitch pitch_ = fpDefault;
};
