/*
 * Checks image scaling at two levels: the resampling functions on raw pixel arrays, and
 * StretchDraw on bitmaps. Small cases have results worked out by hand; larger ones use repeatable
 * noise and compare against a property or a second route, such as the mean, the full output or the
 * other implementation. Outputs are mostly filled with a sentinel colour first, so a pixel that
 * was skipped, or written where it should not be, shows up. The StretchDraw tests take the output
 * of ResampleArea as their reference, so they rely on the tests before them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "platform/ui/bitmap.h"
#include "platform/ui/canvas.h"

namespace {

// Its alpha is 0x5A, so it cannot be mistaken for a pixel from Grey(), whose alpha is 255.
constexpr uint32_t kSentinel = 0x5A5A5A5Au;

// An opaque grey pixel.
uint32_t Grey(int v) {
  // The product repeats v in red, green and blue: 0x5A gives 0xFF5A5A5A. v must be 0 to 255, as a
  // larger value would carry into the next channel.
  return 0xFF000000u | uint32_t(v) * 0x010101u;
}

int ChannelOf(uint32_t p, int c) {
  // For 0x80402010, channel 2 is shifted by 24 - 16 = 8 bits and gives 0x20.
  return int((p >> (24 - 8 * c)) & 0xFF);
}  // 0 = A .. 3 = B

// Deterministic pseudo-random pixels with all four channels varying.
std::vector<uint32_t> Noise(int count, uint32_t seed) {
  std::vector<uint32_t> v(static_cast<size_t>(count));
  for (auto& p : v) {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, so higher bits are mixed into
    // them; otherwise blue would hardly vary.
    p = seed ^ (seed >> 13);
  }
  return v;
}

// Scales tightly packed images, where each stride equals the width. The sentinel fill exposes
// output pixels that were never written.
std::vector<uint32_t> Resample(const std::vector<uint32_t>& src, int sw, int sh, int dw, int dh) {
  std::vector<uint32_t> dst(size_t(dw) * dh, kSentinel);
  platform::ResampleArea(src.data(), sw, sh, sw, dst.data(), dw, dh, dw);
  return dst;
}

TEST(PlatformResample, ShrinkingAveragesWithFractionalCoverage) {
  // An output pixel averages the source span it covers, with partly covered pixels weighted by
  // their share. From 3 to 2 the span is 1.5 pixels: (0 + 90 / 2) / 1.5 = 30 and (90 / 2 + 180) /
  // 1.5 = 150. From 5 to 3 the middle span of 5/3 holds the whole 150, which gives 90.
  const struct {
    const char* what;
    int sw, sh;
    std::vector<int> src;  // grey levels, row-major
    int dw, dh;
    std::vector<int> expected;
  } cases[] = {
      {"black/white pairs", 4, 1, {0, 255, 0, 255}, 2, 1, {128, 128}},
      {"checkerboard", 2, 2, {0, 255, 255, 0}, 1, 1, {128}},
      {"3 to 2 across", 3, 1, {0, 90, 180}, 2, 1, {30, 150}},
      {"3 to 2 down", 1, 3, {0, 90, 180}, 1, 2, {30, 150}},
      {"5 to 1", 5, 1, {10, 20, 30, 40, 50}, 1, 1, {30}},
      {"2x2 blocks", 4, 2, {0, 60, 100, 100, 120, 20, 100, 100}, 2, 1, {50, 100}},
      {"5 to 3: 3/5 of the middle pixel", 5, 1, {0, 0, 150, 0, 0}, 3, 1, {0, 90, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> src;
    for (int v : c.src) src.push_back(Grey(v));
    const auto dst = Resample(src, c.sw, c.sh, c.dw, c.dh);
    for (size_t i = 0; i < dst.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "pixel " << i);
      EXPECT_EQ(ChannelOf(dst[i], 0), 255);
      // One level of slack, since an average such as 127.5 may round either way.
      for (int ch = 1; ch < 4; ++ch) EXPECT_NEAR(ChannelOf(dst[i], ch), c.expected[i], 1);
    }
  }
}

TEST(PlatformResample, AllFourChannelsAreAveragedAlike) {
  const std::vector<uint32_t> src = {0x00000000u, 0xFFFFFFFFu, 0x80402010u, 0x80402010u};
  // The channels are averaged independently. Weighting colour by alpha would bring red to about
  // 159 instead of 96.
  const auto dst = Resample(src, 2, 2, 1, 1);
  // (0 + 255 + 128 + 128) / 4, (0 + 255 + 64 + 64) / 4, (0 + 255 + 32 + 32) / 4, ...
  EXPECT_NEAR(ChannelOf(dst[0], 0), 128, 1);
  EXPECT_NEAR(ChannelOf(dst[0], 1), 96, 1);
  EXPECT_NEAR(ChannelOf(dst[0], 2), 80, 1);
  EXPECT_NEAR(ChannelOf(dst[0], 3), 72, 1);
}

TEST(PlatformResample, AUniformImageStaysExactlyUniformAtAnyScale) {
  const struct {
    int sw, sh, dw, dh;
  } cases[] = {{7, 5, 3, 2}, {3, 2, 7, 5},   {10, 1, 3, 1}, {1, 1, 4, 4}, {5, 5, 5, 2},
               {2, 9, 9, 2}, {13, 11, 4, 7}, {6, 6, 6, 6},  {1, 7, 1, 1}, {97, 3, 5, 200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    const std::vector<uint32_t> src(size_t(c.sw) * c.sh, 0x7F10E0FFu);
    // Exact equality, with no tolerance: if the weights of an output pixel summed to slightly less
    // than one, 0x7F could drop to 0x7E. The sizes include shrinking one axis while enlarging the
    // other, as in 97 x 3 to 5 x 200.
    for (uint32_t p : Resample(src, c.sw, c.sh, c.dw, c.dh)) ASSERT_EQ(p, 0x7F10E0FFu);
  }
}

TEST(PlatformResample, ShrinkingKeepsTheMeanIntensity) {
  const struct {
    int sw, sh, dw, dh;
  } cases[] = {{7, 5, 3, 2},   {10, 10, 7, 7},  {9, 4, 2, 3},
               {100, 1, 7, 1}, {31, 17, 5, 16}, {3, 3, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
    // The seed comes from the sizes, so a failing case sees the same pixels on every run.
    const auto src = Noise(c.sw * c.sh, uint32_t(c.sw * 31 + c.dh));
    const auto dst = Resample(src, c.sw, c.sh, c.dw, c.dh);
    for (int ch = 0; ch < 4; ++ch) {
      double src_sum = 0, dst_sum = 0;
      for (uint32_t p : src) src_sum += ChannelOf(p, ch);
      for (uint32_t p : dst) dst_sum += ChannelOf(p, ch);
      // Area averaging preserves the mean exactly; only the final rounding (<= 0.5) remains.
      EXPECT_NEAR(dst_sum / double(dst.size()), src_sum / double(src.size()), 0.5)
          << "channel " << ch;
    }
  }
}

TEST(PlatformResample, EnlargingInterpolatesBetweenPixelCentres) {
  const std::vector<uint32_t> row = {Grey(0), Grey(255)};
  // Output pixel i maps to source position (i + 0.5) * 2 / 4 - 0.5. Pixel 1 lands at 0.25 and
  // gives 0.25 * 255 = 63.75; positions beyond the outer centres take the edge pixel's value.
  const auto wide = Resample(row, 2, 1, 4, 1);
  // The same two pixels as a column, so both axes must follow the same rule.
  const auto tall = Resample(row, 1, 2, 1, 4);
  const int expected[] = {0, 64, 191, 255};  // centres at -0.25 (clamped), 0.25, 0.75, 1.25
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(ChannelOf(wide[size_t(i)], 1), expected[i], 1) << i;
    EXPECT_NEAR(ChannelOf(tall[size_t(i)], 1), expected[i], 1) << i;
  }
}

TEST(PlatformResample, StridesAreRespected) {
  // 2x2 image in rows of 3 pixels; the padding column must not leak into the result.
  const std::vector<uint32_t> padded = {Grey(0),   Grey(100), 0xFFFFFFFFu,
                                        Grey(200), Grey(40),  0xFFFFFFFFu};
  // Strides count pixels, not bytes. Output row 1 therefore starts at index 3, and the other four
  // entries are padding that must keep the sentinel.
  std::vector<uint32_t> dst(2 * 3, kSentinel);  // 1x2 output in rows of 3
  platform::ResampleArea(padded.data(), 2, 2, 3, dst.data(), 1, 2, 3);
  // (0 + 100) / 2 = 50. Had the white padding been averaged in, this would be about 118.
  EXPECT_NEAR(ChannelOf(dst[0], 1), 50, 1);
  EXPECT_NEAR(ChannelOf(dst[3], 1), 120, 1);
  for (size_t i : {1, 2, 4, 5}) EXPECT_EQ(dst[i], kSentinel) << i;
}

TEST(PlatformResample, InvalidArgumentsWriteNothing) {
  const std::vector<uint32_t> src(4, Grey(9));
  std::vector<uint32_t> dst(16, kSentinel);
  const struct {
    const char* what;
    const uint32_t* s;
    int sw, sh, ss;
    uint32_t* d;
    int dw, dh, ds;
  } cases[] = {
      {"null source", nullptr, 2, 2, 2, dst.data(), 2, 2, 2},
      {"null target", src.data(), 2, 2, 2, nullptr, 2, 2, 2},
      {"zero source width", src.data(), 0, 2, 2, dst.data(), 2, 2, 2},
      {"negative source height", src.data(), 2, -1, 2, dst.data(), 2, 2, 2},
      {"source stride too small", src.data(), 2, 2, 1, dst.data(), 2, 2, 2},
      {"zero target width", src.data(), 2, 2, 2, dst.data(), 0, 2, 2},
      {"negative target height", src.data(), 2, 2, 2, dst.data(), 2, -3, 2},
      {"target stride too small", src.data(), 2, 2, 2, dst.data(), 3, 2, 2},
  };
  // The target is not refilled between cases, since each one has to leave it untouched.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::ResampleArea(c.s, c.sw, c.sh, c.ss, c.d, c.dw, c.dh, c.ds);
    for (uint32_t p : dst) ASSERT_EQ(p, kSentinel);
  }
  // A window that does not lie inside the output.
  platform::ResampleAreaWindow(src.data(), 2, 2, 2, 4, 4, 3, 0, 2, 1, dst.data(), 4);
  // The three windows fail in different ways within the 4 x 4 output: columns 3 and 4 run past the
  // right edge, column -1 lies before the left one, and the last window has no width.
  platform::ResampleAreaWindow(src.data(), 2, 2, 2, 4, 4, -1, 0, 2, 1, dst.data(), 4);
  platform::ResampleAreaWindow(src.data(), 2, 2, 2, 4, 4, 0, 0, 0, 1, dst.data(), 4);
  for (uint32_t p : dst) ASSERT_EQ(p, kSentinel);
}

TEST(PlatformResample, AWindowMatchesTheSameRegionOfTheFullOutput) {
  const int sw = 7, sh = 5;
  const auto src = Noise(sw * sh, 42);
  const struct { int dw, dh; } sizes[] = {{3, 2}, {11, 8}, {7, 5}, {5, 9}, {2, 13}};
  for (const auto& s : sizes) {
    const auto full = Resample(src, sw, sh, s.dw, s.dh);
    // Every output size is at least 2 x 2, so the last window, which drops the first row and
    // column, is never empty.
    const struct {
      int x, y, w, h;
    } windows[] = {{0, 0, s.dw, s.dh},
                   {s.dw / 2, s.dh / 2, 1, 1},
                   {0, s.dh - 1, s.dw, 1},
                   {s.dw - 1, 0, 1, s.dh},
                   {1, 1, s.dw - 1, s.dh - 1}};
    for (const auto& w : windows) {
      SCOPED_TRACE(testing::Message() << s.dw << "x" << s.dh << " window " << w.x << "," << w.y
                                      << " " << w.w << "x" << w.h);
      std::vector<uint32_t> part(size_t(w.w) * w.h, kSentinel);
      // The part is packed at the window's own width, while full is indexed with the window's
      // offset. Equality holds only if the weights follow the position in the whole output rather
      // than starting again at the window's corner.
      platform::ResampleAreaWindow(src.data(), sw, sh, sw, s.dw, s.dh, w.x, w.y, w.w, w.h,
                                   part.data(), w.w);
      for (int y = 0; y < w.h; ++y)
        for (int x = 0; x < w.w; ++x)
          ASSERT_EQ(part[size_t(y) * w.w + x], full[size_t(w.y + y) * s.dw + w.x + x])
              << x << "," << y;
    }
  }
}

// Four channels at once or channel by channel, the same bytes: shrinks with runs of fully
// covered pixels on both axes, uneven steps, enlargements, one axis of each, windows.
TEST(PlatformResample, BothWaysOfResamplingGiveTheSameBytes) {
  const struct {
    int sw, sh, dw, dh;
    int wx, wy, ww, wh;  // the window; ww == 0 for the whole output
  } cases[] = {
      {480, 270, 300, 200, 0, 0, 0, 0},
      {500, 375, 300, 225, 0, 0, 0, 0},
      {1920, 1080, 300, 169, 0, 0, 0, 0},
      {97, 61, 13, 7, 0, 0, 0, 0},
      {64, 48, 1, 1, 0, 0, 0, 0},
      {31, 17, 45, 40, 0, 0, 0, 0},
      {300, 20, 120, 50, 0, 0, 0, 0},
      {20, 300, 50, 120, 0, 0, 0, 0},
      {640, 480, 2000, 1500, 700, 900, 33, 21},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh);
    const auto src = Noise(c.sw * c.sh, static_cast<uint32_t>(c.sw * 31 + c.dh));
    // A ww of 0 selects the whole output for both sides; wx and wy are 0 in those rows.
    const int ww = c.ww ? c.ww : c.dw, wh = c.ww ? c.wh : c.dh;
    std::vector<uint32_t> ways[2];
    for (int wide = 0; wide < 2; ++wide) {
      platform::UseWideResample(wide == 1);
      ways[wide].assign(size_t(ww) * wh, kSentinel);
      platform::ResampleAreaWindow(src.data(), c.sw, c.sh, c.sw, c.dw, c.dh, c.wx, c.wy, ww, wh,
                                   ways[wide].data(), ww);
    }
    // The switch outlasts the calls above. It is set back before the ASSERTs, which leave the test
    // at once on failure and would otherwise pass the setting on to later tests.
    platform::UseWideResample(true);
    // Two outputs that were both left unwritten would compare equal, so the first pixel is checked
    // for having been drawn.
    ASSERT_NE(ways[0][0], kSentinel);
    for (size_t i = 0; i < ways[0].size(); ++i) ASSERT_EQ(ways[1][i], ways[0][i]) << i;
  }
}

TEST(PlatformStretchDraw, DrawsTheScaledImageOnlyInsideTheDestinationAndTheBitmap) {
  TBitmap src(3, 2);
  const auto noise = Noise(6, 7);
  for (int i = 0; i < 6; ++i) src.SetPixel(i % 3, i / 3, noise[size_t(i)]);
  // The destinations lie inside, hang over one or more edges, or cover the whole 6 x 5 target; the
  // last one meets it only at pixel (5, 4).
  const TRect dests[] = {{1, 1, 5, 4}, {-2, -1, 4, 3}, {3, 2, 9, 8}, {-10, -10, 20, 20},
                         {2, 0, 3, 5}, {0, 0, 6, 5},   {5, 4, 7, 6}};
  for (const TRect& d : dests) {
    SCOPED_TRACE(testing::Message() << d.Left << "," << d.Top << "," << d.Right << "," << d.Bottom);
    // The reference is the whole destination, including what falls outside the target. For {-2,
    // -1, 4, 3} it is 6 wide, so target pixel (0, 0) is compared with entry 1 * 6 + 2 = 8.
    const auto reference = Resample(std::vector<uint32_t>(src.Pixels(), src.Pixels() + 6), 3, 2,
                                    d.Width(), d.Height());
    TBitmap target(6, 5);
    target.Fill(kSentinel);
    target.Canvas().StretchDraw(d, src);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 6; ++x) {
        // The test for being inside comes first, as the index can be negative for pixels left of
        // or above the destination.
        const uint32_t expected = d.Contains({x, y})
                                      ? reference[size_t(y - d.Top) * d.Width() + (x - d.Left)]
                                      : kSentinel;
        ASSERT_EQ(target.Pixel(x, y), expected) << x << "," << y;
      }
    }
  }
}

TEST(PlatformStretchDraw, AHugeDestinationCostsOnlyTheVisiblePart) {
  TBitmap src(2, 1);
  src.SetPixel(0, 0, Grey(0));
  src.SetPixel(1, 0, Grey(255));
  TBitmap target(4, 2);
  target.Fill(kSentinel);
  // Centred on the bitmap: the visible pixels sit where the two source pixels meet.
  target.Canvas().StretchDraw({-1000000000, -1000000000, 1000000000, 1000000000}, src);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_NEAR(ChannelOf(target.Pixel(x, y), 1), 128, 1);
  // This width, 2^32 - 1, does not fit in an int, unlike the 2000000000 of the call before, so the
  // size has to be worked out in a wider type.
  target.Canvas().StretchDraw({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, src);
  EXPECT_NEAR(ChannelOf(target.Pixel(0, 0), 1), 128, 1);
}

TEST(PlatformStretchDraw, NothingToDrawLeavesTheTargetAlone) {
  TBitmap src(2, 2);
  src.Fill(Grey(1));
  // The "outside" case starts at column 3, directly after the target's last column, so being one
  // off at the edge would show.
  const struct {
    const char* what;
    TRect dest;
    bool empty_source;
  } cases[] = {
      {"empty source", {0, 0, 3, 3}, true}, {"zero width", {1, 0, 1, 3}, false},
      {"zero height", {0, 2, 3, 2}, false}, {"inverted", {3, 3, 0, 0}, false},
      {"outside", {3, 0, 6, 3}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap target(3, 3);
    target.Fill(kSentinel);
    TBitmap empty;
    target.Canvas().StretchDraw(c.dest, c.empty_source ? empty : src);
    for (int i = 0; i < 9; ++i) ASSERT_EQ(target.Pixels()[i], kSentinel);
  }
}

TEST(PlatformStretchDraw, SameSizeIsAnExactCopy) {
  TBitmap src(5, 3);
  const auto noise = Noise(15, 3);
  std::copy(noise.begin(), noise.end(), src.Pixels());
  TBitmap target(5, 3);
  target.Canvas().StretchDraw({0, 0, 5, 3}, src);
  // The noise varies in alpha too, so exact equality means the pixels replace the target's and are
  // not blended with them.
  for (int i = 0; i < 15; ++i) ASSERT_EQ(target.Pixels()[i], noise[size_t(i)]);
}

}  // namespace
