// WebP decoding with libwebp: the demuxer reads the container (canvas size, first frame, EXIF
// chunk) without touching the pixels, then the first frame is decoded straight into the
// bitmap's rows, scaled by libwebp where a reduced picture is asked for.

#include <webp/decode.h>
#include <webp/demux.h>

#include <bit>
#include <memory>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

struct DemuxDeleter {
  void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// The frame iterator holds nothing of its own until it is released; this releases it on every
// path.
struct TFrame {
  WebPIterator iterator{};
  bool found = false;
  ~TFrame() {
    if (found) WebPDemuxReleaseIterator(&iterator);
  }
};

// The libwebp output whose bytes in memory are TBitmap's 0xAARRGGBB words.
constexpr WEBP_CSP_MODE kBitmapMode = std::endian::native == std::endian::little ? MODE_BGRA
                                                                                 : MODE_ARGB;

int WebpOrientation(const WebPDemuxer* demux) {
  if (!(WebPDemuxGetI(demux, WEBP_FF_FORMAT_FLAGS) & EXIF_FLAG)) return kOrientationAsStored;
  WebPChunkIterator chunk{};
  int orientation = kOrientationAsStored;
  if (WebPDemuxGetChunk(demux, "EXIF", 1, &chunk)) {
    orientation = ReadExifBlockOrientation(chunk.chunk.bytes, chunk.chunk.size);
  }
  WebPDemuxReleaseChunkIterator(&chunk);
  return orientation;
}

// Decodes `frame` into `out`, whose top-left pixel it lands on is `first`, `stride` pixels
// apart per row, at `width` x `height` (scaled when that differs from the frame's own size).
bool DecodeFrame(const WebPIterator& frame, uint32_t* first, int stride, int width, int height,
                 std::string& reason) {
  WebPDecoderConfig config;
  if (!WebPInitDecoderConfig(&config)) {
    reason = "cannot start the WebP decoder";
    return false;
  }
  config.output.colorspace = kBitmapMode;
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = reinterpret_cast<uint8_t*>(first);
  config.output.u.RGBA.stride = stride * 4;
  config.output.u.RGBA.size =
      static_cast<size_t>(stride) * 4 * static_cast<size_t>(height - 1) + size_t{4} * width;
  if (width != frame.width || height != frame.height) {
    config.options.use_scaling = 1;
    config.options.scaled_width = width;
    config.options.scaled_height = height;
  }
  const VP8StatusCode status = WebPDecode(frame.fragment.bytes, frame.fragment.size, &config);
  WebPFreeDecBuffer(&config.output);  // the bitmap's rows stay; only libwebp's own state goes
  if (status == VP8_STATUS_OK) return true;
  switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY:
      reason = "not enough memory to decode the WebP picture";
      break;
    case VP8_STATUS_UNSUPPORTED_FEATURE:
      reason = "the WebP picture uses a feature libwebp does not support";
      break;
    case VP8_STATUS_NOT_ENOUGH_DATA:
      reason = "the WebP picture is cut short";
      break;
    default:
      reason = "the WebP picture is damaged";
      break;
  }
  return false;
}

}  // namespace

TDecodeStatus DecodeWebp(const uint8_t* data, size_t size, std::optional<TCoverSize> cover,
                         TBitmap& out, std::string& reason, TPictureSize* own) {
  out.SetSize(0, 0);
  const WebPData bytes{data, size};
  // Refuses a file cut short as well as a damaged one: WebPDemux reads only complete files.
  const std::unique_ptr<WebPDemuxer, DemuxDeleter> demux(WebPDemux(&bytes));
  if (!demux) {
    reason = "the WebP file is damaged or cut short";
    return TDecodeStatus::kCannotDecode;
  }
  const int64_t canvas_w = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
  const int64_t canvas_h = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
  if (!CheckPictureSize(canvas_w, canvas_h, reason)) return TDecodeStatus::kCannotDecode;
  TFrame frame;
  frame.found = WebPDemuxGetFrame(demux.get(), 1, &frame.iterator) != 0;
  const WebPIterator& first = frame.iterator;
  if (!frame.found || first.width < 1 || first.height < 1 || first.x_offset < 0 ||
      first.y_offset < 0 || first.x_offset + first.width > canvas_w ||
      first.y_offset + first.height > canvas_h) {
    reason = "the WebP file holds no picture that fits its canvas";
    return TDecodeStatus::kCannotDecode;
  }
  const int orientation = WebpOrientation(demux.get());
  const bool swap = OrientationSwapsSides(orientation);
  const int w = static_cast<int>(canvas_w), h = static_cast<int>(canvas_h);
  if (own) *own = TPictureSize{swap ? h : w, swap ? w : h};

  // A still picture (its one frame fills the canvas) is scaled by libwebp while it decodes; the
  // first frame of an animation lands on a white canvas at full size and is shrunk after.
  const bool whole = first.x_offset == 0 && first.y_offset == 0 && first.width == w &&
                     first.height == h;
  int eighths = 8;
  if (cover && whole) {
    const TCoverSize stored_cover = swap ? TCoverSize{cover->height, cover->width} : *cover;
    eighths = CoverEighths(w, h, stored_cover);
  }
  const int out_w = ScaledSide(w, eighths), out_h = ScaledSide(h, eighths);
  const bool ready = whole ? out.SetSizeForOverwrite(out_w, out_h) : out.SetSize(out_w, out_h);
  if (!ready) {
    reason = "not enough memory for " + std::to_string(out_w) + " x " + std::to_string(out_h) +
             " pixels";
    return TDecodeStatus::kCannotDecode;
  }
  uint32_t* target = out.Pixels() + static_cast<size_t>(first.y_offset) * out_w + first.x_offset;
  const int frame_w = whole ? out_w : first.width, frame_h = whole ? out_h : first.height;
  if (!DecodeFrame(first, target, out_w, frame_w, frame_h, reason)) {
    out.SetSize(0, 0);
    return TDecodeStatus::kCannotDecode;
  }
  FlattenOverWhite(out);
  if (!ApplyOrientation(out, orientation) || !(whole || ShrinkToCover(out, cover))) {
    reason = "not enough memory to turn or shrink the picture";
    out.SetSize(0, 0);
    return TDecodeStatus::kCannotDecode;
  }
  return TDecodeStatus::kDecoded;
}

}  // namespace platform::detail
