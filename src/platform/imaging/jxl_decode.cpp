// JPEG XL decoding with libjxl: the header's size is checked before the pixels are asked for,
// then the first frame (an animation's, composed as shown) is decoded into the bitmap's rows,
// upright as the header's orientation says, and shrunk where a reduced picture is asked for.

#include <jxl/decode.h>

#include <memory>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

struct DecoderDestroyer {
  void operator()(JxlDecoder* decoder) const { JxlDecoderDestroy(decoder); }
};

// R, G, B, A bytes, which this makes 0xAARRGGBB words laid over white, in place.
void RgbaBytesOverWhite(TBitmap& out) {
  auto* bytes = reinterpret_cast<uint8_t*>(out.Pixels());
  uint32_t* words = out.Pixels();
  const size_t count = static_cast<size_t>(out.Width()) * static_cast<size_t>(out.Height());
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = bytes + 4 * i;
    words[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
  }
  FlattenOverWhite(out);
}

}  // namespace

TDecodeStatus DecodeJxl(const uint8_t* data, size_t size, std::optional<TCoverSize> cover,
                        TBitmap& out, std::string& reason, TPictureSize* own) {
  out.SetSize(0, 0);
  const std::unique_ptr<JxlDecoder, DecoderDestroyer> decoder(JxlDecoderCreate(nullptr));
  if (!decoder ||
      JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE) !=
          JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(decoder.get(), data, size) != JXL_DEC_SUCCESS) {
    reason = "cannot start the JPEG XL decoder";
    return TDecodeStatus::kCannotDecode;
  }
  // The input is left open: a file cut short then ends in JXL_DEC_NEED_MORE_INPUT, which is
  // ours to report, where closed input makes libjxl print its own line on stderr as well.
  const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  int w = 0, h = 0;
  bool have_pixels = false;
  // Each event asked for comes once; the bound only guards against a decoder that loops.
  for (int step = 0; step < 64; ++step) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(decoder.get());
    if (status == JXL_DEC_BASIC_INFO) {
      JxlBasicInfo info;
      if (JxlDecoderGetBasicInfo(decoder.get(), &info) != JXL_DEC_SUCCESS) {
        reason = "the JPEG XL header is damaged";
        break;
      }
      // The stored size; libjxl turns the picture upright, so orientations 5 to 8 exchange
      // the sides of what it writes.
      const bool swap = info.orientation >= JXL_ORIENT_TRANSPOSE;
      const int64_t stored_w = info.xsize, stored_h = info.ysize;
      if (!CheckPictureSize(stored_w, stored_h, reason)) break;
      w = static_cast<int>(swap ? stored_h : stored_w);
      h = static_cast<int>(swap ? stored_w : stored_h);
      if (own) *own = TPictureSize{w, h};
    } else if (status == JXL_DEC_NEED_IMAGE_OUT_BUFFER) {
      size_t needed = 0;
      if (w < 1 || h < 1 ||
          JxlDecoderImageOutBufferSize(decoder.get(), &format, &needed) != JXL_DEC_SUCCESS ||
          needed != size_t{4} * static_cast<size_t>(w) * static_cast<size_t>(h)) {
        reason = "the JPEG XL picture's size disagrees with its header";
        break;
      }
      if (!out.SetSizeForOverwrite(w, h)) {
        reason = "not enough memory for " + std::to_string(w) + " x " + std::to_string(h) +
                 " pixels";
        break;
      }
      if (JxlDecoderSetImageOutBuffer(decoder.get(), &format, out.Pixels(), needed) !=
          JXL_DEC_SUCCESS) {
        reason = "cannot start the JPEG XL decoder";
        break;
      }
    } else if (status == JXL_DEC_FULL_IMAGE) {
      have_pixels = !out.Empty();  // the first frame: the rest of an animation is not shown
      if (!have_pixels) reason = "the JPEG XL file holds no picture";
      break;
    } else if (status == JXL_DEC_SUCCESS) {
      reason = "the JPEG XL file holds no picture";
      break;
    } else if (status == JXL_DEC_NEED_MORE_INPUT) {
      reason = "the JPEG XL file is cut short";
      break;
    } else if (status == JXL_DEC_ERROR) {
      if (reason.empty()) reason = "the JPEG XL file is damaged";
      break;
    }
    // Any other event was not asked for; decoding goes on.
  }
  if (!have_pixels) {
    if (reason.empty()) reason = "the JPEG XL file is damaged";
    out.SetSize(0, 0);
    return TDecodeStatus::kCannotDecode;
  }
  RgbaBytesOverWhite(out);
  if (!ShrinkToCover(out, cover)) {
    reason = "not enough memory to shrink the picture";
    out.SetSize(0, 0);
    return TDecodeStatus::kCannotDecode;
  }
  return TDecodeStatus::kDecoded;
}

}  // namespace platform::detail
