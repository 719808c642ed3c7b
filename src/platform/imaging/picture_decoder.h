// Decoding picture files into bitmaps: JPEG through TurboJPEG; PNG and BMP through SDL2_image
// (for a cell row by row: a PNG through libpng, a BMP straight from its bytes); GIF through
// giflib, in full or for a cell row by row; WebP through libwebp, TIFF through libtiff, HEIF (HEIC) and AVIF through
// libheif, JPEG XL through libjxl.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/bitmap.h"

namespace platform {

// Files (and byte buffers) larger than this are refused before a single byte is read: 256 MiB.
inline constexpr uint64_t kMaxPictureBytes = uint64_t{256} << 20;

// Pictures whose header claims more pixels than this are refused before any pixel memory is
// allocated: 100 megapixels (400 MB as a bitmap).
inline constexpr int64_t kMaxPicturePixels = 100'000'000;

// A picture's own pixel size, upright.
struct TPictureSize {
  int width = 0;
  int height = 0;
};

enum class TDecodeStatus {
  kDecoded,       // the picture is in the bitmap
  kCannotOpen,    // no regular file could be opened and read at that path
  kCannotDecode,  // the bytes are no picture we can decode, or break a limit
};

// A short name for a status, for logs and test messages.
const char* ToString(TDecodeStatus status);

// Decodes the picture file at `path` into `out`.
//
// The format is recognised by the first bytes of the file, never by its name: JPEG (baseline,
// progressive, arithmetic-coded; colour, grayscale, CMYK and YCCK), PNG, BMP, GIF (its first
// frame), WebP (an animation's first frame), TIFF (its first picture), HEIF and AVIF (the
// primary picture) and JPEG XL (an animation's first frame). Only regular files are read
// (symbolic links to them are followed); FIFOs, devices and directories are refused without
// blocking.
//
// Pictures come out upright as the camera meant them: a JPEG by its EXIF orientation tag, a
// PNG by the one of its eXIf chunk and a WebP by the one of its EXIF chunk (read with libexif),
// a TIFF by its orientation tag, HEIF and AVIF by their transformations (turns and mirrors) and
// JPEG XL by its header's orientation. A missing, damaged or out-of-range tag leaves the
// picture as stored.
//
// kDecoded: `out` has the picture's own pixel size (upright) and only opaque pixels (alpha 0xFF);
// transparent and translucent pixels are composited over white. A JPEG that ends early but has
// an intact header decodes too, as image viewers show it: what is missing comes out grey.
// kCannotOpen: the path does not name a readable regular file (missing, dangling or looping
// link, directory, FIFO, device, no permission, a read error); `out` is left 0x0.
// kCannotDecode: the file was read but is no picture we can decode (empty, unknown format,
// damaged), is larger than kMaxPictureBytes, claims a zero size or more than kMaxPicturePixels,
// or does not fit in memory; `out` is left 0x0.
//
// `reason`, when given, receives a short human-readable reason for either failure and is
// cleared on success. Never throws; safe to call from several threads at once (with different
// bitmaps).
TDecodeStatus DecodePictureFile(const std::string& path, TBitmap& out,
                                std::string* reason = nullptr);

// The same for picture bytes already in memory: no file checks, the same formats and limits.
TDecodeStatus DecodePictureBytes(const uint8_t* data, size_t size, TBitmap& out,
                                 std::string* reason = nullptr);

// DecodePictureFile for a picture shown no larger than width x height: a JPEG is decoded at the
// smallest DCT scale from 1/8 to 1/1 whose result still covers width x height, both measured on
// the upright picture (a side asked as 0 or less takes any size). WebP, TIFF, HEIF, AVIF and
// JPEG XL come out at the same eighth of their size a JPEG of that size would (a WebP scaled
// while it decodes, the others shrunk after). A picture too small to cover the request at any
// reduction, and a PNG, BMP or GIF, decodes at full size. Statuses, limits and
// orientation are those of DecodePictureFile. `own`, when given, receives the picture's own
// upright size (what DecodePictureFile would give) on success, 0 x 0 on failure.
TDecodeStatus DecodePictureFileCovering(const std::string& path, int width, int height,
                                        TBitmap& out, std::string* reason = nullptr,
                                        TPictureSize* own = nullptr);

// Whether DecodePictureFileCovering may decode the file at `path` below its own size (a JPEG's
// DCT scales); false for every other format and for a file that cannot be read.
bool PictureFileDecodesReduced(const std::string& path);

// Whether a picture of its own (upright) size is to be shown through a texture of the cell's
// size rather than its own.
using TCellWanted = std::function<bool(TPictureSize own)>;

// DecodePictureFileCovering(path, width, height) for a picture whose texture may be made at
// exactly width x height (the cell's size, stretched to it whatever the picture's shape): a
// PNG, GIF or BMP whose own size `wanted` takes is decoded row by row straight into width x
// height pixels, the very ones ResampleArea makes from its full decode, and `cellSized` is set;
// no more than a few rows of the full picture are held meanwhile. Every other file (and one of
// these that cannot be decoded by rows exactly: an interlaced PNG or GIF, a PNG turned by its
// eXIf chunk, some transparent colours, a run-length BMP, a damaged file) decodes as
// DecodePictureFileCovering does, with `cellSized` false.
TDecodeStatus DecodePictureFileForCell(const std::string& path, int width, int height,
                                       const TCellWanted& wanted, TBitmap& out, bool& cellSized,
                                       std::string* reason = nullptr, TPictureSize* own = nullptr);

// DecodePictureFileForCell for picture bytes already in memory.
TDecodeStatus DecodePictureBytesForCell(const uint8_t* data, size_t size, int width, int height,
                                        const TCellWanted& wanted, TBitmap& out, bool& cellSized,
                                        std::string* reason = nullptr, TPictureSize* own = nullptr);

// DecodePictureFileCovering for picture bytes already in memory.
TDecodeStatus DecodePictureBytesCovering(const uint8_t* data, size_t size, int width, int height,
                                         TBitmap& out, std::string* reason = nullptr,
                                         TPictureSize* own = nullptr);

}  // namespace platform
