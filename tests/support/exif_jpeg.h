#pragma once
// JPEGs with an EXIF orientation tag, written at test time: a picture of four coloured
// quadrants, the turns and mirrors that make it stand as a camera stores it, and the APP1
// segment holding the tag (well-formed or deliberately damaged).

#include <turbojpeg.h>

#include <cstdint>
#include <string>

#include "platform/ui/bitmap.h"

namespace exifjpeg {

// The quadrant colours of the upright picture, far apart so JPEG loss cannot blur them.
inline constexpr uint32_t kTopLeft = 0xFFE02020;
inline constexpr uint32_t kTopRight = 0xFF20C020;
inline constexpr uint32_t kBottomLeft = 0xFF2020E0;
inline constexpr uint32_t kBottomRight = 0xFFE0E020;

// A w x h picture of the four quadrants above; no turn or mirror maps it onto itself.
inline TBitmap Quadrants(int w, int h) {
  TBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      b.SetPixel(x, y,
                 bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft));
    }
  }
  return b;
}

// `src` turned a quarter clockwise.
inline TBitmap TurnedClockwise(const TBitmap& src) {
  TBitmap out(src.Height(), src.Width());
  for (int y = 0; y < src.Height(); ++y) {
    for (int x = 0; x < src.Width(); ++x) out.SetPixel(src.Height() - 1 - y, x, src.Pixel(x, y));
  }
  return out;
}

// `src` turned clockwise `quarters` times.
inline TBitmap Turned(const TBitmap& src, int quarters) {
  TBitmap out;
  out.Assign(src);
  for (int i = 0; i < quarters; ++i) out = TurnedClockwise(out);
  return out;
}

// `src` mirrored left to right.
inline TBitmap Mirrored(const TBitmap& src) {
  TBitmap out(src.Width(), src.Height());
  for (int y = 0; y < src.Height(); ++y) {
    for (int x = 0; x < src.Width(); ++x) out.SetPixel(src.Width() - 1 - x, y, src.Pixel(x, y));
  }
  return out;
}

// How a camera stores `upright` when it writes EXIF `orientation` (1 to 8): the tag names the
// turn or mirror that brings the stored pixels back upright, so storing applies its inverse.
inline TBitmap Stored(const TBitmap& upright, int orientation) {
  switch (orientation) {
    case 2:
      return Mirrored(upright);  // shown mirrored
    case 3:
      return Turned(upright, 2);  // shown turned half-way
    case 4:
      return Turned(Mirrored(upright), 2);  // shown mirrored top to bottom
    case 5:
      return Mirrored(Turned(upright, 1));  // shown transposed
    case 6:
      return Turned(upright, 3);  // shown turned clockwise
    case 7:
      return Mirrored(Turned(upright, 3));  // shown transversed
    case 8:
      return Turned(upright, 1);  // shown turned anticlockwise
    default:
      return Turned(upright, 0);
  }
}

// JPEG bytes of `b` at full chroma resolution, so the quadrant edges stay sharp.
inline std::string Jpeg(const TBitmap& b) {
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  std::string out;
  // TBitmap's 0xAARRGGBB words are B, G, R, A bytes in memory on little-endian machines.
  if (tj &&
      tjCompress2(tj, reinterpret_cast<const unsigned char*>(b.Pixels()), b.Width(), b.Width() * 4,
                  b.Height(), TJPF_BGRA, &jpeg, &size, TJSAMP_444, 95, 0) == 0) {
    out.assign(reinterpret_cast<const char*>(jpeg), size);
  }
  tjFree(jpeg);
  if (tj) tjDestroy(tj);
  return out;
}

// An EXIF block ("Exif\0\0" and a TIFF structure) whose first directory holds one entry: the
// orientation tag as a SHORT with `value`, in little- or big-endian byte order.
inline std::string OrientationBlock(uint16_t value, bool big_endian = false) {
  std::string t;
  const auto u16 = [&](uint16_t v) {
    const char lo = static_cast<char>(v & 0xFF), hi = static_cast<char>(v >> 8);
    t += big_endian ? std::string{hi, lo} : std::string{lo, hi};
  };
  const auto u32 = [&](uint32_t v) {
    if (big_endian) {
      u16(static_cast<uint16_t>(v >> 16));
      u16(static_cast<uint16_t>(v));
    } else {
      u16(static_cast<uint16_t>(v));
      u16(static_cast<uint16_t>(v >> 16));
    }
  };
  t += big_endian ? "MM" : "II";
  u16(42);
  u32(8);       // the first directory follows the header
  u16(1);       // one entry
  u16(0x0112);  // Orientation
  u16(3);       // SHORT
  u32(1);       // one value
  u16(value);
  u16(0);  // the value field's unused half
  u32(0);  // no next directory
  return std::string("Exif\0\0", 6) + t;
}

// `jpeg` with an APP1 segment holding `block` right after its start marker.
inline std::string WithApp1(const std::string& jpeg, const std::string& block) {
  const size_t length = block.size() + 2;
  std::string segment{'\xFF', '\xE1', static_cast<char>(length >> 8),
                      static_cast<char>(length & 0xFF)};
  return jpeg.substr(0, 2) + segment + block + jpeg.substr(2);
}

}  // namespace exifjpeg
