#pragma once
// The back buffer's pixels in our own memory, beside the renderer's copy, and which of the
// two is current where.
//
// On the software renderer the device draws most of a frame with its own rasterizer. Doing
// that in place, in memory that stays ours, spares reading each list's rectangle out of the
// renderer and writing it back. SDL still draws some things itself (text, lists without a
// texture). Two rectangles keep the copies apart:
// - inside the renderer's newer rectangle, SDL's pixels are current; outside it, ours are;
// - outside our newer rectangle, SDL's pixels are current as well.
// So before we draw inside the renderer's newer rectangle, it is read back; before SDL draws,
// it gets our newer pixels from around its own newer rectangle; a frame shown from our memory
// needs only what SDL drew read back. A frame's clear waits for the first draw: a frame of
// placeholders SDL draws alone is cleared and shown by SDL, as if we were not there.

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/memory/large_blocks.h"

namespace platform {

// Whether devices made from now on draw their frames in our memory on the software renderer
// (the default), or leave every pixel to SDL's renderer. Both give the same pixels; tests
// compare the two.
inline std::atomic<bool>& FrameMemorySwitch() {
  static std::atomic<bool> on{true};
  return on;
}
inline void UseFrameMemory(bool on) {
  FrameMemorySwitch() = on;
}

class TFrameMemory {
 public:
  // A buffer of w x h whose pixels are all the renderer's: nothing of ours is drawn yet. Its
  // memory comes with its pages present and is not filled: what it holds is never used.
  void Reset(int w, int h) {
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    if (count != pixels_.size()) {
      TPixels().swap(pixels_);
      pixels_.resize(count);
    }
    width_ = w;
    height_ = h;
    rendererNewer_ = Whole();
    ourNewer_ = SDL_Rect{};
    clearPending_ = false;
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return width_ * 4; }
  // The pixel at x, y, and the rows after it.
  uint32_t* At(int x, int y) {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_) + x;
  }
  SDL_Rect Whole() const { return SDL_Rect{0, 0, width_, height_}; }

  // The part of `area` inside the buffer.
  SDL_Rect Clip(const SDL_Rect& area) const {
    SDL_Rect clipped;
    const SDL_Rect whole = Whole();
    if (SDL_IntersectRect(&area, &whole, &clipped) != SDL_TRUE) return SDL_Rect{};
    return clipped;
  }

  // The parts of `whole` outside `hole`, as up to four rectangles: the rows above and below
  // the hole, and beside it to the left and right. Returns how many there are.
  static int Around(const SDL_Rect& whole, const SDL_Rect& hole, SDL_Rect parts[4]) {
    if (SDL_RectEmpty(&whole)) return 0;
    SDL_Rect in;
    if (SDL_IntersectRect(&whole, &hole, &in) != SDL_TRUE) {
      parts[0] = whole;
      return 1;
    }
    int count = 0;
    const auto add = [&](int x, int y, int w, int h) {
      if (w > 0 && h > 0) parts[count++] = SDL_Rect{x, y, w, h};
    };
    add(whole.x, whole.y, whole.w, in.y - whole.y);
    add(whole.x, in.y + in.h, whole.w, whole.y + whole.h - (in.y + in.h));
    add(whole.x, in.y, in.x - whole.x, in.h);
    add(in.x + in.w, in.y, whole.x + whole.w - (in.x + in.w), in.h);
    return count;
  }

  // Where the renderer's pixels are newer than ours: read back before we draw there.
  const SDL_Rect& RendererNewer() const { return rendererNewer_; }
  // Where our pixels may be newer than the renderer's.
  const SDL_Rect& OurNewer() const { return ourNewer_; }
  bool RendererNewerMeets(const SDL_Rect& area) const {
    return SDL_HasIntersection(&rendererNewer_, &area) == SDL_TRUE;
  }

  // Our pixels now match the renderer's where it was newer.
  void ReadBack() { rendererNewer_ = SDL_Rect{}; }
  // The renderer now holds all our newer pixels.
  void HandedOver() { ourNewer_ = SDL_Rect{}; }
  // We drew in `area`.
  void WeDrew(const SDL_Rect& area) { Grow(ourNewer_, area); }
  // SDL drew in `area`.
  void RendererDrew(const SDL_Rect& area) { Grow(rendererNewer_, area); }
  // The frame starts cleared to `pixel`. Nothing is written yet: a frame SDL draws alone is
  // cleared by SDL, one we draw in is filled here (Fill), whichever comes first.
  void ClearLater(uint32_t pixel) {
    clearPending_ = true;
    clearPixel_ = pixel;
    rendererNewer_ = SDL_Rect{};
    ourNewer_ = Whole();
  }
  bool ClearPending() const { return clearPending_; }
  uint32_t ClearPixel() const { return clearPixel_; }
  // SDL cleared its copy: it is current wherever we have not drawn since.
  void RendererCleared() { ourNewer_ = SDL_Rect{}; }
  // Our memory takes the pending clear.
  void Fill() {
    if (!clearPending_) return;
    std::fill(pixels_.begin(), pixels_.end(), clearPixel_);
    clearPending_ = false;
  }

 private:
  void Grow(SDL_Rect& newer, const SDL_Rect& area) const {
    const SDL_Rect clipped = Clip(area);
    if (SDL_RectEmpty(&clipped)) return;
    if (SDL_RectEmpty(&newer)) {
      newer = clipped;
    } else {
      SDL_UnionRect(&newer, &clipped, &newer);
    }
  }

  using TPixels = std::vector<uint32_t, TLargeArrayAllocator<uint32_t>>;

  int width_ = 0, height_ = 0;
  TPixels pixels_;
  SDL_Rect rendererNewer_{}, ourNewer_{};
  // While a clear is pending, our pixels outside the renderer's newer rectangle stand for
  // clearPixel_ (our memory is not written).
  bool clearPending_ = false;
  uint32_t clearPixel_ = 0;
};

}  // namespace platform
