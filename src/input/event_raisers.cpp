// Dispatchers of the carousel's events: each does nothing without a handler, and
// nothing once the carousel is being destroyed (what a handler writes to may be gone).

#include <utility>

#include "carousel/pictoreel.h"

// Passes each event to its handler through Raise, which puts the carousel itself in front of the
// arguments as the sender. Arguments are forwarded, so a bool& stays a reference and the handler's
// answer reaches the caller. The template's body is in this source file, so dispatchers that use
// it belong here too.
template <class Handler, class... Args>
void TPictoreel::Raise(const Handler& handler, Args&&... args) {
  if (handler && !IsDestroying()) handler(this, std::forward<Args>(args)...);
}

// The device is fetched when the event is raised, so the handler gets the one held at that moment.
void TPictoreel::DoImageChanged(int previousImage, int currentImage) {
  Raise(OnImageChanged, previousImage, currentImage, Device.Get());
}

void TPictoreel::DoImageCustomDraw(int Image, TBitmap& Picture) {
  Raise(OnImageCustomDraw, Image, Picture);
}

void TPictoreel::DoImageCustomAlternateDraw(int Image, TBitmap& Picture) {
  Raise(OnImageCustomAlternateDraw, Image, Picture);
}

void TPictoreel::DoImageLoaded(int Image, bool alternate) {
  Raise(OnImageLoaded, Image, alternate);
}

// Without a handler AllowZoom keeps the caller's value. ToggleZoom starts it at true, so the zoom
// goes ahead by default, and it passes the same variable on to the left click event.
void TPictoreel::DoAlternateImageClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  Raise(OnAlternateImageClick, Image, AllowZoom, device);
}

void TPictoreel::DoAlternateImageLeftClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  Raise(OnAlternateImageLeftClick, Image, AllowZoom, device);
}

void TPictoreel::DoAlternateImageRightClick(int Image, bool& AllowAlternate, IGfxDevice* device) {
  Raise(OnAlternateImageRightClick, Image, AllowAlternate, device);
}

// ToggleZoom raises this before it asks the click handlers, so a refused zoom out has still been
// announced.
void TPictoreel::DoImageUnZoom(int Image, const TRect& ImageRectangle) {
  Raise(OnImageUnZoom, Image, ImageRectangle);
}

void TPictoreel::DoImageZoomed(int Image, const TRect& ImageRectangle) {
  Raise(OnImageZoomed, Image, ImageRectangle);
}

void TPictoreel::DoImageDblClick(int Image) {
  Raise(OnImageDblClick, Image);
}

void TPictoreel::DoImageSelected(int Image, const TRect& ImageRectangle) {
  Raise(OnImageSelected, Image, ImageRectangle);
}

void TPictoreel::DoImageLeftClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  Raise(OnImageLeftClick, Image, AllowZoom, device);
}

void TPictoreel::DoImageRightClick(int Image, bool& AllowAlternate, IGfxDevice* device) {
  Raise(OnImageRightClick, Image, AllowAlternate, device);
}

void TPictoreel::DoImageClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  Raise(OnImageClick, Image, AllowZoom, device);
}
