#pragma once
// Pictures written at test time: JPEG files through TurboJPEG and bitmaps in memory.

#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/bitmap.h"

namespace testpics {

// JPEG bytes of a w x h picture in one colour (0xRRGGBB); a light diagonal pattern
// keeps the encoder honest. Empty on failure.
inline std::string JpegBytes(int w, int h, uint32_t rgb, int quality = 90) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
      const int shade = ((x + y) % 16) - 8;
      const auto channel = [&](int v) {
        return static_cast<unsigned char>(std::clamp(v + shade, 0, 255));
      };
      p[0] = channel(static_cast<int>((rgb >> 16) & 0xFF));
      p[1] = channel(static_cast<int>((rgb >> 8) & 0xFF));
      p[2] = channel(static_cast<int>(rgb & 0xFF));
    }
  }
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  std::string out;
  if (tj && tjCompress2(tj, pixels.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_420, quality,
                        0) == 0) {
    out.assign(reinterpret_cast<const char*>(jpeg), size);
  }
  tjFree(jpeg);
  if (tj) tjDestroy(tj);
  return out;
}

// JPEG bytes of a w x h picture, baseline or progressive, without any EXIF block.
inline std::string PlainJpeg(int w, int h, bool progressive) {
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3, 0x80);
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  std::string out;
  if (tj && tjCompress2(tj, pixels.data(), w, 0, h, TJPF_RGB, &jpeg, &size, TJSAMP_420, 85,
                        progressive ? TJFLAG_PROGRESSIVE : 0) == 0) {
    out.assign(reinterpret_cast<const char*>(jpeg), size);
  }
  tjFree(jpeg);
  if (tj) tjDestroy(tj);
  return out;
}

// Writes a JPEG file and returns its path.
inline std::string WriteJpeg(const std::string& path, int w, int h, uint32_t rgb = 0x3080C0) {
  std::ofstream(path, std::ios::binary) << JpegBytes(w, h, rgb);
  return path;
}

// A w x h bitmap in one opaque colour.
inline std::unique_ptr<TBitmap> Solid(int w, int h, uint32_t argb = 0xFF3080C0) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Fill(argb);
  return b;
}

}  // namespace testpics
