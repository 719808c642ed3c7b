// A GIF's first image decoded row by row with giflib straight into a given size: each row of
// palette indices is turned into the pixels SDL2_image's GIF loader and our conversion give
// (laid over white) and handed to a TRowResampler, so that no more than one row of the picture
// is ever held.
//
// What SDL2_image makes of a GIF, and so what each row must become:
// - the first image only, at its own size: its place on the logical screen, the screen's size
//   and its background colour are ignored;
// - an 8-bit surface whose 256 palette entries start white; the image's colour table (its own,
//   else the global one) is copied over the first entries. A file without any table copies
//   the global table's size (from the screen's flags, whether or not the table is there) of
//   black entries, so indices beyond the table are white and those within black;
// - the transparent index of the last graphic control block before the image (one without
//   the transparency flag leaves an earlier index in force) becomes a colour key, which the
//   conversion makes clear, and so white over white; only that index, not other indices of
//   the same colour.
// SDL2_image's own LZW reader agrees with giflib's on every well-formed stream. Where the two
// read a file differently, giflib refuses it or this code does, and the full decode decides:
// interlaced images (rows out of order), bytes between blocks that SDL2_image skips and giflib
// refuses, graphic control blocks shorter than four bytes (SDL2_image reads past them), LZW
// code sizes outside 2..8, codes either reader makes up pixels for (see ReadAlike), and pixel
// data that ends early (SDL2_image keeps the rows it read).

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "platform/imaging/decoders.h"
#include "platform/ui/canvas.h"

namespace platform::detail {
namespace {

struct TGifInput {
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t pos = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* area, int length) {
  auto* input = static_cast<TGifInput*>(gif->UserData);
  if (length <= 0) return 0;
  const size_t n = std::min(static_cast<size_t>(length), input->size - input->pos);
  std::memcpy(area, input->data + input->pos, n);
  input->pos += n;
  return static_cast<int>(n);
}

struct TGifCloser {
  GifFileType* gif = nullptr;
  ~TGifCloser() {
    int error = 0;
    if (gif) DGifCloseFile(gif, &error);
  }
};

// The graphic control block's first sub-block: its length, then flags, delay (two bytes) and
// the transparent index.
constexpr int kControlLength = 4;

// Reads the records up to the first image descriptor, keeping the transparent index in force
// (-1 for none). False on a giflib error, a control block SDL2_image reads otherwise, or the
// end of the file before any image.
bool ReadUpToImage(GifFileType* gif, int& transparent) {
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif, &type) == GIF_ERROR) return false;
    if (type == IMAGE_DESC_RECORD_TYPE) return true;
    if (type != EXTENSION_RECORD_TYPE) return false;
    int label = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &label, &block) == GIF_ERROR) return false;
    if (label == GRAPHICS_EXT_FUNC_CODE) {
      if (!block || block[0] < kControlLength) return false;
      if (block[1] & 0x01) transparent = block[4];
    }
    while (block) {
      if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
  }
}

// Whether SDL2_image's LZW reader and giflib's read the image data starting at `at` (its
// sub-blocks, after the code size) alike. They agree on every well-formed stream and differ on
// damaged ones without either failing:
// - a code for a string not made yet (beyond the next one, which stands for the last string and
//   its first pixel): each reader makes up a different string;
// - the first code of the stream or after a clear code that is no pixel value (another clear
//   code past the stream's start among them): SDL2_image hands it out as a pixel as it is.
// Follows the code width as both readers do, up to the end code or the end of the data.
bool ReadAlike(const uint8_t* data, size_t size, size_t at, int codeSize) {
  constexpr uint32_t kCodes = 4096;  // 12-bit codes at most
  const uint32_t clear = 1u << codeSize;
  const uint32_t end = clear + 1;
  int width = codeSize + 1;
  uint32_t next = clear + 2;  // the code the next new string gets
  enum { kStart, kAfterClear, kRunning } state = kStart;
  uint32_t bits = 0;
  int held = 0;
  size_t blockLeft = 0;
  for (;;) {
    while (held < width) {
      if (blockLeft == 0) {
        if (at >= size || data[at] == 0) return true;
        blockLeft = data[at++];
      }
      if (at >= size) return true;
      bits |= uint32_t{data[at++]} << held;
      held += 8;
      --blockLeft;
    }
    const uint32_t code = bits & ((1u << width) - 1);
    bits >>= width;
    held -= width;
    if (code == clear) {
      if (state == kAfterClear) return false;
      if (state == kRunning) state = kAfterClear;
      width = codeSize + 1;
      next = clear + 2;
      continue;
    }
    if (state != kRunning) {  // a pixel value, which makes no new string
      if (code >= clear) return false;
      state = kRunning;
      continue;
    }
    if (code == end) return true;
    if (code > next) return false;
    if (next < kCodes && ++next >= (1u << width) && width < 12) ++width;
  }
}

}  // namespace

bool DecodeGifForCell(const uint8_t* data, size_t size, const TCellRequest& cell, TBitmap& out,
                      TPictureSize& own) {
  constexpr size_t kScreenFlags = 10;
  constexpr size_t kDescriptorBytes = 9;  // left, top, width, height and flags
  if (cell.width <= 0 || cell.height <= 0 || size <= kScreenFlags) return false;
  // giflib takes any version; SDL2_image only these two.
  if (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0) return false;
  TGifInput input{data, size, 0};
  int error = 0;
  const TGifCloser closer{DGifOpen(&input, ReadBytes, &error)};
  GifFileType* gif = closer.gif;
  if (!gif) return false;
  int transparent = -1;
  if (!ReadUpToImage(gif, transparent)) return false;
  const size_t descriptor = input.pos;
  if (DGifGetImageDesc(gif) == GIF_ERROR) return false;

  // giflib has read the descriptor, the image's own table and the LZW code size after them.
  const GifImageDesc& image = gif->Image;
  if (image.Interlace || image.Width <= 0 || image.Height <= 0) return false;
  const size_t codeSizeAt =
      descriptor + kDescriptorBytes +
      (image.ColorMap ? size_t{3} * static_cast<size_t>(image.ColorMap->ColorCount) : 0);
  if (input.pos != codeSizeAt + 1) return false;
  const uint8_t codeSize = data[codeSizeAt];
  if (codeSize < 2 || codeSize > 8 || !ReadAlike(data, size, codeSizeAt + 1, codeSize)) {
    return false;
  }

  own = TPictureSize{image.Width, image.Height};
  if (!cell.wanted || !cell.wanted(own)) return false;

  std::array<uint32_t, 256> colours;
  colours.fill(0xFFFFFFFFu);
  if (const ColorMapObject* table = image.ColorMap ? image.ColorMap : gif->SColorMap) {
    const int count = std::min(table->ColorCount, 256);
    for (int i = 0; i < count; ++i) {
      const GifColorType& c = table->Colors[i];
      colours[static_cast<size_t>(i)] =
          0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
    }
  } else {
    const size_t count = size_t{2} << (data[kScreenFlags] & 0x07);
    std::fill_n(colours.begin(), count, 0xFF000000u);
  }
  if (transparent >= 0) colours[static_cast<size_t>(transparent)] = 0xFFFFFFFFu;

  TBitmap cellPicture;
  if (!cellPicture.SetSizeForOverwrite(cell.width, cell.height)) return false;
  TRowResampler resampler(image.Width, image.Height, cell.width, cell.height, 0, 0, cell.width,
                          cell.height, cellPicture.Pixels(), cell.width);
  std::vector<GifPixelType> indices(static_cast<size_t>(image.Width));
  std::vector<uint32_t> pixels(static_cast<size_t>(image.Width));
  for (int y = 0; y < image.Height; ++y) {
    if (DGifGetLine(gif, indices.data(), image.Width) == GIF_ERROR) return false;
    for (size_t x = 0; x < indices.size(); ++x) pixels[x] = colours[indices[x]];
    resampler.AddRow(y, pixels.data());
  }
  if (!resampler.Done()) return false;
  out = std::move(cellPicture);
  return true;
}

}  // namespace platform::detail
