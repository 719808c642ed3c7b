// Picture decoding: every format and variant the viewer reads, odd sizes, odd file names and
// bad input. Every picture is written at run time into a temporary folder: JPEGs with TurboJPEG
// (and libjpeg for what TurboJPEG cannot write), PNG, GIF and BMP by the writers in
// support/picture_files.h.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "platform/imaging/picture_decoder.h"
#include "support/app_fixture.h"
#include "support/jpeg_writers.h"
#include "support/picture_files.h"

namespace platform {
// GoogleTest finds PrintTo through the namespace of its argument, so it has to stand in platform
// beside TDecodeStatus. With it a failed comparison of two statuses prints the text of ToString.
void PrintTo(TDecodeStatus status, std::ostream* os) {
  *os << ToString(status);
}
}  // namespace platform

namespace {

using platform::DecodePictureBytes;
using platform::DecodePictureFile;
using platform::TDecodeStatus;

// ---------------------------------------------------------------------------------------------
// Test pictures

using namespace testpics;

// Red, green / blue, white quadrants: wrong channels, swapped rows or a mirror all show.
TestImage Quadrants(int width = 64, int height = 48) {
  // The split is at half of each side: with 64 x 48, columns 0 to 31 are left and 32 to 63 right,
  // rows 0 to 23 top and 24 to 47 bottom. An odd size gives the extra column or row to the right
  // or the bottom.
  return MakeImage(width, height, [=](int x, int y) {
    const bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
  });
}

// The centres of the four quadrants and their colours.
struct Probe {
  int x, y;
  Rgb colour;
};
// The order is top left, top right, bottom left, bottom right, and the expected colour lists are
// indexed in the same order. For 64 x 48 the points are (16, 12), (48, 12), (16, 36) and (48, 36),
// far enough from the edges that the blur of a lossy format does not reach them. The sizes must be
// those given to Quadrants.
std::vector<Probe> QuadrantProbes(int width = 64, int height = 48) {
  return {{width / 4, height / 4, kRed},
          {3 * width / 4, height / 4, kGreen},
          {width / 4, 3 * height / 4, kBlue},
          {3 * width / 4, 3 * height / 4, kWhite}};
}

// Every pixel tells where it is, exactly, for the lossless formats.
Rgb PositionColour(int x, int y) {
  // Red and green repeat after 251 columns and 253 rows, and blue counts the repeats, so a shift
  // by one whole period still shows. Pixel (300, 5) gives 49, 5, 16; row 9999 of a picture one
  // pixel wide gives 0, 132, 39.
  return {static_cast<uint8_t>(x % 251), static_cast<uint8_t>(y % 253),
          static_cast<uint8_t>((x / 251 * 16 + y / 253) % 256)};
}

// Smooth ramps across the picture that survive JPEG within a small tolerance.
Rgb RampColour(int x, int y, int width, int height) {
  // The first column gives red 0 and the last gives 255; green does the same down the rows. The
  // divisor is at least 1, so a picture one pixel wide or high gives 0 there instead of dividing
  // by zero.
  return {static_cast<uint8_t>(255 * x / std::max(width - 1, 1)),
          static_cast<uint8_t>(255 * y / std::max(height - 1, 1)), 128};
}

// Packs a colour as TBitmap::Pixel returns it, opaque, with red in the high colour byte: 76, 76,
// 76 becomes FF4C4C4C. Here it serves the failure text.
uint32_t Argb(Rgb c) {
  return 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

// Checks that a pixel is opaque and each channel within `tolerance` of the expected colour.
::testing::AssertionResult PixelNear(const TBitmap& bitmap, int x, int y, Rgb expected,
                                     int tolerance) {
  const uint32_t pixel = bitmap.Pixel(x, y);
  // The channels are taken out as signed ints, so that a difference below zero keeps its sign
  // until std::abs.
  const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
  // The tolerance is for the colours alone: alpha must be exactly FF, so a pixel that was left
  // transparent fails even with a matching colour.
  if ((pixel >> 24) == 0xFF && std::abs(r - expected.r) <= tolerance &&
      std::abs(g - expected.g) <= tolerance && std::abs(b - expected.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  char text[160];
  std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected about %08X (+-%d)", x, y,
                pixel, Argb(expected), tolerance);
  return ::testing::AssertionFailure() << text;
}

// ---------------------------------------------------------------------------------------------
// Formats and variants

struct Variant {
  const char* what;
  // A function rather than the finished bytes, so that each file is encoded inside the loop, under
  // the trace that names its variant.
  std::function<std::string()> bytes;
  // Colours of the four quadrants (red, green, blue, white), as expected after decoding.
  std::vector<Rgb> colours;
};

// The order is that of QuadrantProbes; changing one without the other pairs points with the wrong
// colours.
const std::vector<Rgb> kQuadrantColours{kRed, kGreen, kBlue, kWhite};
// Luma of red, green, blue and white.
const std::vector<Rgb> kGreyColours{{76, 76, 76}, {150, 150, 150}, {29, 29, 29}, kWhite};

TEST(PictureDecoder, JpegVariantsDecodeToTheirColours) {
  const TestImage image = Quadrants();
  // Kept in a variable of its own because the YCCK variant captures it by reference and reads its
  // data only later, in the loop.
  const std::vector<uint8_t> inverted_cmyk = InvertedCmyk(image);
  const Variant variants[] = {
      {"baseline 4:4:4", [&] { return TurboJpeg(image); }, kQuadrantColours},
      {"baseline 4:2:0", [&] { return TurboJpeg(image, TJSAMP_420); }, kQuadrantColours},
      {"progressive", [&] { return TurboJpeg(image, TJSAMP_420, TJFLAG_PROGRESSIVE); },
       kQuadrantColours},
      {"arithmetic", [&] { return Libjpeg(image, true, false, Cmyk::kNo); }, kQuadrantColours},
      {"arithmetic progressive", [&] { return Libjpeg(image, true, true, Cmyk::kNo); },
       kQuadrantColours},
      {"grayscale", [&] { return TurboJpeg(image, TJSAMP_GRAY); }, kGreyColours},
      {"YCCK (Adobe, inverted)",
       [&] {
         return TurboJpeg(inverted_cmyk.data(), image.width, image.height, TJPF_CMYK, TJSAMP_444);
       },
       kQuadrantColours},
      {"CMYK with the Adobe marker (inverted)",
       [&] { return Libjpeg(image, false, false, Cmyk::kAdobe); }, kQuadrantColours},
      {"CMYK without the Adobe marker (plain ink)",
       [&] { return Libjpeg(image, false, false, Cmyk::kPlain); }, kQuadrantColours},
  };
  for (const Variant& v : variants) {
    SCOPED_TRACE(v.what);
    const std::string bytes = v.bytes();
    ASSERT_GE(bytes.size(), 3u);
    TBitmap out;
    // The text is there beforehand to prove that a successful decode clears the reason instead of
    // leaving the caller's old one.
    std::string reason = "left over";
    ASSERT_EQ(DecodePictureBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out,
                                 &reason),
              TDecodeStatus::kDecoded)
        << reason;
    EXPECT_EQ(reason, "");
    ASSERT_EQ(out.Width(), image.width);
    ASSERT_EQ(out.Height(), image.height);
    const std::vector<Probe> probes = QuadrantProbes();
    for (size_t i = 0; i < probes.size(); ++i) {
      // Index i joins the probe with its colour: i = 2 is the bottom left, blue, or 29, 29, 29 in
      // the grayscale file, as blue has a luma weight of 0.114 and 0.114 * 255 is about 29. The
      // tolerance of 12 leaves room for lossy coding and colour conversion.
      EXPECT_TRUE(PixelNear(out, probes[i].x, probes[i].y, v.colours[i], 12));
    }
  }
}

TEST(PictureDecoder, PngAlphaIsCompositedOverWhite) {
  // Opaque red, transparent green, half-covering black, mostly transparent blue.
  TestImage image = MakeImage(4, 1, [](int x, int) {
    const Rgb colours[] = {kRed, kGreen, {0, 0, 0}, kBlue};
    return colours[x];
  });
  // One alpha value for each of the four pixels. Over white, black at 128 leaves 255 - 128 = 127
  // in every channel, and blue at 64 leaves 255 - 64 = 191 in red and green while blue stays 255.
  // The fully transparent green must vanish altogether; the two blended pixels may be off by 1 for
  // rounding.
  image.alpha = {255, 0, 128, 64};
  const TempFolder folder;
  TBitmap out;
  ASSERT_EQ(DecodePictureFile(folder.Write("alpha.png", EncodePng(image)), out),
            TDecodeStatus::kDecoded);
  ASSERT_EQ(out.Width(), 4);
  ASSERT_EQ(out.Height(), 1);
  EXPECT_TRUE(PixelNear(out, 0, 0, kRed, 0));
  EXPECT_TRUE(PixelNear(out, 1, 0, kWhite, 0));
  EXPECT_TRUE(PixelNear(out, 2, 0, {127, 127, 127}, 1));
  EXPECT_TRUE(PixelNear(out, 3, 0, {191, 191, 255}, 1));
}

TEST(PictureDecoder, GifGivesItsFirstFrameWithTheTransparentColourOverWhite) {
  // Frame one: red left half, blue right half, transparent bottom-right pixel; frame two: green.
  const int w = 6, h = 4;
  // The values are palette indices. The first frame starts as all 0 and gets its right half below;
  // the second is 2, green, throughout, so a decoder that showed the last frame would fail every
  // probe.
  std::vector<uint8_t> first(w * h), second(w * h, 2);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) first[y * w + x] = x < w / 2 ? 0 : 1;
  }
  // Index 3 is the transparent one. Its palette colour is nearly black, so drawing it instead of
  // leaving it out cannot be mistaken for the white expected in that corner.
  first.back() = 3;
  const std::string gif = GifBytes(w, h, w, h, {kRed, kBlue, kGreen, {9, 9, 9}}, {first, second},
                                   /*transparent=*/3);
  const TempFolder folder;
  TBitmap out;
  ASSERT_EQ(DecodePictureFile(folder.Write("two frames.gif", gif), out), TDecodeStatus::kDecoded);
  ASSERT_EQ(out.Width(), w);
  ASSERT_EQ(out.Height(), h);
  EXPECT_TRUE(PixelNear(out, 0, 0, kRed, 0));
  EXPECT_TRUE(PixelNear(out, w - 1, 0, kBlue, 0));
  EXPECT_TRUE(PixelNear(out, 0, h - 1, kRed, 0));
  EXPECT_TRUE(PixelNear(out, w - 1, h - 1, kWhite, 0));
}

TEST(PictureDecoder, FormatComesFromTheContentNotTheName) {
  const TestImage image = Quadrants();
  std::vector<uint8_t> indices(size_t{64} * 48);
  for (int y = 0; y < 48; ++y) {
    // Bottom adds 2 and right adds 1, which matches the palette order red, green, blue, white:
    // pixel (40, 30) gets 2 + 1 = 3, white. The GIF thus shows the same picture as the files made
    // from the image.
    for (int x = 0; x < 64; ++x) indices[y * 64 + x] = (y >= 24) * 2 + (x >= 32);
  }
  const struct {
    const char* name;
    std::string bytes;
  } files[] = {
      {"png.jpg", EncodePng(image)},
      {"gif.jpg", GifBytes(64, 48, 64, 48, {kRed, kGreen, kBlue, kWhite}, {indices})},
      {"bmp.jpg", EncodeBmp(image, false)},
      {"jpeg.png", TurboJpeg(image)},
      {"no extension", TurboJpeg(image)},
  };
  const TempFolder folder;
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    TBitmap out;
    std::string reason;
    ASSERT_EQ(DecodePictureFile(folder.Write(f.name, f.bytes), out, &reason),
              TDecodeStatus::kDecoded)
        << reason;
    ASSERT_EQ(out.Width(), 64);
    ASSERT_EQ(out.Height(), 48);
    // One tolerance serves the whole table, since JPEG files are checked by the same loop as the
    // lossless ones.
    for (const Probe& p : QuadrantProbes()) EXPECT_TRUE(PixelNear(out, p.x, p.y, p.colour, 12));
  }
}

// 333 x 217 is no multiple of the 16 x 16 blocks of a 4:2:0 JPEG: 333 = 20 * 16 + 13 and 217 = 13
// * 16 + 9, so the last column and row of blocks are partly padding that must not appear. The
// pictures one pixel wide or high test the smallest rows, and both row orders of BMP are covered.
TEST(PictureDecoder, OddSizesKeepTheirExactSizeAndLayout) {
  enum Format { kJpeg, kPng, kBmpBottomUp, kBmpTopDown };
  const struct {
    Format format;
    int width, height;
  } cases[] = {
      {kJpeg, 1, 1},
      {kJpeg, 1, 10000},
      {kJpeg, 333, 217},
      {kPng, 1, 1},
      {kPng, 1, 10000},
      {kPng, 333, 217},
      {kBmpBottomUp, 1, 10000},
      {kBmpBottomUp, 333, 217},
      {kBmpTopDown, 1, 1},
      {kBmpTopDown, 333, 217},
  };
  const char* names[] = {"JPEG", "PNG", "bottom-up BMP", "top-down BMP"};
  const TempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(names[c.format]) + " " + std::to_string(c.width) + " x " +
                 std::to_string(c.height));
    const bool jpeg = c.format == kJpeg;
    const int w = c.width, h = c.height;
    // The same function paints the picture and gives the expected values. JPEG gets the smooth
    // ramps because the jumps in PositionColour, from 250 back to 0, would not survive lossy
    // coding within a small tolerance.
    const auto colour = [&](int x, int y) {
      return jpeg ? RampColour(x, y, w, h) : PositionColour(x, y);
    };
    const TestImage image = MakeImage(w, h, colour);
    const std::string bytes = jpeg               ? TurboJpeg(image, TJSAMP_420)
                              : c.format == kPng ? EncodePng(image)
                                                 : EncodeBmp(image, c.format == kBmpTopDown);
    TBitmap out;
    std::string reason;
    ASSERT_EQ(DecodePictureFile(folder.Write("odd size", bytes), out, &reason),
              TDecodeStatus::kDecoded)
        << reason;
    ASSERT_EQ(out.Width(), w);
    ASSERT_EQ(out.Height(), h);
    // The corners catch a lost or repeated edge, the inner points a skew that grows from row to
    // row. For 333 x 217 the last three are (166, 108), (111, 43) and (332, 144); with a side of 1
    // the divisions give 0, so the points stay inside the picture.
    const int points[][2] = {{0, 0},         {w - 1, 0},     {0, h - 1},        {w - 1, h - 1},
                             {w / 2, h / 2}, {w / 3, h / 5}, {w - 1, 2 * h / 3}};
    for (const auto& p : points) {
      EXPECT_TRUE(PixelNear(out, p[0], p[1], colour(p[0], p[1]), jpeg ? 8 : 0));
    }
  }
}

TEST(PictureDecoder, FileNamesAreTakenLiterally) {
  const std::string jpeg = TurboJpeg(Quadrants());
  // Each name holds something that a shell, a format string, a wildcard or a text conversion would
  // treat specially, down to bytes that are not valid UTF-8. All are legal on Linux, where a file
  // name may hold any byte but a slash and zero.
  const std::string names[] = {
      "with space.jpg", "quote'\"`.jpg", "$(touch pwned).jpg", "%s%n%x.jpg",
      "new\nline.jpg",  "\xFF\xFE.jpg",  "-leading-dash.jpg",  "*?[a].jpg",
  };
  const TempFolder folder;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    TBitmap out;
    std::string reason;
    ASSERT_EQ(DecodePictureFile(folder.Write(name, jpeg), out, &reason), TDecodeStatus::kDecoded)
        << reason;
    EXPECT_EQ(out.Width(), 64);
    EXPECT_TRUE(PixelNear(out, 8, 8, kRed, 12));
  }
  // Had a shell run the name with the touch command, the file would be in the folder of the
  // pictures or in the current directory, so both are looked at.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(PictureDecoder, DecodesOnSeveralThreadsAtOnce) {
  const TestImage image = Quadrants();
  const TempFolder folder;
  const std::string files[] = {
      folder.Write("a.jpg", TurboJpeg(image, TJSAMP_420, TJFLAG_PROGRESSIVE)),
      folder.Write("b.png", EncodePng(image)),
      folder.Write("c.jpg", TurboJpeg(image)),
  };
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  // Thread t starts at file t % 3 and moves on by one each round, so different formats are decoded
  // side by side and each thread reads each file 10 times. The threads only count failures in the
  // atomic; the expectation is checked after they are joined.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 30; ++i) {
        TBitmap out;
        // The status is tested first, so the pixels of a failed decode are not read.
        const bool right = DecodePictureFile(files[(t + i) % 3], out) == TDecodeStatus::kDecoded &&
                           PixelNear(out, 48, 36, kWhite, 12) && PixelNear(out, 16, 12, kRed, 12);
        if (!right) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}

// SDL keeps state for each thread that calls it (its error message, for one) and frees it by
// itself only for threads it started. A worker that decoded with SDL2_image, successfully or
// not, leaves none of that state behind when it ends. SDL counts what it allocates, so a thread
// that left its state behind shows as allocations still outstanding after it ended.
TEST(PictureDecoder, WorkerThreadsLeaveNoSdlStateBehind) {
  const TestImage image = Quadrants(8, 6);
  // The same file is used whole and cut, so that both a successful decode and one that fails,
  // where SDL may store an error message for the thread, are measured.
  const std::string bmp = EncodeBmp(image, false);
  const struct {
    const char* what;
    std::string bytes;
    TDecodeStatus status;
  } cases[] = {
      {"BMP", bmp, TDecodeStatus::kDecoded},
      {"PNG", EncodePng(image), TDecodeStatus::kDecoded},
      {"GIF", GifBytes(8, 6, 8, 6, {kRed}, {std::vector<uint8_t>(48, 0)}), TDecodeStatus::kDecoded},
      {"BMP cut short", bmp.substr(0, 60), TDecodeStatus::kCannotDecode},
  };
  for (const auto& c : cases) {
    // The bitmap lives inside the function and is freed before the thread ends, so its memory
    // cannot show up in the count taken afterwards.
    const auto decode = [&] {
      TBitmap out;
      return DecodePictureBytes(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(),
                                out);
    };
    // Once on this thread first, so that whatever SDL sets up once per process exists already.
    ASSERT_EQ(decode(), c.status) << c.what;
    // The count must be taken after the decode on this thread and before the new one starts; taken
    // earlier, what SDL sets up once for the process would look like a leak.
    const int before = SDL_GetNumAllocations();
    // No case expects this value, so a thread that stored no result would be noticed. The plain
    // variable is enough, because join makes the thread's write visible before it is read.
    TDecodeStatus status = TDecodeStatus::kCannotOpen;
    std::thread([&] { status = decode(); }).join();
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_EQ(SDL_GetNumAllocations(), before) << c.what << ": SDL state left by the thread";
  }
}

// ---------------------------------------------------------------------------------------------
// Bad input

struct BadInput {
  std::string what;
  std::string bytes;
  TDecodeStatus status;
  // Failures keep 0 x 0, and the size is compared for them too, which checks that the bitmap was
  // left empty.
  int width = 0, height = 0;  // for kDecoded
  std::string reason_has;     // for failures: a word the reason must contain
};

TEST(PictureDecoderBadInput, EveryKindHasItsDefinedOutcome) {
  const TestImage image = Quadrants();
  const std::string jpeg = TurboJpeg(image);
  const size_t scan = FirstMarker(jpeg, 0xDA);
  // The offset of the first compressed byte: the marker takes 2 bytes, and the big-endian length
  // after it counts itself. A scan header for three components has length 12, so the data starts
  // at scan + 14. The casts keep a char above 7F from being extended with its sign.
  const size_t data =
      scan + 2 +
      (size_t{static_cast<uint8_t>(jpeg[scan + 2])} << 8 | static_cast<uint8_t>(jpeg[scan + 3]));
  const size_t end = jpeg.size() - 2;  // EOI
  const std::string progressive = TurboJpeg(image, TJSAMP_420, TJFLAG_PROGRESSIVE);
  std::vector<size_t> scans;
  for (const Marker& m : JpegMarkers(progressive)) {
    if (m.code == 0xDA) scans.push_back(m.offset);
  }
  // Cutting at scans[2] keeps exactly the first two scans, so a third must exist before it is used
  // as an index.
  ASSERT_GE(scans.size(), 3u);
  const std::string png = EncodePng(image);
  // The tiny pictures keep the files small while the header is changed to claim a huge size or the
  // last scan is repeated, so a refusal has to come from the claim or the scan count, not from the
  // file's length.
  const std::string tiny_jpeg = TurboJpeg(Quadrants(16, 16), TJSAMP_GRAY);
  const std::string tiny_progressive = TurboJpeg(Quadrants(16, 16), TJSAMP_444, TJFLAG_PROGRESSIVE);
  // Cut further down after the 13 bytes of signature and screen descriptor and the 768 bytes of a
  // colour table with 256 entries of 3; the semicolon added there is the GIF trailer, so the file
  // ends properly without an image.
  const std::string one_pixel_gif = GifBytes(1, 1, 1, 1, {kRed}, {{0}});
  // The header is built from a list of chars and the pixel with an explicit length, because both
  // hold zero bytes at which a C string would end.
  const std::string tga = std::string{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0} +
                          std::string("\x00\x00\xFF", 3);

  // The two numbers after the status are the expected size; in a failure they are 0, 0 and only
  // lead to the word for the reason. 10240 x 9766 is 100,003,840 pixels, one row past 100 million.
  // 65500 x 65500 is 4,290,250,000, more than a signed 32-bit int holds, so a product computed in
  // int would overflow. A negative BMP height means rows stored from the top, so its magnitude is
  // what counts against the limit.
  const BadInput cases[] = {
      {"zero bytes", "", TDecodeStatus::kCannotDecode, 0, 0, "empty"},
      {"text", "hello, I am not a picture\n", TDecodeStatus::kCannotDecode},
      {"TGA", tga, TDecodeStatus::kCannotDecode},
      {"JPEG magic, then noise", "\xFF\xD8\xFF" + std::string(500, 'x'),
       TDecodeStatus::kCannotDecode},
      // Cut short: without a complete header there is nothing to show; past it, what arrived is
      // shown in a picture of the full size.
      {"JPEG cut after SOI", jpeg.substr(0, 2), TDecodeStatus::kCannotDecode},
      {"JPEG cut inside its tables", jpeg.substr(0, scan / 2), TDecodeStatus::kCannotDecode},
      {"JPEG cut just before its scan", jpeg.substr(0, scan), TDecodeStatus::kCannotDecode},
      {"JPEG cut right after the scan header", jpeg.substr(0, data), TDecodeStatus::kDecoded, 64,
       48},
      {"JPEG cut halfway through its data", jpeg.substr(0, (data + end) / 2),
       TDecodeStatus::kDecoded, 64, 48},
      {"JPEG without its end marker", jpeg.substr(0, end), TDecodeStatus::kDecoded, 64, 48},
      {"progressive JPEG cut after two scans", progressive.substr(0, scans[2]),
       TDecodeStatus::kDecoded, 64, 48},
      // Limits, checked on what the header claims.
      {"JPEG claiming 65500 x 65500", WithClaimedSize(tiny_jpeg, 65500, 65500),
       TDecodeStatus::kCannotDecode, 0, 0, "megapixels"},
      {"JPEG claiming just over 100 megapixels", WithClaimedSize(tiny_jpeg, 10240, 9766),
       TDecodeStatus::kCannotDecode, 0, 0, "megapixels"},
      {"progressive JPEG with 3000 scans", WithRepeatedLastScan(tiny_progressive, 3000),
       TDecodeStatus::kCannotDecode, 0, 0, "scans"},
      {"PNG claiming 65500 x 65500", PngBytes(65500, 65500, false, std::string(10, '\0')),
       TDecodeStatus::kCannotDecode, 0, 0, "megapixels"},
      {"PNG claiming a width of 0", PngBytes(0, 10, false, std::string(10, '\0')),
       TDecodeStatus::kCannotDecode, 0, 0, "size"},
      {"GIF claiming 65500 x 65500", GifBytes(65500, 65500, 65500, 65500, {kRed}, {{0}}),
       TDecodeStatus::kCannotDecode, 0, 0, "megapixels"},
      {"GIF whose first image is 65500 x 65500 on a small screen",
       GifBytes(16, 16, 65500, 65500, {kRed}, {{0}}), TDecodeStatus::kCannotDecode, 0, 0,
       "megapixels"},
      {"GIF whose first image is 0 x 0", GifBytes(16, 16, 0, 0, {kRed}, {{0}}),
       TDecodeStatus::kCannotDecode, 0, 0, "size"},
      {"GIF with no image", one_pixel_gif.substr(0, 13 + 768) + ";", TDecodeStatus::kCannotDecode},
      {"BMP claiming 65500 x 65500", BmpBytes(65500, 65500, ""), TDecodeStatus::kCannotDecode, 0, 0,
       "megapixels"},
      {"top-down BMP claiming 65500 x 65500", BmpBytes(65500, -65500, ""),
       TDecodeStatus::kCannotDecode, 0, 0, "megapixels"},
      {"BMP with a negative width", BmpBytes(-4, 4, std::string(48, '\0')),
       TDecodeStatus::kCannotDecode, 0, 0, "size"},
      {"PNG cut inside its header", png.substr(0, 20), TDecodeStatus::kCannotDecode},
      {"PNG cut inside its data", png.substr(0, png.size() / 2), TDecodeStatus::kCannotDecode},
      {"BMP cut inside its pixels", EncodeBmp(image, false).substr(0, 600),
       TDecodeStatus::kCannotDecode},
  };

  const TempFolder folder;
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    const auto* data_ptr = reinterpret_cast<const uint8_t*>(c.bytes.data());
    for (const bool from_file : {true, false}) {
      SCOPED_TRACE(from_file ? "from a file" : "from memory");
      TBitmap out(3, 3);  // a failure must leave it empty, whatever it held
      std::string reason;
      // Each case goes through both entry points and must end alike. The file is called bad.jpg
      // whatever it holds, since the name must not decide the outcome.
      const TDecodeStatus status =
          from_file ? DecodePictureFile(folder.Write("bad.jpg", c.bytes), out, &reason)
                    : DecodePictureBytes(data_ptr, c.bytes.size(), out, &reason);
      EXPECT_EQ(status, c.status) << reason;
      // After a wrong status the other expectations of the case would only add misleading
      // failures.
      if (status != c.status) continue;
      EXPECT_EQ(out.Width(), c.width);
      EXPECT_EQ(out.Height(), c.height);
      if (status == TDecodeStatus::kDecoded) {
        EXPECT_EQ(reason, "");
        // Every pixel was written by the decoder, also where the data ran out.
        int unwritten = 0;
        // The bad pixels are counted and checked once, so that a broken case gives one failure
        // instead of thousands. A pixel whose alpha is not FF counts as unwritten.
        for (int y = 0; y < out.Height(); ++y) {
          for (int x = 0; x < out.Width(); ++x) unwritten += out.Pixel(x, y) >> 24 != 0xFFu;
        }
        EXPECT_EQ(unwritten, 0);
      } else {
        EXPECT_NE(reason, "");
        EXPECT_NE(reason.find(c.reason_has), std::string::npos) << reason;
      }
    }
  }
}

TEST(PictureDecoderBadInput, JpegCutShortKeepsWhatWasDecoded) {
  // The top rows arrive, the bottom ones do not: the top still shows its colours, the bottom
  // comes out grey.
  const TestImage image = Quadrants(64, 256);
  // A baseline file stores its blocks from top to bottom, so the first half of the bytes holds the
  // upper part of the picture. The height of 256 puts the probes at rows 8 and 250 well away from
  // the row where the data ends.
  const std::string jpeg = TurboJpeg(image);
  TBitmap out;
  const std::string half = jpeg.substr(0, jpeg.size() / 2);
  ASSERT_EQ(DecodePictureBytes(reinterpret_cast<const uint8_t*>(half.data()), half.size(), out),
            TDecodeStatus::kDecoded);
  ASSERT_EQ(out.Height(), 256);
  EXPECT_TRUE(PixelNear(out, 16, 8, kRed, 12));
  EXPECT_TRUE(PixelNear(out, 48, 8, kGreen, 12));
  // Blocks for which no data came have only zero coefficients, and JPEG's level shift turns those
  // into the middle value, 128.
  EXPECT_TRUE(PixelNear(out, 16, 250, {128, 128, 128}, 2));
}

TEST(PictureDecoderBadInput, JpegStoppedAfterAWarningIsWhiteWhereNothingWasDecoded) {
  // A stray byte before a marker is only a warning; a second frame header after it is fatal, but
  // TurboJPEG then still reports a warning. A progressive file is read to its end before any row
  // comes out, so no row is decoded and the whole picture is white, not left unset.
  const std::string progressive = TurboJpeg(Quadrants(), TJSAMP_420, TJFLAG_PROGRESSIVE);
  // C2 marks the frame header of a progressive file. The length read next does not count the
  // marker's own 2 bytes, so the copy takes 2 + frame_length bytes: 19 for three components, whose
  // length is 17.
  const size_t frame = FirstMarker(progressive, 0xC2);
  const size_t frame_length = size_t{static_cast<uint8_t>(progressive[frame + 2])} << 8 |
                              static_cast<uint8_t>(progressive[frame + 3]);
  std::vector<size_t> scans;
  for (const Marker& m : JpegMarkers(progressive)) {
    if (m.code == 0xDA) scans.push_back(m.offset);
  }
  ASSERT_GE(scans.size(), 3u);
  // The order matters: two whole scans, the stray byte that raises the warning, the second frame
  // header that stops decoding, then the rest of the file. The zero is added as a char, so it
  // becomes a real byte of the string.
  const std::string bytes = progressive.substr(0, scans[2]) + '\0' +
                            progressive.substr(frame, 2 + frame_length) +
                            progressive.substr(scans[2]);
  // Run twice, because memory fresh from the allocator may happen to look right, while a bitmap
  // that already has the right size may keep its old pixels.
  for (const bool fill_first : {false, true}) {
    SCOPED_TRACE(fill_first ? "into a bitmap that held pixels" : "into an empty bitmap");
    TBitmap out;
    if (fill_first) {
      out.SetSize(64, 48);
      // Neither white nor opaque, so any pixel left from before the decode is counted below.
      out.Fill(0x00123456u);
    }
    ASSERT_EQ(DecodePictureBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out),
              TDecodeStatus::kDecoded);
    ASSERT_EQ(out.Width(), 64);
    ASSERT_EQ(out.Height(), 48);
    int not_white = 0;
    for (int y = 0; y < out.Height(); ++y) {
      for (int x = 0; x < out.Width(); ++x) not_white += out.Pixel(x, y) != 0xFFFFFFFFu;
    }
    EXPECT_EQ(not_white, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Files that are not regular, readable and of a sensible size

TEST(PictureDecoderFiles, OnlyRegularFilesAreOpened) {
  const TempFolder folder;
  const std::string dir = folder.Path();
  ASSERT_EQ(mkdir((dir + "folder.jpg").c_str(), 0755), 0);
  // Opening a FIFO for reading normally waits until something opens it for writing, and nothing
  // here does; a decoder that opened it that way would hang the test.
  ASSERT_EQ(mkfifo((dir + "fifo.jpg").c_str(), 0644), 0);
  // Link targets are relative to the folder that holds the link, so this one points to a name that
  // does not exist there. The next two links point at each other and never reach a file.
  ASSERT_EQ(symlink("missing.jpg", (dir + "dangling.jpg").c_str()), 0);
  ASSERT_EQ(symlink("loop-b.jpg", (dir + "loop-a.jpg").c_str()), 0);
  ASSERT_EQ(symlink("loop-a.jpg", (dir + "loop-b.jpg").c_str()), 0);
  const std::string jpeg = TurboJpeg(Quadrants());
  folder.Write("real.jpg", jpeg);
  ASSERT_EQ(symlink("real.jpg", (dir + "link-to-real.jpg").c_str()), 0);

  // A link is judged by what it leads to, so the one to real.jpg decodes. The path with a zero
  // byte inside must be refused as a whole: passed on as a C string it would end at that byte and
  // open real.jpg, a file the caller did not name.
  const struct {
    std::string path;
    TDecodeStatus status;
  } cases[] = {
      {dir + "folder.jpg", TDecodeStatus::kCannotOpen},
      {dir + "fifo.jpg", TDecodeStatus::kCannotOpen},  // no writer: must not block
      {dir + "dangling.jpg", TDecodeStatus::kCannotOpen},
      {dir + "loop-a.jpg", TDecodeStatus::kCannotOpen},
      {dir + "missing.jpg", TDecodeStatus::kCannotOpen},
      {"/dev/null", TDecodeStatus::kCannotOpen},
      {"", TDecodeStatus::kCannotOpen},
      {dir + "real.jpg" + std::string(1, '\0') + "x", TDecodeStatus::kCannotOpen},
      {dir + "link-to-real.jpg", TDecodeStatus::kDecoded},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    TBitmap out(3, 3);
    std::string reason;
    EXPECT_EQ(DecodePictureFile(c.path, out, &reason), c.status) << reason;
    if (c.status == TDecodeStatus::kDecoded) {
      EXPECT_EQ(out.Width(), 64);
    } else {
      EXPECT_TRUE(out.Empty());
      EXPECT_NE(reason, "");
    }
  }
}

TEST(PictureDecoderFiles, UnreadableFileCannotBeOpened) {
  // Root may read a file whatever its mode, so the chmod below would prove nothing.
  if (geteuid() == 0) GTEST_SKIP() << "running as root, which reads the file anyway";
  const TempFolder folder;
  const std::string path = folder.Write("secret.jpg", TurboJpeg(Quadrants()));
  ASSERT_EQ(chmod(path.c_str(), 0), 0);
  TBitmap out(3, 3);
  EXPECT_EQ(DecodePictureFile(path, out), TDecodeStatus::kCannotOpen);
  EXPECT_TRUE(out.Empty());
}

TEST(PictureDecoderFiles, FilesOverTheSizeLimitAreRefusedUnread) {
  const TempFolder folder;
  // Sparse files: a JPEG's first bytes, then nothing on disk. Reading one would take the time
  // and memory the limit is there to save.
  const uint64_t sizes[] = {platform::kMaxPictureBytes + 1, uint64_t{4} << 30};
  // The first size is one byte past the limit. The second, 4 GiB, is 2 to the power 32 and becomes
  // 0 if it is ever cut to 32 bits, which would let the file pass as an empty one.
  for (const uint64_t size : sizes) {
    SCOPED_TRACE(size);
    const std::string path = folder.Write("huge.jpg", TurboJpeg(Quadrants()));
    // Truncating to a larger size extends the file with a hole that reads as zeros and takes no
    // space where sparse files are supported. A file system that cannot do this skips the test
    // instead of failing it.
    if (truncate(path.c_str(), static_cast<off_t>(size)) != 0) {
      GTEST_SKIP() << "the file system refuses a sparse file of " << size << " bytes";
    }
    TBitmap out(3, 3);
    std::string reason;
    // The file exists and is regular, so being too large counts as kCannotDecode and not as
    // kCannotOpen, and the reason names the limit.
    EXPECT_EQ(DecodePictureFile(path, out, &reason), TDecodeStatus::kCannotDecode);
    EXPECT_NE(reason.find("256 MiB"), std::string::npos) << reason;
    EXPECT_TRUE(out.Empty());
  }
}

}  // namespace
