// Fuzz target: picture files through the loader's own entry point, LoadPictureFile, so every
// input passes the format sniffing, the header checks, the size limits and the decoder of its
// format (TurboJPEG for JPEG, SDL2_image for PNG and BMP, giflib for GIF, libwebp, libtiff,
// libheif and libjxl for WebP, TIFF, HEIF and AVIF, JPEG XL), exactly as a file in a folder.
//
// Besides the sanitizers, the target checks what the decoder promises: a decoded picture has a
// size within the limits and only opaque pixels, a failure raises EInvalidGraphic and nothing
// else.

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "loading/picture_file.h"
#include "platform/imaging/picture_decoder.h"

namespace {

std::string& InputPath() {
  static std::string path;
  return path;
}

void RemoveInput() {
  if (!InputPath().empty()) unlink(InputPath().c_str());
}

[[noreturn]] void Broken(const char* what) {
  std::fprintf(stderr, "fuzz_decode: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PICTOREEL_QUIET", "1", 1);
  // One file per process (libFuzzer's -fork and -jobs run several), rewritten for each input.
  std::string path = (std::filesystem::temp_directory_path() / "pictoreel-fuzz-XXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) Broken("cannot make a temporary file");
  close(fd);
  InputPath() = path;
  std::atexit(RemoveInput);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = InputPath();
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) Broken("cannot write the temporary file");
    if (size != 0 && std::fwrite(data, 1, size, file) != size) Broken("cannot write the input");
    std::fclose(file);
  }
  std::unique_ptr<TBitmap> bitmap;
  try {
    bitmap = LoadPictureFile(path);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  if (!bitmap) Broken("no bitmap and no error");
  const int64_t w = bitmap->Width(), h = bitmap->Height();
  if (w < 1 || h < 1) Broken("a decoded picture without pixels");
  if (w * h > platform::kMaxPicturePixels) Broken("a decoded picture beyond the pixel limit");
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = bitmap->Scanline(y);
    for (int x = 0; x < w; ++x) {
      if (row[x] >> 24 != 0xFF) Broken("a decoded picture with a pixel that is not opaque");
    }
  }
  return 0;
}
