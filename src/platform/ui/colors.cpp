#include "platform/ui/colors.h"

#include <array>

namespace platform {
namespace {

// What GetSysColor answers on a fresh Windows 10 installation with the default theme,
// indexed by COLOR_* number. Index 25 is unused by Windows and reads as black here.
constexpr std::array<TColor, kSystemColorCount> kSystemColors = {
    RGBColor(200, 200, 200),  //  0 scroll bar
    RGBColor(0, 0, 0),        //  1 desktop background
    RGBColor(153, 180, 209),  //  2 active caption
    RGBColor(191, 205, 219),  //  3 inactive caption
    RGBColor(240, 240, 240),  //  4 menu
    RGBColor(255, 255, 255),  //  5 window
    RGBColor(100, 100, 100),  //  6 window frame
    RGBColor(0, 0, 0),        //  7 menu text
    RGBColor(0, 0, 0),        //  8 window text
    RGBColor(0, 0, 0),        //  9 caption text
    RGBColor(180, 180, 180),  // 10 active border
    RGBColor(244, 247, 252),  // 11 inactive border
    RGBColor(171, 171, 171),  // 12 application workspace
    RGBColor(0, 120, 215),    // 13 highlight
    RGBColor(255, 255, 255),  // 14 highlight text
    RGBColor(240, 240, 240),  // 15 button face
    RGBColor(160, 160, 160),  // 16 button shadow
    RGBColor(109, 109, 109),  // 17 grey text
    RGBColor(0, 0, 0),        // 18 button text
    RGBColor(0, 0, 0),        // 19 inactive caption text
    RGBColor(255, 255, 255),  // 20 button highlight
    RGBColor(105, 105, 105),  // 21 3D dark shadow
    RGBColor(227, 227, 227),  // 22 3D light
    RGBColor(0, 0, 0),        // 23 tooltip text
    RGBColor(255, 255, 225),  // 24 tooltip background
    RGBColor(0, 0, 0),        // 25 unused
    RGBColor(0, 102, 204),    // 26 hot-tracked item
    RGBColor(185, 209, 234),  // 27 active caption gradient
    RGBColor(215, 228, 242),  // 28 inactive caption gradient
    RGBColor(0, 120, 215),    // 29 menu highlight
    RGBColor(240, 240, 240),  // 30 menu bar
};

}  // namespace

TColor ColorToRGB(TColor c) {
  const uint32_t bits = static_cast<uint32_t>(c);
  if (IsSystemColor(c)) {
    // The whole remaining 31 bits are the index, so 0x80001005 is unknown rather than
    // silently aliasing entry 5.
    const uint32_t index = bits & 0x7FFFFFFFu;
    return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
  }
  return static_cast<TColor>(bits & 0x00FFFFFFu);
}

uint32_t D3DColor(TColor c, uint8_t alpha) {
  const TColor rgb = ColorToRGB(c);
  return (uint32_t{alpha} << 24) | (uint32_t{RedOf(rgb)} << 16) | (uint32_t{GreenOf(rgb)} << 8) |
         uint32_t{BlueOf(rgb)};
}

}  // namespace platform
