// TIFF decoding with libtiff, from memory: the first picture of the file, through libtiff's
// RGBA reader (every photometric, bit depth and compression it knows), then turned upright by
// the orientation tag and shrunk where a reduced picture is asked for.

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

// The file in memory, as libtiff's client procedures read it.
struct TMemoryFile {
  const uint8_t* data = nullptr;
  toff_t size = 0;
  toff_t at = 0;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t count) {
  auto& file = *static_cast<TMemoryFile*>(handle);
  if (count <= 0 || file.at >= file.size) return 0;
  const toff_t n = std::min<toff_t>(static_cast<toff_t>(count), file.size - file.at);
  std::memcpy(buffer, file.data + file.at, n);
  file.at += n;
  return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) {
  return 0;  // opened for reading only
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
  auto& file = *static_cast<TMemoryFile*>(handle);
  toff_t base = 0;
  if (whence == SEEK_CUR) base = file.at;
  if (whence == SEEK_END) base = file.size;
  // An offset past the end is allowed (reading there gives nothing), one that wraps is not.
  if (offset > ~toff_t{0} - base) return static_cast<toff_t>(-1);
  file.at = base + offset;
  return file.at;
}

int CloseProc(thandle_t) {
  return 0;
}

toff_t SizeProc(thandle_t handle) {
  return static_cast<TMemoryFile*>(handle)->size;
}

int MapProc(thandle_t, void**, toff_t*) {
  return 0;  // no mapping: libtiff reads through ReadProc
}

void UnmapProc(thandle_t, void*, toff_t) {}

// libtiff reports errors and warnings through handlers; by default they print to stderr. Ours
// keep the first error as the reason and drop warnings, so a bad file gives one line, ours.
struct TTiffMessages {
  std::string first_error;
};

int KeepFirstError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto& messages = *static_cast<TTiffMessages*>(user);
  if (messages.first_error.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    // libtiff starts many messages with the file's name, which is ours ("picture") here.
    constexpr std::string_view kName = "picture: ";
    const std::string_view message(text);
    messages.first_error = message.substr(message.starts_with(kName) ? kName.size() : 0);
  }
  return 1;  // handled: libtiff's global handler stays silent
}

int DropWarning(TIFF*, void*, const char*, const char*, va_list) {
  return 1;
}

struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFreer {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// One allocation of libtiff (a strip or tile buffer, its tables) may take at most this much:
// a 100-megapixel picture in one uncompressed 8-bit RGBA strip still fits.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t{512} << 20;

std::string TiffReason(const TTiffMessages& messages, const char* what) {
  return messages.first_error.empty() ? std::string(what)
                                      : std::string(what) + ": " + messages.first_error;
}

// libtiff's RGBA words hold R in the lowest byte, with alpha associated (premultiplied); this
// makes them 0xAARRGGBB words laid over white, in place.
void RgbaWordsOverWhite(TBitmap& out) {
  uint32_t* pixels = out.Pixels();
  const size_t count = static_cast<size_t>(out.Width()) * static_cast<size_t>(out.Height());
  for (size_t i = 0; i < count; ++i) {
    const uint32_t abgr = pixels[i];
    const uint32_t a = TIFFGetA(abgr);
    const uint32_t uncovered = 255 - a;
    // Premultiplied channels are at most alpha, so adding the uncovered white stays in range.
    const uint32_t r = std::min<uint32_t>(TIFFGetR(abgr) + uncovered, 255);
    const uint32_t g = std::min<uint32_t>(TIFFGetG(abgr) + uncovered, 255);
    const uint32_t b = std::min<uint32_t>(TIFFGetB(abgr) + uncovered, 255);
    pixels[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

}  // namespace

TDecodeStatus DecodeTiff(const uint8_t* data, size_t size, std::optional<TCoverSize> cover,
                         TBitmap& out, std::string& reason, TPictureSize* own) {
  out.SetSize(0, 0);
  TMemoryFile file{data, static_cast<toff_t>(size), 0};
  TTiffMessages messages;
  const std::unique_ptr<TIFFOpenOptions, OptionsFreer> options(TIFFOpenOptionsAlloc());
  if (!options) {
    reason = "cannot start the TIFF decoder";
    return TDecodeStatus::kCannotDecode;
  }
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxTiffAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepFirstError, &messages);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), DropWarning, nullptr);
  // "r": read; "m": never map. The handle reads the first directory only.
  const std::unique_ptr<TIFF, TiffCloser> tiff(
      TIFFClientOpenExt("picture", "rm", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                        MapProc, UnmapProc, options.get()));
  if (!tiff) {
    reason = TiffReason(messages, "the TIFF header is damaged");
    return TDecodeStatus::kCannotDecode;
  }
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
      !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height)) {
    reason = "the TIFF picture has no size";
    return TDecodeStatus::kCannotDecode;
  }
  if (!CheckPictureSize(width, height, reason)) return TDecodeStatus::kCannotDecode;
  uint16_t orientation = kOrientationAsStored;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
  if (orientation < 1 || orientation > 8) orientation = kOrientationAsStored;
  const bool swap = OrientationSwapsSides(orientation);
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  if (own) *own = TPictureSize{swap ? h : w, swap ? w : h};

  // Uncompressed pixels take their full size in the file: a file shorter than that claims a
  // picture it cannot hold, and is refused before the bitmap is allocated.
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
  if (compression == COMPRESSION_NONE &&
      static_cast<double>(TIFFScanlineSize64(tiff.get())) * height > static_cast<double>(size)) {
    reason = "the TIFF file is shorter than the " + std::to_string(w) + " x " +
             std::to_string(h) + " pixels it claims";
    return TDecodeStatus::kCannotDecode;
  }
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tiff.get(), message)) {
    reason = std::string("the TIFF picture is of a kind that cannot be shown: ") + message;
    return TDecodeStatus::kCannotDecode;
  }
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tiff.get(), /*stoponerr=*/1, message)) {
    reason = std::string("cannot read the TIFF picture: ") + message;
    return TDecodeStatus::kCannotDecode;
  }
  // Rows top-down as stored: the orientation is applied below, with all eight values, where
  // libtiff's reader would only flip.
  image.orientation = ORIENTATION_TOPLEFT;
  image.req_orientation = ORIENTATION_TOPLEFT;
  bool got_pixels = out.SetSize(w, h);
  if (!got_pixels) {
    reason = "not enough memory for " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
  } else {
    got_pixels = TIFFRGBAImageGet(&image, out.Pixels(), width, height) != 0;
    if (!got_pixels) reason = TiffReason(messages, "cannot decode the TIFF picture");
  }
  TIFFRGBAImageEnd(&image);
  if (!got_pixels) {
    out.SetSize(0, 0);
    return TDecodeStatus::kCannotDecode;
  }
  RgbaWordsOverWhite(out);
  if (!ApplyOrientation(out, orientation) || !ShrinkToCover(out, cover)) {
    reason = "not enough memory to turn or shrink the picture";
    out.SetSize(0, 0);
    return TDecodeStatus::kCannotDecode;
  }
  return TDecodeStatus::kDecoded;
}

}  // namespace platform::detail
