// HEIF (HEIC) and AVIF decoding with libheif: the primary picture, turned and mirrored by its
// transformations as libheif applies them, then shrunk where a reduced picture is asked for.

#include <libheif/heif.h>

#include <memory>
#include <mutex>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

// With these deleters each early return in DecodeHeif frees what it has acquired so far;
// unique_ptr skips the call when the pointer is null.
struct ContextFreer {
  void operator()(heif_context* context) const { heif_context_free(context); }
};
struct HandleReleaser {
  void operator()(heif_image_handle* handle) const { heif_image_handle_release(handle); }
};
struct ImageReleaser {
  void operator()(heif_image* image) const { heif_image_release(image); }
};
struct OptionsFreer {
  void operator()(heif_decoding_options* options) const { heif_decoding_options_free(options); }
};

// libheif sets up its decoders once per process; the library keeps them until the process ends.
void StartLibheif() {
  // Threads that arrive while the first call is still running wait here, so none of them decodes
  // before libheif is ready.
  static std::once_flag once;
  std::call_once(once, [] { heif_init(nullptr); });
}

// Joins the format's name and `what` into one phrase and adds libheif's message after a colon; a
// null or empty message leaves just the phrase.
std::string HeifReason(TPictureFormat format, const char* what, const heif_error& error) {
  std::string text = std::string("the ") + FormatName(format) + " " + what;
  if (error.message && *error.message) text += std::string(": ") + error.message;
  // Some of libheif's messages end in a line break; the reason is one line.
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

TDecodeStatus DecodeHeif(TPictureFormat format, const uint8_t* data, size_t size,
                         std::optional<TCoverSize> cover, TBitmap& out, std::string& reason,
                         TPictureSize* own) {
  out.SetSize(0, 0);
  StartLibheif();
  const std::unique_ptr<heif_context, ContextFreer> context(heif_context_alloc());
  if (!context) {
    reason = "cannot start the HEIF decoder";
    return TDecodeStatus::kCannotDecode;
  }
  // The context keeps reading from `data` rather than from a copy, so the buffer has to stay valid
  // until the context is freed on return.
  heif_error error =
      heif_context_read_from_memory_without_copy(context.get(), data, size, nullptr);
  if (error.code != heif_error_Ok) {
    reason = HeifReason(format, "file is damaged", error);
    return TDecodeStatus::kCannotDecode;
  }
  heif_image_handle* primary = nullptr;
  error = heif_context_get_primary_image_handle(context.get(), &primary);
  // Taken over before the error is tested, so a handle is released on the failure path too.
  const std::unique_ptr<heif_image_handle, HandleReleaser> handle(primary);
  if (error.code != heif_error_Ok || !handle) {
    reason = HeifReason(format, "file holds no picture", error);
    return TDecodeStatus::kCannotDecode;
  }
  // The size shown (turned, perhaps cropped) and the size stored, which is what is decoded:
  // both within the limits before a pixel is decoded.
  const int w = heif_image_handle_get_width(handle.get());
  const int h = heif_image_handle_get_height(handle.get());
  if (!CheckPictureSize(w, h, reason)) return TDecodeStatus::kCannotDecode;
  const int stored_w = heif_image_handle_get_ispe_width(handle.get());
  const int stored_h = heif_image_handle_get_ispe_height(handle.get());
  // Two zeros are taken as no stored size being given, and the check is skipped; a single zero
  // still goes to CheckPictureSize.
  if ((stored_w != 0 || stored_h != 0) && !CheckPictureSize(stored_w, stored_h, reason)) {
    return TDecodeStatus::kCannotDecode;
  }
  // Set from the header for now; corrected below if the decoded picture has other sides.
  if (own) *own = TPictureSize{w, h};

  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  const std::unique_ptr<heif_decoding_options, OptionsFreer> options(
      heif_decoding_options_alloc());
  if (!options) {
    reason = "cannot start the HEIF decoder";
    return TDecodeStatus::kCannotDecode;
  }
  // The copy loop reads one byte per channel, so deeper channels have to be brought down to 8 bits
  // first.
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded = nullptr;
  error = heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                            options.get());
  const std::unique_ptr<heif_image, ImageReleaser> image(decoded);
  if (error.code != heif_error_Ok || !image) {
    reason = HeifReason(format, "picture cannot be decoded", error);
    return TDecodeStatus::kCannotDecode;
  }
  const int iw = heif_image_get_width(image.get(), heif_channel_interleaved);
  const int ih = heif_image_get_height(image.get(), heif_channel_interleaved);
  int stride = 0;
  const uint8_t* rows = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  const int bytes_per_pixel = alpha ? 4 : 3;
  // Rows may be padded, so the stride can exceed the pixel bytes but must not fall short of them:
  // 100 RGB pixels need at least 300. The size check comes before the multiplication, which then
  // works on sides already within the limits.
  if (!rows || !CheckPictureSize(iw, ih, reason) || stride < iw * bytes_per_pixel) {
    // CheckPictureSize may already have given a reason, which is kept.
    if (reason.empty()) reason = HeifReason(format, "picture came out without pixels", error);
    return TDecodeStatus::kCannotDecode;
  }
  if (!out.SetSizeForOverwrite(iw, ih)) {
    reason = "not enough memory for " + std::to_string(iw) + " x " + std::to_string(ih) +
             " pixels";
    return TDecodeStatus::kCannotDecode;
  }
  for (int y = 0; y < ih; ++y) {
    const uint8_t* from = rows + static_cast<size_t>(y) * static_cast<size_t>(stride);
    uint32_t* to = out.Scanline(y);
    for (int x = 0; x < iw; ++x, from += bytes_per_pixel) {
      const uint32_t a = alpha ? from[3] : 0xFFu;
      // Without alpha, the bytes 0x10, 0x20, 0x30 become 0xFF102030.
      to[x] = a << 24 | uint32_t{from[0]} << 16 | uint32_t{from[1]} << 8 | from[2];
    }
  }
  if (alpha) FlattenOverWhite(out);
  // Done before shrinking, so `own` holds the full size and not the reduced one.
  if (own && (iw != w || ih != h)) *own = TPictureSize{iw, ih};
  if (!ShrinkToCover(out, cover)) {
    reason = "not enough memory to shrink the picture";
    out.SetSize(0, 0);
    return TDecodeStatus::kCannotDecode;
  }
  return TDecodeStatus::kDecoded;
}

}  // namespace platform::detail
