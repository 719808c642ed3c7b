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

void TPictoreel::DoImageSelected(int Image, const TRect& ImageRectangle) {
  if (OnImageSelected) OnImageSelected(this, Image, ImageRectangle);
}

void TPictoreel::DoImageZoomed(int Image, const TRect& ImageRectangle) {
  if (OnImageZoomed) OnImageZoomed(this, Image, ImageRectangle);
}
