// The pieces DecodePictureFile and DecodePictureBytes are made of; private to the imaging folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/imaging/picture_decoder.h"

namespace platform::detail {

enum class TPictureFormat { kUnknown, kJpeg, kPng, kGif, kBmp, kWebp, kTiff, kHeif, kAvif, kJxl };

// The format the first bytes announce (their magic number), or kUnknown.
TPictureFormat SniffFormat(const uint8_t* data, size_t size);

// The format's name as users know it ("JPEG", "WebP", "JPEG XL"), for reasons.
const char* FormatName(TPictureFormat format);

// True when a picture of width x height pixels is allowed: both at least 1 and no more than
// kMaxPicturePixels in all. Otherwise sets `reason` and returns false.
bool CheckPictureSize(int64_t width, int64_t height, std::string& reason);

// Reads the pixel size the header of a PNG (IHDR), GIF (logical screen and first image) or BMP
// (info header) claims and checks it with CheckPictureSize, so that nothing is allocated for a
// picture that breaks the limits. False, with `reason`, when the header is cut short, malformed
// or breaks a limit.
bool CheckHeaderSize(TPictureFormat format, const uint8_t* data, size_t size, std::string& reason);

// Whether a file of fileSize bytes can hold the picture its header claims, for each format by
// the tightest its coding can pack pixels, with a margin (claim_checks.cpp). False, with
// `reason`, for a claim no file of that size can hold; the claim's size must have passed
// CheckPictureSize. CheckHeaderSize runs the format's check.
bool CheckPngClaim(int64_t width, int64_t height, int bitDepth, int colourType, size_t fileSize,
                   std::string& reason);
bool CheckGifClaim(int64_t width, int64_t height, size_t fileSize, std::string& reason);
bool CheckBmpClaim(int64_t width, int64_t height, int bitsPerPixel, uint32_t compression,
                   size_t fileSize, std::string& reason);

// The EXIF orientation that leaves the pixels as they are stored.
inline constexpr int kOrientationAsStored = 1;

// The EXIF orientation (1 to 8) of the JPEG in `data`, read with libexif from the main
// picture's directory. A missing, damaged or out-of-range tag gives kOrientationAsStored.
int ReadExifOrientation(const uint8_t* data, size_t size);

// The same for a bare EXIF block, as a WebP EXIF chunk or a PNG eXIf chunk holds it: the TIFF
// structure, with or without the "Exif\0\0" signature in front.
int ReadExifBlockOrientation(const uint8_t* block, size_t size);

// The EXIF orientation of a PNG: the eXIf chunk's, read with ReadExifBlockOrientation, or
// kOrientationAsStored when it has none (or its chunks are damaged).
int ReadPngOrientation(const uint8_t* data, size_t size);

// True for the orientations 5 to 8, whose upright picture has width and height exchanged.
bool OrientationSwapsSides(int orientation);

// Turns `bitmap`, decoded as stored, upright for EXIF `orientation`; values outside 2..8
// change nothing. False (the bitmap unchanged) when the turned copy does not fit in memory.
bool ApplyOrientation(TBitmap& bitmap, int orientation);

// The least size, in pixels of the upright picture, a reduced decode must still cover.
struct TCoverSize {
  int width = 0;
  int height = 0;
};

// The smallest n from 1 to 8 at which a picture of width x height, scaled by n/8 (each side
// rounded up, as TurboJPEG's DCT scales round), still covers `cover`; 8 when no smaller one does.
// A side asked as 0 or less takes any size.
int CoverEighths(int width, int height, const TCoverSize& cover);

// A side of `side` pixels scaled by eighths/8, rounded up.
int ScaledSide(int side, int eighths);

// With `cover`, shrinks the upright `picture` to the smallest eighth of its size that still
// covers it (CoverEighths), averaging the pixels under each new one; without, or when no
// smaller size covers it, leaves it as it is. False (the picture unchanged) when the smaller
// copy does not fit in memory.
bool ShrinkToCover(TBitmap& picture, const std::optional<TCoverSize>& cover);

// Lays every translucent pixel of `picture` (0xAARRGGBB, straight alpha) over white, so that
// all come out opaque.
void FlattenOverWhite(TBitmap& picture);

// Decodes a JPEG into `out` with TurboJPEG and turns it upright by its EXIF orientation. With
// `cover`, at the smallest DCT scale from 1/8 to 1/1 whose upright result still covers it (1/1
// when none does); without, at full size. On failure `out` is 0x0 and `reason` says why.
// `own`, when given, receives the upright size of the full-size picture once the header is read.
TDecodeStatus DecodeJpeg(const uint8_t* data, size_t size, std::optional<TCoverSize> cover,
                         TBitmap& out, std::string& reason, TPictureSize* own = nullptr);
// The same at full size.
TDecodeStatus DecodeJpeg(const uint8_t* data, size_t size, TBitmap& out, std::string& reason);

// A decode for a cell of width x height pixels (see DecodePictureFileForCell).
struct TCellRequest {
  int width = 0;
  int height = 0;
  TCellWanted wanted;
};

// Decodes a PNG row by row with libpng straight into cell.width x cell.height pixels, each row
// as DecodeWithSdlImage would give it (over white), resampled as ResampleArea over the whole
// picture would: true, with `out` the cell-size picture and `own` the picture's own size, when
// `cell.wanted` takes that size. False, with `out` unchanged, for a picture this cannot make
// exactly so (interlaced, turned by an eXIf chunk, grey with a transparent colour, a 16-bit
// colour with one, palette indices beyond the palette), a size `cell.wanted` declines, and any
// damage: the full decode decides then. The header must have passed CheckHeaderSize.
bool DecodePngForCell(const uint8_t* data, size_t size, const TCellRequest& cell, TBitmap& out,
                      TPictureSize& own);

// Decodes a GIF's first image row by row with giflib straight into cell.width x cell.height
// pixels, as DecodePngForCell does a PNG: each row as DecodeGif gives it, resampled as
// ResampleArea over the whole picture would. False, with `out` unchanged, for an interlaced
// image, an image SDL2_image's loader read otherwise than giflib (stray bytes between blocks, a
// graphic control block of fewer than four bytes, an LZW code size outside 2..8, codes the two
// readers make up different pixels for), a size `cell.wanted` declines, and any damage giflib
// reports: the full decode decides then. The header must have passed CheckHeaderSize.
bool DecodeGifForCell(const uint8_t* data, size_t size, const TCellRequest& cell, TBitmap& out,
                      TPictureSize& own);

// Decodes an uncompressed BMP row by row straight from `data` into cell.width x cell.height
// pixels, as DecodePngForCell does a PNG: bottom-up files read from their last row, each row
// as DecodeWithSdlImage would give it (SDL_LoadBMP's palettes, and the alpha of a 32-bit
// BI_RGB file only when some pixel has one). Takes BI_RGB with 1, 2, 4, 8, 24 or 32 bits and
// BI_BITFIELDS with 32 bits in the usual byte order (with or without an alpha byte); false,
// with `out` unchanged, for any other coding (run-length ones among them), a palette index
// beyond the palette, rows or a palette beyond the file's end, and a size `cell.wanted`
// declines: the full decode decides then. The header must have passed CheckHeaderSize.
bool DecodeBmpForCell(const uint8_t* data, size_t size, const TCellRequest& cell, TBitmap& out,
                      TPictureSize& own);

// The opaque 0xAARRGGBB pixel a colour of straight coverage `alpha` (0..255) gives laid over
// white, each channel rounded to the nearest. The full decode lays SDL2_image's pixels over
// white with it, and the row decodes their rows.
inline uint32_t FlattenedOverWhite(uint32_t r, uint32_t g, uint32_t b, uint32_t alpha) {
  if (alpha == 0xFF) return 0xFF000000u | r << 16 | g << 8 | b;
  const auto over = [alpha](uint32_t channel) {
    return (channel * alpha + 255 * (255 - alpha) + 127) / 255;
  };
  return 0xFF000000u | over(r) << 16 | over(g) << 8 | over(b);
}

// Decodes a GIF's first image in full into `out` with giflib (gif_decode.cpp): the image at its
// own size, each palette index as SDL2_image's loader and our conversion over white gave it (the
// image's own colour table, else the global one; indices beyond it white; its transparent index
// white), interlaced rows placed by their passes. Pixel data that is damaged or cut short gives
// the rows read before, the rest in the colour of index 0. On failure (no image, a version other
// than 87a or 89a, blocks giflib refuses, a size beyond the limits) `out` is 0x0 and `reason`
// says why. The header must have passed CheckHeaderSize.
TDecodeStatus DecodeGif(const uint8_t* data, size_t size, TBitmap& out, std::string& reason);

// Decodes a PNG or BMP into `out` with SDL2_image, compositing over white. The header must have
// passed CheckHeaderSize. On failure `out` is 0x0 and `reason` says why.
TDecodeStatus DecodeWithSdlImage(TPictureFormat format, const uint8_t* data, size_t size,
                                 TBitmap& out, std::string& reason);

// The decoders of the newer formats, all alike: `out` receives the upright picture over white,
// at full size or, with `cover`, at the smallest eighth of its size that still covers it;
// `own`, when given, the upright full size once the header is read. The size the header claims
// is checked with CheckPictureSize before anything is allocated for the pixels. Of an animation
// only the first frame is shown. On failure `out` is 0x0 and `reason` says why. Each frees its
// library's state on every path before it returns.
//
// WebP through libwebp (scaled while decoding), turned upright by its EXIF chunk.
TDecodeStatus DecodeWebp(const uint8_t* data, size_t size, std::optional<TCoverSize> cover,
                         TBitmap& out, std::string& reason, TPictureSize* own);
// TIFF through libtiff (its first picture), turned upright by its orientation tag.
TDecodeStatus DecodeTiff(const uint8_t* data, size_t size, std::optional<TCoverSize> cover,
                         TBitmap& out, std::string& reason, TPictureSize* own);
// HEIF (HEIC) and AVIF through libheif (the primary picture), turned and mirrored as its
// transformations say.
TDecodeStatus DecodeHeif(TPictureFormat format, const uint8_t* data, size_t size,
                         std::optional<TCoverSize> cover, TBitmap& out, std::string& reason,
                         TPictureSize* own);
// JPEG XL through libjxl, turned upright by the orientation of its header.
TDecodeStatus DecodeJxl(const uint8_t* data, size_t size, std::optional<TCoverSize> cover,
                        TBitmap& out, std::string& reason, TPictureSize* own);

// Reads the whole regular file at `path` into `bytes` and returns kDecoded (read, that is).
// kCannotOpen when it is no readable regular file, kCannotDecode when it is larger than
// kMaxPictureBytes or does not fit in memory, both with `reason`.
TDecodeStatus ReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                              std::string& reason);

}  // namespace platform::detail
