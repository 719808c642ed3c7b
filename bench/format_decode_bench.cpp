// Decoding a 12-megapixel photo (4000 x 3000) to the designed 300 x 200 cell, in each format the
// viewer shows: JPEG (TurboJPEG at 1/8), WebP (libwebp scaling while it decodes), TIFF, HEIC,
// AVIF and JPEG XL (decoded in full, then shrunk to the same eighth). The same photo-like
// content is written once per format, lossy at camera quality where the format is lossy (TIFF
// uncompressed, as scanners and raw converters write it); the encoders are set to be quick,
// which changes the file's size a little, not what decoding it costs.

#include <benchmark/benchmark.h>
#include <jxl/encode.h>
#include <libheif/heif.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "bench_pictures.h"
#include "platform/imaging/picture_decoder.h"

namespace {

// Encodes one generated RGB picture through each format's own library, keeps the files in a
// temporary folder and times platform::DecodePictureFileCovering on each. The first benchmark that
// asks for a path builds PhotoFiles, which writes all six files before that benchmark's timed loop
// starts. An encoder reports failure as an empty string, which turns into an empty path and ends
// as a skipped benchmark. The encoders take the picture's size from the constants, so the pixel
// buffer must hold exactly kWidth * kHeight * 3 bytes.
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
constexpr int kCellWidth = 300;
constexpr int kCellHeight = 200;

std::string EncodeWebp(const std::vector<uint8_t>& rgb) {
  uint8_t* out = nullptr;
  // The stride is 4000 * 3 = 12000 bytes. On failure the size is 0, so the result is empty.
  const size_t size = WebPEncodeRGB(rgb.data(), kWidth, kHeight, kWidth * 3, 90, &out);
  std::string bytes(reinterpret_cast<const char*>(out), size);
  WebPFree(out);
  return bytes;
}

// libtiff writes straight to the path, so the file is already in place on return; PhotoFiles uses
// the returned bytes only as a sign of success.
std::string EncodeTiff(const std::vector<uint8_t>& rgb, const std::string& path) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return {};
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(kWidth));
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(kHeight));
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  // 3000 rows in strips of 16 make 188 strips, the last holding 8 rows.
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  bool ok = true;
  for (int y = 0; y < kHeight && ok; ++y) {
    ok = TIFFWriteScanline(tiff, const_cast<uint8_t*>(rgb.data()) + size_t{3} * kWidth * y,
                           static_cast<uint32_t>(y), 0) == 1;
  }
  // Closing writes out the pending strip and the directory, so it has to come before the file is
  // read back.
  TIFFClose(tiff);
  if (!ok) return {};
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string EncodeHeif(const std::vector<uint8_t>& rgb, bool avif) {
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  std::string out;
  // The chain stops at the first failure and leaves later pointers null, so the cleanup below
  // releases just what was created.
  bool ok = heif_context_get_encoder_for_format(
                context, avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
                    .code == heif_error_Ok &&
            heif_image_create(kWidth, kHeight, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                              &image)
                    .code == heif_error_Ok &&
            heif_image_add_plane(image, heif_channel_interleaved, kWidth, kHeight, 8).code ==
                heif_error_Ok;
  if (ok) {
    // The results of these settings are ignored: an encoder that does not know a parameter keeps
    // its default and still encodes.
    heif_encoder_set_lossy_quality(encoder, 85);
    if (avif) {
      heif_encoder_set_parameter_integer(encoder, "speed", 9);
    } else {
      heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
    }
    // libheif may pad its rows, so the stride can exceed the 12000 bytes of a source row and the
    // picture is copied row by row.
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < kHeight; ++y) {
      std::copy_n(rgb.data() + size_t{3} * kWidth * y, size_t{3} * kWidth,
                  plane + static_cast<size_t>(stride) * y);
    }
    ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code ==
         heif_error_Ok;
  }
  if (ok) {
    heif_writer writer{};
    writer.writer_api_version = 1;
    // A lambda without captures converts to the C function pointer libheif expects; the string to
    // append to arrives through the user argument.
    writer.write = [](heif_context*, const void* data, size_t size, void* user) {
      static_cast<std::string*>(user)->append(static_cast<const char*>(data), size);
      return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
    };
    if (heif_context_write(context, &writer, &out).code != heif_error_Ok) out.clear();
  }
  if (image) heif_image_release(image);
  if (encoder) heif_encoder_release(encoder);
  heif_context_free(context);
  return out;
}

std::string EncodeJxl(const std::vector<uint8_t>& rgb) {
  JxlEncoder* encoder = JxlEncoderCreate(nullptr);
  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = kWidth;
  info.ysize = kHeight;
  info.bits_per_sample = 8;
  info.num_color_channels = 3;
  JxlColorEncoding colour;
  JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
  const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  JxlEncoderFrameSettings* settings = nullptr;
  std::string out;
  // Order matters here: basic info, then colour encoding, then the frame. The settings object
  // belongs to the encoder and goes away with it.
  const bool ok =
      JxlEncoderSetBasicInfo(encoder, &info) == JXL_ENC_SUCCESS &&
      JxlEncoderSetColorEncoding(encoder, &colour) == JXL_ENC_SUCCESS &&
      (settings = JxlEncoderFrameSettingsCreate(encoder, nullptr)) != nullptr &&
      JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT, 3) ==
          JXL_ENC_SUCCESS &&
      JxlEncoderSetFrameDistance(settings, 1.0f) == JXL_ENC_SUCCESS &&
      JxlEncoderAddImageFrame(settings, &format, rgb.data(), rgb.size()) == JXL_ENC_SUCCESS;
  if (ok) {
    // Tells the encoder that no more frames follow; without it the stream would not be finished.
    JxlEncoderCloseInput(encoder);
    std::vector<uint8_t> buffer(1 << 20);
    size_t used = 0;
    // The buffer starts at 1 MiB and doubles whenever the encoder needs more room. The write
    // position is recomputed from `used` in each round because resize may move the buffer. An
    // encoder error leaves the result empty.
    for (;;) {
      uint8_t* next = buffer.data() + used;
      size_t available = buffer.size() - used;
      const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &available);
      used = static_cast<size_t>(next - buffer.data());
      if (status != JXL_ENC_NEED_MORE_OUTPUT) {
        if (status == JXL_ENC_SUCCESS) out.assign(reinterpret_cast<const char*>(buffer.data()), used);
        break;
      }
      buffer.resize(buffer.size() * 2);
    }
  }
  JxlEncoderDestroy(encoder);
  return out;
}

// The 12-megapixel photo in every format, written on first use.
class PhotoFiles {
 public:
  static const PhotoFiles& Get() {
    static const PhotoFiles files;
    return files;
  }
  // Throws std::out_of_range for a format the constructor did not enter, so the names must match
  // its keys exactly.
  const std::string& Path(const std::string& format) const { return paths_.at(format); }

 private:
  PhotoFiles() {
    const std::vector<uint8_t> rgb = benchpics::PhotoLikeRgb(kWidth, kHeight);
    paths_["JPEG"] = folder_.Write("photo.jpg", benchpics::EncodeRgb(rgb, kWidth, kHeight));
    paths_["WebP"] = folder_.Write("photo.webp", EncodeWebp(rgb));
    paths_["TIFF"] = EncodeTiff(rgb, folder_.Path() + "/photo.tif").empty()
                         ? std::string()
                         : folder_.Path() + "/photo.tif";
    paths_["HEIC"] = folder_.Write("photo.heic", EncodeHeif(rgb, false));
    paths_["AVIF"] = folder_.Write("photo.avif", EncodeHeif(rgb, true));
    paths_["JPEG XL"] = folder_.Write("photo.jxl", EncodeJxl(rgb));
  }

  // Lives as long as the static PhotoFiles object, so the files stay on disk until the program
  // ends.
  benchpics::TempFolder folder_;
  std::map<std::string, std::string> paths_;
};

void BM_Decode12MpToCell(benchmark::State& state, const std::string& format) {
  const std::string& path = PhotoFiles::Get().Path(format);
  if (path.empty()) {
    state.SkipWithError("the benchmark picture could not be written");
    return;
  }
  TBitmap out;
  for (auto _ : state) {
    // Reduced to an eighth, 4000 x 3000 becomes 500 x 375, which still covers the 300 x 200 cell;
    // out_w and out_h report the size actually produced.
    if (platform::DecodePictureFileCovering(path, kCellWidth, kCellHeight, out) !=
        platform::TDecodeStatus::kDecoded) {
      state.SkipWithError("the benchmark picture did not decode");
      break;
    }
    // Together these two calls keep the compiler from dropping pixel writes that nothing else
    // reads.
    benchmark::DoNotOptimize(out.Pixels());
    benchmark::ClobberMemory();
  }
  std::error_code ignored;
  state.counters["file_KiB"] =
      static_cast<double>(std::filesystem::file_size(path, ignored)) / 1024;
  state.counters["out_w"] = out.Width();
  state.counters["out_h"] = out.Height();
}

// The second argument only labels the benchmark, as in BM_Decode12MpToCell/jpeg; the string is the
// key looked up in PhotoFiles.
BENCHMARK_CAPTURE(BM_Decode12MpToCell, jpeg, std::string("JPEG"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode12MpToCell, webp, std::string("WebP"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode12MpToCell, tiff, std::string("TIFF"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode12MpToCell, heic, std::string("HEIC"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode12MpToCell, avif, std::string("AVIF"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Decode12MpToCell, jxl, std::string("JPEG XL"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
