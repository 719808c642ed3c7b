// GIFs decoded row by row straight to a cell's size: for every kind of GIF the pixels are the
// ones the full decode shrunk to the cell gives; kinds that cannot be decoded so exactly, and
// damaged files, come from the full decode with its outcome.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "loading/picture_memory.h"
#include "platform/imaging/decoders.h"
#include "platform/imaging/picture_decoder.h"
#include "support/gif_files.h"
#include "support/picture_files.h"
#include "support/row_decode_checks.h"

namespace {

using testsupport::Bytes;
using testsupport::CutAndDamaged;
using testsupport::ExpectCellDecode;
using testsupport::ExpectLeftToTheFullDecode;
using testsupport::SamePixels;

using platform::TDecodeStatus;

using giffiles::TGifKind;
using giffiles::TTables;
using giffiles::WriteGif;

// An 8-colour GIF of 4 x 3 pixels with its LZW data written code by code (9-bit codes: no
// string ever grows the table past 512 entries here).
std::string GifOfCodes(const std::vector<uint32_t>& codes) {
  std::string gif = "GIF89a";
  testpics::PutLe16(gif, 4);
  testpics::PutLe16(gif, 3);
  gif += {static_cast<char>(0xF2), 0, 0};
  for (int i = 0; i < 8; ++i) {
    gif += {static_cast<char>(i * 30), static_cast<char>(200 - i * 20), static_cast<char>(i * 9)};
  }
  gif += ',';
  for (const int v : {0, 0, 4, 3}) testpics::PutLe16(gif, static_cast<uint32_t>(v));
  gif += {'\0', 8};
  std::string stream;
  uint32_t bits = 0;
  int held = 0;
  for (const uint32_t code : codes) {
    bits |= code << held;
    for (held += 9; held >= 8; held -= 8, bits >>= 8) stream += static_cast<char>(bits & 0xFF);
  }
  if (held > 0) stream += static_cast<char>(bits & 0xFF);
  gif += static_cast<char>(stream.size());
  return gif + stream + '\0' + ';';
}

// Smaller on both sides; wider and lower (grows across, shrinks down); a tall thin strip.
struct TCell {
  int w, h;
};
constexpr TCell kCells[] = {{13, 9}, {70, 5}, {1, 28}};

TEST(GifRows, EveryKindDecodesToTheCellAsTheFullDecodeShrunkToIt) {
  constexpr int kW = 37, kH = 29;
  const struct {
    const char* what;
    TGifKind kind;
    bool byRows;  // decoded by rows, else by the full decode
  } cases[] = {
      {"a global table of 2 colours, indices beyond it", {TTables::kGlobal, 1}, true},
      {"a global table of 4 colours", {TTables::kGlobal, 2}, true},
      {"a global table of 16 colours", {TTables::kGlobal, 4}, true},
      {"a global table of 256 colours", {TTables::kGlobal, 8}, true},
      {"its own table only", {TTables::kOwn, 4}, true},
      {"its own table of 2 colours before a global one", {TTables::kBoth, 1}, true},
      {"no table at all", {TTables::kNone, 1}, true},
      {"a transparent index", {TTables::kGlobal, 4, {5}}, true},
      {"a transparent index beyond the table", {TTables::kGlobal, 1, {3}}, true},
      {"a transparent index of an earlier control block", {TTables::kGlobal, 4, {6, -1}}, true},
      {"the later of two transparent indices", {TTables::kGlobal, 4, {6, 2}}, true},
      {"a comment and an application block first", {TTables::kGlobal, 8, {}, false, true}, true},
      {"an image inside a larger screen",
       {TTables::kGlobal, 4, {}, false, false, 5, 7, 60, 50},
       true},
      {"an image larger than its screen",
       {TTables::kGlobal, 4, {}, false, false, 0, 0, 8, 8},
       true},
      {"two frames", {TTables::kGlobal, 4, {3}, false, false, 0, 0, 0, 0, true}, true},
      {"interlaced", {TTables::kGlobal, 8, {}, true}, false},
  };
  for (const auto& c : cases) {
    const std::string gif = WriteGif(c.kind, kW, kH);
    ASSERT_FALSE(gif.empty()) << c.what;
    TBitmap full;
    ASSERT_EQ(platform::DecodePictureBytes(Bytes(gif), gif.size(), full), TDecodeStatus::kDecoded)
        << c.what;
    ASSERT_EQ(full.Width(), kW) << c.what;
    ASSERT_EQ(full.Height(), kH) << c.what;
    for (const TCell& cell : kCells) {
      SCOPED_TRACE(std::string(c.what) + " to " + std::to_string(cell.w) + " x " +
                   std::to_string(cell.h));
      ExpectCellDecode(gif, full, cell.w, cell.h, c.byRows);
    }
  }
}

// Files the row decode leaves to the full decode: it returns false with `out` as it was, and
// the decode for the cell has the full decode's outcome and pixels.
TEST(GifRows, FilesItCannotReadAlikeAreLeftToTheFullDecode) {
  const std::string gif = WriteGif({TTables::kGlobal, 8, {9}}, 40, 30);
  ASSERT_FALSE(gif.empty());
  const size_t image = gif.find(',', 13 + 3 * 256);
  ASSERT_NE(image, std::string::npos);
  const size_t codeSize = image + 10;
  std::string stray = gif;
  stray.insert(image, 1, '\x07');
  std::string shortControl = gif;
  shortControl.insert(image, std::string("!\xF9\x03\x00\x00\x00\x00", 7));
  std::string wideCodes = gif;
  wideCodes[codeSize] = 9;
  std::string damaged = gif;
  for (size_t i = codeSize + 40; i < codeSize + 60; ++i) damaged[i] = static_cast<char>(0xFF);
  const auto take = [](platform::TPictureSize) { return true; };
  // 256 (clear) and 257 (end) with 9-bit codes; 3 x 4 pixels, a few strings of two.
  const std::string doubleClear =
      GifOfCodes({256, 1, 2, 3, 258, 256, 256, 5, 6, 7, 0, 1, 2, 3, 4, 257});
  const std::string clearOnce = GifOfCodes({256, 1, 2, 3, 258, 256, 5, 6, 7, 0, 1, 2, 3, 257});
  const struct {
    const char* what;
    std::string bytes;
    bool wanted;
  } cases[] = {
      {"a size the cell declines", gif, false},
      {"interlaced", WriteGif({TTables::kGlobal, 8, {}, true}, 40, 30), true},
      {"a stray byte before the image", stray, true},
      {"a control block of three bytes", shortControl, true},
      {"an LZW code size of 9", wideCodes, true},
      {"a clear code right after another", doubleClear, true},
      {"cut short in its pixels", gif.substr(0, codeSize + 50), true},
      {"damaged pixel data", damaged, true},
      {"cut short in its header", gif.substr(0, 20), true},
      {"cut short in its table", gif.substr(0, 300), true},
  };
  // The same stream with one clear code is read by rows: the one above is refused for the
  // second clear alone.
  {
    TBitmap out;
    platform::TPictureSize own;
    ASSERT_TRUE(platform::detail::DecodeGifForCell(Bytes(clearOnce), clearOnce.size(), {2, 2, take},
                                                   out, own));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLeftToTheFullDecode(platform::detail::DecodeGifForCell, c.bytes, c.wanted);
  }
}

// Every prefix of a GIF, and the GIF with each byte changed: whatever the row decode takes it
// decodes to the full decode's pixels shrunk to the cell, and whatever it refuses leaves `out`
// as it was. The full decode runs here only on the files the row decode takes; what it makes of
// the others is gif_decode_test's.
TEST(GifRows, CutAndDamagedFilesDecodeAsTheFullDecodeOrNotAtAll) {
  const std::string gif = WriteGif({TTables::kOwn, 3, {4}, false, true}, 9, 7);
  ASSERT_FALSE(gif.empty());
  const std::vector<std::string> variants = CutAndDamaged(gif);
  const auto take = [](platform::TPictureSize) { return true; };
  int byRows = 0;
  for (size_t v = 0; v < variants.size(); ++v) {
    const std::string& bytes = variants[v];
    SCOPED_TRACE(v);
    std::string reason;
    // The decode stops before either decoder for a header it refuses.
    if (!platform::detail::CheckHeaderSize(platform::detail::TPictureFormat::kGif, Bytes(bytes),
                                           bytes.size(), reason)) {
      continue;
    }
    TBitmap out(3, 2);
    out.Fill(0xFF123456u);
    platform::TPictureSize own;
    if (!platform::detail::DecodeGifForCell(Bytes(bytes), bytes.size(), {5, 4, take}, out, own)) {
      EXPECT_EQ(out.Width(), 3);
      EXPECT_EQ(out.Pixel(2, 1), 0xFF123456u);
      continue;
    }
    ++byRows;
    TBitmap full;
    ASSERT_EQ(platform::DecodePictureBytes(Bytes(bytes), bytes.size(), full),
              TDecodeStatus::kDecoded);
    EXPECT_EQ(own.width, full.Width());
    EXPECT_EQ(own.height, full.Height());
    EXPECT_TRUE(SamePixels(out, *PreScaledPicture(full, 5, 4)));
  }
  EXPECT_GT(byRows, 0);
}

}  // namespace
