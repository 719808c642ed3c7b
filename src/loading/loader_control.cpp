// Start and stop of the background loader, and the load policies' window steps.

#include "carousel/pictoreel.h"

void TPictoreel::StartLoaderThread() {
  // The loader thread arrives with picture decoding; until then no file is decoded.
}

void TPictoreel::StopLoaderThread() {}

void TPictoreel::LoadVisibleImages() {
  AtRest = true;
  AtRest = false;
}

void TPictoreel::SwitchFullQuality(int Index) {
  (void)Index;
  if (FImageQuality != iqSelected) return;
  AtRest = true;
  AtRest = false;
}
