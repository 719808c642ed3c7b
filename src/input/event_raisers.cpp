// Dispatchers of the carousel's events: each does nothing without a handler.

#include "carousel/pictoreel.h"

void TPictoreel::DoImageCustomDraw(int Image, TBitmap& Picture) {
  if (OnImageCustomDraw) OnImageCustomDraw(this, Image, Picture);
}

void TPictoreel::DoImageCustomAlternateDraw(int Image, TBitmap& Picture) {
  if (OnImageCustomAlternateDraw) OnImageCustomAlternateDraw(this, Image, Picture);
}

void TPictoreel::DoImageLoaded(int Image, bool alternate) {
  if (OnImageLoaded) OnImageLoaded(this, Image, alternate);
}

void TPictoreel::DoAlternateImageClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  if (OnAlternateImageClick) OnAlternateImageClick(this, Image, AllowZoom, device);
}

void TPictoreel::DoAlternateImageLeftClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  if (OnAlternateImageLeftClick) OnAlternateImageLeftClick(this, Image, AllowZoom, device);
}

void TPictoreel::DoAlternateImageRightClick(int Image, bool& AllowAlternate, IGfxDevice* device) {
  if (OnAlternateImageRightClick) OnAlternateImageRightClick(this, Image, AllowAlternate, device);
}

void TPictoreel::DoImageUnZoom(int Image, const TRect& ImageRectangle) {
  if (OnImageUnZoom) OnImageUnZoom(this, Image, ImageRectangle);
}

void TPictoreel::DoImageZoomed(int Image, const TRect& ImageRectangle) {
  if (OnImageZoomed) OnImageZoomed(this, Image, ImageRectangle);
}

void TPictoreel::DoImageDblClick(int Image) {
  if (OnImageDblClick) OnImageDblClick(this, Image);
}

void TPictoreel::DoImageSelected(int Image, const TRect& ImageRectangle) {
  if (OnImageSelected) OnImageSelected(this, Image, ImageRectangle);
}

void TPictoreel::DoImageLeftClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  if (OnImageLeftClick) OnImageLeftClick(this, Image, AllowZoom, device);
}

void TPictoreel::DoImageRightClick(int Image, bool& AllowAlternate, IGfxDevice* device) {
  if (OnImageRightClick) OnImageRightClick(this, Image, AllowAlternate, device);
}

void TPictoreel::DoImageClick(int Image, bool& AllowZoom, IGfxDevice* device) {
  if (OnImageClick) OnImageClick(this, Image, AllowZoom, device);
}
