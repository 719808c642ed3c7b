#pragma once
// PNG, GIF and BMP files written at run time, byte by byte: small writers that also write what a
// well-behaved encoder never would (claimed sizes that disagree with the data, for one). JPEGs
// come from TurboJPEG (test_pictures.h).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testpics {

struct Rgb {
  uint8_t r, g, b;
};

inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 255, 0};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kWhite{255, 255, 255};

// Pixels top-down, 3 bytes each, with an optional alpha byte per pixel (empty: opaque).
struct TestImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  std::vector<uint8_t> alpha;

  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline TestImage MakeImage(int width, int height, const std::function<Rgb(int, int)>& colour) {
  TestImage image{width, height, std::vector<uint8_t>(size_t{3} * width * height), {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb c = colour(x, y);
      const size_t i = (static_cast<size_t>(y) * width + x) * 3;
      image.rgb[i] = c.r;
      image.rgb[i + 1] = c.g;
      image.rgb[i + 2] = c.b;
    }
  }
  return image;
}

inline void PutBe32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(v >> shift);
}
inline void PutLe16(std::string& out, uint32_t v) {
  out += static_cast<char>(v);
  out += static_cast<char>(v >> 8);
}
inline void PutLe32(std::string& out, uint32_t v) {
  PutLe16(out, v & 0xFFFF);
  PutLe16(out, v >> 16);
}

inline uint32_t Crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : bytes) {
    crc ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline void PutPngChunk(std::string& out, const char* type, const std::string& data) {
  PutBe32(out, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  out += body;
  PutBe32(out, Crc32(body));
}

// A PNG with the claimed size and the given filtered rows, deflated as stored blocks.
inline std::string PngBytes(uint32_t width, uint32_t height, bool alpha, const std::string& rows) {
  std::string png = "\x89PNG\r\n\x1A\n";
  std::string header;
  PutBe32(header, width);
  PutBe32(header, height);
  header += std::string{8, static_cast<char>(alpha ? 6 : 2), 0, 0, 0};
  PutPngChunk(png, "IHDR", header);
  std::string zlib = "\x78\x01";
  size_t pos = 0;
  do {
    const size_t length = std::min<size_t>(rows.size() - pos, 65535);
    zlib += static_cast<char>(pos + length == rows.size() ? 1 : 0);
    PutLe16(zlib, static_cast<uint32_t>(length));
    PutLe16(zlib, static_cast<uint32_t>(~length & 0xFFFF));
    zlib += rows.substr(pos, length);
    pos += length;
  } while (pos < rows.size());
  uint32_t a = 1, b = 0;
  for (const char ch : rows) {
    a = (a + static_cast<uint8_t>(ch)) % 65521;
    b = (b + a) % 65521;
  }
  PutBe32(zlib, b << 16 | a);
  if (!rows.empty()) PutPngChunk(png, "IDAT", zlib);
  PutPngChunk(png, "IEND", "");
  return png;
}

inline std::string EncodePng(const TestImage& image) {
  const bool alpha = !image.alpha.empty();
  std::string rows;
  for (int y = 0; y < image.height; ++y) {
    rows += '\0';  // no filter
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = image.At(x, y);
      rows += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
      if (alpha) rows += static_cast<char>(image.alpha[static_cast<size_t>(y) * image.width + x]);
    }
  }
  return PngBytes(image.width, image.height, alpha, rows);
}

// LZW data for 8-bit indices without compression: 9-bit literal codes, with a clear code often
// enough that the decoder's code width never grows.
inline std::string GifLzw(const std::vector<uint8_t>& indices) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  const auto put = [&](uint32_t code) {
    bits |= code << count;
    count += 9;
    while (count >= 8) {
      out += static_cast<char>(bits & 0xFF);
      bits >>= 8;
      count -= 8;
    }
  };
  for (size_t i = 0; i < indices.size(); ++i) {
    if (i % 200 == 0) put(256);
    put(indices[i]);
  }
  put(257);
  if (count > 0) out += static_cast<char>(bits & 0xFF);
  std::string blocks;
  for (size_t pos = 0; pos < out.size(); pos += 255) {
    const std::string piece = out.substr(pos, 255);
    blocks += static_cast<char>(piece.size());
    blocks += piece;
  }
  return blocks + '\0';
}

// A GIF89a with a 256-colour global palette and one image per frame. The claimed sizes are
// written as given; frames hold palette indices, row by row.
inline std::string GifBytes(int screen_w, int screen_h, int image_w, int image_h,
                            const std::vector<Rgb>& palette,
                            const std::vector<std::vector<uint8_t>>& frames, int transparent = -1) {
  std::string gif = "GIF89a";
  PutLe16(gif, screen_w);
  PutLe16(gif, screen_h);
  gif += {static_cast<char>(0xF7), 0, 0};  // global palette of 256 colours
  for (int i = 0; i < 256; ++i) {
    const Rgb c = i < static_cast<int>(palette.size()) ? palette[i] : Rgb{0, 0, 0};
    gif += {static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  }
  for (const std::vector<uint8_t>& frame : frames) {
    if (transparent >= 0) {
      gif += {'!', static_cast<char>(0xF9), 4, 1, 0, 0, static_cast<char>(transparent), 0};
    }
    gif += ',';
    PutLe16(gif, 0);
    PutLe16(gif, 0);
    PutLe16(gif, image_w);
    PutLe16(gif, image_h);
    gif += {'\0', 8};  // no local palette; LZW minimum code size 8
    gif += GifLzw(frame);
  }
  return gif + ';';
}

// A 24-bit BMP with the claimed size (a negative height: rows stored top-down) and pixel data.
inline std::string BmpBytes(int32_t width, int32_t height, const std::string& pixels) {
  std::string bmp = "BM";
  PutLe32(bmp, static_cast<uint32_t>(54 + pixels.size()));
  PutLe32(bmp, 0);
  PutLe32(bmp, 54);
  PutLe32(bmp, 40);
  PutLe32(bmp, static_cast<uint32_t>(width));
  PutLe32(bmp, static_cast<uint32_t>(height));
  PutLe16(bmp, 1);
  PutLe16(bmp, 24);
  for (int i = 0; i < 6; ++i) PutLe32(bmp, 0);  // BI_RGB, sizes, resolution, palette
  return bmp + pixels;
}

inline std::string EncodeBmp(const TestImage& image, bool top_down) {
  std::string pixels;
  const size_t padding = (4 - image.width * 3 % 4) % 4;
  for (int row = 0; row < image.height; ++row) {
    const int y = top_down ? row : image.height - 1 - row;
    for (int x = 0; x < image.width; ++x) {
      const Rgb c = image.At(x, y);
      pixels += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r)};
    }
    pixels.append(padding, '\0');
  }
  return BmpBytes(image.width, top_down ? -image.height : image.height, pixels);
}

}  // namespace testpics
