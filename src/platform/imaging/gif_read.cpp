/*
 * Opens a GIF held in memory through giflib, stops at the first image's pixel data, and then hands
 * out that image's rows one at a time. giflib pulls its bytes through a callback that advances a
 * shared position, and the opening step uses the same position to work out where the pixel data
 * starts. A successful open must come before any row is read, since it creates the giflib handle
 * that row reading uses.
 */
#include "platform/imaging/gif_read.h"

#include <algorithm>
#include <cstring>

namespace platform::detail {
namespace {

// The graphic control block's first sub-block: its length, then flags, delay (two bytes) and
// the transparent index.
constexpr int kControlLength = 4;

constexpr size_t kScreenFlags = 10;
constexpr size_t kDescriptorBytes = 9;  // left, top, width, height and flags

}  // namespace

TGifReader::TGifReader(const uint8_t* data, size_t size) : input_{data, size, 0} {}

// The handle stays null until DGifOpen succeeds, so a reader that never opened has nothing to
// close.
TGifReader::~TGifReader() {
  int error = 0;
  if (gif_) DGifCloseFile(gif_, &error);
}

// Near the end of the data this returns fewer bytes than asked, down to 0, which giflib takes as a
// failed read.
int TGifReader::Read(GifFileType* gif, GifByteType* area, int length) {
  auto* input = static_cast<TInput*>(gif->UserData);
  if (length <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(length), input->size - input->pos);
  std::memcpy(area, input->data + input->pos, n);
  input->pos += n;
  return static_cast<int>(n);
}

std::string TGifReader::Failure(int error) const {
  const char* text = GifErrorString(error);
  return std::string("cannot decode the GIF: ") + (text ? text : "unknown error");
}

bool TGifReader::OpenFirstImage(TGifFirstImage& image, std::string& reason) {
  const uint8_t* data = input_.data;
  // Requiring more than 10 bytes also makes the screen's flags byte readable further down.
  if (input_.size <= kScreenFlags ||
      (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0)) {
    reason = "not a GIF of version 87a or 89a";
    return false;
  }
  int error = 0;
  gif_ = DGifOpen(&input_, Read, &error);
  if (!gif_) {
    reason = Failure(error);
    return false;
  }

  // The records up to the first image descriptor, keeping the transparent index in force.
  int transparent = -1;
  for (bool atImage = false; !atImage;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif_, &type) == GIF_ERROR) {
      reason = Failure(gif_->Error);
      return false;
    }
    if (type == IMAGE_DESC_RECORD_TYPE) {
      atImage = true;
      continue;
    }
    if (type != EXTENSION_RECORD_TYPE) {
      reason = "the GIF ends before its first image";
      return false;
    }
    int label = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif_, &label, &block) == GIF_ERROR) {
      reason = Failure(gif_->Error);
      return false;
    }
    if (label == GRAPHICS_EXT_FUNC_CODE) {
      // block[0] is the sub-block's length, so block[4] belongs to it only when that length is at
      // least 4.
      if (!block || block[0] < kControlLength) {
        image.shortControl = true;
      } else if (block[1] & 0x01) {
        transparent = block[4];
      }
    }
    while (block) {
      if (DGifGetExtensionNext(gif_, &block) == GIF_ERROR) {
        reason = Failure(gif_->Error);
        return false;
      }
    }
  }

  const size_t descriptor = input_.pos;
  if (DGifGetImageDesc(gif_) == GIF_ERROR) {
    reason = Failure(gif_->Error);
    return false;
  }
  // giflib has read the descriptor, the image's own table and the LZW code size after them.
  const GifImageDesc& desc = gif_->Image;
  if (desc.Width <= 0 || desc.Height <= 0) {
    reason = "the GIF's first image has no pixels";
    return false;
  }
  image.width = desc.Width;
  image.height = desc.Height;
  image.interlaced = desc.Interlace;
  image.codeSizeAt =
      descriptor + kDescriptorBytes +
      (desc.ColorMap ? size_t{3} * static_cast<size_t>(desc.ColorMap->ColorCount) : 0);
  // With the descriptor at 20 and a four-colour table, the code size is at 20 + 9 + 12 = 41 and
  // giflib must stand at 42. Passing this also proves that codeSizeAt lies inside the data.
  if (input_.pos != image.codeSizeAt + 1) {
    reason = "the GIF's image descriptor is damaged";
    return false;
  }

  image.colours.fill(0xFFFFFFFFu);
  if (const ColorMapObject* table = desc.ColorMap ? desc.ColorMap : gif_->SColorMap) {
    const int count = std::min(table->ColorCount, 256);
    for (int i = 0; i < count; ++i) {
      const GifColorType& c = table->Colors[i];
      image.colours[static_cast<size_t>(i)] =
          0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
    }
  } else {
    // Flag bits of 1 give 2 << 1 = 4 black entries; the highest, 7, gives 256, exactly the array's
    // size.
    const size_t count = size_t{2} << (data[kScreenFlags] & 0x07);
    std::fill_n(image.colours.begin(), count, 0xFF000000u);
  }
  // Has to follow the table copy, which would otherwise overwrite the white entry.
  if (transparent >= 0) image.colours[static_cast<size_t>(transparent)] = 0xFFFFFFFFu;
  return true;
}

bool TGifReader::ReadRow(GifPixelType* row, int width, std::string& reason) {
  if (DGifGetLine(gif_, row, width) == GIF_ERROR) {
    reason = Failure(gif_->Error);
    return false;
  }
  return true;
}

}  // namespace platform::detail
