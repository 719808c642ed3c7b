// EXIF orientation: JPEGs stored turned or mirrored, as cameras store them, decode upright at
// full size and at a reduced scale; a missing or damaged tag leaves the pixels as stored.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/imaging/picture_decoder.h"
#include "support/app_fixture.h"
#include "support/exif_jpeg.h"

namespace {

using platform::TDecodeStatus;

// True when every channel of the two colours differs by at most the JPEG loss allowed here.
bool Near(uint32_t actual, uint32_t expected) {
  for (int shift = 0; shift < 24; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - e) > 24) return false;
  }
  return true;
}

// Checks that `b` is the upright quadrant picture at w x h, at each quadrant's centre.
void ExpectUpright(const TBitmap& b, int w, int h, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(b.Width(), w);
  ASSERT_EQ(b.Height(), h);
  const struct {
    int x, y;
    uint32_t color;
    const char* name;
  } probes[] = {
      {w / 4, h / 4, exifjpeg::kTopLeft, "top left"},
      {w * 3 / 4, h / 4, exifjpeg::kTopRight, "top right"},
      {w / 4, h * 3 / 4, exifjpeg::kBottomLeft, "bottom left"},
      {w * 3 / 4, h * 3 / 4, exifjpeg::kBottomRight, "bottom right"},
  };
  for (const auto& p : probes) {
    EXPECT_PRED2(Near, b.Pixel(p.x, p.y), p.color) << p.name;
  }
}

// The upright picture is 160 x 96, so the orientations that exchange the sides are stored
// 96 x 160: larger than the tiles pixels are turned in, and every quadrant edge on a DCT
// block's edge.
constexpr int kWidth = 160;
constexpr int kHeight = 96;

struct TaggedCase {
  int orientation;
  bool big_endian;
};

std::string TaggedJpeg(const TaggedCase& c) {
  const TBitmap stored = exifjpeg::Stored(exifjpeg::Quadrants(kWidth, kHeight), c.orientation);
  return exifjpeg::WithApp1(
      exifjpeg::Jpeg(stored),
      exifjpeg::OrientationBlock(static_cast<uint16_t>(c.orientation), c.big_endian));
}

const TaggedCase kTagged[] = {{1, false}, {2, false}, {3, false}, {4, false}, {5, false},
                              {6, false}, {7, false}, {8, false}, {6, true},  {3, true}};

std::string Name(const TaggedCase& c) {
  return "orientation " + std::to_string(c.orientation) + (c.big_endian ? " (big-endian)" : "");
}

TEST(ExifOrientation, EveryOrientationDecodesUprightAtFullSize) {
  TempFolder dir;
  for (const TaggedCase& c : kTagged) {
    const std::string jpeg = TaggedJpeg(c);
    ASSERT_FALSE(jpeg.empty());
    TBitmap b;
    std::string reason;
    ASSERT_EQ(platform::DecodePictureBytes(reinterpret_cast<const uint8_t*>(jpeg.data()),
                                           jpeg.size(), b, &reason),
              TDecodeStatus::kDecoded)
        << Name(c) << ": " << reason;
    ExpectUpright(b, kWidth, kHeight, Name(c));
    // The file path reads the same tag.
    std::string file = std::to_string(c.orientation);
    file += c.big_endian ? "-be.jpg" : ".jpg";
    const std::string path = dir.Write(file, jpeg);
    TBitmap f;
    ASSERT_EQ(platform::DecodePictureFile(path, f), TDecodeStatus::kDecoded);
    ExpectUpright(f, kWidth, kHeight, Name(c) + " from a file");
  }
}

TEST(ExifOrientation, ReducedDecodeMeasuresTheRequestOnTheUprightPicture) {
  // 32 x 12 is covered first at 1/4 (40 x 24). Measured on the stored sides instead, a picture
  // stored 96 x 160 would need 3/8 and come out 60 x 36.
  for (const TaggedCase& c : kTagged) {
    const std::string jpeg = TaggedJpeg(c);
    TBitmap b;
    ASSERT_EQ(platform::DecodePictureBytesCovering(reinterpret_cast<const uint8_t*>(jpeg.data()),
                                                   jpeg.size(), 32, 12, b),
              TDecodeStatus::kDecoded);
    ExpectUpright(b, 40, 24, Name(c) + " at 1/4");
    ASSERT_EQ(platform::DecodePictureBytesCovering(reinterpret_cast<const uint8_t*>(jpeg.data()),
                                                   jpeg.size(), 1, 1, b),
              TDecodeStatus::kDecoded);
    ExpectUpright(b, 20, 12, Name(c) + " at 1/8");
  }
}

TEST(ExifOrientation, MissingOrDamagedTagsLeaveThePixelsAsStored) {
  using exifjpeg::OrientationBlock;
  const std::string whole = OrientationBlock(6);
  std::string far_directory = whole;
  far_directory[6 + 4] = '\x70';  // the first directory's offset points past the block's end
  const struct {
    const char* name;
    std::string block;  // empty: no APP1 segment at all
  } cases[] = {
      {"no EXIF block", ""},
      {"orientation 0", OrientationBlock(0)},
      {"orientation 9", OrientationBlock(9)},
      {"orientation 0xFFFF", OrientationBlock(0xFFFF)},
      {"block cut inside the entry", whole.substr(0, 6 + 8 + 2 + 5)},
      {"block cut after the TIFF header", whole.substr(0, 6 + 8)},
      {"directory offset past the end", far_directory},
      {"only the EXIF signature", whole.substr(0, 6)},
      {"not TIFF after the signature", std::string("Exif\0\0", 6) + "XX\x2A\0garbage"},
  };
  // Stored as 96 x 160: turned, the result would be 160 x 96.
  const TBitmap stored = exifjpeg::Quadrants(kHeight, kWidth);
  const std::string plain = exifjpeg::Jpeg(stored);
  for (const auto& c : cases) {
    const std::string jpeg = c.block.empty() ? plain : exifjpeg::WithApp1(plain, c.block);
    TBitmap b;
    std::string reason;
    ASSERT_EQ(platform::DecodePictureBytes(reinterpret_cast<const uint8_t*>(jpeg.data()),
                                           jpeg.size(), b, &reason),
              TDecodeStatus::kDecoded)
        << c.name << ": " << reason;
    ExpectUpright(b, kHeight, kWidth, c.name);
    ASSERT_EQ(platform::DecodePictureBytesCovering(reinterpret_cast<const uint8_t*>(jpeg.data()),
                                                   jpeg.size(), kHeight / 2, kWidth / 2, b),
              TDecodeStatus::kDecoded)
        << c.name;
    ExpectUpright(b, kHeight / 2, kWidth / 2, std::string(c.name) + " at 1/2");
  }
}

}  // namespace
