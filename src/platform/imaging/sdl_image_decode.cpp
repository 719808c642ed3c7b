// PNG and BMP decoding with SDL2_image, from memory, composited over white. GIFs are giflib's
// (gif_decode.cpp).

#include <SDL.h>
#include <SDL_image.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "platform/imaging/decoders.h"

namespace platform::detail {
namespace {

struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFreer>;

// SDL2_image keeps process-wide state that its loaders touch without a lock (the PNG loader
// initialises its library and updates the init flags on every call), so the loaders run one at
// a time. Conversion and compositing run outside the lock; JPEGs never take it.
std::mutex& LoaderMutex() {
  static std::mutex mutex;
  return mutex;
}

// SDL keeps state per calling thread (its error message, for one) and frees it only for the
// threads it started itself. The loader and other workers are std::threads, so a worker that
// decodes here frees SDL's state for itself when it ends. The main thread is left alone: its
// state is SDL's to free (SDL_Quit does), and a process exit leaks nothing.
struct TSdlThreadStateRelease {
  ~TSdlThreadStateRelease() { SDL_TLSCleanup(); }
};

void ReleaseSdlStateAtThreadExit() {
  if (syscall(SYS_gettid) == getpid()) return;
  thread_local TSdlThreadStateRelease release;
  (void)release;
}

std::string SdlError(const char* what) {
  const char* text = SDL_GetError();
  return std::string(what) + ": " + (text && *text ? text : "unknown error");
}

// Loads with the loader of the given format only; SDL2_image's own guessing is never used.
// Each loader reads just the first picture.
Surface Load(TPictureFormat format, const uint8_t* data, size_t size) {
  ReleaseSdlStateAtThreadExit();
  SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));  // size <= 256 MiB
  if (!source) return nullptr;
  SDL_Surface* surface = nullptr;
  {
    const std::lock_guard lock(LoaderMutex());
    switch (format) {
      case TPictureFormat::kPng:
        surface = IMG_LoadPNG_RW(source);
        break;
      case TPictureFormat::kBmp:
        surface = IMG_LoadBMP_RW(source);
        break;
      case TPictureFormat::kGif:
      case TPictureFormat::kJpeg:
      case TPictureFormat::kWebp:
      case TPictureFormat::kTiff:
      case TPictureFormat::kHeif:
      case TPictureFormat::kAvif:
      case TPictureFormat::kJxl:
      case TPictureFormat::kUnknown:
        SDL_SetError("not a format for SDL2_image");
        break;
    }
  }
  SDL_RWclose(source);
  return Surface(surface);
}

// Copies 0xAARRGGBB rows into `out` (already of the same size), making every pixel opaque.
void CopyOverWhite(const SDL_Surface& argb, TBitmap& out) {
  const auto* source = static_cast<const uint8_t*>(argb.pixels);
  for (int y = 0; y < argb.h; ++y) {
    const uint8_t* from = source + static_cast<size_t>(y) * static_cast<size_t>(argb.pitch);
    uint32_t* to = out.Scanline(y);
    std::memcpy(to, from, static_cast<size_t>(argb.w) * 4);
    for (int x = 0; x < argb.w; ++x) {
      const uint32_t pixel = to[x];
      const uint32_t alpha = pixel >> 24;
      if (alpha == 0xFF) continue;
      to[x] = FlattenedOverWhite(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF, alpha);
    }
  }
}

}  // namespace

TDecodeStatus DecodeWithSdlImage(TPictureFormat format, const uint8_t* data, size_t size,
                                 TBitmap& out, std::string& reason) {
  out.SetSize(0, 0);
  Surface loaded = Load(format, data, size);
  if (!loaded) {
    reason = SdlError("cannot decode");
    return TDecodeStatus::kCannotDecode;
  }
  // Whatever the loader produced (palette, 24-bit, RGBA), as 0xAARRGGBB words; a colour key
  // becomes alpha 0.
  const Surface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  loaded.reset();
  if (!argb) {
    reason = SdlError("cannot convert the pixels");
    return TDecodeStatus::kCannotDecode;
  }
  if (!CheckPictureSize(argb->w, argb->h, reason)) return TDecodeStatus::kCannotDecode;
  if (!out.SetSize(argb->w, argb->h)) {
    reason = "not enough memory for " + std::to_string(argb->w) + " x " + std::to_string(argb->h) +
             " pixels";
    return TDecodeStatus::kCannotDecode;
  }
  if (SDL_MUSTLOCK(argb.get()) && SDL_LockSurface(argb.get()) != 0) {
    reason = SdlError("cannot read the pixels");
    out.SetSize(0, 0);
    return TDecodeStatus::kCannotDecode;
  }
  CopyOverWhite(*argb, out);
  if (SDL_MUSTLOCK(argb.get())) SDL_UnlockSurface(argb.get());
  return TDecodeStatus::kDecoded;
}

}  // namespace platform::detail
