// The EXIF orientation tag of a JPEG, of a bare EXIF block (a WebP's EXIF chunk) and of a PNG's
// eXIf chunk, read with libexif.

#include <libexif/exif-data.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

struct ExifDataReleaser {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

// libexif takes an unsigned int length; an EXIF block sits right after the JPEG's start
// marker, so a longer buffer never needs to be passed in full. A JPEG's EXIF block is at most
// 64 KiB, and no camera writes a larger one into a WebP or PNG either.
constexpr size_t kMaxSearched = 1u << 20;

constexpr char kExifSignature[] = {'E', 'x', 'i', 'f', '\0', '\0'};

// The orientation in the main picture's directory of what libexif finds in `data`: a JPEG, or
// an EXIF block that starts with its signature.
int OrientationOf(const uint8_t* data, size_t size) {
  if (data == nullptr || size == 0) return kOrientationAsStored;
  const std::unique_ptr<ExifData, ExifDataReleaser> exif(exif_data_new());
  if (!exif) return kOrientationAsStored;
  // Read the block as it is: the library's "fix" pass would add or change entries.
  exif_data_unset_option(exif.get(), EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
  exif_data_load_data(exif.get(), data, static_cast<unsigned int>(std::min(size, kMaxSearched)));

  // The orientation belongs to the main picture's directory (IFD0), not to the thumbnail's.
  ExifEntry* entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION);
  if (entry == nullptr || entry->format != EXIF_FORMAT_SHORT || entry->components < 1 ||
      entry->data == nullptr || entry->size < 2) {
    return kOrientationAsStored;
  }
  const ExifShort value = exif_get_short(entry->data, exif_data_get_byte_order(exif.get()));
  return value >= 1 && value <= 8 ? value : kOrientationAsStored;
}

uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace

int ReadExifOrientation(const uint8_t* data, size_t size) {
  return OrientationOf(data, size);
}

int ReadExifBlockOrientation(const uint8_t* block, size_t size) {
  if (block == nullptr || size == 0) return kOrientationAsStored;
  if (size >= sizeof kExifSignature && std::memcmp(block, kExifSignature, 6) == 0) {
    return OrientationOf(block, size);
  }
  // libexif finds a block by its signature (or a JPEG's markers), so a bare TIFF structure
  // gets one in front.
  const size_t taken = std::min(size, kMaxSearched - sizeof kExifSignature);
  std::string signed_block(kExifSignature, sizeof kExifSignature);
  signed_block.append(reinterpret_cast<const char*>(block), taken);
  return OrientationOf(reinterpret_cast<const uint8_t*>(signed_block.data()), signed_block.size());
}

int ReadPngOrientation(const uint8_t* data, size_t size) {
  // The signature, then chunks: length, type, data, CRC. eXIf may stand before or after the
  // pixel data; a length that runs past the end stops the walk.
  size_t at = 8;
  while (at + 12 <= size) {
    const size_t length = Be32(data + at);
    if (length > size - at - 12) break;
    const uint8_t* type = data + at + 4;
    if (std::memcmp(type, "eXIf", 4) == 0) return ReadExifBlockOrientation(type + 4, length);
    if (std::memcmp(type, "IEND", 4) == 0) break;
    at += 12 + length;
  }
  return kOrientationAsStored;
}

}  // namespace platform::detail
