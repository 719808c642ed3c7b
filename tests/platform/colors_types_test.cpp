/*
 * Checks colour conversion and the point and rectangle types against fixed inputs and expected
 * results. A colour is either a plain value, with red in the low byte and blue in the third, or a
 * system colour, with the top bit set and a table index below it. ColorToRGB turns the second kind
 * into the first, and D3DColor resolves its colour the same way before it swaps red and blue and
 * adds alpha. The rectangle tests rest on exclusive right and bottom edges and on sums that stop
 * at the int limits.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "platform/ui/colors.h"
#include "platform/ui/types.h"

namespace {

struct SystemColorCase {
  const char* name;
  TColor color;
  uint32_t raw;     // the Windows value of the constant
  TColor resolved;  // the Windows 10 default
};

// The low bits of raw are the index: clHighlight is 0x8000000D, index 13, and resolves to red 0,
// green 120, blue 215.
TEST(PlatformColors, SystemColorsHaveWindowsIndexesAndWindows10Defaults) {
  const SystemColorCase cases[] = {
      {"clScrollBar", clScrollBar, 0x80000000u, platform::RGBColor(200, 200, 200)},
      {"clBackground", clBackground, 0x80000001u, platform::RGBColor(0, 0, 0)},
      {"clActiveCaption", clActiveCaption, 0x80000002u, platform::RGBColor(153, 180, 209)},
      {"clMenu", clMenu, 0x80000004u, platform::RGBColor(240, 240, 240)},
      {"clWindow", clWindow, 0x80000005u, platform::RGBColor(255, 255, 255)},
      {"clWindowFrame", clWindowFrame, 0x80000006u, platform::RGBColor(100, 100, 100)},
      {"clWindowText", clWindowText, 0x80000008u, platform::RGBColor(0, 0, 0)},
      {"clAppWorkSpace", clAppWorkSpace, 0x8000000Cu, platform::RGBColor(171, 171, 171)},
      {"clHighlight", clHighlight, 0x8000000Du, platform::RGBColor(0, 120, 215)},
      {"clHighlightText", clHighlightText, 0x8000000Eu, platform::RGBColor(255, 255, 255)},
      {"clBtnFace", clBtnFace, 0x8000000Fu, platform::RGBColor(240, 240, 240)},
      {"clBtnShadow", clBtnShadow, 0x80000010u, platform::RGBColor(160, 160, 160)},
      {"clGrayText", clGrayText, 0x80000011u, platform::RGBColor(109, 109, 109)},
      {"clBtnText", clBtnText, 0x80000012u, platform::RGBColor(0, 0, 0)},
      {"clBtnHighlight", clBtnHighlight, 0x80000014u, platform::RGBColor(255, 255, 255)},
      {"cl3DDkShadow", cl3DDkShadow, 0x80000015u, platform::RGBColor(105, 105, 105)},
      {"cl3DLight", cl3DLight, 0x80000016u, platform::RGBColor(227, 227, 227)},
      {"clInfoText", clInfoText, 0x80000017u, platform::RGBColor(0, 0, 0)},
      {"clInfoBk", clInfoBk, 0x80000018u, platform::RGBColor(255, 255, 225)},
      {"clHotLight", clHotLight, 0x8000001Au, platform::RGBColor(0, 102, 204)},
      {"clGradientActiveCaption", clGradientActiveCaption, 0x8000001Bu,
       platform::RGBColor(185, 209, 234)},
      {"clGradientInactiveCaption", clGradientInactiveCaption, 0x8000001Cu,
       platform::RGBColor(215, 228, 242)},
      {"clMenuHighlight", clMenuHighlight, 0x8000001Du, platform::RGBColor(0, 120, 215)},
      {"clMenuBar", clMenuBar, 0x8000001Eu, platform::RGBColor(240, 240, 240)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(static_cast<uint32_t>(c.color), c.raw);
    EXPECT_TRUE(platform::IsSystemColor(c.color));
    EXPECT_EQ(platform::ColorToRGB(c.color), c.resolved);
  }
}

// A value with the top bit clear keeps its low 24 bits, so 0x12345678 gives 0x345678. With the top
// bit set, the whole remainder counts as the index: were 0x80001005 cut down to 5, it would give
// the white of clWindow rather than black.
TEST(PlatformColors, ColorToRGBMasksPlainValuesAndBlackensUnknownSystemIndexes) {
  const struct {
    uint32_t in;
    TColor out;
  } cases[] = {
      {0x00123456u, 0x123456},  // plain colour unchanged
      {0x12345678u, 0x345678},  // stray high byte dropped
      {0x1FFFFFFFu, 0xFFFFFF},  // clNone is not special here
      {0x20000000u, 0x000000},  // nor is clDefault
      {0x8000001Fu, clBlack},   // index 31: past the table
      {0x80001005u, clBlack},   // not an alias of index 5
      {0xFFFFFFFFu, clBlack},   // largest index
      {0x80000019u, clBlack},   // 25: unused by Windows
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.in);
    EXPECT_EQ(platform::ColorToRGB(static_cast<TColor>(c.in)), c.out);
  }
}

TEST(PlatformColors, PlainConstantsAndChannelHelpersUseBGRByteOrder) {
  EXPECT_EQ(platform::RGBColor(0x11, 0x22, 0x33), 0x332211);
  EXPECT_EQ(platform::RedOf(clRed), 0xFF);
  EXPECT_EQ(platform::GreenOf(clRed), 0);
  EXPECT_EQ(platform::BlueOf(clBlue), 0xFF);
  EXPECT_EQ(platform::RedOf(clBlue), 0);
  EXPECT_EQ(platform::GreenOf(clLime), 0xFF);
  // Three different channel values, so a helper that reads the wrong byte cannot pass by chance.
  const TColor c = platform::RGBColor(1, 2, 3);
  EXPECT_EQ(platform::RedOf(c), 1);
  EXPECT_EQ(platform::GreenOf(c), 2);
  EXPECT_EQ(platform::BlueOf(c), 3);
  EXPECT_EQ(clNavy, platform::RGBColor(0, 0, 0x80));
  EXPECT_EQ(clOlive, platform::RGBColor(0x80, 0x80, 0));
  EXPECT_EQ(clTeal, platform::RGBColor(0, 0x80, 0x80));
  EXPECT_EQ(clFuchsia, platform::RGBColor(0xFF, 0, 0xFF));
  EXPECT_EQ(clAqua, platform::RGBColor(0, 0xFF, 0xFF));
  EXPECT_FALSE(platform::IsSystemColor(clWhite));
  EXPECT_FALSE(platform::IsSystemColor(clNone));
}

// The result has alpha in the top byte, then red, green and blue: the TColor 0x332211 with alpha
// 0x44 becomes 0x44112233.
TEST(PlatformColors, D3DColorIsARGBAfterResolving) {
  EXPECT_EQ(platform::D3DColor(platform::RGBColor(0x11, 0x22, 0x33), 0x44), 0x44112233u);
  EXPECT_EQ(platform::D3DColor(clRed, 0xFF), 0xFFFF0000u);
  EXPECT_EQ(platform::D3DColor(clBlue, 0x80), 0x800000FFu);
  EXPECT_EQ(platform::D3DColor(clHighlight, 0xFF), 0xFF0078D7u);
  EXPECT_EQ(platform::D3DColor(clBtnFace, 0), 0x00F0F0F0u);
  // The stray 0x7F must go before alpha is added; joined to 0x01 by OR it would leave 0x7F in the
  // top byte.
  EXPECT_EQ(platform::D3DColor(static_cast<TColor>(0x7F332211), 0x01), 0x01112233u);
}

TEST(PlatformTypes, RectEdgesAreExclusive) {
  const TRect r{1, 2, 4, 6};
  EXPECT_EQ(r.Width(), 3);
  EXPECT_EQ(r.Height(), 4);
  const struct {
    TPoint p;
    bool inside;
  } cases[] = {{{1, 2}, true},  {{3, 5}, true},  {{4, 2}, false}, {{1, 6}, false},
               {{0, 3}, false}, {{2, 1}, false}, {{3, 3}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p.X << "," << c.p.Y);
    EXPECT_EQ(r.Contains(c.p), c.inside);
  }
  // With exclusive edges an empty rectangle holds no point, not even its own corner.
  EXPECT_FALSE(TRect{}.Contains({0, 0}));
  EXPECT_FALSE((TRect{3, 0, 1, 5}).Contains({2, 2}));  // inverted
}

// Bounds takes left, top, width and height and returns edges: 1, 2, 3, 4 gives right 1 + 3 = 4 and
// bottom 2 + 4 = 6.
TEST(PlatformTypes, BoundsAndIntersect) {
  EXPECT_EQ(Bounds(1, 2, 3, 4), (TRect{1, 2, 4, 6}));
  EXPECT_EQ(platform::Bounds(-5, 0, 5, 1), (TRect{-5, 0, 0, 1}));
  // Far edges saturate instead of wrapping around.
  EXPECT_EQ(Bounds(INT_MAX - 1, INT_MIN, 10, -10).Right, INT_MAX);
  EXPECT_EQ(Bounds(INT_MAX - 1, INT_MIN, 10, -10).Bottom, INT_MIN);
  EXPECT_EQ((TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}).Width(), INT_MAX);
  // The true difference, -(2^32 - 1), is below the int range; Width stops at INT_MIN where plain
  // wrapping would give 1.
  EXPECT_EQ((TRect{INT_MAX, 0, INT_MIN, 0}).Width(), INT_MIN);

  EXPECT_EQ(platform::Intersect({0, 0, 4, 4}, {2, -1, 6, 3}), (TRect{2, 0, 4, 3}));
  // The shared edge leaves a width of 4 - 4 = 0, and the result is then the zero rectangle, not
  // {4, 0, 4, 4}.
  EXPECT_EQ(platform::Intersect({0, 0, 4, 4}, {4, 0, 6, 4}), TRect{});  // touching only
  EXPECT_TRUE(platform::Intersect({0, 0, 4, 4}, {5, 5, 1, 1}).IsEmpty());
}

}  // namespace
