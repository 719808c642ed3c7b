// The EXIF orientation tag of a JPEG, read with libexif.

#include <libexif/exif-data.h>

#include <algorithm>
#include <memory>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

struct ExifDataReleaser {
  void operator()(ExifData* data) const { exif_data_unref(data); }
};

}  // namespace

int ReadExifOrientation(const uint8_t* data, size_t size) {
  // libexif takes an unsigned int length; an EXIF block sits right after the JPEG's start
  // marker, so a longer buffer never needs to be passed in full.
  constexpr size_t kMaxSearched = 1u << 20;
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

}  // namespace platform::detail
