// A picture: an optional bitmap graphic with change notification.
#pragma once

#include <functional>
#include <memory>

#include "bitmap.h"

// Holds at most one graphic. "No graphic" (HasGraphic() false) and "a graphic that is empty"
// (a 0x0 bitmap) are different states, as in the original framework.
class TPicture {
 public:
  // Raised after the graphic was replaced, copied in or removed. Not raised when nothing
  // changed (clearing a picture without graphic, assigning a picture to itself), nor when the
  // graphic's pixels are edited in place; call Changed() for that.
  std::function<void()> OnChange;

  // A picture without graphic.
  TPicture() = default;
  ~TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;
  // Takes over the graphic and the OnChange handler of `other`.
  TPicture(TPicture&&) noexcept = default;
  // Takes over the graphic and the OnChange handler of `other`.
  TPicture& operator=(TPicture&&) noexcept = default;

  // True when the picture holds a graphic, even an empty one.
  bool HasGraphic() const { return graphic_ != nullptr; }
  // The graphic, or nullptr when there is none.
  TBitmap* Graphic() { return graphic_.get(); }
  // The graphic, or nullptr when there is none.
  const TBitmap* Graphic() const { return graphic_.get(); }
  // Replaces the graphic (nullptr removes it) and raises OnChange unless both are absent.
  void SetGraphic(std::unique_ptr<TBitmap> graphic);
  // Makes this picture hold a deep copy of the graphic of `src` (or none); self-assignment
  // does nothing.
  void Assign(const TPicture& src);
  // Removes the graphic, raising OnChange if there was one.
  void Clear();
  // Raises OnChange, for callers that edited the graphic's pixels in place.
  void Changed();

  // Width of the graphic, 0 without one.
  int Width() const { return graphic_ ? graphic_->Width() : 0; }
  // Height of the graphic, 0 without one.
  int Height() const { return graphic_ ? graphic_->Height() : 0; }

 private:
  std::unique_ptr<TBitmap> graphic_;
};
