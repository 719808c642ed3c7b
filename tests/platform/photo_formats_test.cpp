// The formats of today's photo folders besides JPEG: WebP, TIFF, HEIF (HEIC), AVIF and JPEG XL,
// and PNG's eXIf orientation. Every file is written at run time by the format's own library
// (support/format_writers.h): an asymmetric picture of four quadrants, stored turned or mirrored
// as a camera stores it, must come out upright at full and at reduced size; damaged, cut and
// lying files must give the defined failure.

#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/imaging/picture_decoder.h"
#include "support/app_fixture.h"
#include "support/exif_jpeg.h"
#include "support/format_writers.h"
#include "support/picture_files.h"

// x265, which encodes the HEIF fixtures for libheif, keeps a few small allocations of its own
// to the end of the process; LeakSanitizer is told so, and nothing else is left out.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libx265.so\n";
}

namespace {

using platform::TDecodeStatus;
using platform::TPictureSize;

// The upright picture; the orientations that exchange the sides store it 96 x 160.
constexpr int kWidth = 160;
constexpr int kHeight = 96;

testpics::TestImage AsTestImage(const TBitmap& b) {
  return testpics::MakeImage(b.Width(), b.Height(), [&](int x, int y) {
    const uint32_t p = b.Pixel(x, y);
    return testpics::Rgb{static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                         static_cast<uint8_t>(p)};
  });
}

struct Format {
  const char* name;
  // The file of `stored` carrying `orientation` (formatpics::kNoTag: none).
  std::function<std::string(const TBitmap& stored, int orientation)> write;
  int tolerance;  // per channel: lossless formats keep the colours, lossy ones nearly
  bool reduced;   // comes out at an eighth of its size when a smaller picture is asked for
};

const std::vector<Format>& Formats() {
  static const std::vector<Format> formats{
      {"WebP", [](const TBitmap& b, int o) { return formatpics::Webp(b, o); }, 0, true},
      {"WebP, EXIF with its signature",
       [](const TBitmap& b, int o) { return formatpics::Webp(b, o, true); }, 0, true},
      {"TIFF", [](const TBitmap& b, int o) { return formatpics::Tiff(b, o); }, 0, true},
      {"HEIF", [](const TBitmap& b, int o) { return formatpics::Heif(b, o, false); }, 24, true},
      {"AVIF", [](const TBitmap& b, int o) { return formatpics::Heif(b, o, true); }, 24, true},
      {"JPEG XL", [](const TBitmap& b, int o) { return formatpics::Jxl(b, o); }, 0, true},
      {"PNG with eXIf",
       [](const TBitmap& b, int o) {
         const std::string png = testpics::EncodePng(AsTestImage(b));
         return o == formatpics::kNoTag ? png : formatpics::PngWithExif(png, o);
       },
       0, false},
  };
  return formats;
}

::testing::AssertionResult Upright(const TBitmap& b, int w, int h, int tolerance) {
  if (b.Width() != w || b.Height() != h) {
    return ::testing::AssertionFailure() << "size " << b.Width() << " x " << b.Height()
                                         << ", expected " << w << " x " << h;
  }
  const struct {
    int x, y;
    uint32_t colour;
  } probes[] = {{w / 4, h / 4, exifjpeg::kTopLeft},
                {w * 3 / 4, h / 4, exifjpeg::kTopRight},
                {w / 4, h * 3 / 4, exifjpeg::kBottomLeft},
                {w * 3 / 4, h * 3 / 4, exifjpeg::kBottomRight}};
  for (const auto& p : probes) {
    const uint32_t actual = b.Pixel(p.x, p.y);
    bool near = actual >> 24 == 0xFF;
    for (int shift = 0; shift < 24; shift += 8) {
      near = near && std::abs(static_cast<int>(actual >> shift & 0xFF) -
                              static_cast<int>(p.colour >> shift & 0xFF)) <= tolerance;
    }
    if (!near) {
      char text[120];
      std::snprintf(text, sizeof text, "pixel (%d, %d) is %08X, expected %08X (+-%d)", p.x, p.y,
                    actual, p.colour, tolerance);
      return ::testing::AssertionFailure() << text;
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(PhotoFormats, EveryOrientationDecodesUprightAtFullAndReducedSize) {
  const TBitmap upright = exifjpeg::Quadrants(kWidth, kHeight);
  const TempFolder dir;
  for (const Format& f : Formats()) {
    for (const int orientation : {formatpics::kNoTag, 1, 2, 3, 4, 5, 6, 7, 8}) {
      SCOPED_TRACE(std::string(f.name) + ", orientation " + std::to_string(orientation));
      const std::string bytes = f.write(exifjpeg::Stored(upright, orientation), orientation);
      ASSERT_FALSE(bytes.empty()) << "the library's encoder wrote nothing";
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
      // From a file under a name that says nothing of the format, and from memory.
      const std::string path = dir.Write("picture", bytes);
      TBitmap b;
      std::string reason;
      ASSERT_EQ(platform::DecodePictureFile(path, b, &reason), TDecodeStatus::kDecoded) << reason;
      EXPECT_TRUE(Upright(b, kWidth, kHeight, f.tolerance)) << "full size, from the file";
      ASSERT_EQ(platform::DecodePictureBytes(data, bytes.size(), b), TDecodeStatus::kDecoded);
      EXPECT_TRUE(Upright(b, kWidth, kHeight, f.tolerance)) << "full size, from memory";
      // 32 x 12 is covered first at 1/4 (40 x 24), 1 x 1 at 1/8 (20 x 12): measured on the
      // upright picture, as a JPEG's DCT scale is.
      const struct {
        int want_w, want_h, w, h;
      } reductions[] = {{32, 12, 40, 24}, {1, 1, 20, 12}, {kWidth, kHeight, kWidth, kHeight}};
      for (const auto& r : reductions) {
        TPictureSize own;
        ASSERT_EQ(platform::DecodePictureFileCovering(path, r.want_w, r.want_h, b, &reason, &own),
                  TDecodeStatus::kDecoded)
            << reason;
        EXPECT_EQ(own.width, kWidth);
        EXPECT_EQ(own.height, kHeight);
        const int w = f.reduced ? r.w : kWidth, h = f.reduced ? r.h : kHeight;
        EXPECT_TRUE(Upright(b, w, h, f.tolerance + (w < kWidth ? 2 : 0)))
            << "covering " << r.want_w << " x " << r.want_h;
      }
    }
  }
}

TEST(PhotoFormats, AnAnimatedWebpShowsItsFirstFrame) {
  const TBitmap first = exifjpeg::Quadrants(kWidth, kHeight);
  TBitmap second(kWidth, kHeight);
  second.Fill(0xFF000000u);
  const std::string bytes = formatpics::AnimatedWebp(first, second);
  ASSERT_FALSE(bytes.empty());
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  TBitmap b;
  std::string reason;
  ASSERT_EQ(platform::DecodePictureBytes(data, bytes.size(), b, &reason), TDecodeStatus::kDecoded)
      << reason;
  EXPECT_TRUE(Upright(b, kWidth, kHeight, 0));
  ASSERT_EQ(platform::DecodePictureBytesCovering(data, bytes.size(), 32, 12, b),
            TDecodeStatus::kDecoded);
  EXPECT_TRUE(Upright(b, 40, 24, 2));
}

// Each format decoded on threads that end afterwards leaves no thread of its library running.
TEST(PhotoFormats, DecodingThreadsLeaveNoThreadsBehind) {
  const auto threads = [] {
    std::set<std::string> ids;
    if (DIR* tasks = opendir("/proc/self/task")) {
      while (const dirent* e = readdir(tasks))
        if (e->d_name[0] != '.') ids.insert(e->d_name);
      closedir(tasks);
    }
    return ids;
  };
  // The threads listed now that were not listed before.
  const auto added = [&](const std::set<std::string>& before) {
    std::vector<std::string> more;
    for (const std::string& id : threads())
      if (!before.contains(id)) more.push_back(id);
    return more;
  };
  const TBitmap stored = exifjpeg::Stored(exifjpeg::Quadrants(kWidth, kHeight), 6);
  for (const Format& f : Formats()) {
    SCOPED_TRACE(f.name);
    const std::string bytes = f.write(stored, 6);
    ASSERT_FALSE(bytes.empty());
    // A thread started and ended first, so that a thread the process starts once on the first
    // one (ThreadSanitizer's own) is there before the count.
    std::thread([] {}).join();
    const std::set<std::string> before = threads();
    std::vector<std::thread> workers;
    int wrong = 0;
    std::vector<int> results(3, -1);
    for (int t = 0; t < 3; ++t) {
      workers.emplace_back([&, t] {
        TBitmap b;
        const TDecodeStatus status = platform::DecodePictureBytes(
            reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), b);
        results[t] = status == TDecodeStatus::kDecoded && Upright(b, kWidth, kHeight, f.tolerance);
      });
    }
    for (std::thread& w : workers) w.join();
    for (const int r : results) wrong += r != 1;
    EXPECT_EQ(wrong, 0);
    // A joined thread can still be listed for a moment: the kernel wakes the joiner before it
    // has reaped the thread. One the library keeps stays listed; give the reaping a while.
    std::vector<std::string> more = added(before);
    for (int wait = 0; !more.empty() && wait < 2000; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      more = added(before);
    }
    EXPECT_TRUE(more.empty()) << more.size() << " thread(s) stayed";
  }
}

TEST(PhotoFormatsBadInput, CutAndLyingFilesOfEveryFormatFailAsDefined) {
  const TBitmap stored = exifjpeg::Stored(exifjpeg::Quadrants(kWidth, kHeight), 6);
  struct Case {
    std::string what;
    std::string bytes;
    std::string reason_has;  // a word the reason must contain, if any
  };
  std::vector<Case> cases{{"zero bytes", "", "empty"}};
  for (const Format& f : Formats()) {
    if (!f.reduced) continue;  // PNG's own cases are the decoder's table
    const std::string bytes = f.write(stored, 6);
    ASSERT_GT(bytes.size(), 64u) << f.name;
    const std::string name = f.name;
    cases.push_back({name + " cut after 16 bytes", bytes.substr(0, 16), ""});
    cases.push_back({name + " cut in half", bytes.substr(0, bytes.size() / 2), ""});
  }
  // Headers that claim more than the pixel limit, in files of a few bytes.
  std::string webp = formatpics::Webp(stored, formatpics::kNoTag);
  ASSERT_GT(webp.size(), 25u);
  ASSERT_EQ(webp.substr(12, 4), "VP8L");
  // The lossless header: 14 bits of width - 1, then 14 of height - 1, after the signature byte.
  webp[21] = '\xFF';
  webp[22] = '\xFF';
  webp[23] = '\xFF';
  webp[24] = static_cast<char>((static_cast<uint8_t>(webp[24]) & 0xF0) | 0x0F);
  cases.push_back({"WebP claiming 16384 x 16384", webp, "megapixels"});
  cases.push_back({"TIFF claiming 60000 x 60000", formatpics::TiffClaiming(60000, 60000),
                   "megapixels"});
  cases.push_back({"TIFF claiming 0 x 10", formatpics::TiffClaiming(0, 10), ""});
  cases.push_back({"TIFF claiming 9000 x 9000 in 16 bytes", formatpics::TiffClaiming(9000, 9000),
                   "shorter"});
  cases.push_back({"JPEG XL claiming 60000 x 60000", formatpics::JxlClaiming(60000),
                   "megapixels"});
  for (const bool avif : {false, true}) {
    std::string heif = formatpics::Heif(stored, 6, avif);
    const size_t ispe = heif.find("ispe");
    ASSERT_NE(ispe, std::string::npos);
    // Version and flags, then the width and the height, big-endian.
    const std::string huge("\x00\x00\xEA\x60\x00\x00\xEA\x60", 8);  // 60000 x 60000
    heif.replace(ispe + 8, 8, huge);
    cases.push_back({std::string(avif ? "AVIF" : "HEIF") + " claiming 60000 x 60000", heif, ""});
  }

  const TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const bool from_file : {true, false}) {
      TBitmap out(3, 3);  // a failure leaves it empty, whatever it held
      std::string reason;
      TPictureSize own{7, 7};
      const TDecodeStatus status =
          from_file ? platform::DecodePictureFileCovering(dir.Write("bad.webp", c.bytes), 32, 12,
                                                          out, &reason, &own)
                    : platform::DecodePictureBytes(
                          reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out,
                          &reason);
      EXPECT_EQ(status, TDecodeStatus::kCannotDecode) << (from_file ? "file: " : "memory: ")
                                                      << reason;
      EXPECT_TRUE(out.Empty());
      EXPECT_NE(reason, "");
      EXPECT_NE(reason.find(c.reason_has), std::string::npos) << reason;
      if (from_file) {
        EXPECT_EQ(own.width, 0);
        EXPECT_EQ(own.height, 0);
      }
    }
  }
}

TEST(PhotoFormatsBadInput, UnknownContentNamesTheFormatsThatAreShown) {
  const std::string text = "RIFF....AVI not a picture";
  TBitmap out;
  std::string reason;
  EXPECT_EQ(platform::DecodePictureBytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size(), out, &reason),
            TDecodeStatus::kCannotDecode);
  EXPECT_EQ(reason, "not a JPEG, PNG, GIF, BMP, WebP, TIFF, HEIF, AVIF or JPEG XL picture");
  // An ISO media file that is a video, not a picture.
  std::string mp4("\0\0\0\x18" "ftypisom\0\0\x02\0isomiso2", 24);
  EXPECT_EQ(platform::DecodePictureBytes(reinterpret_cast<const uint8_t*>(mp4.data()), mp4.size(),
                                         out, &reason),
            TDecodeStatus::kCannotDecode);
  EXPECT_EQ(reason, "not a JPEG, PNG, GIF, BMP, WebP, TIFF, HEIF, AVIF or JPEG XL picture");
}

}  // namespace
