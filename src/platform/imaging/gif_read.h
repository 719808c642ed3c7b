// A GIF's first image read with giflib from memory: what the full decode (gif_decode.cpp) and
// the row decode for a cell (gif_rows.cpp) share. Private to the imaging folder.
//
// What SDL2_image's loader and our conversion over white made of a GIF, and so what both
// decodes give:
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
#pragma once

#include <gif_lib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::detail {

// The first image as its descriptor and the blocks before it describe it.
struct TGifFirstImage {
  int width = 0;
  int height = 0;
  bool interlaced = false;
  // The offset of the LZW code size byte, which starts the image's pixel data.
  size_t codeSizeAt = 0;
  // A graphic control block of fewer than four bytes came before the image. Its flags are
  // ignored: SDL2_image read past such a block into whatever followed.
  bool shortControl = false;
  // The opaque pixel each palette index gives (see above).
  std::array<uint32_t, 256> colours{};
};

// giflib's reader over a GIF in memory; the reader is closed when this goes.
class TGifReader {
 public:
  TGifReader(const uint8_t* data, size_t size);
  ~TGifReader();
  TGifReader(const TGifReader&) = delete;
  TGifReader& operator=(const TGifReader&) = delete;

  // Opens the GIF and reads its blocks up to the first image's pixel data, describing the
  // image in `image`. False, with `reason`, for a version other than 87a and 89a (SDL2_image
  // read no other), whatever giflib refuses (a stray byte between blocks among it), a file
  // without an image, and an image of no pixels.
  bool OpenFirstImage(TGifFirstImage& image, std::string& reason);

  // Decodes the next row of `width` palette indices (the image's width) into `row`, in the
  // order the file stores them. False, with `reason`, where giflib finds the pixel data damaged
  // or cut short; the indices decoded before that are in `row` then.
  bool ReadRow(GifPixelType* row, int width, std::string& reason);

 private:
  struct TInput {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
  };
  static int Read(GifFileType* gif, GifByteType* area, int length);
  std::string Failure(int error) const;

  TInput input_;
  GifFileType* gif_ = nullptr;
};

}  // namespace platform::detail
