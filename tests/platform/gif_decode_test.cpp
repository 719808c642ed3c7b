// GIFs decoded in full with giflib: every well-formed kind gives the pixels SDL2_image's loader
// and our conversion over white gave, interlaced ones among them; damaged and cut files give a
// picture or a failure with a reason, never a crash.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/imaging/decoders.h"
#include "platform/imaging/picture_decoder.h"
#include "support/gif_files.h"
#include "support/row_decode_checks.h"

namespace {

using giffiles::TGifKind;
using giffiles::TTables;
using giffiles::WriteGif;
using platform::TDecodeStatus;

using testsupport::Bytes;
using testsupport::CutAndDamaged;

// What SDL2_image's loader and our conversion over white made of a well-formed GIF: the way
// GIFs were decoded before giflib did it. Only for files SDL2_image reads safely.
std::optional<TBitmap> SdlImagePicture(const std::string& gif) {
  SDL_RWops* source = SDL_RWFromConstMem(gif.data(), static_cast<int>(gif.size()));
  if (!source) return std::nullopt;
  SDL_Surface* loaded = IMG_LoadGIF_RW(source);
  SDL_RWclose(source);
  if (!loaded) return std::nullopt;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!argb) return std::nullopt;
  TBitmap picture(argb->w, argb->h);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        static_cast<size_t>(y) * argb->pitch);
    for (int x = 0; x < argb->w; ++x) {
      const uint32_t p = row[x];
      picture.SetPixel(
          x, y,
          platform::detail::FlattenedOverWhite(p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF, p >> 24));
    }
  }
  SDL_FreeSurface(argb);
  return picture;
}

// The first pixel that differs, as text, or "" when both are the same.
std::string FirstDifference(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) {
    return std::to_string(a.Width()) + " x " + std::to_string(a.Height()) + " against " +
           std::to_string(b.Width()) + " x " + std::to_string(b.Height());
  }
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) {
        return "at " + std::to_string(x) + ", " + std::to_string(y);
      }
    }
  }
  return "";
}

TEST(GifDecode, EveryKindGivesThePixelsSdlImageGave) {
  const struct {
    const char* what;
    TGifKind kind;
    int w = 37, h = 29;
  } cases[] = {
      {"a global table of 2 colours, indices beyond it", {TTables::kGlobal, 1}},
      {"a global table of 4 colours", {TTables::kGlobal, 2}},
      {"a global table of 16 colours", {TTables::kGlobal, 4}},
      {"a global table of 256 colours", {TTables::kGlobal, 8}},
      {"its own table only", {TTables::kOwn, 4}},
      {"its own table of 2 colours before a global one", {TTables::kBoth, 1}},
      {"no table at all", {TTables::kNone, 1}},
      {"a transparent index", {TTables::kGlobal, 4, {5}}},
      {"a transparent index beyond the table", {TTables::kGlobal, 1, {3}}},
      {"a transparent index of an earlier control block", {TTables::kGlobal, 4, {6, -1}}},
      {"the later of two transparent indices", {TTables::kGlobal, 4, {6, 2}}},
      {"a comment and an application block first", {TTables::kGlobal, 8, {}, false, true}},
      {"an image inside a larger screen", {TTables::kGlobal, 4, {}, false, false, 5, 7, 60, 50}},
      {"an image larger than its screen", {TTables::kGlobal, 4, {}, false, false, 0, 0, 8, 8}},
      {"two frames", {TTables::kGlobal, 4, {3}, false, false, 0, 0, 0, 0, true}},
      {"a single pixel", {TTables::kGlobal, 2}, 1, 1},
      {"interlaced", {TTables::kGlobal, 8, {}, true}},
      {"interlaced, its own table and a transparent index", {TTables::kOwn, 3, {2}, true}},
      {"interlaced, no table at all", {TTables::kNone, 1, {}, true}},
      {"interlaced, two frames", {TTables::kGlobal, 4, {}, true, false, 0, 0, 0, 0, true}},
      // Each height up to two rows of every pass, and a tall thin one: the passes start and
      // end at every row modulo 8 (below 5 rows SDL2_image read only the first).
      {"interlaced, 1 row", {TTables::kGlobal, 4, {}, true}, 6, 1},
      {"interlaced, 2 rows", {TTables::kGlobal, 4, {}, true}, 6, 2},
      {"interlaced, 3 rows", {TTables::kGlobal, 4, {}, true}, 6, 3},
      {"interlaced, 4 rows", {TTables::kGlobal, 4, {}, true}, 6, 4},
      {"interlaced, 5 rows", {TTables::kGlobal, 4, {}, true}, 6, 5},
      {"interlaced, 6 rows", {TTables::kGlobal, 4, {}, true}, 6, 6},
      {"interlaced, 7 rows", {TTables::kGlobal, 4, {}, true}, 6, 7},
      {"interlaced, 8 rows", {TTables::kGlobal, 4, {}, true}, 6, 8},
      {"interlaced, 9 rows", {TTables::kGlobal, 4, {}, true}, 6, 9},
      {"interlaced, 16 rows", {TTables::kGlobal, 4, {}, true}, 6, 16},
      {"interlaced, 1 x 100", {TTables::kGlobal, 2, {}, true}, 1, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string gif = WriteGif(c.kind, c.w, c.h);
    ASSERT_FALSE(gif.empty());
    const std::optional<TBitmap> expected = SdlImagePicture(gif);
    ASSERT_TRUE(expected);
    ASSERT_EQ(expected->Width(), c.w);
    ASSERT_EQ(expected->Height(), c.h);
    TBitmap out;
    std::string reason;
    ASSERT_EQ(platform::DecodePictureBytes(Bytes(gif), gif.size(), out, &reason),
              TDecodeStatus::kDecoded)
        << reason;
    EXPECT_EQ(FirstDifference(out, *expected), "");
  }
}

// The outcome every file must have: a picture of the image's size whose pixels are all
// opaque, or no picture and a reason. True for a picture.
bool ExpectDefinedOutcome(const std::string& bytes) {
  TBitmap out(3, 3);
  std::string reason;
  const TDecodeStatus status =
      platform::DecodePictureBytes(Bytes(bytes), bytes.size(), out, &reason);
  if (status == TDecodeStatus::kDecoded) {
    EXPECT_GT(out.Width(), 0);
    EXPECT_GT(out.Height(), 0);
    EXPECT_EQ(reason, "");
    int translucent = 0;
    for (int y = 0; y < out.Height(); ++y) {
      for (int x = 0; x < out.Width(); ++x) translucent += out.Pixel(x, y) >> 24 != 0xFFu;
    }
    EXPECT_EQ(translucent, 0);
    return true;
  }
  EXPECT_EQ(status, TDecodeStatus::kCannotDecode);
  EXPECT_EQ(out.Width(), 0);
  EXPECT_NE(reason, "");
  return false;
}

// The GIF giflib writes for a 9 x 7 image with its own table of 8 colours, a transparent index,
// a comment and an application block: its pixel data starts at byte 99.
std::string SmallGif() {
  return WriteGif({TTables::kOwn, 3, {4}, false, true}, 9, 7);
}
constexpr size_t kSmallGifPixelData = 99;

// SDL2_image's GIF loader crashed on this file: a damaged first byte of pixel data.
TEST(GifDecode, PixelDataDamagedInItsFirstByteDecodesWithoutCrashing) {
  const std::string gif = SmallGif();
  ASSERT_GT(gif.size(), kSmallGifPixelData);
  ASSERT_EQ(gif[kSmallGifPixelData - 2], 3);  // the LZW code size of an 8-colour table
  for (const uint8_t flip : {0x01, 0xFF}) {
    SCOPED_TRACE(flip);
    std::string damaged = gif;
    damaged[kSmallGifPixelData] = static_cast<char>(damaged[kSmallGifPixelData] ^ flip);
    // giflib reads a first code of its own making and decodes the image at its size.
    EXPECT_TRUE(ExpectDefinedOutcome(damaged));
    TBitmap out;
    ASSERT_EQ(platform::DecodePictureBytes(Bytes(damaged), damaged.size(), out),
              TDecodeStatus::kDecoded);
    EXPECT_EQ(out.Width(), 9);
    EXPECT_EQ(out.Height(), 7);
  }
}

// Files out of the ordinary and damaged ones: those giflib cannot read fail with a reason; pixel
// data cut short keeps the rows read, the rest in the colour of index 0.
TEST(GifDecode, DamagedFilesHaveTheirOutcome) {
  constexpr int kW = 40, kH = 30;
  const std::string gif = WriteGif({TTables::kGlobal, 8, {9}}, kW, kH);
  ASSERT_FALSE(gif.empty());
  TBitmap intact;
  ASSERT_EQ(platform::DecodePictureBytes(Bytes(gif), gif.size(), intact), TDecodeStatus::kDecoded);
  const size_t image = gif.find(',', 13 + 3 * 256);
  ASSERT_NE(image, std::string::npos);
  const size_t codeSize = image + 10;
  const auto withCodeSize = [&](char bits) {
    std::string changed = gif;
    changed[codeSize] = bits;
    return changed;
  };
  std::string stray = gif;
  stray.insert(image, 1, '\x07');
  std::string shortControl = gif;
  shortControl.insert(image, std::string("!\xF9\x03\x01\x00\x00\x00", 7));
  const GifColorType first = giffiles::Colours(256, 1)[0];
  const uint32_t indexZero =
      0xFF000000u | uint32_t{first.Red} << 16 | uint32_t{first.Green} << 8 | first.Blue;

  enum class TRows { kNone, kAsIntact, kTopAsIntact, kIndexZero };
  const struct {
    const char* what;
    std::string bytes;
    TDecodeStatus status;
    TRows rows = TRows::kNone;  // for kDecoded
  } cases[] = {
      {"a stray byte before the image", stray, TDecodeStatus::kCannotDecode},
      // Its flags are not read: the earlier control block's transparent index stays in force.
      {"a control block of three bytes", shortControl, TDecodeStatus::kDecoded, TRows::kAsIntact},
      {"an LZW code size of 9", withCodeSize(9), TDecodeStatus::kCannotDecode},
      {"an LZW code size of 12", withCodeSize(12), TDecodeStatus::kCannotDecode},
      {"no image", gif.substr(0, image) + ";", TDecodeStatus::kCannotDecode},
      {"cut short in its image descriptor", gif.substr(0, image + 5), TDecodeStatus::kCannotDecode},
      {"cut short in its pixels", gif.substr(0, codeSize + 300), TDecodeStatus::kDecoded,
       TRows::kTopAsIntact},
      {"cut short after its code size", gif.substr(0, codeSize + 1), TDecodeStatus::kDecoded,
       TRows::kIndexZero},
      {"without its trailer", gif.substr(0, gif.size() - 1), TDecodeStatus::kDecoded,
       TRows::kAsIntact},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap out(3, 3);
    std::string reason;
    ASSERT_EQ(platform::DecodePictureBytes(Bytes(c.bytes), c.bytes.size(), out, &reason), c.status)
        << reason;
    if (c.status != TDecodeStatus::kDecoded) {
      EXPECT_NE(reason, "");
      EXPECT_EQ(out.Width(), 0);
      continue;
    }
    ASSERT_EQ(out.Width(), kW);
    ASSERT_EQ(out.Height(), kH);
    switch (c.rows) {
      case TRows::kAsIntact:
        EXPECT_EQ(FirstDifference(out, intact), "");
        break;
      case TRows::kTopAsIntact:
        for (int x = 0; x < kW; ++x) {
          EXPECT_EQ(out.Pixel(x, 0), intact.Pixel(x, 0)) << x;
          EXPECT_EQ(out.Pixel(x, kH - 1), indexZero) << x;
        }
        break;
      case TRows::kIndexZero:
        for (int y = 0; y < kH; ++y) {
          for (int x = 0; x < kW; ++x) EXPECT_EQ(out.Pixel(x, y), indexZero) << x << ", " << y;
        }
        break;
      case TRows::kNone:
        break;
    }
  }
  // Code sizes below the smallest a table needs: giflib reads them its own way.
  for (const char bits : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(bits));
    ExpectDefinedOutcome(withCodeSize(bits));
  }
}

// Every prefix of a small GIF, plain and interlaced, and the GIF with each byte changed: a
// picture or a reason, whatever the damage.
TEST(GifDecode, CutAndFlippedFilesDecodeOrFailWithAReason) {
  const std::string plain = SmallGif();
  const std::string interlaced = WriteGif({TTables::kGlobal, 2, {1}, true}, 6, 11);
  int decoded = 0, failed = 0;
  for (const std::string& gif : {plain, interlaced}) {
    ASSERT_FALSE(gif.empty());
    const std::vector<std::string> variants = CutAndDamaged(gif);
    for (size_t v = 0; v < variants.size(); ++v) {
      SCOPED_TRACE(v);
      ++(ExpectDefinedOutcome(variants[v]) ? decoded : failed);
    }
  }
  EXPECT_GT(decoded, 0);
  EXPECT_GT(failed, 0);
}

}  // namespace
