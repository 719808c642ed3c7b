/*
 * Checks the drawing operations of TCanvas by painting on tiny bitmaps and comparing the result
 * with text pictures. In the table tests each case paints on a fresh black bitmap, which Mask then
 * turns into one character per pixel. The tables mix ordinary shapes with ones partly or wholly
 * outside the bitmap, some with coordinates at the limits of int. Further tests cover colour
 * conversion, drawing a bitmap onto itself and the canvas lock, which is probed from a second
 * thread.
 */
#include "platform/ui/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

#include "platform/ui/bitmap.h"

namespace {

// Pixels as the bitmap stores them, with full alpha; clRed and clBlue must come out as exactly
// these values.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Renders a bitmap as rows of legend characters ('?' for anything else), rows joined by '|'.
std::string Mask(const TBitmap& b, const std::map<uint32_t, char>& legend) {
  std::string out;
  for (int y = 0; y < b.Height(); ++y) {
    // The separator goes before each row but the first, so a 2x2 bitmap gives "..|.." with none at
    // the end.
    if (y > 0) out += '|';
    for (int x = 0; x < b.Width(); ++x) {
      const auto it = legend.find(b.Pixel(x, y));
      out += it == legend.end() ? '?' : it->second;
    }
  }
  return out;
}

// New bitmaps are white, so the fill gives untouched pixels a known colour that the legends show
// as '.'.
TBitmap BlackBitmap(int w, int h) {
  TBitmap b(w, h);
  b.Fill(kBlack);
  return b;
}

TEST(PlatformCanvas, FillRectIsClippedToTheBitmap) {
  // Right and bottom are exclusive: {1, 1, 3, 2} covers x 1 and 2 on row 1 only. In the INT_MIN to
  // INT_MAX case the width does not fit in an int, so subtracting the edges before clipping would
  // overflow.
  const struct {
    TRect r;
    const char* expected;
  } cases[] = {
      {{1, 1, 3, 2}, "....|.XX.|...."},
      {{-2, -2, 2, 1}, "XX..|....|...."},
      {{3, 2, 9, 9}, "....|....|...X"},
      {{0, 0, 4, 3}, "XXXX|XXXX|XXXX"},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, "XXXX|XXXX|XXXX"},
      {{4, 0, 9, 3}, "....|....|...."},  // starts at the right edge
      {{0, 3, 4, 9}, "....|....|...."},  // starts at the bottom edge
      {{3, 2, 1, 1}, "....|....|...."},  // inverted
      {{1, 1, 1, 3}, "....|....|...."},  // zero width
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.r.Left << "," << c.r.Top << "," << c.r.Right << "," << c.r.Bottom);
    TBitmap b = BlackBitmap(4, 3);
    b.Canvas().Brush.Color = clRed;
    b.Canvas().FillRect(c.r);
    EXPECT_EQ(Mask(b, {{kBlack, '.'}, {kRed, 'X'}}), c.expected);
  }
}

TEST(PlatformCanvas, FillRectResolvesSystemColoursAndSkipsClNone) {
  TBitmap b = BlackBitmap(2, 1);
  b.Canvas().Brush.Color = clBtnFace;
  b.Canvas().FillRect({0, 0, 1, 1});
  b.Canvas().Brush.Color = clNone;
  // Covers both pixels, so any painting with clNone would show on the first as well as on the
  // second.
  b.Canvas().FillRect({0, 0, 2, 1});
  EXPECT_EQ(b.Pixel(0, 0), 0xFFF0F0F0u);
  EXPECT_EQ(b.Pixel(1, 0), kBlack);
}

TEST(PlatformCanvas, LinesExcludeTheEndPointAndAreClipped) {
  // The end point is left out in either direction: (0, 1) to (4, 1) paints x 0 to 3, and (4, 2) to
  // (0, 2) paints x 4 down to 1. On the shallow line y is 1/3 at x = 1 and 2/3 at x = 2, which
  // round to rows 0 and 1. Clipping must not shift the slope: (-3, 5) to (5, -3) still passes
  // through (0, 2), (1, 1) and (2, 0).
  const struct {
    TPoint from, to;
    const char* expected;
  } cases[] = {
      {{0, 1}, {4, 1}, ".....|XXXX.|.....|....."},
      {{4, 2}, {0, 2}, ".....|.....|.XXXX|....."},
      {{2, 0}, {2, 3}, "..X..|..X..|..X..|....."},
      {{0, 0}, {3, 3}, "X....|.X...|..X..|....."},
      {{0, 0}, {3, 1}, "XX...|..X..|.....|....."},  // shallow
      {{0, 0}, {1, 3}, "X....|X....|.X...|....."},  // steep
      {{4, 3}, {1, 0}, ".....|..X..|...X.|....X"},  // up and left
      {{-100, 1}, {100, 1}, ".....|XXXXX|.....|....."},
      {{INT_MIN, 2}, {INT_MAX, 2}, ".....|.....|XXXXX|....."},
      {{3, INT_MAX}, {3, INT_MIN}, "...X.|...X.|...X.|...X."},
      {{-1000, -1000}, {1000, 1000}, "X....|.X...|..X..|...X."},
      {{INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, "X....|.X...|..X..|...X."},
      {{-5, -1}, {10, -1}, ".....|.....|.....|....."},  // above the bitmap
      {{5, 0}, {5, 4}, ".....|.....|.....|....."},      // right of the bitmap
      {{2, 2}, {2, 2}, ".....|.....|.....|....."},      // zero length
      {{-3, 5}, {5, -3}, "..X..|.X...|X....|....."},    // crosses a corner
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.from.X << "," << c.from.Y << ") -> (" << c.to.X
                                    << "," << c.to.Y << ")");
    TBitmap b = BlackBitmap(5, 4);
    TCanvas& canvas = b.Canvas();
    canvas.Pen.Color = clRed;
    canvas.MoveTo(c.from.X, c.from.Y);
    canvas.LineTo(c.to.X, c.to.Y);
    EXPECT_EQ(Mask(b, {{kBlack, '.'}, {kRed, 'X'}}), c.expected);
    // The pen stops at the requested point even when that lies outside the bitmap or nothing was
    // painted.
    EXPECT_EQ(canvas.PenPos(), c.to);
  }
}

TEST(PlatformCanvas, ConnectedLineToCallsDrawAPolyline) {
  TBitmap b = BlackBitmap(4, 3);
  TCanvas& canvas = b.Canvas();
  canvas.Pen.Color = clRed;
  canvas.MoveTo(0, 0);
  // Each line starts where the last one ended and so paints the corner its predecessor left out.
  // The closing line omits (0, 0), which this first one has already painted.
  canvas.LineTo(3, 0);
  canvas.LineTo(3, 2);
  canvas.LineTo(0, 2);
  canvas.LineTo(0, 0);
  EXPECT_EQ(Mask(b, {{kBlack, '.'}, {kRed, 'X'}}), "XXXX|X..X|XXXX");
  // No pen: nothing is drawn but the pen still moves.
  canvas.Pen.Color = clNone;
  canvas.LineTo(3, 2);
  EXPECT_EQ(Mask(b, {{kBlack, '.'}, {kRed, 'X'}}), "XXXX|X..X|XXXX");
  EXPECT_EQ(canvas.PenPos(), (TPoint{3, 2}));
}

TEST(PlatformCanvas, RectangleDrawsAFrameInsideAndFillsTheRest) {
  // The frame lies inside the exclusive right and bottom edges: {1, 1, 5, 4} has its frame on
  // columns 1 and 4 and rows 1 and 3. It belongs to the rectangle, not to the visible part, so the
  // clipped case shows no frame along the bitmap's left and top edges. With the huge pen the
  // interior runs from INT_MIN + INT_MAX = -1 to 0, a single pixel outside the bitmap, so only pen
  // colour is visible.
  const struct {
    const char* what;
    TRect r;
    int pen_width;
    TColor brush;
    const char* expected;
  } cases[] = {
      {"plain", {1, 1, 5, 4}, 1, clBlue, "......|.PPPP.|.PBBP.|.PPPP.|......"},
      {"thick pen", {0, 0, 6, 5}, 2, clBlue, "PPPPPP|PPPPPP|PPBBPP|PPPPPP|PPPPPP"},
      {"zero pen width counts as one",
       {0, 0, 3, 3},
       0,
       clBlue,
       "PPP...|PBP...|PPP...|......|......"},
      {"hollow", {1, 1, 5, 4}, 1, clNone, "......|.PPPP.|.P..P.|.PPPP.|......"},
      {"clipped", {-1, -1, 3, 3}, 1, clBlue, "BBP...|BBP...|PPP...|......|......"},
      {"one pixel", {2, 2, 3, 3}, 1, clBlue, "......|......|..P...|......|......"},
      {"empty", {2, 2, 2, 4}, 1, clBlue, "......|......|......|......|......"},
      {"huge pen on huge rectangle",
       {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
       INT_MAX,
       clBlue,
       "PPPPPP|PPPPPP|PPPPPP|PPPPPP|PPPPPP"},
      {"huge rectangle",
       {-1000000000, -1000000000, 1000000000, 3},
       1,
       clBlue,
       "BBBBBB|BBBBBB|PPPPPP|......|......"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap b = BlackBitmap(6, 5);
    TCanvas& canvas = b.Canvas();
    canvas.Pen.Color = clRed;
    canvas.Pen.Width = c.pen_width;
    canvas.Brush.Color = c.brush;
    canvas.Rectangle(c.r);
    EXPECT_EQ(Mask(b, {{kBlack, '.'}, {kRed, 'P'}, {kBlue, 'B'}}), c.expected);
  }
}

TEST(PlatformCanvas, PixelsRoundTripAsColours) {
  TBitmap b = BlackBitmap(3, 1);
  TCanvas& canvas = b.Canvas();
  canvas.SetPixel(0, 0, platform::RGBColor(0x12, 0x34, 0x56));
  canvas.SetPixel(1, 0, clHighlight);
  canvas.SetPixel(2, 0, clNone);  // ignored
  canvas.SetPixel(3, 0, clRed);   // outside: ignored
  EXPECT_EQ(b.Pixel(0, 0), 0xFF123456u);
  EXPECT_EQ(canvas.Pixel(0, 0), platform::RGBColor(0x12, 0x34, 0x56));
  // A system colour is resolved when written, so it reads back as plain RGB and not as
  // clHighlight.
  EXPECT_EQ(canvas.Pixel(1, 0), platform::RGBColor(0, 120, 215));
  EXPECT_EQ(canvas.Pixel(2, 0), clBlack);
  b.SetPixel(2, 0, 0x00ABCDEFu);  // alpha is not part of a colour
  EXPECT_EQ(canvas.Pixel(2, 0), platform::RGBColor(0xAB, 0xCD, 0xEF));
  // Outside the bitmap the canvas answers clNone, where TBitmap::Pixel gives 0.
  EXPECT_EQ(canvas.Pixel(-1, 0), clNone);
  EXPECT_EQ(canvas.Pixel(0, 1), clNone);
}

TEST(PlatformCanvas, DrawCopiesOneToOneWithClipping) {
  // 'a' 'b' / 'c' 'd' with distinct alpha values: Draw copies pixels exactly, without blending.
  TBitmap src(2, 2);
  // With such low alpha values any blending would change the pixels, and Mask would show '?'.
  src.SetPixel(0, 0, 0x10AAAAAAu);
  src.SetPixel(1, 0, 0x20BBBBBBu);
  src.SetPixel(0, 1, 0x30CCCCCCu);
  src.SetPixel(1, 1, 0x40DDDDDDu);
  const std::map<uint32_t, char> legend = {{kBlack, '.'},
                                           {0x10AAAAAAu, 'a'},
                                           {0x20BBBBBBu, 'b'},
                                           {0x30CCCCCCu, 'c'},
                                           {0x40DDDDDDu, 'd'}};
  // The position is that of the source's top left corner, so at (-1, -1) only 'd' remains visible,
  // at (0, 0). At INT_MAX - 1 adding the source width of 2 would overflow int.
  const struct {
    int x, y;
    const char* expected;
  } cases[] = {
      {1, 1, "....|.ab.|.cd."},
      {-1, -1, "d...|....|...."},
      {3, 2, "....|....|...a"},
      {-1, 1, "....|b...|d..."},
      {4, 0, "....|....|...."},
      {INT_MAX, INT_MAX, "....|....|...."},
      {INT_MIN, INT_MIN, "....|....|...."},
      {INT_MAX - 1, 0, "....|....|...."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    TBitmap b = BlackBitmap(4, 3);
    b.Canvas().Draw(c.x, c.y, src);
    EXPECT_EQ(Mask(b, legend), c.expected);
  }
  TBitmap b = BlackBitmap(4, 3);
  b.Canvas().Draw(0, 0, TBitmap());  // empty source
  EXPECT_EQ(Mask(b, legend), "....|....|....");
}

TEST(PlatformCanvas, DrawingABitmapOntoItselfReadsTheOriginalPixels) {
  TBitmap b(3, 1);
  b.SetPixel(0, 0, 1);
  b.SetPixel(1, 0, 2);
  b.SetPixel(2, 0, 3);
  // Copying in place from left to right would read the 1 just written and give 1, 1, 1 instead of
  // 1, 1, 2.
  b.Canvas().Draw(1, 0, b);
  EXPECT_EQ(b.Pixel(0, 0), 1u);
  EXPECT_EQ(b.Pixel(1, 0), 1u);
  EXPECT_EQ(b.Pixel(2, 0), 2u);

  TBitmap column(1, 3);
  column.SetPixel(0, 0, 1);
  column.SetPixel(0, 1, 2);
  column.SetPixel(0, 2, 3);
  // The same overlap between rows: copying from the top down in place would carry the first value
  // to the bottom.
  column.Canvas().Draw(0, 1, column);
  EXPECT_EQ(column.Pixel(0, 0), 1u);
  EXPECT_EQ(column.Pixel(0, 1), 1u);
  EXPECT_EQ(column.Pixel(0, 2), 2u);

  TBitmap c(4, 1);
  for (int x = 0; x < 4; ++x) c.SetPixel(x, 0, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
  // Each output pixel averages two source pixels, (0 + 255) / 2, or about 128. If pixel 2 were
  // overwritten before pixel 3 was computed, pixel 3 would average 128 and 255 and come to about
  // 191.
  c.Canvas().StretchDraw({2, 0, 4, 1}, c);  // shrink into its own right half
  EXPECT_EQ(c.Pixel(0, 0), 0xFF000000u);
  EXPECT_EQ(c.Pixel(1, 0), 0xFFFFFFFFu);
  EXPECT_NEAR(static_cast<int>(c.Pixel(2, 0) & 0xFF), 128, 1);
  EXPECT_NEAR(static_cast<int>(c.Pixel(3, 0) & 0xFF), 128, 1);

  // Shrinking into its own lower half writes rows that later output rows still read.
  TBitmap d(1, 4);
  for (int y = 0; y < 4; ++y) d.SetPixel(0, y, y % 2 ? 0xFFFFFFFFu : 0xFF000000u);
  d.Canvas().StretchDraw({0, 2, 1, 4}, d);
  EXPECT_NEAR(static_cast<int>(d.Pixel(0, 2) & 0xFF), 128, 1);
  EXPECT_NEAR(static_cast<int>(d.Pixel(0, 3) & 0xFF), 128, 1);
}

TEST(PlatformCanvas, LockIsRecursiveAndExcludesOtherThreads) {
  TBitmap b(1, 1);
  TCanvas& canvas = b.Canvas();
  // Has to ask from a new thread, since the owning thread would be let in again. The new thread
  // releases what it took, because a lock must be released by the thread that holds it, and the
  // join makes reading the result safe.
  const auto try_from_other_thread = [&canvas] {
    bool got = false;
    std::thread t([&] {
      got = canvas.TryLock();
      if (got) canvas.Unlock();
    });
    t.join();
    return got;
  };
  // The holds add up: Lock makes one and TryLock two, so the first Unlock leaves the canvas held
  // and only the second frees it.
  canvas.Lock();
  EXPECT_TRUE(canvas.TryLock());  // same thread again
  canvas.Unlock();
  EXPECT_FALSE(try_from_other_thread());  // still held once
  canvas.Unlock();
  EXPECT_TRUE(try_from_other_thread());
  {
    // Holds the lock until the end of this block, after which the other thread can take it.
    TCanvasLock hold(canvas);
    EXPECT_FALSE(try_from_other_thread());
  }
  EXPECT_TRUE(try_from_other_thread());
}

}  // namespace
