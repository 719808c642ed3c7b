// Colour values in the Windows layout (0x00BBGGRR) and the system-colour table behind them.
#pragma once

#include <cstdint>

// A colour: red in the low byte, then green, then blue (0x00BBGGRR). A value with the high bit
// set (0x80000000 | index) names a system colour that ColorToRGB resolves through a table.
using TColor = int32_t;

namespace platform::detail {

// Builds the TColor that names system colour `index` (the high bit marks it as such).
constexpr TColor SystemColor(uint32_t index) {
  return static_cast<TColor>(0x80000000u | index);
}

}  // namespace platform::detail

// Plain colours.
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;

// "No colour" (transparent / do not paint) and "use the default colour". Neither is a real
// colour: check for them before resolving, because ColorToRGB just masks them to 24 bits.
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

// System colours; the index is the Windows COLOR_* number. Index 25 has no name on Windows.
inline constexpr TColor clScrollBar = platform::detail::SystemColor(0);
inline constexpr TColor clBackground = platform::detail::SystemColor(1);
inline constexpr TColor clActiveCaption = platform::detail::SystemColor(2);
inline constexpr TColor clInactiveCaption = platform::detail::SystemColor(3);
inline constexpr TColor clMenu = platform::detail::SystemColor(4);
inline constexpr TColor clWindow = platform::detail::SystemColor(5);
inline constexpr TColor clWindowFrame = platform::detail::SystemColor(6);
inline constexpr TColor clMenuText = platform::detail::SystemColor(7);
inline constexpr TColor clWindowText = platform::detail::SystemColor(8);
inline constexpr TColor clCaptionText = platform::detail::SystemColor(9);
inline constexpr TColor clActiveBorder = platform::detail::SystemColor(10);
inline constexpr TColor clInactiveBorder = platform::detail::SystemColor(11);
inline constexpr TColor clAppWorkSpace = platform::detail::SystemColor(12);
inline constexpr TColor clHighlight = platform::detail::SystemColor(13);
inline constexpr TColor clHighlightText = platform::detail::SystemColor(14);
inline constexpr TColor clBtnFace = platform::detail::SystemColor(15);
inline constexpr TColor clBtnShadow = platform::detail::SystemColor(16);
inline constexpr TColor clGrayText = platform::detail::SystemColor(17);
inline constexpr TColor clBtnText = platform::detail::SystemColor(18);
inline constexpr TColor clInactiveCaptionText = platform::detail::SystemColor(19);
inline constexpr TColor clBtnHighlight = platform::detail::SystemColor(20);
inline constexpr TColor cl3DDkShadow = platform::detail::SystemColor(21);
inline constexpr TColor cl3DLight = platform::detail::SystemColor(22);
inline constexpr TColor clInfoText = platform::detail::SystemColor(23);
inline constexpr TColor clInfoBk = platform::detail::SystemColor(24);
inline constexpr TColor clHotLight = platform::detail::SystemColor(26);
inline constexpr TColor clGradientActiveCaption = platform::detail::SystemColor(27);
inline constexpr TColor clGradientInactiveCaption = platform::detail::SystemColor(28);
inline constexpr TColor clMenuHighlight = platform::detail::SystemColor(29);
inline constexpr TColor clMenuBar = platform::detail::SystemColor(30);

namespace platform {

// The number of entries in the system-colour table (indexes 0 .. kSystemColorCount - 1).
inline constexpr int kSystemColorCount = 31;

// True when `c` names a system colour rather than holding RGB bytes.
constexpr bool IsSystemColor(TColor c) {
  return c < 0;
}

// Builds a plain colour from its red, green and blue bytes.
constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<TColor>(uint32_t{r} | (uint32_t{g} << 8) | (uint32_t{b} << 16));
}

// The plain colour of a 0xAARRGGBB pixel (its alpha byte is dropped).
constexpr TColor ColorOfPixel(uint32_t argb) {
  return static_cast<TColor>(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
}

// The red byte of a plain colour.
constexpr uint8_t RedOf(TColor c) {
  return static_cast<uint8_t>(static_cast<uint32_t>(c) & 0xFF);
}

// The green byte of a plain colour.
constexpr uint8_t GreenOf(TColor c) {
  return static_cast<uint8_t>((static_cast<uint32_t>(c) >> 8) & 0xFF);
}

// The blue byte of a plain colour.
constexpr uint8_t BlueOf(TColor c) {
  return static_cast<uint8_t>((static_cast<uint32_t>(c) >> 16) & 0xFF);
}

// Resolves a system colour to its Windows 10 default RGB value (black for an index outside
// the table) and returns any other value masked to its low 24 bits.
TColor ColorToRGB(TColor c);

// The colour as a 0xAARRGGBB value with the given alpha, after resolving system colours.
uint32_t D3DColor(TColor c, uint8_t alpha);

}  // namespace platform
