/*
 * Copies the bitmap's pixels, forces the copy opaque and has SDL2_image write it out, leaving the
 * caller's bitmap untouched.
 */
#include "platform/imaging/png_write.h"

#include <SDL.h>
#include <SDL_image.h>

#include <vector>

namespace platform {

bool SaveBitmapPng(const TBitmap& bitmap, const std::string& path, std::string* reason) {
  if (bitmap.Empty()) {
    if (reason) *reason = "the picture is empty";
    return false;
  }
  const int w = bitmap.Width(), h = bitmap.Height();
  std::vector<uint32_t> opaque(bitmap.Pixels(), bitmap.Pixels() + static_cast<size_t>(w) * h);
  // Sets only the alpha byte: 0x00123456 becomes 0xFF123456.
  for (uint32_t& p : opaque) p |= 0xFF000000u;
  // The surface borrows the vector's memory rather than copying it, so `opaque` must outlive it.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormatFrom(opaque.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    if (reason) *reason = SDL_GetError();
    return false;
  }
  const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
  // Fetched before the surface is freed, as later SDL calls may replace the message.
  if (!ok && reason) *reason = SDL_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace platform
