// What a PNG, GIF or BMP header claims, set against the bytes of the file: a claim no file of
// that size can hold is refused before anything is allocated for it, and every legal file,
// however well it compresses, decodes.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/imaging/decoders.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/imaging/png_write.h"
#include "support/app_fixture.h"
#include "support/picture_files.h"

namespace {

using platform::TDecodeStatus;
using namespace testpics;
namespace detail = platform::detail;

// The bytes of a PNG our screenshot writer (libpng with zlib) makes of one colour.
std::string OneColourPng(int w, int h, const TempFolder& folder) {
  TBitmap bitmap(w, h);
  bitmap.Fill(0xFF3366CCu);
  const std::string path = folder.Path() + "one.png";
  if (!platform::SaveBitmapPng(bitmap, path)) return {};
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An 8-bit run-length BMP of w x h that codes one run and then ends the picture: legal, the
// rest of the picture is left blank.
std::string RunLengthBmp(int32_t w, int32_t h) {
  std::string bmp = "BM";
  const std::string palette(256 * 4, '\0');
  const std::string runs = {'\x02', '\x01', '\x00', '\x01'};  // two pixels of colour 1, end
  PutLe32(bmp, static_cast<uint32_t>(54 + palette.size() + runs.size()));
  PutLe32(bmp, 0);
  PutLe32(bmp, static_cast<uint32_t>(54 + palette.size()));
  PutLe32(bmp, 40);
  PutLe32(bmp, static_cast<uint32_t>(w));
  PutLe32(bmp, static_cast<uint32_t>(h));
  PutLe16(bmp, 1);
  PutLe16(bmp, 8);
  PutLe32(bmp, 1);  // BI_RLE8
  PutLe32(bmp, static_cast<uint32_t>(runs.size()));
  for (int i = 0; i < 4; ++i) PutLe32(bmp, 0);  // resolution, palette counts
  return bmp + palette + runs;
}

TEST(ClaimChecks, LegalEdgeCasesDecodeAndImpossibleClaimsAreRefusedFirst) {
  const TempFolder folder;
  const std::string onePng = OneColourPng(2000, 1500, folder);
  ASSERT_FALSE(onePng.empty());
  ASSERT_LT(onePng.size(), 2000u * 1500 * 3 / 300) << "zlib packs one colour hard";
  const std::vector<uint8_t> zeros(64 * 48, 0);
  struct Case {
    std::string what;
    std::string bytes;
    bool decodes;
    int width = 0, height = 0;
  };
  const Case cases[] = {
      {"PNG of one colour, compressed by zlib", onePng, true, 2000, 1500},
      {"PNG stored without compression", EncodePng(MakeImage(64, 48, [](int, int) { return kRed; })),
       true, 64, 48},
      {"GIF of 64 x 48", GifBytes(64, 48, 64, 48, {kRed}, {zeros}), true, 64, 48},
      {"BMP of 64 x 48", EncodeBmp(MakeImage(64, 48, [](int, int) { return kBlue; }), false), true,
       64, 48},
      {"run-length BMP that ends early", RunLengthBmp(640, 480), true, 640, 480},
      // 100 megapixels in a few hundred bytes: no coding packs them so tight.
      {"PNG claiming 10000 x 10000 in 70 bytes", PngBytes(10000, 10000, false, ""), false},
      {"GIF claiming 10000 x 10000 in 800 bytes", GifBytes(10000, 10000, 10000, 10000, {kRed}, {{0}}),
       false},
      {"BMP claiming 10000 x 10000 in 54 bytes", BmpBytes(10000, 10000, ""), false},
      {"BMP holding a tenth of its rows", BmpBytes(640, 480, std::string(640 * 3 * 48, '\0')),
       false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TBitmap out(3, 3);
    std::string reason;
    const TDecodeStatus status = platform::DecodePictureBytes(
        reinterpret_cast<const uint8_t*>(k.bytes.data()), k.bytes.size(), out, &reason);
    if (k.decodes) {
      ASSERT_EQ(status, TDecodeStatus::kDecoded) << reason;
      EXPECT_EQ(out.Width(), k.width);
      EXPECT_EQ(out.Height(), k.height);
    } else {
      ASSERT_EQ(status, TDecodeStatus::kCannotDecode);
      // Refused on the header, before the decoder allocated anything.
      const auto format =
          detail::SniffFormat(reinterpret_cast<const uint8_t*>(k.bytes.data()), k.bytes.size());
      std::string headerReason;
      EXPECT_FALSE(detail::CheckHeaderSize(format,
                                           reinterpret_cast<const uint8_t*>(k.bytes.data()),
                                           k.bytes.size(), headerReason));
      EXPECT_NE(reason.find("bytes can hold"), std::string::npos) << reason;
      EXPECT_EQ(headerReason, reason);
    }
  }
}

// The bounds themselves, at the claims real encoders reach: the tightest legal files pass,
// files a little smaller than any coding allows do not.
TEST(ClaimChecks, EachFormatsBoundLeavesRoomForTheTightestRealFiles) {
  struct Case {
    const char* what;
    bool (*check)(size_t bytes, std::string& reason);
    size_t bytes;
    bool legal;
  };
  // A 10,000 x 10,000 PNG of 1 bit per pixel in one colour: 12.5 MB inflated, about 12 KB.
  const auto png1 = [](size_t bytes, std::string& reason) {
    return detail::CheckPngClaim(10000, 10000, 1, 0, bytes, reason);
  };
  // The same in 8-bit RGB: 300 MB inflated, about 300 KB with zlib at its best.
  const auto pngRgb = [](size_t bytes, std::string& reason) {
    return detail::CheckPngClaim(10000, 10000, 8, 2, bytes, reason);
  };
  // 100 megapixels of GIF in one colour: at least 36.6 KB of 12-bit codes.
  const auto gif = [](size_t bytes, std::string& reason) {
    return detail::CheckGifClaim(10000, 10000, bytes, reason);
  };
  // A 24-bit BMP of 1000 x 1000: 3 MB of rows.
  const auto bmp = [](size_t bytes, std::string& reason) {
    return detail::CheckBmpClaim(1000, 1000, 24, 0, bytes, reason);
  };
  const auto rle = [](size_t bytes, std::string& reason) {
    return detail::CheckBmpClaim(10000, 10000, 8, 1, bytes, reason);
  };
  const Case cases[] = {
      {"1-bit PNG of 12 KB", png1, 12 * 1024, true},
      {"1-bit PNG of 6.2 KB", png1, 6200, true},
      {"1-bit PNG of 5 KB", png1, 5 * 1024, false},
      {"RGB PNG of 300 KB", pngRgb, 300 * 1024, true},
      {"RGB PNG of 100 KB", pngRgb, 100 * 1024, false},
      {"GIF of 37 KB", gif, 37 * 1024, true},
      {"GIF of 35 bytes", gif, 35, false},
      {"BMP with all its rows", bmp, 3'000'054, true},
      {"BMP with half its rows", bmp, 1'500'000, true},
      {"BMP with a third of its rows", bmp, 1'000'000, false},
      {"run-length BMP of 4 bytes", rle, 4, true},
  };
  for (const Case& k : cases) {
    std::string reason;
    EXPECT_EQ(k.check(k.bytes, reason), k.legal) << k.what << ": " << reason;
  }
}

}  // namespace
