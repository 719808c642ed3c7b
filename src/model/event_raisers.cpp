// Dispatchers of the carousel's events: each does nothing without a handler, and
// nothing once the carousel is being destroyed (what a handler writes to may be gone).

#include <utility>

#include "model/model.h"

// Arguments are forwarded rather than copied, so a bool& or TBitmap& given to a Do method reaches
// the handler as the caller's own variable, and what the handler writes is there when Raise
// returns.
template <class Handler, class... Args>
void TPictoreelModel::Raise(const Handler& handler, Args&&... args) {
  // The handler is tested before the call because calling an empty std::function throws
  // std::bad_function_call. The model passes itself as Sender.
  if (handler && !IsDestroying()) handler(this, std::forward<Args>(args)...);
}

// Both indexes are plain ints, so swapping them would still compile: the previous one goes first.
void TPictoreelModel::DoImageChanged(int previousImage, int currentImage, IGfxDevice* device) {
  Raise(OnImageChanged, previousImage, currentImage, device);
}

// With no event raised, Picture stays exactly as the caller passed it.
void TPictoreelModel::DoImageCustomDraw(int Image, TBitmap& Picture) {
  Raise(OnImageCustomDraw, Image, Picture);
}

void TPictoreelModel::DoImageCustomAlternateDraw(int Image, TBitmap& Picture) {
  Raise(OnImageCustomAlternateDraw, Image, Picture);
}

void TPictoreelModel::DoImageLoaded(int Image, bool alternate) {
  Raise(OnImageLoaded, Image, alternate);
}

// AllowZoom is written only by the handler. When nothing is raised the caller's value stands, so
// it must be set before this call.
void TPictoreelModel::DoAlternateImageClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  Raise(OnAlternateImageClick, Image, AllowZoom, device);
}

void TPictoreelModel::DoAlternateImageLeftClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  Raise(OnAlternateImageLeftClick, Image, AllowZoom, device);
}

void TPictoreelModel::DoAlternateImageRightClick(int Image, bool& AllowAlternate,
                                                 IGfxDevice* device) {
  Raise(OnAlternateImageRightClick, Image, AllowAlternate, device);
}

void TPictoreelModel::DoImageUnZoom(int Image, const TRect& ImageRectangle) {
  Raise(OnImageUnZoom, Image, ImageRectangle);
}

void TPictoreelModel::DoImageZoomed(int Image, const TRect& ImageRectangle) {
  Raise(OnImageZoomed, Image, ImageRectangle);
}

void TPictoreelModel::DoImageDblClick(int Image) {
  Raise(OnImageDblClick, Image);
}

void TPictoreelModel::DoImageSelected(int Image, const TRect& ImageRectangle) {
  Raise(OnImageSelected, Image, ImageRectangle);
}

void TPictoreelModel::DoImageLeftClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  Raise(OnImageLeftClick, Image, AllowZoom, device);
}

// AllowAlternate likewise keeps the caller's value unless the handler changes it.
void TPictoreelModel::DoImageRightClick(int Image, bool& AllowAlternate, IGfxDevice* device) {
  Raise(OnImageRightClick, Image, AllowAlternate, device);
}

void TPictoreelModel::DoImageClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  Raise(OnImageClick, Image, AllowZoom, device);
}
