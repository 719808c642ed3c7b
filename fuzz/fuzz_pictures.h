#pragma once
// Small pictures of every format the decoder reads, written by code: the decode target's seeds,
// and the folder every script of the script target runs in.

#include <turbojpeg.h>

#include <string>
#include <utility>
#include <vector>

#include "support/picture_files.h"
#include "support/test_pictures.h"

namespace fuzzpics {

// A JPEG of `image` with TurboJPEG; empty on failure.
inline std::string Jpeg(const testpics::TestImage& image, int subsampling, int flags) {
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  std::string out;
  if (tj && tjCompress2(tj, image.rgb.data(), image.width, 0, image.height, TJPF_RGB, &jpeg, &size,
                        subsampling, 85, flags) == 0) {
    out.assign(reinterpret_cast<const char*>(jpeg), size);
  }
  tjFree(jpeg);
  if (tj) tjDestroy(tj);
  return out;
}

// File name and bytes of each picture. The names are what the seed scripts use.
inline std::vector<std::pair<std::string, std::string>> Pictures() {
  using testpics::Rgb;
  const auto gradient = [](int w, int h) {
    return testpics::MakeImage(w, h, [w, h](int x, int y) {
      return Rgb{static_cast<uint8_t>(255 * x / w), static_cast<uint8_t>(255 * y / h), 96};
    });
  };
  testpics::TestImage translucent = gradient(12, 9);
  for (int i = 0; i < 12 * 9; ++i) translucent.alpha.push_back(static_cast<uint8_t>(i * 2));
  std::vector<uint8_t> indices(10 * 7);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 4);
  const std::vector<Rgb> palette{testpics::kRed, testpics::kGreen, testpics::kBlue,
                                 testpics::kWhite};
  return {
      {"a.jpg", Jpeg(gradient(32, 24), TJSAMP_420, 0)},
      {"b.jpg", Jpeg(gradient(24, 32), TJSAMP_444, TJFLAG_PROGRESSIVE)},
      {"c.jpg", Jpeg(gradient(17, 13), TJSAMP_GRAY, 0)},
      {"photo.jpg", testpics::JpegBytes(640, 480, 0x3080C0, 80)},
      {"d.png", testpics::EncodePng(gradient(16, 12))},
      {"e.png", testpics::EncodePng(translucent)},
      {"f.gif", testpics::GifBytes(10, 7, 10, 7, palette, {indices, indices}, 2)},
      {"g.bmp", testpics::EncodeBmp(gradient(15, 10), false)},
      {"h.bmp", testpics::EncodeBmp(gradient(10, 15), true)},
      // A BMP under a JPEG's name: the format comes from the bytes.
      {"i.jpg", testpics::EncodeBmp(gradient(8, 8), false)},
  };
}

}  // namespace fuzzpics
