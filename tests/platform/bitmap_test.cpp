/*
 * Checks the size and pixel rules of TBitmap: resizing, bounds, refused sizes, copying and moving.
 * The resize, scanline, copy and move tests first number the pixels by position, so a later read
 * shows which original pixel landed where. The canvas comes in only for the move test, which draws
 * through it to see which pixels it reaches. Each test builds its own bitmaps, so the tests share
 * no state and may run in any order.
 */
#include "platform/ui/bitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <utility>

namespace {

// Pixels are 32-bit values with alpha in the top byte, so this is opaque white, the colour SetSize
// gives new area.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Gives every pixel a value derived from its position so moved pixels are recognisable.
void Number(TBitmap& b) {
  // The step of 100 per row keeps values distinct only up to 100 columns. Pixel (2, 1) gets
  // 0x07000000 + 102, which can be mistaken neither for white nor for the 0 read outside.
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, 0x01000000u * 7 + uint32_t(y * 100 + x));
}

// Must use the same formula as Number, or every test comparing the two fails.
uint32_t Numbered(int x, int y) {
  return 0x01000000u * 7 + uint32_t(y * 100 + x);
}

TEST(PlatformBitmap, FreshBitmapIsEmpty) {
  TBitmap b;
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Pixels(), nullptr);
  EXPECT_EQ(b.Scanline(0), nullptr);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
  EXPECT_EQ(b.PixelFormat, pf32bit);
}

TEST(PlatformBitmap, ResizeKeepsTopLeftAndFillsNewAreaWithOpaqueWhite) {
  const struct {
    int w0, h0, w1, h1;
  } cases[] = {
      {3, 2, 2, 3},                // narrower and taller
      {2, 2, 4, 2},                // wider
      {4, 3, 4, 5},                // same width, taller
      {4, 3, 4, 1},                // same width, shorter
      {3, 3, 1, 1}, {3, 3, 0, 3},  // width 0: empty
      {0, 3, 2, 3},                // from an empty bitmap
      {5, 4, 5, 4},                // same size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w0 << "x" << c.h0 << " -> " << c.w1 << "x" << c.h1);
    TBitmap b(c.w0, c.h0);
    Number(b);
    ASSERT_TRUE(b.SetSize(c.w1, c.h1));
    ASSERT_EQ(b.Width(), c.w1);
    ASSERT_EQ(b.Height(), c.h1);
    // One zero side is enough: 3x3 to 0x3 still reports height 3 but counts as empty.
    EXPECT_EQ(b.Empty(), c.w1 == 0 || c.h1 == 0);
    for (int y = 0; y < c.h1; ++y) {
      for (int x = 0; x < c.w1; ++x) {
        // For 3x2 to 2x3, pixel (1, 1) lies inside both sizes and keeps its number, while (1, 2)
        // is below the old height and must be white.
        const bool kept = x < c.w0 && y < c.h0;
        EXPECT_EQ(b.Pixel(x, y), kept ? Numbered(x, y) : kWhite) << x << "," << y;
      }
    }
  }
}

TEST(PlatformBitmap, ScanlinesAreContiguousTopDownRows) {
  TBitmap b(3, 2);
  Number(b);
  ASSERT_NE(b.Scanline(1), nullptr);
  // The 3 counts pixels, not bytes: row 1 starts right after the three pixels of row 0, with no
  // padding between them.
  EXPECT_EQ(b.Scanline(1), b.Pixels() + 3);
  EXPECT_EQ(b.Scanline(1)[2], Numbered(2, 1));
  EXPECT_EQ(b.Scanline(-1), nullptr);
  EXPECT_EQ(b.Scanline(2), nullptr);
}

TEST(PlatformBitmap, SetWidthAndSetHeightTreatNegativeAsZero) {
  TBitmap b;
  EXPECT_TRUE(b.SetWidth(4));
  EXPECT_TRUE(b.Empty());  // height still 0
  EXPECT_TRUE(b.SetHeight(2));
  EXPECT_EQ(b.Pixel(3, 1), kWhite);
  // A negative side is a valid request for zero, so this returns true and keeps height 7, unlike
  // the refused sizes below.
  EXPECT_TRUE(b.SetSize(-5, 7));
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 7);
  EXPECT_TRUE(b.Empty());
  EXPECT_EQ(b.Pixels(), nullptr);
}

TEST(PlatformBitmap, AbsurdSizesAreRefusedAndLeaveTheBitmapEmpty) {
  const struct {
    int w, h;
  } cases[] = {
      {INT_MAX, INT_MAX},
      {20001, 20000},  // just over the pixel limit
      {static_cast<int>(TBitmap::kMaxPixels + 1), 1},
      {1, static_cast<int>(TBitmap::kMaxPixels + 1)},
      {65536, 65536},  // 2^32 pixels: wraps to 0 in 32-bit arithmetic
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    for (const bool overwrite : {false, true}) {
      SCOPED_TRACE(overwrite ? "for overwriting" : "white");
      TBitmap b(5, 5);
      // Set to something other than the default pf32bit, so the check below shows that a refusal
      // leaves the format alone.
      b.PixelFormat = pf24bit;
      EXPECT_FALSE(overwrite ? b.SetSizeForOverwrite(c.w, c.h) : b.SetSize(c.w, c.h));
      EXPECT_EQ(b.Width(), 0);
      EXPECT_EQ(b.Height(), 0);
      EXPECT_EQ(b.Pixels(), nullptr);
      EXPECT_EQ(b.PixelFormat, pf24bit);
      // Still usable afterwards.
      EXPECT_TRUE(b.SetSize(2, 2));
      EXPECT_EQ(b.Pixel(1, 1), kWhite);
      EXPECT_TRUE(b.SetSizeForOverwrite(3, 4));
      EXPECT_EQ(b.Width(), 3);
      EXPECT_EQ(b.Height(), 4);
      EXPECT_NE(b.Pixels(), nullptr);
    }
  }
  // A constructor has no result to return, so a refused size shows only as an empty bitmap.
  TBitmap refused(INT_MAX, 2);
  EXPECT_TRUE(refused.Empty());
}

TEST(PlatformBitmap, PixelAccessOutsideIsIgnored) {
  TBitmap b(2, 2);
  b.Fill(0x11223344u);
  // Without a bounds check (2, 0) would land on index 2, which is pixel (0, 1). The last pair
  // would overflow int if an index were computed before checking.
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {INT_MIN, INT_MAX}}) {
    b.SetPixel(x, y, 0xDEADBEEFu);
    EXPECT_EQ(b.Pixel(x, y), 0u);
  }
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b.Pixels()[i], 0x11223344u);
}

TEST(PlatformBitmap, AssignIsADeepCopy) {
  TBitmap src(3, 2);
  Number(src);
  src.PixelFormat = pf24bit;
  // Starts larger than the source, so Assign has to replace the size as well as the pixels.
  TBitmap copy(7, 7);
  copy.Assign(src);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Height(), 2);
  EXPECT_EQ(copy.PixelFormat, pf24bit);
  EXPECT_NE(copy.Pixels(), src.Pixels());
  src.SetPixel(1, 1, 0u);
  EXPECT_EQ(copy.Pixel(1, 1), Numbered(1, 1));

  // Self-assignment must not release the pixels before they are copied.
  copy.Assign(copy);
  EXPECT_EQ(copy.Width(), 3);
  EXPECT_EQ(copy.Pixel(2, 1), Numbered(2, 1));

  TBitmap empty;
  copy.Assign(empty);
  EXPECT_TRUE(copy.Empty());
}

TEST(PlatformBitmap, MoveTransfersPixelsAndEachBitmapKeepsItsOwnCanvas) {
  TBitmap a(2, 1);
  Number(a);
  TBitmap b(std::move(a));
  EXPECT_EQ(b.Width(), 2);
  EXPECT_EQ(b.Pixel(1, 0), Numbered(1, 0));
  EXPECT_EQ(a.Width(), 0);  // NOLINT(bugprone-use-after-move): moved-from state is defined
  EXPECT_TRUE(a.Empty());

  // The canvas of the move target draws into the target's (new) pixels.
  TBitmap c(9, 9);
  c = std::move(b);
  c.Canvas().Brush.Color = clRed;
  c.Canvas().FillRect({0, 0, 1, 1});
  EXPECT_EQ(c.Pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(c.Width(), 2);
  // The clip rectangle follows the 2x1 size moved in, not the 9x9 the canvas's bitmap had before.
  EXPECT_EQ(c.Canvas().ClipRect(), (TRect{0, 0, 2, 1}));
  EXPECT_EQ(b.Canvas().ClipRect(), TRect{});  // NOLINT(bugprone-use-after-move)
  b.Canvas().FillRect({0, 0, 5, 5});          // drawing on an empty bitmap is harmless
}

}  // namespace
