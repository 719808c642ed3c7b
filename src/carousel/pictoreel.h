#pragma once
// TPictoreel: the picture-carousel control. Its whole published face (properties, events,
// operations) is here or inherited from the stages it is built on; see model/model.h for the
// stages and their order. This class adds the property setters, copying, and the life cycle:
// construction, starting the display and starting over.

#include <cstdint>

#include "../input/input.h"

/// The picture-carousel control: a window of its parent that shows its entries in one of eight
/// arrangements and browses them with keys and mouse.
///
/// The control is built in stages, one class on the other; of its published face, the
/// properties are read and the events assigned through TPictoreelModel, the commands are
/// TPictoreelInput's, and the property setters and the life cycle are here. Its entries are
/// TPictoreelImage objects in a TPictoreelImages collection (Images()); the scroll bar's settings
/// are a TPictoreelScrollBar (ScrollBar()).
class TPictoreel : public TPictoreelInput {
 public:
  /// Makes a carousel with the designed settings and no pictures; it shows once it has a parent and
  /// Loaded() ran.
  explicit TPictoreel(TComponent* owner = nullptr);
  /// Stops the timers and the loader and frees the entries and the device objects.
  ~TPictoreel() override;

  /// Copies the published settings of another carousel (see the .cpp for what is
  /// copied and how); an object of another class changes nothing.
  void Assign(const TObject* source) override;
  /// Starts the display when the collection holds pictures.
  void Loaded() override;

  // --- published property setters -----------------------------------------------------------
  /// Changes AllowInteraction().
  void SetAllowInteraction(bool v);
  /// Changes AnimationMode().
  void SetAnimationMode(TPictoreelAnimationMode v);
  /// Changes AnimationFactor().
  void SetAnimationFactor(int32_t v);
  /// Changes SelectedScaleFactor().
  void SetSelectedScaleFactor(float v);
  /// Changes BackColor().
  void SetBackColor(TColor v);
  /// Copies another font's attributes into CaptionFont().
  void SetCaptionFont(const TFont& v);
  /// Changes CaptionLeft().
  void SetCaptionLeft(int32_t v);
  /// Changes CaptionTop().
  void SetCaptionTop(int32_t v);
  /// Changes CaptionPosition().
  void SetCaptionPosition(TPictoreelPosition v);
  /// Scales the caption font's size (1 draws it at its own size); the font is made anew at
  /// once. A factor outside 0.25 to 16 is ignored.
  void SetCaptionScale(float v);
  /// Changes CaptionFitsWindow().
  void SetCaptionFitsWindow(bool v);
  /// Changes DefaultPicture().
  void SetDefaultPicture(const TPicture& v);
  /// Changes DefaultAlternatePicture().
  void SetDefaultAlternatePicture(const TPicture& v);
  /// Replaces the entries by copies of another collection's.
  void SetImages(const TPictoreelImages& v);
  /// Changes ImageQuality().
  void SetImageQuality(TPictoreelImageQuality v);
  /// Changes ImageMode().
  void SetImageMode(TPictoreelImageMode v);
  /// Changes ImageRowCount().
  void SetImageRowCount(int32_t v);
  /// Changes ImageStripMargin().
  void SetImageStripMargin(int32_t v);
  /// Changes ImageStripPosition().
  void SetImageStripPosition(TPictoreelImageStripPosition v);
  /// Changes ImageLoading().
  void SetImageLoading(TPictoreelImageLoading v);
  /// Changes ImageSelected() and selects that picture.
  void SetImageSelected(int32_t v);
  /// Changes KeyboardLookup().
  void SetKeyboardLookup(bool v);
  /// Changes Mirror().
  void SetMirror(bool v);
  /// Changes MirrorColor().
  void SetMirrorColor(TColor v);
  /// Changes MirrorTopAlpha().
  void SetMirrorTopAlpha(uint8_t v);
  /// Changes MirrorBottomAlpha().
  void SetMirrorBottomAlpha(uint8_t v);
  /// Changes GlowAnimation().
  void SetGlowAnimation(bool v);
  /// Changes Glow().
  void SetGlow(bool v);
  /// Changes GlowColor().
  void SetGlowColor(TColor v);
  /// Changes GlowSize().
  void SetGlowSize(int32_t v);
  /// Changes PictureWidth().
  void SetPictureWidth(int32_t v);
  /// Changes PictureHeight().
  void SetPictureHeight(int32_t v);
  /// Changes PictureWidthZoomed().
  void SetPictureWidthZoomed(int32_t v);
  /// Changes PictureHeightZoomed().
  void SetPictureHeightZoomed(int32_t v);
  /// Changes PictureDistance().
  void SetPictureDistance(int32_t v);
  /// Changes SlideOutDistance().
  void SetSlideOutDistance(int32_t v);
  /// Changes SkewPercentage().
  void SetSkewPercentage(int32_t v);
  /// Changes CaptionMode().
  void SetCaptionMode(TPictoreelCaptionMode v);
  /// Copies another scroll bar's settings into ScrollBar().
  void SetScrollBar(const TPictoreelScrollBar& v);
  /// Not published: how pictures without a texture of their own are drawn; a change shows
  /// in the next frame.
  void SetCardStyle(TPictoreelCardStyle v);

  // --- life cycle -------------------------------------------------------------------------------
  /// Makes the device when needed and lays out the first frame, once there are pictures.
  void StartDisplay();
  /// Lays out the first frame once the device is ready.
  void PrepareScene();
  /// Stops the timers and the loader, releases the device objects, resets the entries and
  /// the stages' state, and starts the display and the loader again.
  void Reinitialize() override;

  // --- dialog codes -----------------------------------------------------------------------------
  /// @cond internal
  // How often the carousel came to rest with nothing to load and gave the memory kept for
  // speed back to the system (platform::GiveBackCachedMemory); for tests and statistics.
  uint64_t MemoryGiveBacks() const { return memoryGiveBacks_; }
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
  // Whether the memory kept for speed went back since the carousel last moved.
  bool memoryGivenBack_ = false;
  uint64_t memoryGiveBacks_ = 0;
  /// @endcond
};
