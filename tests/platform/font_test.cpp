/*
 * Checks integer scaling with rounding and the font value object that relies on the same
 * arithmetic in its expected sizes. A font's size and height are two views of one quantity with
 * opposite signs, so setting either must move the other. Setters, assignment and copying are
 * checked for the state they leave and for how often the change handler runs. The style set is
 * tested by itself at the end.
 */
#include "platform/ui/font.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// The result -1 doubles as the error value for a zero divisor or a quotient outside int, so a
// caller can't tell it from a true -1 such as -1 * 1 / 2.
TEST(PlatformMulDiv, RoundsHalfAwayFromZeroWithA64BitProduct) {
  const struct {
    int a, b, c, expected;
  } cases[] = {
      {10, 3, 2, 15},
      {1, 1, 2, 1},      // 0.5 rounds up
      {-1, 1, 2, -1},    // -0.5 rounds down
      {3, 1, 2, 2},      // 1.5
      {-3, 1, 2, -2},    // -1.5
      {7, 1, -2, -4},    // -3.5 through a negative divisor
      {-7, -1, -2, -4},  // signs cancel in the product only
      {1, 1, 3, 0},
      {2, 1, 3, 1},
      {8, 96, 72, 11},           // 10.67
      {-11, 72, 96, -8},         // -8.25
      {INT_MAX, 2, 2, INT_MAX},  // product exceeds 32 bits
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MAX, 2, 1, -1},   // result overflows
      {INT_MIN, 1, -1, -1},  // 2^31 overflows
      {INT_MIN, -1, 1, -1},
      {5, 5, 0, -1},  // division by zero
      {0, 0, 0, -1},
      {0, 12345, 7, 0},
  };
  for (const auto& c : cases) {
    // Names the failing row, since every row shares the same expectation line.
    SCOPED_TRACE(testing::Message() << c.a << " * " << c.b << " / " << c.c);
    EXPECT_EQ(platform::MulDiv(c.a, c.b, c.c), c.expected);
  }
}

TEST(PlatformFont, DefaultsMatchTheOriginalFramework) {
  const TFont f;
  EXPECT_EQ(f.Name(), "MS Sans Serif");
  EXPECT_EQ(f.Size(), 8);
  // 8 points at 96 pixels per 72 points is 10.67, rounded to 11 and negated.
  EXPECT_EQ(f.Height(), -11);
  EXPECT_EQ(f.Color(), clWindowText);
  EXPECT_TRUE(f.Style().Empty());
  EXPECT_EQ(f.Charset(), 1);
  EXPECT_EQ(f.Pitch(), fpDefault);
}

// Expected heights are -(size * 96 / 72), rounded half away from zero: 11 gives 14.67, so -15. The
// way back is -(height * 72 / 96): -15 gives 11.25, so 11.
TEST(PlatformFont, SizeAndHeightStayCoupled) {
  const struct {
    int size, height;
  } by_size[] = {{8, -11}, {9, -12},  {10, -13}, {11, -15}, {12, -16},
                 {7, -9},  {72, -96}, {0, 0},    {-12, 16}};
  for (const auto& c : by_size) {
    SCOPED_TRACE(testing::Message() << "size " << c.size);
    TFont f;
    f.SetSize(c.size);
    EXPECT_EQ(f.Height(), c.height);
    EXPECT_EQ(f.Size(), c.size);
  }
  const struct {
    int height, size;
  } by_height[] = {{-16, 12}, {16, -12}, {-1, 1}, {-13, 10}, {-15, 11}, {0, 0}};
  for (const auto& c : by_height) {
    SCOPED_TRACE(testing::Message() << "height " << c.height);
    TFont f;
    f.SetHeight(c.height);
    EXPECT_EQ(f.Size(), c.size);
    EXPECT_EQ(f.Height(), c.height);
  }
  // Every point size survives the trip through pixels.
  TFont f;
  // A point is 4/3 pixel, so rounding to whole pixels shifts the size by at most 3/8 point, and
  // rounding back recovers it. A coarser pixel scale would break this.
  for (int size = -200; size <= 200; ++size) {
    f.SetSize(size);
    // ASSERT stops at the first bad size instead of reporting up to 401 failures.
    ASSERT_EQ(f.Size(), size);
  }
}

TEST(PlatformFont, ExtremeSizesAreClamped) {
  TFont f;
  f.SetSize(INT_MAX);
  EXPECT_EQ(f.Size(), TFont::kMaxSize);
  EXPECT_EQ(f.Height(), -TFont::kMaxHeight);
  // INT_MIN has no positive counterpart in int, so the limit must apply before any negation. The
  // signs of size and height stay opposite at the limits too.
  f.SetSize(INT_MIN);
  EXPECT_EQ(f.Size(), -TFont::kMaxSize);
  EXPECT_EQ(f.Height(), TFont::kMaxHeight);
  f.SetHeight(INT_MIN);
  EXPECT_EQ(f.Height(), -TFont::kMaxHeight);
  EXPECT_EQ(f.Size(), TFont::kMaxSize);
}

// The steps share one font and run in order, each relying on the state left by those before:
// height -16 counts as no change only because size 12 was set earlier.
TEST(PlatformFont, OnChangeFiresOncePerRealChange) {
  TFont f;
  int changes = 0;
  f.OnChange = [&] { ++changes; };
  const struct {
    const char* what;
    void (*apply)(TFont&);
    int expected_changes;
  } steps[] = {
      {"new name", [](TFont& x) { x.SetName("Arial"); }, 1},
      {"same name", [](TFont& x) { x.SetName("Arial"); }, 0},
      {"empty name is ignored", [](TFont& x) { x.SetName(""); }, 0},
      {"size", [](TFont& x) { x.SetSize(12); }, 1},
      {"same size", [](TFont& x) { x.SetSize(12); }, 0},
      {"height equal to current size", [](TFont& x) { x.SetHeight(-16); }, 0},
      {"height", [](TFont& x) { x.SetHeight(-20); }, 1},
      {"colour", [](TFont& x) { x.SetColor(clRed); }, 1},
      {"style", [](TFont& x) { x.SetStyle(fsBold | fsItalic); }, 1},
      {"same style", [](TFont& x) { x.SetStyle(fsItalic | fsBold); }, 0},
      {"charset", [](TFont& x) { x.SetCharset(0); }, 1},
      {"pitch", [](TFont& x) { x.SetPitch(fpFixed); }, 1},
      {"out-of-range pitch", [](TFont& x) { x.SetPitch(static_cast<TFontPitch>(77)); }, 1},
      {"clamped size equal to current",
       [](TFont& x) {
         // Both values clamp to the same limit, so the first call notifies and the second finds
         // nothing changed: one change, not two.
         x.SetSize(INT_MAX);
         x.SetSize(INT_MAX - 1);
       },
       1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    // Reset for each step, so the expected numbers are per step and not running totals.
    changes = 0;
    s.apply(f);
    EXPECT_EQ(changes, s.expected_changes);
  }
  EXPECT_EQ(f.Name(), "Arial");
  // The out-of-range pitch 77 was stored as the default. It still counted as a change because the
  // pitch before it was fpFixed.
  EXPECT_EQ(f.Pitch(), fpDefault);
}

TEST(PlatformFont, AssignCopiesAttributesButNotTheHandler) {
  TFont source;
  source.SetName("Segoe UI");
  source.SetSize(14);
  source.SetColor(clNavy);
  source.SetStyle(fsUnderline);
  source.SetCharset(238);
  source.SetPitch(fpVariable);
  int source_changes = 0;
  source.OnChange = [&] { ++source_changes; };

  TFont target;
  int target_changes = 0;
  target.OnChange = [&] { ++target_changes; };
  // Shows that the fonts differ at first, so the equality after Assign proves a copy took place.
  EXPECT_FALSE(target == source);
  target.Assign(source);
  // Equality covers the attributes only: the two fonts hold different handlers here and still
  // compare equal.
  EXPECT_TRUE(target == source);
  EXPECT_EQ(target.Name(), "Segoe UI");
  EXPECT_EQ(target.Size(), 14);
  EXPECT_EQ(target.Color(), clNavy);
  EXPECT_EQ(target.Style(), TFontStyles(fsUnderline));
  EXPECT_EQ(target.Charset(), 238);
  EXPECT_EQ(target.Pitch(), fpVariable);
  EXPECT_EQ(target_changes, 1);  // one notification for the whole copy
  target.Assign(source);         // nothing differs now
  target.Assign(target);
  // The assignment operator must also stay silent when nothing differs, as Assign does.
  target = source;
  EXPECT_EQ(target_changes, 1);
  EXPECT_EQ(source_changes, 0);

  // The copy has no handler: changing it must not call the source's handler.
  TFont copy(source);
  EXPECT_TRUE(copy == source);
  EXPECT_FALSE(copy.OnChange);
  // Must leave the source at size 14, as checked below: a copy shares no state with its source.
  copy.SetSize(30);
  EXPECT_EQ(source_changes, 0);
  EXPECT_EQ(source.Size(), 14);
}

TEST(PlatformFontStyles, SetOperations) {
  TFontStyles s = fsBold | fsStrikeOut;
  EXPECT_TRUE(s.Contains(fsBold));
  EXPECT_TRUE(s.Contains(fsStrikeOut));
  EXPECT_FALSE(s.Contains(fsItalic));
  // Both calls change the set in place and can be chained: bold and strikeout become italic and
  // strikeout.
  s.Include(fsItalic).Exclude(fsBold);
  EXPECT_EQ(s, fsItalic | fsStrikeOut);
  EXPECT_EQ((s & TFontStyles(fsItalic)), TFontStyles(fsItalic));
  EXPECT_TRUE((s & TFontStyles(fsBold)).Empty());
  EXPECT_EQ(TFontStyles::FromBits(0xFF).Bits(), 0x0F);  // unknown bits are dropped
  EXPECT_TRUE(TFontStyles().Empty());
}

}  // namespace
