#include "platform/ui/picture.h"

#include <utility>

void TPicture::SetGraphic(std::unique_ptr<TBitmap> graphic) {
  if (!graphic_ && !graphic) return;
  graphic_ = std::move(graphic);
  Changed();
}

void TPicture::Assign(const TPicture& src) {
  if (this == &src) return;
  if (!src.graphic_) {
    Clear();
    return;
  }
  // Copy first so that a failed allocation leaves this picture as it was.
  auto copy = std::make_unique<TBitmap>();
  copy->Assign(*src.graphic_);
  SetGraphic(std::move(copy));
}

void TPicture::Clear() {
  SetGraphic(nullptr);
}

void TPicture::Changed() {
  if (OnChange) OnChange();
}
