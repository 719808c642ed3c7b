// An uncompressed BMP decoded row by row straight from the file's bytes into a given size. Its
// rows lie at fixed places in the file, so a bottom-up file is read from its last row up and
// each row is turned into the pixels SDL_LoadBMP (which SDL2_image's BMP loader is) and our
// conversion give, laid over white, and handed to a TRowResampler: no more than one row of the
// picture is ever held.
//
// What SDL_LoadBMP makes of a BMP, and so what each row must become:
// - palette entries are opaque whatever their fourth byte; the palette holds the info header's
//   colour count of them, or 256 when it gives none or more than 256 (for every depth, since
//   the loader widens 1, 2 and 4-bit pixels to 8 bits before it counts), and a pixel beyond
//   the palette fails the whole file;
// - a 32-bit BI_RGB file has an alpha byte only when some pixel of the file has a non-zero one,
//   else every pixel is opaque;
// - a 32-bit BI_BITFIELDS file has the alpha its alpha mask gives, which only an info header of
//   56 bytes or more (other than OS/2's 64) holds: without it the pixels are opaque, with it
//   they keep their alpha, all zeros included;
// - every row is read whole, padding included, except those of 1, 2 and 4 bits, whose padding
//   may be missing at the file's end.
// Everything else (run-length codings, 16-bit pixels, other masks, rows or a palette beyond the
// file's end) is left to the full decode.

#include <algorithm>
#include <array>
#include <vector>

#include "platform/imaging/decoders.h"
#include "platform/ui/canvas.h"

namespace platform::detail {
namespace {

constexpr size_t kFileHeader = 14;
constexpr uint32_t kCoreHeader = 12;
constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kOs2Header = 64;
constexpr uint32_t kAlphaMaskHeader = 56;  // the smallest info header with an alpha mask
constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiBitFields = 3;

uint32_t Le16(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}
uint32_t Le32(const uint8_t* p) {
  return Le16(p) | Le16(p + 2) << 16;
}

// How the bytes of a row become pixels.
enum class TRowKind { kPalette, kBgr, kBgra, kBgrx };

struct TBmpLayout {
  int64_t width = 0;
  int64_t height = 0;
  bool topDown = false;
  int bits = 0;
  TRowKind kind = TRowKind::kBgr;
  bool alphaIfAny = false;  // kBgra only when some pixel has a non-zero alpha byte
  uint64_t pixelsAt = 0;    // the first row the file stores
  uint64_t stride = 0;      // bytes from one stored row to the next
  std::array<uint32_t, 256> palette{};
  uint32_t paletteSize = 0;
};

// Reads the headers (and the palette) into `bmp`; false for anything this decode leaves to
// the full one.
bool ReadLayout(const uint8_t* data, size_t size, TBmpLayout& bmp) {
  if (size < kFileHeader + 4 || data[0] != 'B' || data[1] != 'M') return false;
  bmp.pixelsAt = Le32(data + 10);
  const uint32_t infoSize = Le32(data + kFileHeader);
  const uint8_t* info = data + kFileHeader;
  if (infoSize != kCoreHeader && infoSize < kInfoHeader) return false;
  if (kFileHeader + uint64_t{infoSize} > size) return false;
  uint32_t compression = kBiRgb;
  uint32_t coloursUsed = 0;
  if (infoSize == kCoreHeader) {
    bmp.width = Le16(info + 4);
    bmp.height = Le16(info + 6);
    bmp.bits = static_cast<int>(Le16(info + 10));
  } else {
    bmp.width = static_cast<int32_t>(Le32(info + 4));
    bmp.height = static_cast<int32_t>(Le32(info + 8));
    bmp.bits = static_cast<int>(Le16(info + 14));
    compression = Le32(info + 16);
    coloursUsed = Le32(info + 32);
  }
  bmp.topDown = bmp.height < 0;
  bmp.height = bmp.height < 0 ? -bmp.height : bmp.height;
  if (bmp.width <= 0 || bmp.height <= 0 || bmp.width > kMaxPicturePixels ||
      bmp.height > kMaxPicturePixels || bmp.width * bmp.height > kMaxPicturePixels) {
    return false;
  }

  if (compression == kBiRgb) {
    switch (bmp.bits) {
      case 1:
      case 2:
      case 4:
      case 8:
        bmp.kind = TRowKind::kPalette;
        break;
      case 24:
        bmp.kind = TRowKind::kBgr;
        break;
      case 32:
        bmp.kind = TRowKind::kBgra;
        bmp.alphaIfAny = true;
        break;
      default:
        return false;
    }
  } else if (compression == kBiBitFields && bmp.bits == 32 && infoSize != kCoreHeader &&
             infoSize != kOs2Header) {
    // The masks follow the 40 bytes of the info header, in it or after it.
    const bool alphaMask = infoSize >= kAlphaMaskHeader;
    const size_t masksEnd = kFileHeader + kInfoHeader + (alphaMask ? 16 : 12);
    if (masksEnd > size) return false;
    const uint8_t* masks = info + kInfoHeader;
    if (Le32(masks) != 0x00FF0000u || Le32(masks + 4) != 0x0000FF00u ||
        Le32(masks + 8) != 0x000000FFu) {
      return false;
    }
    const uint32_t alpha = alphaMask ? Le32(masks + 12) : 0;
    if (alpha == 0xFF000000u) {
      bmp.kind = TRowKind::kBgra;
    } else if (alpha == 0) {
      bmp.kind = TRowKind::kBgrx;
    } else {
      return false;
    }
  } else {
    return false;
  }

  if (bmp.kind == TRowKind::kPalette) {
    bmp.paletteSize = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
    // Only the entries a pixel of this depth can name must be in the file.
    const uint32_t named = std::min(bmp.paletteSize, uint32_t{1} << bmp.bits);
    const size_t entryBytes = infoSize == kCoreHeader ? 3 : 4;
    const uint64_t at = kFileHeader + uint64_t{infoSize};
    if (at + uint64_t{named} * entryBytes > size) return false;
    for (uint32_t i = 0; i < named; ++i) {
      const uint8_t* entry = data + at + size_t{i} * entryBytes;
      bmp.palette[i] = 0xFF000000u | uint32_t{entry[2]} << 16 | uint32_t{entry[1]} << 8 | entry[0];
    }
  }

  bmp.stride = (static_cast<uint64_t>(bmp.width) * static_cast<uint64_t>(bmp.bits) + 31) / 32 * 4;
  const uint64_t rowBytes =
      (static_cast<uint64_t>(bmp.width) * static_cast<uint64_t>(bmp.bits) + 7) / 8;
  // The loader reads the padding of 8, 24 and 32-bit rows along with the row.
  const uint64_t lastRowBytes = bmp.bits < 8 ? rowBytes : bmp.stride;
  return bmp.pixelsAt + (static_cast<uint64_t>(bmp.height) - 1) * bmp.stride + lastRowBytes <= size;
}

// The bytes of picture row y (0 at the top).
const uint8_t* RowBytes(const uint8_t* data, const TBmpLayout& bmp, int64_t y) {
  const int64_t stored = bmp.topDown ? y : bmp.height - 1 - y;
  return data + bmp.pixelsAt + static_cast<uint64_t>(stored) * bmp.stride;
}

// Whether any pixel of a 32-bit BI_RGB file has a non-zero alpha byte.
bool AnyAlpha(const uint8_t* data, const TBmpLayout& bmp) {
  for (int64_t y = 0; y < bmp.height; ++y) {
    const uint8_t* row = RowBytes(data, bmp, y);
    for (int64_t x = 0; x < bmp.width; ++x) {
      if (row[4 * x + 3] != 0) return true;
    }
  }
  return false;
}

// Turns one row's bytes into pixels; false when a palette index lies beyond the palette.
bool ConvertRow(const uint8_t* row, const TBmpLayout& bmp, uint32_t* pixels) {
  const int64_t w = bmp.width;
  switch (bmp.kind) {
    case TRowKind::kPalette: {
      const int bits = bmp.bits;
      const int perByte = 8 / bits;
      const uint32_t mask = (1u << bits) - 1;
      for (int64_t x = 0; x < w; ++x) {
        const int shift = 8 - bits * (1 + static_cast<int>(x % perByte));
        const uint32_t index = uint32_t{row[x / perByte]} >> shift & mask;
        if (index >= bmp.paletteSize) return false;
        pixels[x] = bmp.palette[index];
      }
      break;
    }
    case TRowKind::kBgr:
      for (int64_t x = 0; x < w; ++x, row += 3) {
        pixels[x] = 0xFF000000u | uint32_t{row[2]} << 16 | uint32_t{row[1]} << 8 | row[0];
      }
      break;
    case TRowKind::kBgra:
      for (int64_t x = 0; x < w; ++x, row += 4) {
        pixels[x] = FlattenedOverWhite(row[2], row[1], row[0], row[3]);
      }
      break;
    case TRowKind::kBgrx:
      for (int64_t x = 0; x < w; ++x, row += 4) {
        pixels[x] = 0xFF000000u | uint32_t{row[2]} << 16 | uint32_t{row[1]} << 8 | row[0];
      }
      break;
  }
  return true;
}

}  // namespace

bool DecodeBmpForCell(const uint8_t* data, size_t size, const TCellRequest& cell, TBitmap& out,
                      TPictureSize& own) {
  if (cell.width <= 0 || cell.height <= 0) return false;
  TBmpLayout bmp;
  if (!ReadLayout(data, size, bmp)) return false;
  own = TPictureSize{static_cast<int>(bmp.width), static_cast<int>(bmp.height)};
  if (!cell.wanted || !cell.wanted(own)) return false;
  if (bmp.alphaIfAny && !AnyAlpha(data, bmp)) bmp.kind = TRowKind::kBgrx;

  TBitmap cellPicture;
  if (!cellPicture.SetSizeForOverwrite(cell.width, cell.height)) return false;
  TRowResampler resampler(static_cast<int>(bmp.width), static_cast<int>(bmp.height), cell.width,
                          cell.height, 0, 0, cell.width, cell.height, cellPicture.Pixels(),
                          cell.width);
  std::vector<uint32_t> pixels(static_cast<size_t>(bmp.width));
  for (int64_t y = 0; y < bmp.height; ++y) {
    if (!ConvertRow(RowBytes(data, bmp, y), bmp, pixels.data())) return false;
    resampler.AddRow(y, pixels.data());
  }
  if (!resampler.Done()) return false;
  out = std::move(cellPicture);
  return true;
}

}  // namespace platform::detail
