// BMPs decoded row by row straight to a cell's size: for every kind of uncompressed BMP the
// pixels are the ones the full decode shrunk to the cell gives; kinds that cannot be decoded so
// exactly, and damaged files, come from the full decode with its outcome.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "loading/picture_memory.h"
#include "platform/imaging/decoders.h"
#include "platform/imaging/picture_decoder.h"
#include "support/picture_files.h"
#include "support/row_decode_checks.h"

namespace {

using testsupport::Bytes;
using testsupport::CutAndDamaged;
using testsupport::ExpectCellDecode;
using testsupport::ExpectLeftToTheFullDecode;
using testsupport::SamePixels;

using platform::TDecodeStatus;
using testpics::PutLe16;
using testpics::PutLe32;

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiBitFields = 3;
constexpr std::array<uint32_t, 4> kArgbMasks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};

enum class TAlpha { kVaried, kAllZero };

struct TBmpKind {
  int bits = 24;
  uint32_t compression = kBiRgb;
  uint32_t infoSize = 40;
  bool topDown = false;
  uint32_t coloursUsed = 0;  // as the info header gives it
  int paletteEntries = 0;    // entries written
  int indexLimit = 0;        // palette indices below this (0: any the depth holds)
  TAlpha alpha = TAlpha::kVaried;
  std::array<uint32_t, 4> masks = kArgbMasks;  // written for bit fields
  uint32_t gap = 0;                            // bytes between the palette and the pixels
  size_t cutLastRow = 0;                       // bytes missing at the end of the last row stored
};

// A BMP written byte by byte: varied pixels (and padding), rows stored bottom-up unless
// topDown; a palette whose fourth bytes are not zero.
std::string WriteBmp(const TBmpKind& k, int w, int h) {
  const bool core = k.infoSize == 12;
  const bool fields = k.compression == kBiBitFields;
  std::string info;
  if (core) {
    PutLe32(info, 12);
    PutLe16(info, static_cast<uint32_t>(w));
    PutLe16(info, static_cast<uint32_t>(h));
    PutLe16(info, 1);
    PutLe16(info, static_cast<uint32_t>(k.bits));
  } else {
    PutLe32(info, k.infoSize);
    PutLe32(info, static_cast<uint32_t>(w));
    PutLe32(info, static_cast<uint32_t>(k.topDown ? -h : h));
    PutLe16(info, 1);
    PutLe16(info, static_cast<uint32_t>(k.bits));
    PutLe32(info, k.compression);
    for (int i = 0; i < 3; ++i) PutLe32(info, 0);  // image size, resolution
    PutLe32(info, k.coloursUsed);
    PutLe32(info, 0);
    // Bit fields: the masks in the header when it has room, else right after it.
    const int inHeader = k.infoSize >= 56 ? 4 : k.infoSize >= 52 ? 3 : 0;
    for (int i = 0; i < (fields ? inHeader : 0); ++i) PutLe32(info, k.masks[i]);
    info.resize(k.infoSize, '\0');
    if (fields && inHeader == 0) {
      for (int i = 0; i < 3; ++i) PutLe32(info, k.masks[i]);
    }
  }
  std::string palette;
  for (int i = 0; i < k.paletteEntries; ++i) {
    palette +=
        {static_cast<char>(i * 101), static_cast<char>(255 - i * 11), static_cast<char>(i * 37)};
    if (!core) palette += static_cast<char>(0x7F);
  }
  palette.append(k.gap, '\x5A');

  std::string pixels;
  const size_t stride = (static_cast<size_t>(w) * k.bits + 31) / 32 * 4;
  // Palette indices only: deeper pixels have no limit to keep.
  const uint32_t limit =
      k.indexLimit ? static_cast<uint32_t>(k.indexLimit) : (k.bits <= 8 ? 1u << k.bits : 0u);
  uint32_t seed = 4321;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 16;
  };
  for (int row = 0; row < h; ++row) {
    std::string bytes(stride, '\0');
    if (k.bits <= 8) {
      for (int x = 0; x < w; ++x) {
        const int bit = x * k.bits;
        bytes[static_cast<size_t>(bit / 8)] = static_cast<char>(
            bytes[static_cast<size_t>(bit / 8)] | (next() % limit) << (8 - k.bits - bit % 8));
      }
      for (size_t i = (static_cast<size_t>(w) * k.bits + 7) / 8; i < stride; ++i) {
        bytes[i] = static_cast<char>(next());
      }
    } else {
      for (auto& byte : bytes) byte = static_cast<char>(next());
      if (k.bits == 32) {
        for (int x = 0; x < w; ++x) {
          const uint32_t a = next() % 4;  // clear, opaque or between
          bytes[static_cast<size_t>(x) * 4 + 3] = static_cast<char>(k.alpha == TAlpha::kAllZero ? 0
                                                                    : a == 0                    ? 0
                                                                    : a == 1 ? 255
                                                                             : next());
        }
      }
    }
    pixels += bytes;
  }
  pixels.resize(pixels.size() - k.cutLastRow);

  std::string bmp = "BM";
  const size_t offset = 14 + info.size() + palette.size();
  PutLe32(bmp, static_cast<uint32_t>(offset + pixels.size()));
  PutLe32(bmp, 0);
  PutLe32(bmp, static_cast<uint32_t>(offset));
  return bmp + info + palette + pixels;
}

// An 8-bit BMP in run-length coding: runs of up to five pixels, each row ended.
std::string WriteRle8(int w, int h) {
  std::string pixels;
  for (int row = 0; row < h; ++row) {
    for (int x = 0; x < w; x += 5) {
      pixels += {static_cast<char>(std::min(5, w - x)), static_cast<char>((row * 7 + x) % 16)};
    }
    pixels += {'\0', '\0'};
  }
  pixels += {'\0', '\1'};
  std::string bmp = WriteBmp({8, kBiRle8, 40, false, 16, 16}, w, h);
  const size_t offset =
      bmp.size() - static_cast<size_t>(h) * ((static_cast<size_t>(w) + 3) / 4 * 4);
  bmp.resize(offset);
  return bmp + pixels;
}

// A BMP written by SDL_SaveBMP from a surface of varied pixels: ARGB (a 32-bit file with bit
// fields and an alpha mask) or 8-bit with a palette of 256 colours.
std::string SavedBySdl(bool argb, int w, int h) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, w, h, argb ? 32 : 8, argb ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_INDEX8);
  if (!surface) return {};
  if (!argb) {
    std::vector<SDL_Color> colours;
    for (int i = 0; i < 256; ++i) {
      colours.push_back(SDL_Color{static_cast<Uint8>(i * 3), static_cast<Uint8>(i * 7),
                                  static_cast<Uint8>(255 - i), 255});
    }
    SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, 256);
  }
  uint32_t seed = 99;
  auto* bytes = static_cast<uint8_t*>(surface->pixels);
  for (int i = 0; i < surface->h * surface->pitch; ++i) {
    seed = seed * 1664525u + 1013904223u;
    bytes[i] = static_cast<uint8_t>(seed >> 20);
  }
  std::vector<char> buffer(static_cast<size_t>(w) * h * 4 + 2048);
  SDL_RWops* rw = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  std::string out;
  if (rw && SDL_SaveBMP_RW(surface, rw, 0) == 0) {
    out.assign(buffer.data(), static_cast<size_t>(SDL_RWtell(rw)));
  }
  if (rw) SDL_RWclose(rw);
  SDL_FreeSurface(surface);
  return out;
}

TEST(BmpRows, EveryKindDecodesToTheCellAsTheFullDecodeShrunkToIt) {
  constexpr int kW = 37, kH = 29;
  const auto bmp = [](const TBmpKind& k) { return WriteBmp(k, kW, kH); };
  const std::array<uint32_t, 4> rgbaOrder = {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0xFF000000u};
  const struct {
    const char* what;
    std::string bytes;
    bool byRows;  // decoded by rows, else by the full decode
  } cases[] = {
      {"1-bit", bmp({1, kBiRgb, 40, false, 0, 2}), true},
      {"1-bit in a core header", bmp({1, kBiRgb, 12, false, 0, 2}), true},
      {"2-bit", bmp({2, kBiRgb, 40, false, 0, 4}), true},
      {"4-bit", bmp({4, kBiRgb, 40, false, 0, 16}), true},
      {"4-bit of 10 colours", bmp({4, kBiRgb, 40, false, 10, 10, 10}), true},
      {"4-bit without the padding of its last row",
       bmp({4, kBiRgb, 40, false, 0, 16, 0, TAlpha::kVaried, kArgbMasks, 0, 1}), true},
      {"8-bit", bmp({8, kBiRgb, 40, false, 0, 256}), true},
      {"8-bit of 200 colours", bmp({8, kBiRgb, 40, false, 200, 200, 200}), true},
      {"8-bit claiming 300 colours", bmp({8, kBiRgb, 40, false, 300, 256}), true},
      {"8-bit stored top-down", bmp({8, kBiRgb, 40, true, 0, 256}), true},
      {"8-bit in a core header", bmp({8, kBiRgb, 12, false, 0, 256}), true},
      {"8-bit with a version 5 header", bmp({8, kBiRgb, 124, false, 0, 256}), true},
      {"8-bit with a gap before its pixels",
       bmp({8, kBiRgb, 40, false, 0, 256, 0, TAlpha::kVaried, kArgbMasks, 37}), true},
      {"24-bit", bmp({24}), true},
      {"24-bit stored top-down", bmp({24, kBiRgb, 40, true}), true},
      {"24-bit in a core header", bmp({24, kBiRgb, 12}), true},
      {"32-bit with alpha", bmp({32}), true},
      {"32-bit whose alpha bytes are all zero",
       bmp({32, kBiRgb, 40, true, 0, 0, 0, TAlpha::kAllZero}), true},
      {"32-bit bit fields after a 40-byte header", bmp({32, kBiBitFields, 40}), true},
      {"32-bit bit fields with alpha", bmp({32, kBiBitFields, 108}), true},
      {"32-bit bit fields whose alpha bytes are all zero",
       bmp({32, kBiBitFields, 108, false, 0, 0, 0, TAlpha::kAllZero}), true},
      {"32-bit ARGB written by SDL_SaveBMP", SavedBySdl(true, kW, kH), true},
      {"8-bit written by SDL_SaveBMP", SavedBySdl(false, kW, kH), true},
      {"32-bit bit fields in another byte order",
       bmp({32, kBiBitFields, 108, false, 0, 0, 0, TAlpha::kVaried, rgbaOrder}), false},
      {"16-bit", bmp({16}), false},
      {"run-length coded", WriteRle8(kW, kH), false},
  };
  // Smaller on both sides; wider and lower (grows across, shrinks down); a tall thin strip.
  const struct { int w, h; } cells[] = {{13, 9}, {70, 5}, {1, 28}};
  for (const auto& c : cases) {
    ASSERT_FALSE(c.bytes.empty()) << c.what;
    TBitmap full;
    ASSERT_EQ(platform::DecodePictureBytes(Bytes(c.bytes), c.bytes.size(), full),
              TDecodeStatus::kDecoded)
        << c.what;
    ASSERT_EQ(full.Width(), kW) << c.what;
    ASSERT_EQ(full.Height(), kH) << c.what;
    for (const auto& cell : cells) {
      SCOPED_TRACE(std::string(c.what) + " to " + std::to_string(cell.w) + " x " +
                   std::to_string(cell.h));
      ExpectCellDecode(c.bytes, full, cell.w, cell.h, c.byRows);
    }
  }
}

// Files the row decode leaves to the full decode: it returns false with `out` as it was, and
// the decode for the cell has the full decode's outcome and pixels.
TEST(BmpRows, FilesItCannotReadAlikeAreLeftToTheFullDecode) {
  constexpr int kW = 21, kH = 15;  // 24-bit rows of 63 bytes and one of padding
  const std::string rgb = WriteBmp({24}, kW, kH);
  // An index of 250 among 200 colours, which fails the whole file.
  std::string beyondPalette = WriteBmp({8, kBiRgb, 40, false, 200, 200, 200}, kW, kH);
  beyondPalette[beyondPalette.size() - 7] = static_cast<char>(250);
  std::string os2 = WriteBmp({32, kBiBitFields, 64}, kW, kH);
  const struct {
    const char* what;
    std::string bytes;
    bool wanted;
  } cases[] = {
      {"a size the cell declines", rgb, false},
      {"run-length coded", WriteRle8(kW, kH), true},
      {"16-bit", WriteBmp({16}, kW, kH), true},
      {"bit fields in an OS/2 header", os2, true},
      {"a palette index beyond the palette", beyondPalette, true},
      {"a palette beyond the file's end", WriteBmp({8, kBiRgb, 40, false, 0, 4, 4}, 6, 4), true},
      {"cut short in its last row", rgb.substr(0, rgb.size() - 30), true},
      {"without the padding of its last 24-bit row", rgb.substr(0, rgb.size() - 1), true},
      {"cut short in its header", rgb.substr(0, 30), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectLeftToTheFullDecode(platform::detail::DecodeBmpForCell, c.bytes, c.wanted);
  }
}

// Every prefix of a BMP, and the BMP with each byte changed: whatever the row decode takes it
// decodes to the full decode's pixels shrunk to the cell, and it never fails otherwise than the
// full decode does.
TEST(BmpRows, CutAndDamagedFilesDecodeAsTheFullDecodeOrNotAtAll) {
  const std::string files[] = {WriteBmp({4, kBiRgb, 40, false, 12, 12, 12}, 9, 7),
                               WriteBmp({32, kBiRgb, 40, true}, 6, 5)};
  const auto take = [](platform::TPictureSize) { return true; };
  for (const std::string& bmp : files) {
    const std::vector<std::string> variants = CutAndDamaged(bmp);
    int byRows = 0;
    for (size_t v = 0; v < variants.size(); ++v) {
      const std::string& bytes = variants[v];
      SCOPED_TRACE(v);
      TBitmap full;
      const TDecodeStatus fullStatus =
          platform::DecodePictureBytes(Bytes(bytes), bytes.size(), full);
      TBitmap out;
      bool cellSized = false;
      const TDecodeStatus status = platform::DecodePictureBytesForCell(Bytes(bytes), bytes.size(),
                                                                       5, 4, take, out, cellSized);
      EXPECT_EQ(status, fullStatus);
      if (cellSized) {
        ++byRows;
        ASSERT_EQ(fullStatus, TDecodeStatus::kDecoded);
        EXPECT_TRUE(SamePixels(out, *PreScaledPicture(full, 5, 4)));
      } else {
        EXPECT_TRUE(SamePixels(out, full));
      }
    }
    EXPECT_GT(byRows, 0);
  }
}

}  // namespace
