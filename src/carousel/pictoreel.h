#pragma once
// TPictoreel: the picture-carousel control. Its whole published face (properties, events,
// operations) is here or inherited from the stages it is built on; see model/model.h for the
// stages and their order. This class adds the property setters, copying, and the life cycle:
// construction, starting the display and starting over.

#include <cstdint>

#include "input/input.h"

class TPictoreel : public TPictoreelInput {
 public:
  explicit TPictoreel(TComponent* owner = nullptr);
  ~TPictoreel() override;

  // Copies the published settings of another carousel (see the .cpp for what is
  // copied and how); an object of another class changes nothing.
  void Assign(const TObject* source) override;
  // Starts the display when the collection holds pictures.
  void Loaded() override;

  // --- published property setters -----------------------------------------------------------
  void SetAllowInteraction(bool v);
  void SetAnimationMode(TPictoreelAnimationMode v);
  void SetAnimationFactor(int32_t v);
  void SetSelectedScaleFactor(float v);
  void SetBackColor(TColor v);
  void SetCaptionFont(const TFont& v);
  void SetCaptionLeft(int32_t v);
  void SetCaptionTop(int32_t v);
  void SetCaptionPosition(TPictoreelPosition v);
  // Scales the caption font's size (1 draws it at its own size); the font is made anew at
  // once. A factor outside 0.25 to 16 is ignored.
  void SetCaptionScale(float v);
  void SetCaptionFitsWindow(bool v);
  void SetDefaultPicture(const TPicture& v);
  void SetDefaultAlternatePicture(const TPicture& v);
  void SetImages(const TPictoreelImages& v);
  void SetImageQuality(TPictoreelImageQuality v);
  void SetImageMode(TPictoreelImageMode v);
  void SetImageRowCount(int32_t v);
  void SetImageStripMargin(int32_t v);
  void SetImageStripPosition(TPictoreelImageStripPosition v);
  void SetImageLoading(TPictoreelImageLoading v);
  void SetImageSelected(int32_t v);
  void SetKeyboardLookup(bool v);
  void SetMirror(bool v);
  void SetMirrorColor(TColor v);
  void SetMirrorTopAlpha(uint8_t v);
  void SetMirrorBottomAlpha(uint8_t v);
  void SetGlowAnimation(bool v);
  void SetGlow(bool v);
  void SetGlowColor(TColor v);
  void SetGlowSize(int32_t v);
  void SetPictureWidth(int32_t v);
  void SetPictureHeight(int32_t v);
  void SetPictureWidthZoomed(int32_t v);
  void SetPictureHeightZoomed(int32_t v);
  void SetPictureDistance(int32_t v);
  void SetSlideOutDistance(int32_t v);
  void SetSkewPercentage(int32_t v);
  void SetCaptionMode(TPictoreelCaptionMode v);
  void SetScrollBar(const TPictoreelScrollBar& v);
  // Not published: how pictures without a texture of their own are drawn; a change shows
  // in the next frame.
  void SetCardStyle(TPictoreelCardStyle v);

  // --- life cycle -------------------------------------------------------------------------------
  // Makes the device when needed and lays out the first frame, once there are pictures.
  void StartDisplay();
  void PrepareScene();
  // Stops the timers and the loader, releases the device objects, resets the entries and
  // the stages' state, and starts the display and the loader again.
  void Reinitialize() override;

  // --- dialog codes -----------------------------------------------------------------------------
  // Keys wanted in dialog navigation: arrows and all keys while TabStop is on.
  uint32_t WantedDialogKeys() override;
  // The background counts as erased without painting, so frames never flicker.
  bool EraseBackground(TCanvas& canvas) override;

 protected:
  void CreateWnd() override;

 private:
  // Stores a changed value; true when it changed.
  template <class T>
  bool Store(T& field, T value);
  // A scroll bar setting changed: the bar is rebuilt and a frame drawn (not while loading).
  void ScrollBarChanged();
  // The idle test of the arrangement timers: a tick would change nothing. A subclass may act
  // in the event raisers an idle tick calls, so only the control itself lets its timer sleep.
  bool IdleTickIsVoid();
};
