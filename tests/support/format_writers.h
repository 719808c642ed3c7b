#pragma once
// WebP, TIFF, HEIF, AVIF, JPEG XL and PNG files written at run time by the formats' own
// libraries (libwebp with its muxer, libtiff, libheif with x265 and aom, libjxl), each with the
// orientation the format carries: an EXIF chunk, the TIFF orientation tag, HEIF transformations,
// the JPEG XL header, a PNG eXIf chunk. Every writer takes the pixels as stored (a TBitmap of
// opaque 0xAARRGGBB words) and returns the file's bytes, or an empty string on failure.

#include <jxl/encode.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <unistd.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/bitmap.h"

namespace formatpics {

// The orientation that leaves the pixels as stored, and that adds no tag at all.
inline constexpr int kNoTag = 0;

// The pixels as R, G, B bytes, row by row.
inline std::vector<uint8_t> RgbBytes(const TBitmap& b) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<size_t>(b.Width()) * b.Height() * 3);
  for (int y = 0; y < b.Height(); ++y) {
    for (int x = 0; x < b.Width(); ++x) {
      const uint32_t p = b.Pixel(x, y);
      rgb.push_back(static_cast<uint8_t>(p >> 16));
      rgb.push_back(static_cast<uint8_t>(p >> 8));
      rgb.push_back(static_cast<uint8_t>(p));
    }
  }
  return rgb;
}

// An EXIF block's TIFF structure (no "Exif\0\0" signature) whose first directory holds only the
// orientation tag, little-endian.
inline std::string ExifTiffBlock(int orientation) {
  std::string t("II*\0\x08\0\0\0", 8);
  const auto u16 = [&](uint32_t v) {
    t += static_cast<char>(v & 0xFF);
    t += static_cast<char>(v >> 8 & 0xFF);
  };
  u16(1);       // one entry
  u16(0x0112);  // Orientation
  u16(3);       // SHORT
  u16(1);       // one value...
  u16(0);
  u16(static_cast<uint32_t>(orientation));
  u16(0);
  u16(0);  // no next directory
  u16(0);
  return t;
}

// A lossless WebP (simple VP8L), with an EXIF chunk holding `orientation` unless it is kNoTag;
// `signature` puts "Exif\0\0" in front of the chunk's TIFF structure, as some writers do.
inline std::string Webp(const TBitmap& b, int orientation, bool signature = false) {
  const std::vector<uint8_t> rgb = RgbBytes(b);
  uint8_t* encoded = nullptr;
  const size_t size =
      WebPEncodeLosslessRGB(rgb.data(), b.Width(), b.Height(), b.Width() * 3, &encoded);
  std::string out(reinterpret_cast<const char*>(encoded), size);
  WebPFree(encoded);
  if (size == 0 || orientation == kNoTag) return out;
  std::string exif = ExifTiffBlock(orientation);
  if (signature) exif = std::string("Exif\0\0", 6) + exif;
  WebPMux* mux = WebPMuxNew();
  const WebPData image{reinterpret_cast<const uint8_t*>(out.data()), out.size()};
  const WebPData chunk{reinterpret_cast<const uint8_t*>(exif.data()), exif.size()};
  WebPData assembled{};
  std::string with_exif;
  if (mux && WebPMuxSetImage(mux, &image, 1) == WEBP_MUX_OK &&
      WebPMuxSetChunk(mux, "EXIF", &chunk, 1) == WEBP_MUX_OK &&
      WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK) {
    with_exif.assign(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
  }
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return with_exif;
}

// An animated WebP of two frames, `first` then `second` (of the same size), both lossless.
inline std::string AnimatedWebp(const TBitmap& first, const TBitmap& second) {
  std::string frames[2] = {Webp(first, kNoTag), Webp(second, kNoTag)};
  WebPMux* mux = WebPMuxNew();
  std::string out;
  if (!mux) return out;
  bool ok = WebPMuxSetCanvasSize(mux, first.Width(), first.Height()) == WEBP_MUX_OK;
  for (const std::string& frame : frames) {
    WebPMuxFrameInfo info{};
    info.bitstream = {reinterpret_cast<const uint8_t*>(frame.data()), frame.size()};
    info.duration = 100;
    info.id = WEBP_CHUNK_ANMF;
    info.dispose_method = WEBP_MUX_DISPOSE_NONE;
    info.blend_method = WEBP_MUX_NO_BLEND;
    ok = ok && !frame.empty() && WebPMuxPushFrame(mux, &info, 1) == WEBP_MUX_OK;
  }
  WebPMuxAnimParams params{0xFFFFFFFFu, 0};
  WebPData assembled{};
  if (ok && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK &&
      WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK) {
    out.assign(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
  }
  WebPDataClear(&assembled);
  WebPMuxDelete(mux);
  return out;
}

// An uncompressed 8-bit RGB TIFF in one strip per row, written by libtiff through a temporary
// file, with the orientation tag unless `orientation` is kNoTag.
inline std::string Tiff(const TBitmap& b, int orientation) {
  char path[] = "/tmp/pictoreel-tiff-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return {};
  close(fd);
  std::string out;
  if (TIFF* tiff = TIFFOpen(path, "w")) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(b.Width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(b.Height()));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1);
    if (orientation != kNoTag) TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
    const std::vector<uint8_t> rgb = RgbBytes(b);
    bool ok = true;
    for (int y = 0; y < b.Height() && ok; ++y) {
      ok = TIFFWriteScanline(tiff, const_cast<uint8_t*>(rgb.data()) + size_t{3} * b.Width() * y,
                             static_cast<uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    if (ok) {
      std::ifstream file(path, std::ios::binary);
      out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
  }
  std::remove(path);
  return out;
}

// A TIFF of a few bytes whose directory claims width x height pixels of 8-bit RGB in one
// uncompressed strip that holds only 16 bytes.
inline std::string TiffClaiming(uint32_t width, uint32_t height) {
  std::string t("II*\0\x08\0\0\0", 8);
  const auto u16 = [&](uint32_t v) {
    t += static_cast<char>(v & 0xFF);
    t += static_cast<char>(v >> 8 & 0xFF);
  };
  const auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const auto entry = [&](uint16_t tag, uint16_t type, uint32_t value) {
    u16(tag);
    u16(type);
    u32(1);
    if (type == 3) {
      u16(value);
      u16(0);
    } else {
      u32(value);
    }
  };
  constexpr int kEntries = 9;
  const uint32_t data_at = 8 + 2 + kEntries * 12 + 4;
  u16(kEntries);
  entry(256, 4, width);
  entry(257, 4, height);
  entry(258, 3, 8);        // bits per sample
  entry(259, 3, 1);        // no compression
  entry(262, 3, 2);        // RGB
  entry(273, 4, data_at);  // the strip's offset
  entry(277, 3, 3);        // samples per pixel
  entry(278, 4, height);   // rows per strip: all in one
  entry(279, 4, 16);       // the strip's byte count
  u32(0);
  t += std::string(16, '\x40');
  return t;
}

// A HEIF (HEVC through x265) or AVIF (AV1 through aom) file by libheif, at high quality, with
// irot and imir boxes for `orientation` unless it is kNoTag (or 1).
inline std::string Heif(const TBitmap& b, int orientation, bool avif) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  heif_encoding_options* options = heif_encoding_options_alloc();
  std::string out;
  bool ok = context && options &&
            heif_context_get_encoder_for_format(
                context, avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
                    .code == heif_error_Ok &&
            heif_image_create(b.Width(), b.Height(), heif_colorspace_RGB,
                              heif_chroma_interleaved_RGB, &image)
                    .code == heif_error_Ok &&
            heif_image_add_plane(image, heif_channel_interleaved, b.Width(), b.Height(), 8).code ==
                heif_error_Ok;
  if (ok) {
    heif_encoder_set_lossy_quality(encoder, 95);
    if (avif) heif_encoder_set_parameter_integer(encoder, "speed", 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    const std::vector<uint8_t> rgb = RgbBytes(b);
    for (int y = 0; y < b.Height(); ++y) {
      std::copy_n(rgb.data() + size_t{3} * b.Width() * y, size_t{3} * b.Width(),
                  plane + static_cast<size_t>(stride) * y);
    }
    if (orientation != kNoTag) options->image_orientation = static_cast<heif_orientation>(orientation);
    ok = heif_context_encode_image(context, image, encoder, options, nullptr).code ==
         heif_error_Ok;
  }
  if (ok) {
    heif_writer writer{};
    writer.writer_api_version = 1;
    writer.write = [](heif_context*, const void* data, size_t size, void* user) {
      static_cast<std::string*>(user)->append(static_cast<const char*>(data), size);
      return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    if (heif_context_write(context, &writer, &out).code != heif_error_Ok) out.clear();
  }
  if (options) heif_encoding_options_free(options);
  if (image) heif_image_release(image);
  if (encoder) heif_encoder_release(encoder);
  if (context) heif_context_free(context);
  return out;
}

// A lossless JPEG XL codestream by libjxl, with `orientation` in its header (kNoTag: as stored).
inline std::string Jxl(const TBitmap& b, int orientation) {
  JxlEncoder* encoder = JxlEncoderCreate(nullptr);
  if (!encoder) return {};
  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = static_cast<uint32_t>(b.Width());
  info.ysize = static_cast<uint32_t>(b.Height());
  info.bits_per_sample = 8;
  info.num_color_channels = 3;
  info.uses_original_profile = JXL_TRUE;
  info.orientation = static_cast<JxlOrientation>(orientation == kNoTag ? 1 : orientation);
  JxlColorEncoding colour;
  JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
  const std::vector<uint8_t> rgb = RgbBytes(b);
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  std::string out;
  JxlEncoderFrameSettings* settings = nullptr;
  bool ok = JxlEncoderSetBasicInfo(encoder, &info) == JXL_ENC_SUCCESS &&
            JxlEncoderSetColorEncoding(encoder, &colour) == JXL_ENC_SUCCESS &&
            (settings = JxlEncoderFrameSettingsCreate(encoder, nullptr)) != nullptr &&
            JxlEncoderSetFrameLossless(settings, JXL_TRUE) == JXL_ENC_SUCCESS &&
            JxlEncoderAddImageFrame(settings, &format, rgb.data(), rgb.size()) == JXL_ENC_SUCCESS;
  if (ok) {
    JxlEncoderCloseInput(encoder);
    std::vector<uint8_t> buffer(4096);
    size_t used = 0;
    for (;;) {
      uint8_t* next = buffer.data() + used;
      size_t available = buffer.size() - used;
      const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &available);
      used = static_cast<size_t>(next - buffer.data());
      if (status == JXL_ENC_NEED_MORE_OUTPUT) {
        buffer.resize(buffer.size() * 2);
        continue;
      }
      if (status == JXL_ENC_SUCCESS) out.assign(reinterpret_cast<const char*>(buffer.data()), used);
      break;
    }
  }
  JxlEncoderDestroy(encoder);
  return out;
}

// A JPEG XL codestream of a few bytes whose header claims side x side pixels (up to 2^30) and
// the default metadata, with nothing after it.
inline std::string JxlClaiming(uint32_t side) {
  std::vector<bool> bits;
  const auto put = [&](uint32_t value, int count) {
    for (int i = 0; i < count; ++i) bits.push_back((value >> i & 1) != 0);
  };
  put(0, 1);         // not a small size
  put(3, 2);         // the height in 30 bits
  put(side - 1, 30);
  put(1, 3);         // width : height is 1 : 1
  put(1, 1);         // all metadata default
  std::string out("\xFF\x0A", 2);
  for (size_t i = 0; i < bits.size(); i += 8) {
    uint8_t byte = 0;
    for (size_t k = 0; k < 8 && i + k < bits.size(); ++k) byte |= bits[i + k] << k;
    out += static_cast<char>(byte);
  }
  return out + std::string(32, '\0');
}

// `png` with an eXIf chunk holding `orientation` right after its IHDR chunk.
inline std::string PngWithExif(const std::string& png, int orientation) {
  const std::string block = ExifTiffBlock(orientation);
  std::string chunk;
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(block.size() >> shift);
  const std::string body = "eXIf" + block;
  uint32_t crc = 0xFFFFFFFFu;
  for (const char ch : body) {
    crc ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  crc = ~crc;
  chunk += body;
  for (int shift = 24; shift >= 0; shift -= 8) chunk += static_cast<char>(crc >> shift);
  constexpr size_t kAfterIhdr = 8 + 12 + 13;
  return png.substr(0, kAfterIhdr) + chunk + png.substr(kAfterIhdr);
}

}  // namespace formatpics
