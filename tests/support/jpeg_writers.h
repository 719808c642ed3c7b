#pragma once
// JPEG files written at run time: TurboJPEG for the usual variants, libjpeg for what TurboJPEG
// cannot write (arithmetic coding, plain and Adobe CMYK), and tools that reach into a JPEG's
// markers to make damaged or odd files.

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

#include "support/picture_files.h"

namespace testpics {

inline std::string TurboJpeg(const uint8_t* pixels, int width, int height, int pixel_format,
                             int subsampling, int flags = 0, int quality = 95) {
  tjhandle tj = tjInitCompress();
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(tj, pixels, width, 0, height, pixel_format, &buffer, &size,
                             subsampling, quality, flags);
  std::string bytes = rc == 0 ? std::string(reinterpret_cast<char*>(buffer), size) : "";
  EXPECT_EQ(rc, 0) << tjGetErrorStr2(tj);
  tjFree(buffer);
  tjDestroy(tj);
  return bytes;
}

inline std::string TurboJpeg(const TestImage& image, int subsampling = TJSAMP_444, int flags = 0) {
  return TurboJpeg(image.rgb.data(), image.width, image.height, TJPF_RGB, subsampling, flags);
}

enum class Cmyk { kNo, kAdobe, kPlain };

// The ink amounts (0 = none) of an RGB colour, by the plain formula.
inline void InkOf(Rgb c, uint8_t ink[4]) {
  const int max = std::max({c.r, c.g, c.b});
  ink[3] = static_cast<uint8_t>(255 - max);
  for (int i = 0; i < 3; ++i) {
    const int channel = i == 0 ? c.r : i == 1 ? c.g : c.b;
    ink[i] = static_cast<uint8_t>(max == 0 ? 0 : 255 * (max - channel) / max);
  }
}

// CMYK bytes as Photoshop stores them: every channel inverted (255 = no ink).
inline std::vector<uint8_t> InvertedCmyk(const TestImage& image) {
  std::vector<uint8_t> out(size_t{4} * image.width * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      uint8_t* p = &out[(static_cast<size_t>(y) * image.width + x) * 4];
      InkOf(image.At(x, y), p);
      for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
    }
  }
  return out;
}

// libjpeg itself writes what TurboJPEG 2.1 cannot: arithmetic coding, and CMYK (not YCCK) with
// or without Adobe's marker. Adobe CMYK is stored inverted, plain CMYK as ink amounts.
inline std::string Libjpeg(const TestImage& image, bool arithmetic, bool progressive, Cmyk cmyk) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(image.width);
  cinfo.image_height = static_cast<JDIMENSION>(image.height);
  cinfo.input_components = cmyk == Cmyk::kNo ? 3 : 4;
  cinfo.in_color_space = cmyk == Cmyk::kNo ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  if (cmyk != Cmyk::kNo) {
    jpeg_set_colorspace(&cinfo, JCS_CMYK);
    cinfo.write_Adobe_marker = cmyk == Cmyk::kAdobe ? TRUE : FALSE;
  }
  jpeg_set_quality(&cinfo, 95, TRUE);
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  if (progressive) jpeg_simple_progression(&cinfo);
  std::vector<uint8_t> pixels = image.rgb;
  if (cmyk != Cmyk::kNo) {
    pixels = InvertedCmyk(image);
    if (cmyk == Cmyk::kPlain) {
      for (uint8_t& b : pixels) b = static_cast<uint8_t>(255 - b);
    }
  }
  jpeg_start_compress(&cinfo, TRUE);
  const size_t stride = static_cast<size_t>(cinfo.input_components) * image.width;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = pixels.data() + cinfo.next_scanline * stride;
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string bytes(reinterpret_cast<char*>(buffer), size);
  std::free(buffer);
  return bytes;
}

// The offsets of a JPEG's markers, in order: header segments are stepped over by their length,
// entropy-coded data by looking for the next byte pair that is a marker.
struct Marker {
  size_t offset;
  uint8_t code;
};
inline std::vector<Marker> JpegMarkers(const std::string& jpeg) {
  std::vector<Marker> markers;
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(jpeg[i]); };
  size_t pos = 0;
  while (pos + 1 < jpeg.size()) {
    const uint8_t code = byte(pos + 1);
    markers.push_back({pos, code});
    if (code == 0xD8 || code == 0xD9) {
      pos += 2;
      continue;
    }
    pos += 2 + (size_t{byte(pos + 2)} << 8 | byte(pos + 3));
    if (code != 0xDA) continue;
    while (pos + 1 < jpeg.size() &&
           !(byte(pos) == 0xFF && byte(pos + 1) != 0 && (byte(pos + 1) & 0xF8) != 0xD0)) {
      ++pos;
    }
  }
  return markers;
}

inline size_t FirstMarker(const std::string& jpeg, uint8_t code) {
  for (const Marker& m : JpegMarkers(jpeg)) {
    if (m.code == code) return m.offset;
  }
  ADD_FAILURE() << "no marker " << int{code};
  return 0;
}

// The same JPEG with the size in its frame header changed; the data stays that of the original.
inline std::string WithClaimedSize(std::string jpeg, int width, int height) {
  const size_t sof = FirstMarker(jpeg, 0xC0);
  jpeg[sof + 5] = static_cast<char>(height >> 8);
  jpeg[sof + 6] = static_cast<char>(height);
  jpeg[sof + 7] = static_cast<char>(width >> 8);
  jpeg[sof + 8] = static_cast<char>(width);
  return jpeg;
}

// A progressive JPEG whose last scan is repeated `extra` more times: every repeat makes the
// decoder walk the whole picture again.
inline std::string WithRepeatedLastScan(const std::string& progressive, int extra) {
  size_t last_scan = 0, end = 0;
  for (const Marker& m : JpegMarkers(progressive)) {
    if (m.code == 0xDA) last_scan = m.offset;
    if (m.code == 0xD9) end = m.offset;
  }
  const std::string scan = progressive.substr(last_scan, end - last_scan);
  std::string out = progressive.substr(0, end);
  for (int i = 0; i < extra; ++i) out += scan;
  return out + "\xFF\xD9";
}

}  // namespace testpics
