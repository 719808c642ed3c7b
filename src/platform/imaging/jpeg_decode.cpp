// JPEG decoding with TurboJPEG, straight into the bitmap's rows, at full size or at a reduced
// DCT scale, then turned upright by the picture's EXIF orientation.

#include <turbojpeg.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

struct TjDestroyer {
  void operator()(void* handle) const { tjDestroy(handle); }
};
// One decompressor per call: a TurboJPEG handle must not be shared between threads, and creating
// one costs little next to decoding a picture.
using TjHandle = std::unique_ptr<void, TjDestroyer>;

// TurboJPEG's limit of 500 scans per progressive JPEG. Without it a small file made of
// thousands of (mostly empty) scans makes the decoder walk the whole picture once per scan,
// which can take minutes.
constexpr int kDecodeFlags = TJFLAG_LIMITSCANS;

// The TurboJPEG pixel format whose bytes in memory are TBitmap's 0xAARRGGBB words. With the
// alpha variants TurboJPEG writes 0xFF into the alpha byte, so the pixels come out opaque.
constexpr int kBitmapPixelFormat =
    std::endian::native == std::endian::little ? TJPF_BGRA : TJPF_ARGB;

std::string TjError(tjhandle handle) {
  const char* text = tjGetErrorStr2(handle);
  return text ? text : "unknown error";
}

// True when the header carries Adobe's APP14 marker, as libjpeg recognises it (12 bytes starting
// with "Adobe"). Only the markers before the first scan are examined.
bool HasAdobeMarker(const uint8_t* data, size_t size) {
  size_t pos = 2;  // after SOI
  while (pos + 4 <= size) {
    if (data[pos] != 0xFF || data[pos + 1] == 0xFF) {
      ++pos;  // garbage or fill bytes before a marker, skipped like libjpeg does
      continue;
    }
    const uint8_t marker = data[pos + 1];
    if (marker == 0xDA || marker == 0xD9) return false;  // SOS or EOI: the header is over
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
      pos += 2;  // markers without a length
      continue;
    }
    const size_t length = size_t{data[pos + 2]} << 8 | data[pos + 3];
    if (length < 2) return false;
    if (marker == 0xEE && length >= 2 + 12 && pos + 4 + 12 <= size &&
        std::memcmp(data + pos + 4, "Adobe", 5) == 0) {
      return true;
    }
    pos += 2 + length;
  }
  return false;
}

// Turns the CMYK bytes TurboJPEG wrote into the bitmap's words into 0xFFRRGGBB, in place (both
// take four bytes per pixel). TurboJPEG leaves this to the caller; with no colour profile to go
// by, the plain formula R = (1 - C)(1 - K) and so on is as good as any.
//
// Photoshop, which writes most CMYK JPEGs, stores every channel inverted (0 means full ink) and
// marks its files with the Adobe marker; TurboJPEG's own CMYK conversions assume the same. So
// with the marker the channels are taken as inverted, without it as plain ink amounts, as
// libvips does.
void ConvertCmykPixels(TBitmap& out, bool inverted) {
  uint32_t* pixels = out.Pixels();
  const size_t count = static_cast<size_t>(out.Width()) * static_cast<size_t>(out.Height());
  for (size_t i = 0; i < count; ++i) {
    uint8_t cmyk[4];
    std::memcpy(cmyk, pixels + i, 4);
    if (!inverted) {
      for (uint8_t& channel : cmyk) channel = static_cast<uint8_t>(255 - channel);
    }
    // Now each channel is the share of paper left uncovered by that ink, 255 meaning all.
    const uint32_t k = cmyk[3];
    const uint32_t r = (cmyk[0] * k + 127) / 255;
    const uint32_t g = (cmyk[1] * k + 127) / 255;
    const uint32_t b = (cmyk[2] * k + 127) / 255;
    pixels[i] = 0xFF000000u | r << 16 | g << 8 | b;
  }
}

// Rows TurboJPEG has not written keep the transparent last pixel MarkRowEnds gave them.
constexpr uint32_t kUnwrittenRowEnd = 0x00000000u;
constexpr uint32_t kUnwrittenRowFill = 0xFFFFFFFFu;  // opaque white, as a new bitmap is

void MarkRowEnds(TBitmap& out) {
  for (int y = 0; y < out.Height(); ++y) out.Scanline(y)[out.Width() - 1] = kUnwrittenRowEnd;
}

// TurboJPEG writes whole rows, so a row whose last pixel is still marked was never reached.
void WhitenUnwrittenRows(TBitmap& out) {
  for (int y = 0; y < out.Height(); ++y) {
    uint32_t* row = out.Scanline(y);
    if (row[out.Width() - 1] >> 24 == kUnwrittenRowEnd >> 24) {
      std::fill(row, row + out.Width(), kUnwrittenRowFill);
    }
  }
}

// The smallest TurboJPEG scale from 1/8 to 1/1 at which a JPEG stored as stored_width x
// stored_height with EXIF `orientation` still covers `cover` once upright; 1/1 when none does.
tjscalingfactor ChooseJpegScale(int stored_width, int stored_height, int orientation,
                                const TCoverSize& cover) {
  // The request is for the upright picture; compare it with the stored sides it becomes.
  const int want_across = OrientationSwapsSides(orientation) ? cover.height : cover.width;
  const int want_down = OrientationSwapsSides(orientation) ? cover.width : cover.height;
  int count = 0;
  const tjscalingfactor* factors = tjGetScalingFactors(&count);
  tjscalingfactor best{1, 1};
  for (int i = 0; factors != nullptr && i < count; ++i) {
    const tjscalingfactor f = factors[i];
    // Only reductions, and none below 1/8 (the DCT's own limit).
    if (f.num <= 0 || f.denom <= 0 || f.num > f.denom || f.num * 8 < f.denom) continue;
    if (TJSCALED(stored_width, f) < want_across || TJSCALED(stored_height, f) < want_down) {
      continue;
    }
    if (int64_t{f.num} * best.denom < int64_t{best.num} * f.denom) best = f;
  }
  return best;
}

}  // namespace

TDecodeStatus DecodeJpeg(const uint8_t* data, size_t size, TBitmap& out, std::string& reason) {
  return DecodeJpeg(data, size, std::nullopt, out, reason);
}

TDecodeStatus DecodeJpeg(const uint8_t* data, size_t size, std::optional<TCoverSize> cover,
                         TBitmap& out, std::string& reason, TPictureSize* own) {
  out.SetSize(0, 0);
  const TjHandle tj(tjInitDecompress());
  if (!tj) {
    reason = "cannot start the JPEG decoder: " + TjError(nullptr);
    return TDecodeStatus::kCannotDecode;
  }
  const auto jpeg_size = static_cast<unsigned long>(size);
  int width = 0, height = 0, subsampling = -1, colorspace = -1;
  if (tjDecompressHeader3(tj.get(), data, jpeg_size, &width, &height, &subsampling, &colorspace) !=
      0) {
    // A warning (stray bytes before a marker, say) still leaves a usable header. A fatal error
    // may be reported as a warning when one came before it, but then TurboJPEG has left at least
    // one of these values unset or invalid, so they decide.
    const bool usable = tjGetErrorCode(tj.get()) == TJERR_WARNING && width > 0 && height > 0 &&
                        subsampling >= 0 && colorspace >= 0;
    if (!usable) {
      reason = "the JPEG header is damaged: " + TjError(tj.get());
      return TDecodeStatus::kCannotDecode;
    }
  }
  if (!CheckPictureSize(width, height, reason)) return TDecodeStatus::kCannotDecode;
  const int orientation = ReadExifOrientation(data, size);
  if (own) {
    const bool swap = OrientationSwapsSides(orientation);
    *own = TPictureSize{swap ? height : width, swap ? width : height};
  }
  if (cover) {
    const tjscalingfactor scale = ChooseJpegScale(width, height, orientation, *cover);
    width = TJSCALED(width, scale);
    height = TJSCALED(height, scale);
  }
  const bool cmyk = colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
  // The pixels are left unset for TurboJPEG to write: it writes every row of a file that ends
  // early (the rest comes out grey), but a fatal error after a warning stops it midway, and only
  // a warning is reported. Each row's last pixel is marked transparent, which no written BGRA
  // pixel is, so the rows it never reached can be told afterwards. A CMYK pixel's fourth byte is
  // ink, which can be anything, so a CMYK bitmap starts white as a whole.
  const bool ready = cmyk ? out.SetSize(width, height) : out.SetSizeForOverwrite(width, height);
  if (!ready) {
    reason = "not enough memory for " + std::to_string(width) + " x " + std::to_string(height) +
             " pixels";
    return TDecodeStatus::kCannotDecode;
  }
  if (!cmyk) MarkRowEnds(out);

  // Rows are exactly `width` pixels apart, so TurboJPEG writes the whole bitmap in one go.
  auto* rows = reinterpret_cast<unsigned char*>(out.Pixels());
  const int pitch = width * 4;  // JPEG sides are at most 65535 pixels
  if (tjDecompress2(tj.get(), data, jpeg_size, rows, width, pitch, height,
                    cmyk ? int{TJPF_CMYK} : kBitmapPixelFormat, kDecodeFlags) != 0) {
    // A warning means the data was damaged or ended early; what was decoded is kept and the
    // rest comes out grey, as image viewers show such files. Anything else is fatal.
    if (tjGetErrorCode(tj.get()) != TJERR_WARNING) {
      reason = "cannot decode the JPEG: " + TjError(tj.get());
      out.SetSize(0, 0);
      return TDecodeStatus::kCannotDecode;
    }
    if (!cmyk) WhitenUnwrittenRows(out);
  }
  if (cmyk) ConvertCmykPixels(out, HasAdobeMarker(data, size));
  if (!ApplyOrientation(out, orientation)) {
    reason = "not enough memory to turn the picture upright";
    out.SetSize(0, 0);
    return TDecodeStatus::kCannotDecode;
  }
  return TDecodeStatus::kDecoded;
}

}  // namespace platform::detail
