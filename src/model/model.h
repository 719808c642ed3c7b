#pragma once
// The carousel's model: its published settings and events, its entries, the selection with
// the window in view, and the rest flags. It draws nothing, owns no device and runs no timer.
//
// The control is built as a stack of stages, each a class deriving from the one below and
// owning its own state, so that each stage sees only the stages below it:
//   model/      settings, events, entries, selection and the window in view   TPictoreelModel
//   device/     the graphics device and its shared objects                    TPictoreelDevice
//   geometry/   vertex blocks of the pictures, the cone extents, the scroll bar TPictoreelGeometry
//   loading/    textures, load policies, start places, the loader thread      TPictoreelLoading
//   layout/     target places of the arrangements and the steps towards them  TPictoreelLayout
//   render/     frames drawn from the state                                   TPictoreelRender
//   animation/  the arrangement timers' ticks: steps, then a frame            TPictoreelAnimation
//   input/      keys, mouse and the commands they give                        TPictoreelInput
//   carousel/   TPictoreel: the published face, setters and the life cycle    TPictoreel
// Three requests go the other way, each through a virtual function: the entries ask the
// control to start over (Reinitialize) and the loader to look for work again
// (LoaderWorkChanged), and the loader reports the selected entry's picture
// (TPictoreelLoading::SelectedPictureArrived).
// Everything runs on the window thread, except the loader's decoding.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/enums.h"
#include "model/events.h"
#include "model/images.h"
#include "model/scroll_bar.h"
#include "platform/ui/colors.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/picture.h"

class TPictoreelModel : public TCustomControl {
 public:
  explicit TPictoreelModel(TComponent* owner);
  ~TPictoreelModel() override;

  // --- requests of the entries and the settings to the control ---------------------------
  // Starts the display over: after a lost device or a changed entry picture.
  virtual void Reinitialize() = 0;
  // Entries were queued, a texture waits for its full-size picture or the window in view
  // moved: the loader looks for work again (through the window thread's queue).
  virtual void LoaderWorkChanged() = 0;

  // AtRest := not value: a frame is due although nothing moves.
  void SetAnimating(bool value);
  // ZoomAtRest and FlipAtRest := not value.
  void SetEffectsAnimating(bool value);
  // A start over: the selection history and the window in view as at construction, and the
  // rest flags all true.
  void ResetSelection();

  // --- published properties (the setters are the control's) ------------------------------
  const std::string& Version() const { return VersionText; }
  bool AllowInteraction() const { return FAllowInteraction; }
  TPictoreelAnimationMode AnimationMode() const { return FAnimationMode; }
  int32_t AnimationFactor() const { return FAnimationFactor; }
  float SelectedScaleFactor() const { return FSelectedScaleFactor; }
  TColor BackColor() const { return FBackColor; }
  TFont& CaptionFont() { return *FCaptionFont; }
  const TFont& CaptionFont() const { return *FCaptionFont; }
  int32_t CaptionLeft() const { return FCaptionLeft; }
  int32_t CaptionTop() const { return FCaptionTop; }
  TPictoreelPosition CaptionPosition() const { return FCaptionPosition; }
  // The factor the caption font's size is drawn at (the screen's pixels per inch over 96).
  float CaptionScale() const { return FCaptionScale; }
  // Whether the caption keeps within the control: its height holds the font's whole
  // ascent and descent, and a caption wider than the control is shortened in its middle.
  bool CaptionFitsWindow() const { return FCaptionFitsWindow; }
  TPicture& DefaultPicture() { return *FDefaultPicture; }
  TPicture& DefaultAlternatePicture() { return *FDefaultAlternatePicture; }
  TPictoreelImages& Images() { return *FImages; }
  const TPictoreelImages& Images() const { return *FImages; }
  TPictoreelImageQuality ImageQuality() const { return FImageQuality; }
  TPictoreelImageMode ImageMode() const { return FImageMode; }
  int32_t ImageRowCount() const { return FImageRowCount; }
  int32_t ImageStripMargin() const { return FImageStripMargin; }
  TPictoreelImageStripPosition ImageStripPosition() const { return FImageStripPosition; }
  TPictoreelImageLoading ImageLoading() const { return FImageLoading; }
  int32_t ImageSelected() const { return FImageSelected; }
  bool KeyboardLookup() const { return FKeyboardLookup; }
  bool Mirror() const { return FMirror; }
  TColor MirrorColor() const { return FMirrorColor; }
  uint8_t MirrorTopAlpha() const { return FMirrorTopAlpha; }
  uint8_t MirrorBottomAlpha() const { return FMirrorBottomAlpha; }
  bool GlowAnimation() const { return FGlowAnimation; }
  bool Glow() const { return FGlow; }
  TColor GlowColor() const { return FGlowColor; }
  int32_t GlowSize() const { return FGlowSize; }
  int32_t PictureWidth() const { return FPictureWidth; }
  int32_t PictureHeight() const { return FPictureHeight; }
  int32_t PictureWidthZoomed() const { return FPictureWidthZoomed; }
  int32_t PictureHeightZoomed() const { return FPictureHeightZoomed; }
  int32_t PictureDistance() const { return FPictureDistance; }
  int32_t SlideOutDistance() const { return FSlideOutDistance; }
  int32_t SkewPercentage() const { return FSkewPercentage; }
  TPictoreelCaptionMode CaptionMode() const { return FCaptionMode; }
  TPictoreelScrollBar& ScrollBar() { return *FScrollBar; }
  const TPictoreelScrollBar& ScrollBar() const { return *FScrollBar; }
  // Not published: how pictures without a texture of their own are drawn (model/enums.h).
  TPictoreelCardStyle CardStyle() const { return FCardStyle; }
  // Not published: the most the entries' textures and decoded pixels may hold together, in
  // MiB; 0 for the default (what three windows of the current cell size take, at least
  // 64 MiB). Past it, the entries farthest from the window in view give theirs back, and a
  // jump decodes no more than fits (see TPictoreelLoading::MemoryBudgetBytes).
  int32_t MemoryBudget() const { return FMemoryBudget; }
  void SetMemoryBudget(int32_t MiB) { FMemoryBudget = std::max(0, MiB); }

  // --- published events ---------------------------------------------------------------------
  TPictoreelImageEvent OnImageClick;
  TPictoreelImageLeftClickEvent OnImageLeftClick;
  TPictoreelImageRightClickEvent OnImageRightClick;
  TPictoreelDblClickEvent OnImageDblClick;
  TPictoreelImageEvent OnAlternateImageClick;
  TPictoreelAlternateImageLeftClickEvent OnAlternateImageLeftClick;
  TPictoreelAlternateImageRightClickEvent OnAlternateImageRightClick;
  TPictoreelImageChangedEvent OnImageChanged;
  TPictoreelImageCustomDrawEvent OnImageCustomDraw;
  TPictoreelImageCustomDrawEvent OnImageCustomAlternateDraw;
  TPictoreelImageLoadedEvent OnImageLoaded;
  TPictoreelImageSelectedEvent OnImageSelected;
  TPictoreelImageZoomedEvent OnImageZoomed;
  TPictoreelImageZoomedEvent OnImageUnZoom;

  // --- folder scan ------------------------------------------------------------------------------
  // Appends one queued entry for every name matching a wildcard path.
  void AddFolder(const std::string& pattern);
  // Appends one queued entry for a file.
  void AddPictureFile(const std::string& fullPath);
  // Appends one queued entry for every picture file of `folder` (see IsPictureFileName), in
  // name order; a folder without '/' at the end gets one.
  void AddPictureFolder(const std::string& folder);

  // --- the selection and the window in view -------------------------------------------------
  // The selected index, clamped to the collection (ImageSelected is corrected when beyond it).
  int CurrentIndex();
  // The first picture the arrangement shows, and the window of entries drawn and loaded.
  int FirstInView();
  int VisibleStart();
  int VisibleEnd();
  // The window as it is without a jump's widening: the entries the arrangement shows once
  // the selection stands still (a jump's window also covers the pictures it passes).
  int RestWindowStart();
  int RestWindowEnd();
  // The height of a picture in layout units (the aspect ratio applied as the mode says).
  int LayoutHeight(const TPictoreelImage& Image);
  // The entry's screen rectangle as last recorded.
  TRect ImageBounds(const TPictoreelImage& image) const;

  // --- event raisers: each raises its event when a handler is assigned -----------------------
  // The nine a subclass can override, in this order.
  virtual void DoAlternateImageClick(int Image, bool& AllowZoom, IGfxDevice* device);
  virtual void DoAlternateImageLeftClick(int Image, bool& AllowZoom, IGfxDevice* device);
  virtual void DoAlternateImageRightClick(int Image, bool& AllowAlternate, IGfxDevice* device);
  virtual void DoImageUnZoom(int Image, const TRect& ImageRectangle);
  virtual void DoImageZoomed(int Image, const TRect& ImageRectangle);
  virtual void DoImageDblClick(int Image);
  virtual void DoImageSelected(int Image, const TRect& ImageRectangle);
  virtual void DoImageLeftClick(int Image, bool& AllowZoom, IGfxDevice* device);
  virtual void DoImageRightClick(int Image, bool& AllowAlternate, IGfxDevice* device);
  void DoImageClick(int Image, bool& AllowZoom, IGfxDevice* device);
  void DoImageCustomDraw(int Image, TBitmap& Picture);
  void DoImageCustomAlternateDraw(int Image, TBitmap& Picture);
  void DoImageLoaded(int Image, bool alternate);
  void DoImageChanged(int previousImage, int currentImage, IGfxDevice* device);

  // --- state ------------------------------------------------------------------------------------
  std::string VersionText;
  // The selection before the last one, and the one the window in view last followed.
  int32_t PreviousImage = 0;
  int32_t PreviousWindowImage = 0;
  // One past the last entry of the window in view, and the window's size at the start.
  static constexpr int32_t kWindowAtStart = 9;
  int32_t WindowEnd = kWindowAtStart;
  int32_t InitialWindow = kWindowAtStart;
  // Rest flags: nothing moves, no zoom runs, no flip runs.
  bool AtRest = false;
  bool ZoomAtRest = true;
  bool FlipAtRest = true;

  // --- entries a carousel tick leaves as they are -----------------------------------------
  // What the carousel's steps of an entry read besides the entry itself. An entry outside the
  // window that a step left exactly as it was is a fixed point of its step: as long as these
  // stay the same, every later step leaves it so too, and a tick need not step it.
  struct TStepInputs {
    uint64_t generation = 0;
    int count = 0, current = 0, visibleStart = 0, visibleEnd = 0;
    TPictoreelAnimationMode mode = amCarousel;
    TPictoreelImageMode imageMode = imNormal;
    int32_t factor = 0, skew = 0, pictureWidth = 0, pictureHeight = 0;
    float selectedScale = 0;
    bool zoomAtRest = true, flipAtRest = true, selectedZoomed = false;
    bool operator==(const TStepInputs&) const = default;
  };
  TStepInputs StepInputs();
  // Bumped by whatever changes an entry outside the window between ticks (a layout, a start
  // place, a resize, a texture that brings a picture's size, a start over): entries known to
  // rest are stepped again.
  uint64_t MotionGeneration = 0;
  struct TSettledEntries {
    // The lists below hold for these inputs only when valid (the carousel only).
    bool valid = false;
    TStepInputs inputs;
    // Ascending: every entry not known to rest; the window's entries are always among them.
    std::vector<int> moving;
    // Entries found at rest since hit rectangles were last recorded.
    std::vector<int> newlySettled;
    // Entries at rest that do not pass the arrival test.
    int notArrived = 0;
    // Whether every entry's hit rectangle was recorded under `inputs`.
    bool boundsRecorded = false;
  };
  TSettledEntries Settled;
  // Entry steps and hit rectangles computed so far: what a tick costs, counted.
  uint64_t EntryStepsTaken = 0;
  uint64_t BoundsRecorded = 0;

 protected:
  // Calls an event's handler, when one is assigned and destruction has not begun.
  template <class Handler, class... Args>
  void Raise(const Handler& handler, Args&&... args);

  // Published property storage, with the designed defaults.
  bool FAllowInteraction = true;
  TPictoreelAnimationMode FAnimationMode = amCarousel;
  int32_t FAnimationFactor = 15;
  float FSelectedScaleFactor = 2.0f;
  TColor FBackColor = clGray;
  std::unique_ptr<TFont> FCaptionFont;
  int32_t FCaptionLeft = 0, FCaptionTop = 0;
  TPictoreelPosition FCaptionPosition = spBottomCenter;
  float FCaptionScale = 1.0f;
  bool FCaptionFitsWindow = false;
  std::unique_ptr<TPicture> FDefaultPicture, FDefaultAlternatePicture;
  std::unique_ptr<TPictoreelImages> FImages;
  TPictoreelImageQuality FImageQuality = iqSelected;
  TPictoreelImageMode FImageMode = imNormal;
  int32_t FImageRowCount = 3;
  int32_t FImageStripMargin = 30;
  TPictoreelImageStripPosition FImageStripPosition = ispAuto;
  TPictoreelImageLoading FImageLoading = ilLoadOnDemand;
  int32_t FImageSelected = 0;
  bool FKeyboardLookup = false;
  bool FMirror = true;
  TColor FMirrorColor = clWhite;
  uint8_t FMirrorTopAlpha = 50;
  uint8_t FMirrorBottomAlpha = 0;
  bool FGlowAnimation = true;
  bool FGlow = false;
  TColor FGlowColor = clWhite;
  int32_t FGlowSize = 4;
  int32_t FPictureWidth = 200, FPictureHeight = 200;
  int32_t FPictureWidthZoomed = 350, FPictureHeightZoomed = 350;
  int32_t FPictureDistance = 70;
  int32_t FSlideOutDistance = 50;
  int32_t FSkewPercentage = 80;
  TPictoreelCaptionMode FCaptionMode = cmFileName;
  std::unique_ptr<TPictoreelScrollBar> FScrollBar;
  TPictoreelCardStyle FCardStyle = csWhite;
  int32_t FMemoryBudget = 0;
};
