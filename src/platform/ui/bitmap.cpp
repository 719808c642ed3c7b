/*
 * Keeps a picture as one contiguous array of 32-bit pixels and resizes, moves, copies and reads
 * it. The array holds width_ times height_ pixels between calls, and row y starts at y * width_,
 * which the row and pixel accessors rely on after their bounds checks. Both resizing methods
 * change the dimensions only once the new storage exists. A refused size goes through Refuse,
 * which also discards the old picture, so callers must check the result.
 */
#include "platform/ui/bitmap.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {

constexpr uint32_t kNewPixel = 0xFFFFFFFFu;  // opaque white

}  // namespace

TBitmap::TBitmap() : canvas_(*this) {}

TBitmap::TBitmap(int w, int h) : canvas_(*this) {
  SetSize(w, h);
}

TBitmap::~TBitmap() = default;

TBitmap::TBitmap(TBitmap&& other) noexcept
    : PixelFormat(other.PixelFormat),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      pixels_(std::move(other.pixels_)),
      canvas_(*this) {
  other.pixels_.clear();
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
  if (this != &other) {
    PixelFormat = other.PixelFormat;
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    pixels_ = std::move(other.pixels_);
    // Move assignment of a vector may leave elements behind in the source; clearing it keeps its
    // array in step with its 0x0 size.
    other.pixels_.clear();
  }
  return *this;
}

bool TBitmap::SetSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width_ && h == height_) return true;
  // Both factors are below 2^31, so the product cannot overflow 64 bits.
  const int64_t count = int64_t{w} * h;
  // The limit itself is accepted: 20000 x 20000 is exactly 400,000,000 pixels and passes, while
  // 20001 x 20000 is refused.
  if (count > kMaxPixels) return Refuse();
  try {
    if (w == width_ || count == 0 || pixels_.empty()) {
      // Same row length (rows stay where they are), or nothing to keep.
      pixels_.resize(static_cast<size_t>(count), kNewPixel);
    } else {
      // A new width moves every row start, so rows are copied singly. From 4x3 to 6x2, row 1 goes
      // from offset 4 to offset 6, and its last two pixels stay white.
      TPixels resized(static_cast<size_t>(count), kNewPixel);
      const int keep_w = std::min(w, width_);
      const int keep_h = std::min(h, height_);
      for (int y = 0; y < keep_h; ++y) {
        const uint32_t* from = pixels_.data() + static_cast<size_t>(y) * width_;
        std::copy(from, from + keep_w, resized.data() + static_cast<size_t>(y) * w);
      }
      pixels_ = std::move(resized);
    }
    // Give back memory after a large shrink.
    if (pixels_.capacity() > 2 * pixels_.size() + 1024) pixels_.shrink_to_fit();
  } catch (const std::bad_alloc&) {
    return Refuse();
  }
  width_ = w;
  height_ = h;
  return true;
}

bool TBitmap::SetSizeForOverwrite(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  // At an unchanged size the old pixels remain in place.
  if (w == width_ && h == height_) return true;
  const int64_t count = int64_t{w} * h;
  if (count > kMaxPixels) return Refuse();
  try {
    // Filling a fresh array avoids copying old pixels, but both arrays exist until the move.
    TPixels pixels;
    pixels.resize(static_cast<size_t>(count));  // unset: the allocator leaves them as they come
    pixels_ = std::move(pixels);
  } catch (const std::bad_alloc&) {
    return Refuse();
  }
  width_ = w;
  height_ = h;
  return true;
}

bool TBitmap::Refuse() {
  width_ = height_ = 0;
  // Swapping with an empty temporary frees the memory, whereas clear() would keep the capacity.
  TPixels().swap(pixels_);
  return false;
}

uint32_t* TBitmap::Scanline(int y) {
  // A 0x5 bitmap has valid rows but no pixels, hence the last test.
  if (y < 0 || y >= height_ || pixels_.empty()) return nullptr;
  return pixels_.data() + static_cast<size_t>(y) * width_;
}

const uint32_t* TBitmap::Scanline(int y) const {
  if (y < 0 || y >= height_ || pixels_.empty()) return nullptr;
  return pixels_.data() + static_cast<size_t>(y) * width_;
}

uint32_t TBitmap::Pixel(int x, int y) const {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
  return pixels_[static_cast<size_t>(y) * width_ + x];
}

void TBitmap::SetPixel(int x, int y, uint32_t argb) {
  if (x < 0 || x >= width_ || y < 0 || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = argb;
}

void TBitmap::Fill(uint32_t argb) {
  std::fill(pixels_.begin(), pixels_.end(), argb);
}

void TBitmap::Assign(const TBitmap& src) {
  if (this == &src) return;
  pixels_ = src.pixels_;  // may throw; nothing else has changed yet
  width_ = src.width_;
  height_ = src.height_;
  PixelFormat = src.PixelFormat;
}
