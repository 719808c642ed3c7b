// A PNG decoded row by row with libpng straight into a given size: each row is turned into the
// pixels SDL2_image's PNG loader and our conversion give (laid over white) and handed to a
// TRowResampler, so that no more than a few rows of the picture are ever held. Kinds whose
// pixels would not come out the same this way (interlaced pictures, grey with a transparent
// colour, 16-bit colour with one, pictures turned by an eXIf chunk, palette indices beyond the
// palette) are left to the full decode.
//
// libpng reports errors by longjmp. Every libpng call that may raise one runs in a function
// that set the jump point just before and holds only plain data, so the jump skips no
// destructor; the objects these functions work with belong to their callers.

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "platform/imaging/decoders.h"
#include "platform/ui/canvas.h"

namespace platform::detail {
namespace {

struct TPngInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

void ReadBytes(png_structp png, png_bytep area, size_t length) {
  auto* input = static_cast<TPngInput*>(png_get_io_ptr(png));
  if (length > input->size - input->pos) png_error(png, "the file ends early");
  std::memcpy(area, input->data + input->pos, length);
  input->pos += length;
}

[[noreturn]] void OnError(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// How a row's samples, as libpng gives them after the transformations below, become pixels.
enum class TRowKind { kGrey, kGreyAlpha, kRgb, kRgbKeyed, kRgba, kPalette };

// Everything a row decode works on, owned by DecodePngForCell.
struct TPngRows {
  png_structp png = nullptr;
  png_infop info = nullptr;
  TPngInput input;
  TRowKind kind = TRowKind::kRgb;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  uint8_t* samples = nullptr;  // one row as libpng gives it
  uint32_t* pixels = nullptr;  // the same row as opaque 0xAARRGGBB
  const uint32_t* palette = nullptr;  // 256 pixels for kPalette
  int paletteSize = 0;
  std::array<uint8_t, 3> key{};  // the transparent colour of kRgbKeyed
  TRowResampler* resampler = nullptr;
};

// Turns the samples of one row into pixels; false when a palette index lies beyond the palette.
bool ConvertRow(const TPngRows& r) {
  const uint8_t* s = r.samples;
  uint32_t* p = r.pixels;
  const png_uint_32 w = r.width;
  switch (r.kind) {
    case TRowKind::kGrey:
      for (png_uint_32 x = 0; x < w; ++x) p[x] = 0xFF000000u | uint32_t{s[x]} * 0x010101u;
      break;
    case TRowKind::kGreyAlpha:
      for (png_uint_32 x = 0; x < w; ++x, s += 2) p[x] = FlattenedOverWhite(s[0], s[0], s[0], s[1]);
      break;
    case TRowKind::kRgb:
      for (png_uint_32 x = 0; x < w; ++x, s += 3) {
        p[x] = 0xFF000000u | uint32_t{s[0]} << 16 | uint32_t{s[1]} << 8 | s[2];
      }
      break;
    case TRowKind::kRgbKeyed:
      // The transparent colour becomes clear, so white once laid over white.
      for (png_uint_32 x = 0; x < w; ++x, s += 3) {
        p[x] = s[0] == r.key[0] && s[1] == r.key[1] && s[2] == r.key[2]
                   ? 0xFFFFFFFFu
                   : 0xFF000000u | uint32_t{s[0]} << 16 | uint32_t{s[1]} << 8 | s[2];
      }
      break;
    case TRowKind::kRgba:
      for (png_uint_32 x = 0; x < w; ++x, s += 4) p[x] = FlattenedOverWhite(s[0], s[1], s[2], s[3]);
      break;
    case TRowKind::kPalette:
      for (png_uint_32 x = 0; x < w; ++x) {
        if (s[x] >= r.paletteSize) return false;
        p[x] = r.palette[s[x]];
      }
      break;
  }
  return true;
}

// Reads the chunks up to the first pixels. False on any libpng error.
bool ReadInfo(TPngRows& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_read_fn(r.png, &r.input, ReadBytes);
  png_read_info(r.png, r.info);
  return true;
}

// Sets the transformations SDL2_image's loader sets for these kinds: 16-bit samples cut to
// their high byte, samples of fewer than 8 bits one to a byte, grey scaled to 0..255. False on
// a libpng error, or when a row does not come out as `bytesPerPixel` bytes a pixel.
bool SetTransformations(TPngRows& r, int colourType, size_t bytesPerPixel) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  png_set_strip_16(r.png);
  png_set_packing(r.png);
  if (colourType == PNG_COLOR_TYPE_GRAY) png_set_expand(r.png);
  png_read_update_info(r.png, r.info);
  return png_get_rowbytes(r.png, r.info) == r.width * bytesPerPixel;
}

// Reads every row and hands it to the resampler. False on a libpng error or a bad row.
bool ReadRows(TPngRows& r) {
  if (setjmp(png_jmpbuf(r.png))) return false;
  for (png_uint_32 y = 0; y < r.height; ++y) {
    png_read_row(r.png, r.samples, nullptr);
    if (!ConvertRow(r)) return false;
    r.resampler->AddRow(y, r.pixels);
  }
  return true;
}

struct TPngFreer {
  TPngRows& rows;
  ~TPngFreer() { png_destroy_read_struct(&rows.png, rows.info ? &rows.info : nullptr, nullptr); }
};

}  // namespace

bool DecodePngForCell(const uint8_t* data, size_t size, const TCellRequest& cell, TBitmap& out,
                      TPictureSize& own) {
  if (cell.width <= 0 || cell.height <= 0) return false;
  TPngRows r;
  r.input = TPngInput{data, size, 0};
  r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!r.png) return false;
  const TPngFreer freer{r};
  r.info = png_create_info_struct(r.png);
  if (!r.info || !ReadInfo(r)) return false;

  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(r.png, r.info, &r.width, &r.height, &depth, &colourType, &interlace, nullptr,
               nullptr);
  if (interlace != PNG_INTERLACE_NONE || r.width > 0x7FFFFFFF || r.height > 0x7FFFFFFF) {
    return false;
  }
  if (ReadPngOrientation(data, size) != kOrientationAsStored) return false;
  own = TPictureSize{static_cast<int>(r.width), static_cast<int>(r.height)};
  if (!cell.wanted || !cell.wanted(own)) return false;

  png_bytep trans = nullptr;
  int transCount = 0;
  png_color_16p transColour = nullptr;
  const bool hasTrns =
      png_get_valid(r.png, r.info, PNG_INFO_tRNS) != 0 &&
      png_get_tRNS(r.png, r.info, &trans, &transCount, &transColour) != 0;
  std::array<uint32_t, 256> palette{};
  size_t bytesPerPixel = 1;
  switch (colourType) {
    case PNG_COLOR_TYPE_GRAY:
      if (hasTrns) return false;  // expanded to grey and alpha, which the loader mistakes
      r.kind = TRowKind::kGrey;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      r.kind = TRowKind::kGreyAlpha;
      bytesPerPixel = 2;
      break;
    case PNG_COLOR_TYPE_RGB:
      bytesPerPixel = 3;
      r.kind = TRowKind::kRgb;
      if (hasTrns) {
        // The loader keys the colour by the low bytes of 16-bit samples it cut to high bytes.
        if (depth != 8 || !transColour) return false;
        r.kind = TRowKind::kRgbKeyed;
        r.key = {static_cast<uint8_t>(transColour->red), static_cast<uint8_t>(transColour->green),
                 static_cast<uint8_t>(transColour->blue)};
      }
      break;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      r.kind = TRowKind::kRgba;
      bytesPerPixel = 4;
      break;
    case PNG_COLOR_TYPE_PALETTE: {
      png_colorp colours = nullptr;
      int count = 0;
      if (png_get_PLTE(r.png, r.info, &colours, &count) == 0 || count <= 0 || count > 256) {
        return false;
      }
      // As the loader reads tRNS: one clear entry among opaque ones is a colour key, anything
      // else an alpha for each entry (opaque beyond the table). Both end over white.
      std::array<uint8_t, 256> alpha;
      alpha.fill(0xFF);
      if (hasTrns && trans) {
        const int n = std::min(transCount, 256);
        int clear = -1, j = 0;
        for (; j < n; ++j) {
          if (trans[j] == 0) {
            if (clear >= 0) break;
            clear = j;
          } else if (trans[j] != 0xFF) {
            break;
          }
        }
        if (j == n) {
          if (clear >= 0) alpha[static_cast<size_t>(clear)] = 0;
        } else {
          for (int i = 0; i < n; ++i) alpha[static_cast<size_t>(i)] = trans[i];
        }
      }
      for (int i = 0; i < count; ++i) {
        palette[static_cast<size_t>(i)] = FlattenedOverWhite(
            colours[i].red, colours[i].green, colours[i].blue, alpha[static_cast<size_t>(i)]);
      }
      r.kind = TRowKind::kPalette;
      r.palette = palette.data();
      r.paletteSize = count;
      break;
    }
    default:
      return false;
  }
  if (!SetTransformations(r, colourType, bytesPerPixel)) return false;

  TBitmap cellPicture;
  if (!cellPicture.SetSizeForOverwrite(cell.width, cell.height)) return false;
  TRowResampler resampler(static_cast<int>(r.width), static_cast<int>(r.height), cell.width,
                          cell.height, 0, 0, cell.width, cell.height, cellPicture.Pixels(),
                          cell.width);
  std::vector<uint8_t> samples(r.width * bytesPerPixel);
  std::vector<uint32_t> pixels(r.width);
  r.samples = samples.data();
  r.pixels = pixels.data();
  r.resampler = &resampler;
  if (!ReadRows(r) || !resampler.Done()) return false;
  out = std::move(cellPicture);
  return true;
}

}  // namespace platform::detail
