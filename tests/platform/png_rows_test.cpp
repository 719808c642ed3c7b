// PNGs decoded row by row straight to a cell's size: for every kind of PNG the pixels are the
// ones the full decode shrunk to the cell gives; kinds that cannot be decoded so exactly, and
// damaged files, come from the full decode with its outcome.

#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

#include "loading/picture_memory.h"
#include "platform/imaging/picture_decoder.h"
#include "support/format_writers.h"
#include "support/row_decode_checks.h"

namespace {

using testsupport::ExpectCellDecode;
using testsupport::ExpectLeftToTheFullDecode;
using testsupport::SamePixels;

using platform::TDecodeStatus;

// Describes one PNG to write. The test tables fill it by position, so the order of the fields
// matters.
struct TPngKind {
  int depth = 8;
  int colourType = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  int paletteSize = 0;
  std::vector<uint8_t> trans;  // palette alphas
  bool keyed = false;          // a transparent colour (grey or RGB): the first pixel's
};

// Write callback for libpng, which hands over the file in pieces; each is appended to the string
// that WritePng registered as the io pointer.
void Append(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}

// Samples per pixel. Grey and palette images take the default of one.
int Channels(int colourType) {
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// Rows of varied samples packed as the PNG stores them (palette indices within the palette).
std::vector<std::vector<uint8_t>> Samples(const TPngKind& k, int w, int h) {
  const int bits = k.depth * Channels(k.colourType);
  // Rounded up to whole bytes: 37 pixels of 1 bit need (37 + 7) / 8 = 5 bytes, the last one partly
  // used.
  const size_t rowBytes = (static_cast<size_t>(w) * bits + 7) / 8;
  std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(h), std::vector<uint8_t>(rowBytes));
  // A fixed seed gives the same samples on every run; the unsigned arithmetic wraps by definition.
  uint32_t seed = 12345;
  for (auto& row : rows) {
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        // The modulo keeps the index inside the palette, so a palette kind needs a paletteSize
        // above 0.
        const uint32_t index = (seed >> 16) % static_cast<uint32_t>(k.paletteSize);
        const int bit = x * k.depth;
        // The leftmost pixel takes the highest bits. At depth 2, pixel 1 starts at bit 2 and is
        // shifted by 8 - 2 - 2 = 4, pixel 3 by 0. OR is enough because the rows start out zeroed.
        row[static_cast<size_t>(bit / 8)] |= index << (8 - k.depth - bit % 8);
      }
    } else {
      for (auto& byte : row) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(seed >> 20);
      }
    }
  }
  if (k.keyed) {  // many pixels share the first one's colour
    // Keyed kinds need at least 8 bits per pixel: below that pixelBytes would be 0 and the loop
    // below would not advance.
    const size_t pixelBytes = static_cast<size_t>(bits / 8);
    for (auto& row : rows) {
      // Every third pixel takes the key colour, 13 of the 37 in a row, so transparent and opaque
      // pixels get mixed when the image is shrunk.
      for (size_t x = 0; x + pixelBytes <= rowBytes; x += 3 * pixelBytes) {
        std::copy(rows[0].begin(), rows[0].begin() + static_cast<long>(pixelBytes),
                  row.begin() + static_cast<long>(x));
      }
    }
  }
  return rows;
}

// The PNG's bytes, written by libpng; empty on failure.
std::string WritePng(const TPngKind& k, int w, int h) {
  std::vector<std::vector<uint8_t>> rows = Samples(k, w, h);
  std::vector<png_bytep> pointers;
  // libpng gets pointers into these rows, so rows must stay alive and unresized until
  // png_write_png is done.
  for (auto& row : rows) pointers.push_back(row.data());
  std::vector<png_color> palette;
  for (int i = 0; i < k.paletteSize; ++i) {
    // The casts keep the low byte, which spreads the colours over large palettes: entry 2 is (74,
    // 233, 202), and entry 7 has red 259 - 256 = 3.
    palette.push_back(png_color{static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                                static_cast<png_byte>(i * 101)});
  }
  png_color_16 key{};
  if (k.keyed) {
    // The key is the first pixel's sample values, not its raw bytes. PNG stores 16-bit samples
    // high byte first, so bytes 0x12 0x34 make 0x1234.
    const uint8_t* first = rows[0].data();
    if (k.colourType == PNG_COLOR_TYPE_GRAY) {
      key.gray = k.depth == 16 ? static_cast<png_uint_16>(first[0] << 8 | first[1])
                               : static_cast<png_uint_16>(first[0] >> (8 - k.depth));
    } else if (k.depth == 16) {
      key.red = static_cast<png_uint_16>(first[0] << 8 | first[1]);
      key.green = static_cast<png_uint_16>(first[2] << 8 | first[3]);
      key.blue = static_cast<png_uint_16>(first[4] << 8 | first[5]);
    } else {
      key.red = first[0];
      key.green = first[1];
      key.blue = first[2];
    }
  }
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back here with a non-zero value, so every later failure ends
  // in this branch. The info test comes first because png may be null, and png_jmpbuf must not be
  // reached then. The vectors and the string are created above this point, so the jump skips no
  // destructors here.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, Append, nullptr);
  // The header goes in before the palette and the transparency, which libpng checks against its
  // colour type and depth.
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), k.depth,
               k.colourType, k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // The list may be shorter than the palette; entries past its end are opaque by the PNG standard.
  // Palette alphas take precedence over a key colour.
  if (!k.trans.empty()) {
    png_set_tRNS(png, info, k.trans.data(), static_cast<int>(k.trans.size()), nullptr);
  } else if (k.keyed) {
    png_set_tRNS(png, info, nullptr, 0, &key);
  }
  png_set_rows(png, info, pointers.data());
  // Writes header, rows and end in one call. The identity transform leaves the samples packed just
  // as Samples() laid them out.
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

TEST(PngRows, EveryKindDecodesToTheCellAsTheFullDecodeShrunkToIt) {
  // The odd width makes 1-, 2- and 4-bit rows end inside a byte: 37 pixels of 4 bits fill 18.5
  // bytes.
  constexpr int kW = 37, kH = 29;
  // Only index 2 is clear. The palette that uses this has 6 entries, so the last two get no alpha
  // of their own.
  const std::vector<uint8_t> oneClear = {255, 255, 0, 255};
  const std::vector<uint8_t> translucent = {0, 128, 255, 7, 200};
  const struct {
    const char* what;
    TPngKind kind;
    bool byRows;  // decoded by rows, else by the full decode
    int orientation = formatpics::kNoTag;
  } cases[] = {
      {"grey 1-bit", {1, PNG_COLOR_TYPE_GRAY}, true},
      {"grey 2-bit", {2, PNG_COLOR_TYPE_GRAY}, true},
      {"grey 4-bit", {4, PNG_COLOR_TYPE_GRAY}, true},
      {"grey 8-bit", {8, PNG_COLOR_TYPE_GRAY}, true},
      {"grey 16-bit", {16, PNG_COLOR_TYPE_GRAY}, true},
      {"grey with a transparent grey", {8, PNG_COLOR_TYPE_GRAY, false, 0, {}, true}, false},
      {"grey and alpha 8-bit", {8, PNG_COLOR_TYPE_GRAY_ALPHA}, true},
      {"grey and alpha 16-bit", {16, PNG_COLOR_TYPE_GRAY_ALPHA}, true},
      {"RGB 8-bit", {8, PNG_COLOR_TYPE_RGB}, true},
      {"RGB 16-bit", {16, PNG_COLOR_TYPE_RGB}, true},
      {"RGB with a transparent colour", {8, PNG_COLOR_TYPE_RGB, false, 0, {}, true}, true},
      {"RGB 16-bit with a transparent colour", {16, PNG_COLOR_TYPE_RGB, false, 0, {}, true},
       false},
      {"RGBA 8-bit", {8, PNG_COLOR_TYPE_RGB_ALPHA}, true},
      {"RGBA 16-bit", {16, PNG_COLOR_TYPE_RGB_ALPHA}, true},
      {"palette 1-bit", {1, PNG_COLOR_TYPE_PALETTE, false, 2}, true},
      {"palette 2-bit", {2, PNG_COLOR_TYPE_PALETTE, false, 3}, true},
      {"palette 4-bit", {4, PNG_COLOR_TYPE_PALETTE, false, 16}, true},
      {"palette 8-bit", {8, PNG_COLOR_TYPE_PALETTE, false, 200}, true},
      {"palette with one clear entry", {8, PNG_COLOR_TYPE_PALETTE, false, 6, oneClear}, true},
      {"palette with translucent entries", {4, PNG_COLOR_TYPE_PALETTE, false, 9, translucent},
       true},
      {"interlaced", {8, PNG_COLOR_TYPE_RGB_ALPHA, true}, false},
      {"eXIf upright", {8, PNG_COLOR_TYPE_RGB}, true, 1},
      {"eXIf turned a quarter", {8, PNG_COLOR_TYPE_RGB}, false, 6},
  };
  // Smaller on both sides; wider and lower (grows across, shrinks down); a tall thin strip.
  const struct {
    int w, h;
  } cells[] = {{13, 9}, {70, 5}, {1, 28}};
  for (const auto& c : cases) {
    std::string png = WritePng(c.kind, kW, kH);
    ASSERT_FALSE(png.empty()) << c.what;
    if (c.orientation != formatpics::kNoTag) png = formatpics::PngWithExif(png, c.orientation);
    const auto* data = reinterpret_cast<const uint8_t*>(png.data());
    // Decoded once per kind from the same bytes, then used as the reference for all three cell
    // sizes.
    TBitmap full;
    ASSERT_EQ(platform::DecodePictureBytes(data, png.size(), full), TDecodeStatus::kDecoded)
        << c.what;
    for (const auto& cell : cells) {
      SCOPED_TRACE(std::string(c.what) + " to " + std::to_string(cell.w) + " x " +
                   std::to_string(cell.h));
      ExpectCellDecode(png, full, cell.w, cell.h, c.byRows);
    }
  }
}

TEST(PngRows, DeclinedSizesAndDamagedFilesKeepTheFullDecodeOutcome) {
  const std::string png = WritePng({8, PNG_COLOR_TYPE_RGB_ALPHA}, 40, 30);
  ASSERT_FALSE(png.empty());
  const size_t idat = png.find("IDAT");
  ASSERT_NE(idat, std::string::npos);
  std::string badCrc = png;
  // The chunk's data starts 4 bytes after the "IDAT" name, so this flips bits in its ninth byte.
  // The stored CRC is left alone and no longer matches.
  badCrc[idat + 12] = static_cast<char>(badCrc[idat + 12] ^ 0x55);
  // The cuts fall at chosen places. Keeping idat + 20 bytes leaves 16 bytes of pixel data; keeping
  // 30 leaves the 8-byte signature, the length and name of the header chunk, its 13 data bytes and
  // one of its four CRC bytes.
  const struct {
    const char* what;
    std::string bytes;
    bool wanted;
  } cases[] = {
      {"a size the cell declines", png, false},
      {"cut short in its pixels", png.substr(0, idat + 20), true},
      {"damaged pixel data", badCrc, true},
      {"cut short in its header", png.substr(0, 30), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLeftToTheFullDecode(platform::detail::DecodePngForCell, c.bytes, c.wanted);
  }
}

}  // namespace
