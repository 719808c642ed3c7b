// The reduced-scale decode: which DCT scale a request gets, and what other formats do with it.

#include <SDL.h>
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <string>
#include <vector>

#include "platform/imaging/picture_decoder.h"
#include "support/app_fixture.h"
#include "support/exif_jpeg.h"
#include "support/test_pictures.h"

namespace {

using platform::TDecodeStatus;

TEST(ScaledDecode, SmallestScaleThatStillCoversTheRequest) {
  TempFolder dir;
  const std::string path = testpics::WriteJpeg(dir.Path() + "p.jpg", 64, 48);
  const struct {
    int want_w, want_h;
    int w, h;
  } cases[] = {
      {64, 48, 64, 48},  // the full size covers itself, nothing smaller does
      {33, 1, 40, 30},   // 1/2 gives 32 across: one short, so 5/8
      {1, 25, 40, 30},   // 1/2 gives 24 down: one short, so 5/8
      {32, 24, 32, 24},  // exactly 1/2
      {17, 13, 24, 18},  // 3/8
      {8, 6, 8, 6},      // the smallest scale, 1/8
      {0, 0, 8, 6},      // no request on either side: 1/8
      {-5, 10, 16, 12},  // a side asked below 1 takes any size; 10 down needs 1/4
      {65, 1, 64, 48},   // nothing covers a request beyond the picture: full size
      {1000, 1000, 64, 48},
  };
  for (const auto& c : cases) {
    TBitmap b;
    ASSERT_EQ(platform::DecodePictureFileCovering(path, c.want_w, c.want_h, b),
              TDecodeStatus::kDecoded);
    EXPECT_EQ(b.Width(), c.w) << c.want_w << " x " << c.want_h;
    EXPECT_EQ(b.Height(), c.h) << c.want_w << " x " << c.want_h;
    // Scaling keeps the picture's colour (0x3080C0 with a light pattern).
    const uint32_t centre = b.Pixel(b.Width() / 2, b.Height() / 2);
    EXPECT_NEAR(static_cast<int>((centre >> 16) & 0xFF), 0x30, 12);
    EXPECT_NEAR(static_cast<int>(centre & 0xFF), 0xC0, 12);
  }
}

TEST(ScaledDecode, CellSizedRequestsPickTheSmallestCoveringScaleAndReportTheOwnSize) {
  TempFolder dir;
  const struct {
    const char* what;
    int pw, ph;  // the picture
    bool progressive;
    bool exif;           // stored on its side, EXIF orientation 6
    int cell_w, cell_h;  // the request: a picture cell
    int w, h;            // the decode
  } cases[] = {
      {"smaller than the cell", 120, 90, false, false, 200, 200, 120, 90},
      {"as large as the cell", 200, 200, false, false, 200, 200, 200, 200},
      {"odd size, 3/8", 333, 217, false, false, 100, 60, 125, 82},
      {"odd size, 1/1", 333, 217, false, false, 300, 200, 333, 217},
      {"one pixel across", 1, 10000, false, false, 1, 100, 1, 1250},
      {"one pixel across, a wide cell", 1, 10000, false, false, 300, 200, 1, 10000},
      {"12 MP, 1/8", 4000, 3000, false, false, 300, 200, 500, 375},
      {"12 MP progressive, 1/8", 4000, 3000, true, false, 300, 200, 500, 375},
      {"full HD, 1/4", 1920, 1080, false, false, 300, 200, 480, 270},
      {"full HD, 3/8 for a tall cell", 1920, 1080, false, false, 200, 400, 720, 405},
      {"on its side: 1/4 would be 270 across upright, so 3/8", 1080, 1920, false, true, 300, 200,
       405, 720},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A picture stored on its side is written with its stored sides exchanged.
    const int sw = c.exif ? c.ph : c.pw, sh = c.exif ? c.pw : c.ph;
    std::string bytes = testpics::PlainJpeg(sw, sh, c.progressive);
    ASSERT_FALSE(bytes.empty());
    if (c.exif) bytes = exifjpeg::WithApp1(bytes, exifjpeg::OrientationBlock(6));
    const std::string path = dir.Write("p.jpg", bytes);
    TBitmap b;
    platform::TPictureSize own;
    ASSERT_EQ(platform::DecodePictureFileCovering(path, c.cell_w, c.cell_h, b, nullptr, &own),
              TDecodeStatus::kDecoded);
    const int uw = c.exif ? sh : sw, uh = c.exif ? sw : sh;
    EXPECT_EQ(own.width, uw);
    EXPECT_EQ(own.height, uh);
    EXPECT_EQ(b.Width(), c.w);
    EXPECT_EQ(b.Height(), c.h);
  }
}

TEST(ScaledDecode, OtherFormatsAndBadInputKeepTheFullDecodeOutcome) {
  TempFolder dir;
  // A BMP has no DCT scales: full size whatever is asked.
  const std::string bmp = dir.Path() + "p.bmp";
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 200, 10, 10));
  ASSERT_EQ(SDL_SaveBMP(s, bmp.c_str()), 0);
  SDL_FreeSurface(s);
  TBitmap b;
  ASSERT_EQ(platform::DecodePictureFileCovering(bmp, 5, 5, b), TDecodeStatus::kDecoded);
  EXPECT_EQ(b.Width(), 40);
  EXPECT_EQ(b.Height(), 20);

  std::string reason;
  EXPECT_EQ(platform::DecodePictureFileCovering(dir.Path() + "missing.jpg", 5, 5, b, &reason),
            TDecodeStatus::kCannotOpen);
  EXPECT_TRUE(b.Empty());
  const std::string junk = dir.Write("junk.jpg", "\xFF\xD8\xFF garbage");
  EXPECT_EQ(platform::DecodePictureFileCovering(junk, 5, 5, b, &reason),
            TDecodeStatus::kCannotDecode);
  EXPECT_FALSE(reason.empty());
  EXPECT_TRUE(b.Empty());
}

}  // namespace
