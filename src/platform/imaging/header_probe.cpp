// Recognising a format by its magic number (or, for HEIF and AVIF, the brands of the file type
// box), and reading the pixel size a PNG, GIF or BMP header claims before SDL2_image or giflib
// (which have no limits of their own) allocates anything for it.

#include <algorithm>
#include <cstring>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool StartsWith(const uint8_t* data, size_t size, const void* prefix, size_t length) {
  return size >= length && std::memcmp(data, prefix, length) == 0;
}

uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}
uint32_t Le16(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8;
}
uint32_t Le32(const uint8_t* p) {
  return Le16(p) | Le16(p + 2) << 16;
}
int32_t Le32Signed(const uint8_t* p) {
  return static_cast<int32_t>(Le32(p));
}

bool Fail(std::string& reason, const char* why) {
  reason = why;
  return false;
}

// PNG: the signature, then the IHDR chunk (length 13) with width and height, big-endian.
bool CheckPng(const uint8_t* data, size_t size, std::string& reason) {
  // signature, length, type, width and height, bit depth and colour type
  constexpr size_t kIhdrEnd = 8 + 4 + 4 + 8 + 2;
  if (size < kIhdrEnd) return Fail(reason, "the PNG header is cut short");
  if (Be32(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) {
    return Fail(reason, "the PNG header is damaged");
  }
  return CheckPictureSize(Be32(data + 16), Be32(data + 20), reason) &&
         CheckPngClaim(Be32(data + 16), Be32(data + 20), data[24], data[25], size, reason);
}

// GIF: the logical screen after the 6-byte signature, then blocks up to the first image
// descriptor. Extensions are skipped sub-block by sub-block; a stray byte between blocks is
// skipped like SDL2_image does.
bool CheckGif(const uint8_t* data, size_t size, std::string& reason) {
  constexpr size_t kScreenEnd = 13;
  if (size < kScreenEnd) return Fail(reason, "the GIF header is cut short");
  if (!CheckPictureSize(Le16(data + 6), Le16(data + 8), reason)) return false;
  size_t pos = kScreenEnd;
  const uint8_t flags = data[10];
  if (flags & 0x80) pos += 3 * (size_t{2} << (flags & 0x07));  // global colour table
  while (pos < size) {
    const uint8_t introducer = data[pos++];
    if (introducer == ',') {
      // left, top, width, height (2 bytes each) and flags
      if (size - pos < 9) return Fail(reason, "the GIF image descriptor is cut short");
      return CheckPictureSize(Le16(data + pos + 4), Le16(data + pos + 6), reason) &&
             CheckGifClaim(Le16(data + pos + 4), Le16(data + pos + 6), size, reason);
    }
    if (introducer == ';') return Fail(reason, "the GIF holds no image");
    if (introducer != '!') continue;
    ++pos;  // the extension's label
    while (pos < size && data[pos] != 0) pos += size_t{1} + data[pos];
    ++pos;  // the terminating empty sub-block
  }
  return Fail(reason, "the GIF ends before its first image");
}

// BMP: the 14-byte file header, then the info header: the old 12-byte core header with
// unsigned 16-bit sizes, or a 40-byte (or longer) one with signed 32-bit sizes, where a
// negative height means the rows are stored top-down.
bool CheckBmp(const uint8_t* data, size_t size, std::string& reason) {
  constexpr size_t kInfo = 14;
  if (size < kInfo + 4) return Fail(reason, "the BMP header is cut short");
  const uint32_t header_size = Le32(data + kInfo);
  if (header_size == 12) {
    if (size < kInfo + 12) return Fail(reason, "the BMP header is cut short");
    const int64_t width = Le16(data + kInfo + 4), height = Le16(data + kInfo + 6);
    return CheckPictureSize(width, height, reason) &&
           CheckBmpClaim(width, height, static_cast<int>(Le16(data + kInfo + 10)), 0, size, reason);
  }
  if (header_size < 40) return Fail(reason, "the BMP header is of an unknown kind");
  if (size < kInfo + 12) return Fail(reason, "the BMP header is cut short");
  const int64_t width = Le32Signed(data + kInfo + 4);
  const int64_t height = Le32Signed(data + kInfo + 8);
  if (!CheckPictureSize(width, height < 0 ? -height : height, reason)) return false;
  if (size < kInfo + 20) return Fail(reason, "the BMP header is cut short");
  return CheckBmpClaim(width, height < 0 ? -height : height,
                       static_cast<int>(Le16(data + kInfo + 14)), Le32(data + kInfo + 16), size,
                       reason);
}

// HEIF and AVIF are ISO media files: a box of type "ftyp" first, whose major brand and
// compatible brands say what the file holds. An AVIF brand wins over the HEIF ones (an AVIF
// usually lists "mif1" too); a file with neither, an MP4 video say, is no picture of ours.
TPictureFormat SniffIsoMedia(const uint8_t* data, size_t size) {
  if (size < 16 || std::memcmp(data + 4, "ftyp", 4) != 0) return TPictureFormat::kUnknown;
  const size_t box = std::min<size_t>(Be32(data), size);
  if (box < 16) return TPictureFormat::kUnknown;
  static constexpr const char* kAvifBrands[] = {"avif", "avis"};
  static constexpr const char* kHeifBrands[] = {"heic", "heix", "heim", "heis", "hevc",
                                                "hevx", "mif1", "msf1"};
  bool heif = false;
  // The major brand at 8, the minor version at 12, then compatible brands to the box's end.
  for (size_t at = 8; at + 4 <= box; at += 4) {
    if (at == 12) continue;
    for (const char* brand : kAvifBrands) {
      if (std::memcmp(data + at, brand, 4) == 0) return TPictureFormat::kAvif;
    }
    for (const char* brand : kHeifBrands) heif = heif || std::memcmp(data + at, brand, 4) == 0;
  }
  return heif ? TPictureFormat::kHeif : TPictureFormat::kUnknown;
}

}  // namespace

const char* FormatName(TPictureFormat format) {
  switch (format) {
    case TPictureFormat::kJpeg:
      return "JPEG";
    case TPictureFormat::kPng:
      return "PNG";
    case TPictureFormat::kGif:
      return "GIF";
    case TPictureFormat::kBmp:
      return "BMP";
    case TPictureFormat::kWebp:
      return "WebP";
    case TPictureFormat::kTiff:
      return "TIFF";
    case TPictureFormat::kHeif:
      return "HEIF";
    case TPictureFormat::kAvif:
      return "AVIF";
    case TPictureFormat::kJxl:
      return "JPEG XL";
    case TPictureFormat::kUnknown:
      break;
  }
  return "unknown";
}

TPictureFormat SniffFormat(const uint8_t* data, size_t size) {
  if (StartsWith(data, size, "\xFF\xD8\xFF", 3)) return TPictureFormat::kJpeg;
  if (StartsWith(data, size, kPngSignature, sizeof kPngSignature)) return TPictureFormat::kPng;
  if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6)) {
    return TPictureFormat::kGif;
  }
  if (StartsWith(data, size, "BM", 2)) return TPictureFormat::kBmp;
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
    return TPictureFormat::kWebp;
  }
  // Classic TIFF (42) and BigTIFF (43), in either byte order.
  if (StartsWith(data, size, "II*\0", 4) || StartsWith(data, size, "MM\0*", 4) ||
      StartsWith(data, size, "II+\0", 4) || StartsWith(data, size, "MM\0+", 4)) {
    return TPictureFormat::kTiff;
  }
  // A bare JPEG XL codestream, or one in its ISO media container.
  if (StartsWith(data, size, "\xFF\x0A", 2) ||
      StartsWith(data, size, "\0\0\0\x0CJXL \r\n\x87\n", 12)) {
    return TPictureFormat::kJxl;
  }
  return SniffIsoMedia(data, size);
}

bool CheckPictureSize(int64_t width, int64_t height, std::string& reason) {
  if (width < 1 || height < 1) {
    reason = "the picture claims a size of " + std::to_string(width) + " x " +
             std::to_string(height) + " pixels";
    return false;
  }
  // Testing each side first keeps the product from overflowing.
  if (width > kMaxPicturePixels || height > kMaxPicturePixels ||
      width * height > kMaxPicturePixels) {
    reason = "the picture claims " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels, more than 100 megapixels";
    return false;
  }
  return true;
}

bool CheckHeaderSize(TPictureFormat format, const uint8_t* data, size_t size, std::string& reason) {
  switch (format) {
    case TPictureFormat::kPng:
      return CheckPng(data, size, reason);
    case TPictureFormat::kGif:
      return CheckGif(data, size, reason);
    case TPictureFormat::kBmp:
      return CheckBmp(data, size, reason);
    case TPictureFormat::kJpeg:
    case TPictureFormat::kWebp:
    case TPictureFormat::kTiff:
    case TPictureFormat::kHeif:
    case TPictureFormat::kAvif:
    case TPictureFormat::kJxl:
    case TPictureFormat::kUnknown:
      break;
  }
  return Fail(reason, "no header to check for this format");
}

}  // namespace platform::detail
