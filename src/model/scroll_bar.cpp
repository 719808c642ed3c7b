/*
 * Filters every change to the scroll bar's settings before it reaches the owner. Setters for
 * lengths first drop values outside the allowed range, then all setters go through one shared
 * store step, which writes the field and runs the callback given at construction. Assign takes the
 * same path, so copied values are announced like values set one by one.
 */
#include "model/scroll_bar.h"

#include <utility>

#include "model/property_ranges.h"

TPictoreelScrollBar::TPictoreelScrollBar(std::function<void()> changed)
    : changed_(std::move(changed)) {}

TPictoreelScrollBar::~TPictoreelScrollBar() = default;

// Compares first, so setting the value already held runs no callback. The field is written before
// the callback, which therefore reads the new value.
template <class T>
void TPictoreelScrollBar::Store(T& field, T value) {
  if (field == value) return;
  field = value;
  Changed();
}

void TPictoreelScrollBar::Changed() {
  // Calling an empty std::function throws, and the constructor's default argument is an empty one.
  if (changed_) changed_();
}

void TPictoreelScrollBar::SetArrowColor(TColor v) {
  Store(FArrowColor, v);
}
void TPictoreelScrollBar::SetColor(TColor v) {
  Store(FColor, v);
}
void TPictoreelScrollBar::SetColorAlpha(uint8_t v) {
  Store(FColorAlpha, v);
}
void TPictoreelScrollBar::SetSlideColor(TColor v) {
  Store(FSlideColor, v);
}
void TPictoreelScrollBar::SetSlideAlpha(uint8_t v) {
  Store(FSlideAlpha, v);
}
void TPictoreelScrollBar::SetSlideHeight(int32_t v) {
  // A length of 32768 is stored; 32769 leaves the old height and runs no callback.
  if (!ranges::IsLength(v)) return;
  Store(FSlideHeight, v);
}
void TPictoreelScrollBar::SetSlideWidth(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FSlideWidth, v);
}
void TPictoreelScrollBar::SetTrackerColor(TColor v) {
  Store(FTrackerColor, v);
}
void TPictoreelScrollBar::SetTrackerAlpha(uint8_t v) {
  Store(FTrackerAlpha, v);
}
void TPictoreelScrollBar::SetTrackerHeight(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FTrackerHeight, v);
}
void TPictoreelScrollBar::SetVisible(bool v) {
  Store(FVisible, v);
}
void TPictoreelScrollBar::SetOverLayColor(TColor v) {
  Store(FOverLayColor, v);
}
void TPictoreelScrollBar::SetOverLayAlphaTop(uint8_t v) {
  Store(FOverLayAlphaTop, v);
}
void TPictoreelScrollBar::SetOverLayAlphaBottom(uint8_t v) {
  Store(FOverLayAlphaBottom, v);
}
void TPictoreelScrollBar::SetPosition(TPictoreelPosition v) {
  Store(FPosition, v);
}
void TPictoreelScrollBar::SetWidth(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FWidth, v);
}
void TPictoreelScrollBar::SetHeight(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FHeight, v);
}
void TPictoreelScrollBar::SetLeft(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FLeft, v);
}
void TPictoreelScrollBar::SetTop(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FTop, v);
}

void TPictoreelScrollBar::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TPictoreelScrollBar*>(source);
  // The cast also yields null for a null source.
  if (!s || s == this) return;
  // Each differing field runs the callback at once, so during the copy it can see new and old
  // values mixed; up to 18 calls result.
  SetArrowColor(s->FArrowColor);
  SetColor(s->FColor);
  SetColorAlpha(s->FColorAlpha);
  SetSlideColor(s->FSlideColor);
  SetSlideHeight(s->FSlideHeight);
  SetSlideWidth(s->FSlideWidth);
  SetTrackerColor(s->FTrackerColor);
  SetTrackerAlpha(s->FTrackerAlpha);
  SetTrackerHeight(s->FTrackerHeight);
  SetVisible(s->FVisible);
  SetOverLayColor(s->FOverLayColor);
  SetOverLayAlphaTop(s->FOverLayAlphaTop);
  SetOverLayAlphaBottom(s->FOverLayAlphaBottom);
  SetWidth(s->FWidth);
  SetHeight(s->FHeight);
  SetLeft(s->FLeft);
  SetTop(s->FTop);
  SetPosition(s->FPosition);
}
