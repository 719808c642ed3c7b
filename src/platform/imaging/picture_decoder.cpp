/*
 * Recognises a picture's format from its first bytes and hands the data to the decoder for that
 * format. The public functions differ in their source, a file or memory, and in whether they ask
 * for full size, a reduced picture or a cell. They all go through DecodeFile or DecodeBytes,
 * except for a quick format probe and the status names. Those two run DecodeKnownBytes inside
 * Guarded, which empties the bitmap first, stops exceptions and resets the outputs on failure. The
 * decoders can therefore return early and leave the final state of `out` and `own` to Guarded.
 */
#include "platform/imaging/picture_decoder.h"

#include <cstdio>
#include <new>
#include <optional>
#include <vector>

#include "platform/imaging/decoders.h"

namespace platform {
namespace {

using detail::TPictureFormat;

constexpr const char* kUnknownFormatReason =
    "not a JPEG, PNG, GIF, BMP, WebP, TIFF, HEIF, AVIF or JPEG XL picture";

// The row decode of a PNG, GIF or BMP straight into the cell: true, with `out` and `own` set,
// when it took the picture; false, with both unchanged, when the full decode is to decide.
bool DecodeRowsForCell(TPictureFormat format, const uint8_t* data, size_t size,
                       const detail::TCellRequest& cell, TBitmap& out, TPictureSize* own) {
  // Filled instead of `own`, so that a row decoder which gives up halfway leaves the caller's
  // value untouched.
  TPictureSize cellOwn;
  bool decoded = false;
  switch (format) {
    case TPictureFormat::kPng:
      decoded = detail::DecodePngForCell(data, size, cell, out, cellOwn);
      break;
    case TPictureFormat::kGif:
      decoded = detail::DecodeGifForCell(data, size, cell, out, cellOwn);
      break;
    case TPictureFormat::kBmp:
      decoded = detail::DecodeBmpForCell(data, size, cell, out, cellOwn);
      break;
    default:
      break;
  }
  if (decoded && own) *own = cellOwn;
  return decoded;
}

// Checks the byte count, sniffs the format and dispatches. `cell` may be null, but when it is
// given `cellSized` must point to a bool, since it is written without a test. `cover` reaches the
// JPEG, WebP, TIFF, HEIF, AVIF and JPEG XL decoders; PNG, GIF and BMP ignore it.
TDecodeStatus DecodeKnownBytes(const uint8_t* data, size_t size,
                               std::optional<detail::TCoverSize> cover,
                               const detail::TCellRequest* cell, bool* cellSized, TBitmap& out,
                               std::string& reason, TPictureSize* own) {
  if (size == 0) {
    reason = "the file is empty";
    return TDecodeStatus::kCannotDecode;
  }
  if (size > kMaxPictureBytes) {
    reason = "larger than 256 MiB";
    return TDecodeStatus::kCannotDecode;
  }
  const TPictureFormat format = detail::SniffFormat(data, size);
  switch (format) {
    case TPictureFormat::kJpeg:
      return detail::DecodeJpeg(data, size, cover, out, reason, own);
    case TPictureFormat::kPng:
    case TPictureFormat::kGif:
    case TPictureFormat::kBmp: {
      // These decoders are not given the size limits' `reason` check themselves here, so the
      // header is tested before either the row decode or the full one starts.
      if (!detail::CheckHeaderSize(format, data, size, reason)) {
        return TDecodeStatus::kCannotDecode;
      }
      // When the row decode declines, the full decode below runs as if no cell had been asked for:
      // the bitmap comes out at full size and `cellSized` stays false.
      if (cell && DecodeRowsForCell(format, data, size, *cell, out, own)) {
        *cellSized = true;
        return TDecodeStatus::kDecoded;
      }
      // giflib decodes GIFs: SDL2_image's GIF loader crashes on some damaged pixel data.
      const TDecodeStatus status =
          format == TPictureFormat::kGif
              ? detail::DecodeGif(data, size, out, reason)
              : detail::DecodeWithSdlImage(format, data, size, out, reason);
      // A PNG may carry the camera's orientation in its eXIf chunk.
      if (status == TDecodeStatus::kDecoded && format == TPictureFormat::kPng &&
          !detail::ApplyOrientation(out, detail::ReadPngOrientation(data, size))) {
        reason = "not enough memory to turn the picture upright";
        out.SetSize(0, 0);
        return TDecodeStatus::kCannotDecode;
      }
      // Read after the PNG has been turned, so the sides are those shown: a stored 400 x 300 with
      // orientation 6 gives 300 x 400.
      if (own) *own = TPictureSize{out.Width(), out.Height()};
      return status;
    }
    case TPictureFormat::kWebp:
      return detail::DecodeWebp(data, size, cover, out, reason, own);
    case TPictureFormat::kTiff:
      return detail::DecodeTiff(data, size, cover, out, reason, own);
    case TPictureFormat::kHeif:
    case TPictureFormat::kAvif:
      return detail::DecodeHeif(format, data, size, cover, out, reason, own);
    case TPictureFormat::kJxl:
      return detail::DecodeJxl(data, size, cover, out, reason, own);
    case TPictureFormat::kUnknown:
      break;
  }
  reason = kUnknownFormatReason;
  return TDecodeStatus::kCannotDecode;
}

// Runs `decode` with `out` emptied first, and turns whatever it throws into kCannotDecode so that
// no exception leaves the decoder. On failure `out` is 0x0; `reason`, when given, is filled in.
template <typename Decode>
TDecodeStatus Guarded(TBitmap& out, std::string* reason, TPictureSize* own, Decode&& decode) {
  out.SetSize(0, 0);
  TDecodeStatus status = TDecodeStatus::kCannotDecode;
  std::string why;
  try {
    status = decode(why);
  } catch (const std::bad_alloc&) {
    status = TDecodeStatus::kCannotDecode;
    // Gives back the old text's memory before the new text is assigned. That assignment may itself
    // allocate and throw, in which case the reason stays empty and the status still tells of the
    // failure.
    why.clear();
    why.shrink_to_fit();
    try {
      why = "not enough memory";
    } catch (...) {
    }
  } catch (...) {
    status = TDecodeStatus::kCannotDecode;
    why.clear();
  }
  if (status != TDecodeStatus::kDecoded) {
    out.SetSize(0, 0);
    // A decoder may set `own` from the header and fail later on the pixels, so the early value is
    // wiped here.
    if (own) *own = TPictureSize{};
  }
  if (reason) {
    try {
      *reason = status == TDecodeStatus::kDecoded ? std::string() : std::move(why);
    } catch (...) {
      reason->clear();
    }
  }
  return status;
}

// `cell` and `cellSized` go together: pass both or neither. The file's bytes live only for the
// duration of the call.
TDecodeStatus DecodeFile(const std::string& path, std::optional<detail::TCoverSize> cover,
                         TBitmap& out, std::string* reason, TPictureSize* own,
                         const detail::TCellRequest* cell = nullptr, bool* cellSized = nullptr) {
  // Cleared before anything can fail, because DecodeKnownBytes only ever sets it to true.
  if (cellSized) *cellSized = false;
  return Guarded(out, reason, own, [&](std::string& why) {
    std::vector<uint8_t> bytes;
    const TDecodeStatus read = detail::ReadRegularFile(path, bytes, why);
    // Here kDecoded just means the bytes were read; any other status goes to the caller unchanged.
    if (read != TDecodeStatus::kDecoded) return read;
    return DecodeKnownBytes(bytes.data(), bytes.size(), cover, cell, cellSized, out, why, own);
  });
}

TDecodeStatus DecodeBytes(const uint8_t* data, size_t size, std::optional<detail::TCoverSize> cover,
                          TBitmap& out, std::string* reason, TPictureSize* own,
                          const detail::TCellRequest* cell = nullptr, bool* cellSized = nullptr) {
  if (cellSized) *cellSized = false;
  return Guarded(out, reason, own, [&](std::string& why) {
    // A null pointer with size 0 passes on and is reported as an empty file instead.
    if (data == nullptr && size != 0) {
      why = "no data";
      return TDecodeStatus::kCannotDecode;
    }
    return DecodeKnownBytes(data, size, cover, cell, cellSized, out, why, own);
  });
}

}  // namespace

const char* ToString(TDecodeStatus status) {
  switch (status) {
    case TDecodeStatus::kDecoded:
      return "decoded";
    case TDecodeStatus::kCannotOpen:
      return "cannot open";
    case TDecodeStatus::kCannotDecode:
      return "cannot decode";
  }
  return "unknown status";
}

TDecodeStatus DecodePictureFile(const std::string& path, TBitmap& out, std::string* reason) {
  return DecodeFile(path, std::nullopt, out, reason, nullptr);
}

TDecodeStatus DecodePictureBytes(const uint8_t* data, size_t size, TBitmap& out,
                                 std::string* reason) {
  return DecodeBytes(data, size, std::nullopt, out, reason, nullptr);
}

// The result may be larger than asked for: PNG, GIF and BMP come at full size, and a JPEG does
// when no smaller scale still covers the request. `own` receives the size before any reduction.
TDecodeStatus DecodePictureFileCovering(const std::string& path, int width, int height,
                                        TBitmap& out, std::string* reason, TPictureSize* own) {
  return DecodeFile(path, detail::TCoverSize{width, height}, out, reason, own);
}

// Looks at no more than the first four bytes, so true says nothing about whether the rest decodes.
// JPEG alone counts, as its DCT scaling makes the reduced picture directly, whereas HEIF and JPEG
// XL are decoded in full and then shrunk. A file that cannot be opened gives false.
bool PictureFileDecodesReduced(const std::string& path) {
  uint8_t magic[4] = {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return false;
  const size_t read = std::fread(magic, 1, sizeof magic, file);
  std::fclose(file);
  return detail::SniffFormat(magic, read) == TPictureFormat::kJpeg;
}

// The same width and height serve as the cell and as the cover size, the latter for formats
// without a row decode. Check `cellSized` before using `out` as a finished cell: it is true only
// when the PNG, GIF or BMP row decode took the picture.
TDecodeStatus DecodePictureFileForCell(const std::string& path, int width, int height,
                                       const TCellWanted& wanted, TBitmap& out, bool& cellSized,
                                       std::string* reason, TPictureSize* own) {
  const detail::TCellRequest cell{width, height, wanted};
  return DecodeFile(path, detail::TCoverSize{width, height}, out, reason, own, &cell, &cellSized);
}

// `data` is not copied here, so it must stay valid until the call returns.
TDecodeStatus DecodePictureBytesForCell(const uint8_t* data, size_t size, int width, int height,
                                        const TCellWanted& wanted, TBitmap& out, bool& cellSized,
                                        std::string* reason, TPictureSize* own) {
  const detail::TCellRequest cell{width, height, wanted};
  return DecodeBytes(data, size, detail::TCoverSize{width, height}, out, reason, own, &cell,
                     &cellSized);
}

TDecodeStatus DecodePictureBytesCovering(const uint8_t* data, size_t size, int width, int height,
                                         TBitmap& out, std::string* reason, TPictureSize* own) {
  return DecodeBytes(data, size, detail::TCoverSize{width, height}, out, reason, own);
}

}  // namespace platform
