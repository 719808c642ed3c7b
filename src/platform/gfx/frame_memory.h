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
// it gets our pixels where it needs them; a frame shown from our memory needs only what SDL
// drew read back.

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace platform {

// Whether devices made from now on draw their frames in our memory on the software renderer
// (the default), or leave every pixel to SDL's renderer. Both give the same pixels; tests
// compare the two.
inline std::atomic<bool>& FrameMemorySwitch() {
  static std::atomic<bool> on{true};
  return on;
}
inline void UseFrameMemory(bool on) { FrameMemorySwitch() = on; }

class TFrameMemory {
 public:
  // A buffer of w x h whose pixels are all the renderer's: nothing of ours is drawn yet.
  void Reset(int w, int h) {
    width_ = w;
    height_ = h;
    pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    rendererNewer_ = Whole();
    ourNewer_ = SDL_Rect{};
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
  // Every pixel was set in our memory: the renderer's copy counts for nothing.
  void WeSetAll() {
    rendererNewer_ = SDL_Rect{};
    ourNewer_ = Whole();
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

  int width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
  SDL_Rect rendererNewer_{}, ourNewer_{};
};

}  // namespace platform
