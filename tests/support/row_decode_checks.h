#pragma once
// What the tests of the decodes by rows (PNG, GIF, BMP) share: comparing pixels, the bytes of a
// file held in a string, a file cut and damaged every way, and the check that a picture the row
// decode leaves to the full decode comes out as the full decode makes it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "loading/picture_memory.h"
#include "platform/imaging/decoders.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/ui/bitmap.h"

namespace testsupport {

inline bool SamePixels(const TBitmap& a, const TBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    }
  }
  return true;
}

inline const uint8_t* Bytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

// Every prefix of `file`, then `file` with each byte flipped three ways.
inline std::vector<std::string> CutAndDamaged(const std::string& file) {
  std::vector<std::string> variants;
  for (size_t n = 0; n < file.size(); ++n) variants.push_back(file.substr(0, n));
  for (size_t i = 0; i < file.size(); ++i) {
    for (const uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::string damaged = file;
      damaged[i] = static_cast<char>(damaged[i] ^ flip);
      variants.push_back(damaged);
    }
  }
  return variants;
}

// A row decode (DecodePngForCell, DecodeGifForCell, DecodeBmpForCell).
using TRowDecode = bool (*)(const uint8_t*, size_t, const platform::detail::TCellRequest&,
                            TBitmap&, platform::TPictureSize&);

// `bytes` is left to the full decode: the row decode refuses it with `out` untouched (`wanted`
// tells whether the size would have been taken), and the decode for a cell gives the full
// decode's status and pixels.
inline void ExpectLeftToTheFullDecode(TRowDecode decode, const std::string& bytes, bool wanted) {
  const platform::TCellWanted wants =
      wanted ? platform::TCellWanted([](platform::TPictureSize) { return true; })
             : platform::TCellWanted([](platform::TPictureSize) { return false; });
  TBitmap out(3, 2);
  out.Fill(0xFF123456u);
  TBitmap before(3, 2);
  before.Fill(0xFF123456u);
  platform::TPictureSize own;
  EXPECT_FALSE(decode(Bytes(bytes), bytes.size(), {8, 6, wants}, out, own));
  EXPECT_TRUE(SamePixels(out, before));

  TBitmap full;
  const platform::TDecodeStatus fullStatus =
      platform::DecodePictureBytes(Bytes(bytes), bytes.size(), full);
  bool cellSized = true;
  EXPECT_EQ(
      platform::DecodePictureBytesForCell(Bytes(bytes), bytes.size(), 8, 6, wants, out, cellSized),
      fullStatus);
  EXPECT_FALSE(cellSized);
  EXPECT_TRUE(SamePixels(out, full));
}

// The decode of `bytes` for a cell of w x h, whose full decode is `full` (of width x height in
// all): by rows when `byRows`, the picture's own size asked and given, and the pixels those of
// the full decode shrunk to the cell (or, not by rows, the full decode's own).
inline void ExpectCellDecode(const std::string& bytes, const TBitmap& full, int w, int h,
                             bool byRows) {
  TBitmap out;
  bool cellSized = false;
  platform::TPictureSize own;
  platform::TPictureSize asked;
  const auto wanted = [&asked](platform::TPictureSize size) {
    asked = size;
    return true;
  };
  ASSERT_EQ(platform::DecodePictureBytesForCell(Bytes(bytes), bytes.size(), w, h, wanted, out,
                                                cellSized, nullptr, &own),
            platform::TDecodeStatus::kDecoded);
  EXPECT_EQ(cellSized, byRows);
  EXPECT_EQ(own.width, full.Width());
  EXPECT_EQ(own.height, full.Height());
  if (cellSized) {
    EXPECT_EQ(asked.width, full.Width());
    EXPECT_EQ(asked.height, full.Height());
    EXPECT_TRUE(SamePixels(out, *PreScaledPicture(full, w, h)));
  } else {
    EXPECT_TRUE(SamePixels(out, full));
  }
}

}  // namespace testsupport
