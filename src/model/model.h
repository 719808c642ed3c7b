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

#include "../platform/ui/colors.h"
#include "../platform/ui/control.h"
#include "../platform/ui/font.h"
#include "../platform/ui/picture.h"
#include "enums.h"
#include "events.h"
#include "images.h"
#include "scroll_bar.h"
#include "step_state.h"

/// The lowest stage of the carousel: its published settings, events and entries, read through
/// TPictoreel.
class TPictoreelModel : public TCustomControl {
 public:
  /// Makes the settings with their defaults and an empty collection of entries.
  explicit TPictoreelModel(TComponent* owner);
  /// Frees the entries, the scroll bar and the owned pictures and fonts.
  ~TPictoreelModel() override;

  // --- requests of the entries and the settings to the control ---------------------------
  /// @cond internal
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
  /// @endcond

  // --- published properties (the setters are the control's) ------------------------------
  /// The control's version text.
  const std::string& Version() const { return VersionText; }
  /// Whether keys and the mouse browse the pictures.
  bool AllowInteraction() const { return FAllowInteraction; }
  /// The arrangement the pictures stand in (amCarousel, the bands, the cones, the strip, the
  /// rolodex or the book).
  TPictoreelAnimationMode AnimationMode() const { return FAnimationMode; }
  /// The step divisor of all motion: each 10 ms tick a picture moves this fraction of its remaining
  /// way.
  int32_t AnimationFactor() const { return FAnimationFactor; }
  /// How much larger than the others the selected picture stands (2 by default, at least 0.5).
  float SelectedScaleFactor() const { return FSelectedScaleFactor; }
  /// The colour behind the pictures.
  TColor BackColor() const { return FBackColor; }
  /// The font the selected picture's caption is drawn with.
  TFont& CaptionFont() { return *FCaptionFont; }
  /// The font the selected picture's caption is drawn with.
  const TFont& CaptionFont() const { return *FCaptionFont; }
  /// The caption's left edge on the control when CaptionPosition is spCustom.
  int32_t CaptionLeft() const { return FCaptionLeft; }
  /// The caption's top edge on the control when CaptionPosition is spCustom.
  int32_t CaptionTop() const { return FCaptionTop; }
  /// Where on the control the caption stands.
  TPictoreelPosition CaptionPosition() const { return FCaptionPosition; }
  /// The factor the caption font's size is drawn at (the screen's pixels per inch over 96).
  float CaptionScale() const { return FCaptionScale; }
  /// Whether the caption keeps within the control: its height holds the font's whole
  /// ascent and descent, and a caption wider than the control is shortened in its middle.
  bool CaptionFitsWindow() const { return FCaptionFitsWindow; }
  /// The picture an entry without a picture or file of its own shows.
  TPicture& DefaultPicture() { return *FDefaultPicture; }
  /// The alternate picture (the back, shown by a flip) of an entry without one of its own.
  TPicture& DefaultAlternatePicture() { return *FDefaultAlternatePicture; }
  /// The entries, one per picture, in the order they are shown.
  TPictoreelImages& Images() { return *FImages; }
  /// The entries, one per picture, in the order they are shown.
  const TPictoreelImages& Images() const { return *FImages; }
  /// The size textures are made at: every picture at the cell size, the selected one at its own
  /// size, or all at their own size.
  TPictoreelImageQuality ImageQuality() const { return FImageQuality; }
  /// Whether pictures fill their cell (imNormal) or keep their proportions within it
  /// (imAspectRatio).
  TPictoreelImageMode ImageMode() const { return FImageMode; }
  /// The rows of the image strip arrangement.
  int32_t ImageRowCount() const { return FImageRowCount; }
  /// The image strip's distance from the top of the control under ispMargin.
  int32_t ImageStripMargin() const { return FImageStripMargin; }
  /// Whether the image strip is centred vertically (ispAuto) or stands ImageStripMargin from the
  /// top (ispMargin).
  TPictoreelImageStripPosition ImageStripPosition() const { return FImageStripPosition; }
  /// Which textures are made and kept: those in view, released when they leave it; those in view,
  /// kept; or all.
  TPictoreelImageLoading ImageLoading() const { return FImageLoading; }
  /// The index of the selected picture, as last set or selected.
  int32_t ImageSelected() const { return FImageSelected; }
  /// Whether typing the start of a file name selects the first picture whose caption starts so.
  bool KeyboardLookup() const { return FKeyboardLookup; }
  /// Whether the pictures stand on a fading reflection.
  bool Mirror() const { return FMirror; }
  /// The colour the reflections fade into.
  TColor MirrorColor() const { return FMirrorColor; }
  /// The opacity of a reflection where it meets its picture (0 to 255).
  uint8_t MirrorTopAlpha() const { return FMirrorTopAlpha; }
  /// The opacity of a reflection at its far end (0 to 255).
  uint8_t MirrorBottomAlpha() const { return FMirrorBottomAlpha; }
  /// Whether the glow around the selected picture fades in rather than appearing at once.
  bool GlowAnimation() const { return FGlowAnimation; }
  /// Whether the selected picture has a glowing frame.
  bool Glow() const { return FGlow; }
  /// The colour of the selected picture's glow.
  TColor GlowColor() const { return FGlowColor; }
  /// The width of the glow in pixels.
  int32_t GlowSize() const { return FGlowSize; }
  /// The width of a picture's cell in pixels.
  int32_t PictureWidth() const { return FPictureWidth; }
  /// The height of a picture's cell in pixels.
  int32_t PictureHeight() const { return FPictureHeight; }
  /// The width of the zoomed selected picture, never less than PictureWidth.
  int32_t PictureWidthZoomed() const { return FPictureWidthZoomed; }
  /// The height of the zoomed selected picture, never less than PictureHeight.
  int32_t PictureHeightZoomed() const { return FPictureHeightZoomed; }
  /// The distance between the places of neighbouring pictures.
  int32_t PictureDistance() const { return FPictureDistance; }
  /// How far the pictures beside the selected one move aside to make room for it.
  int32_t SlideOutDistance() const { return FSlideOutDistance; }
  /// How strongly the pictures beside the selected one are skewed, from 0 to 100.
  int32_t SkewPercentage() const { return FSkewPercentage; }
  /// What the caption shows: nothing, the file name or the full path.
  TPictoreelCaptionMode CaptionMode() const { return FCaptionMode; }
  /// The scroll bar's settings.
  TPictoreelScrollBar& ScrollBar() { return *FScrollBar; }
  /// The scroll bar's settings.
  const TPictoreelScrollBar& ScrollBar() const { return *FScrollBar; }
  /// Not published: how pictures without a texture of their own are drawn (model/enums.h).
  TPictoreelCardStyle CardStyle() const { return FCardStyle; }
  /// Not published: the most the entries' textures and decoded pixels may hold together, in
  /// MiB; 0 for the default (what three windows of the current cell size take, at least
  /// 64 MiB). Past it, the entries farthest from the window in view give theirs back, and a
  /// jump decodes no more than fits.
  int32_t MemoryBudget() const { return FMemoryBudget; }
  /// Sets MemoryBudget (negative values count as 0, the default).
  void SetMemoryBudget(int32_t MiB) { FMemoryBudget = std::max(0, MiB); }

  // --- published events ---------------------------------------------------------------------
  /// Raised when the selected picture is to zoom in or out (Enter, or a click on it), before
  /// OnImageLeftClick; a handler that clears AllowZoom keeps it as it is.
  TPictoreelImageEvent OnImageClick;
  /// Raised after OnImageClick, with the AllowZoom that one left, before the selected picture zooms
  /// in or out.
  TPictoreelImageLeftClickEvent OnImageLeftClick;
  /// Raised when the selected picture is to turn to its alternate picture (Space, or a right click
  /// on it); a handler that clears AllowAlternate keeps it as it is.
  TPictoreelImageRightClickEvent OnImageRightClick;
  /// Raised when a picture is double-clicked.
  TPictoreelDblClickEvent OnImageDblClick;
  /// Raised instead of OnImageClick while the selected picture shows its alternate picture.
  TPictoreelImageEvent OnAlternateImageClick;
  /// Raised instead of OnImageLeftClick while the selected picture shows its alternate picture.
  TPictoreelAlternateImageLeftClickEvent OnAlternateImageLeftClick;
  /// Raised instead of OnImageRightClick while the selected picture shows its alternate picture,
  /// which then would turn back.
  TPictoreelAlternateImageRightClickEvent OnAlternateImageRightClick;
  /// Raised when another picture becomes the selected one, with the previous and the new index.
  TPictoreelImageChangedEvent OnImageChanged;
  /// Raised when an entry's picture is made, for a handler that draws it into the bitmap itself.
  TPictoreelImageCustomDrawEvent OnImageCustomDraw;
  /// Raised when an entry's alternate picture is made, for a handler that draws it into the bitmap
  /// itself.
  TPictoreelImageCustomDrawEvent OnImageCustomAlternateDraw;
  /// Raised when an entry's textures were made from its picture (alternate: from its alternate
  /// picture).
  TPictoreelImageLoadedEvent OnImageLoaded;
  /// Raised on every frame request while everything rests, with the selected picture and its
  /// rectangle on the control.
  TPictoreelImageSelectedEvent OnImageSelected;
  /// Raised on every frame request while the zoomed selected picture rests, with its rectangle on
  /// the control.
  TPictoreelImageZoomedEvent OnImageZoomed;
  /// Raised when the zoomed selected picture is to zoom back, with its rectangle on the control.
  TPictoreelImageZoomedEvent OnImageUnZoom;

  // --- folder scan ------------------------------------------------------------------------------
  /// Appends one queued entry for every name matching a wildcard path.
  void AddFolder(const std::string& pattern);
  /// Appends one queued entry for a file.
  void AddPictureFile(const std::string& fullPath);
  /// Appends one queued entry for every picture file of `folder` (see IsPictureFileName), in
  /// name order; a folder without '/' at the end gets one.
  void AddPictureFolder(const std::string& folder);

  // --- the selection and the window in view -------------------------------------------------
  /// The selected index, clamped to the collection (ImageSelected is corrected when beyond it).
  int CurrentIndex();
  /// @cond internal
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
  /// @endcond
  /// The entry's screen rectangle as last recorded.
  TRect ImageBounds(const TPictoreelImage& image) const;

  // --- event raisers: each raises its event when a handler is assigned -----------------------
  /// @cond internal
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
  // What a writer of entries outside the window calls first: deferred entries take their turn
  // (UndeferEntries) and MotionGeneration is bumped.
  void EntriesChangeOutsideWindow();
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

    // Entries outside the window that share their turn. An entry's step is its slide (PosX
    // towards TargetX) and its turn (scales, corners and transition flags), and the turn reads
    // nothing of the entry but its own turn and its two heights: entries outside the window
    // that start from the same turn with the same heights turn alike, tick for tick. Such a
    // class's turn is stepped once a tick and kept as a path; its members take only their own
    // slides, and their turn is written into them when something reads or changes them
    // (SyncDeferredEntries, UndeferEntries) and when they come to rest.
    struct TTurnClass {
      // path[t]: the turn after t ticks since the entries were deferred; once `fixed`, the
      // last is a fixed point of the step and holds for every later tick.
      std::vector<TPictureStepState> path;
      bool fixed = false;
      // A member whose heights the class's steps take (its own state is put back).
      int representative = -1;
      // Members not yet at rest, and how many of them have arrived by their slides.
      std::vector<int> members;
      int live = 0, slidesArrived = 0;
      // Whether the members whose slides had landed when the turn came to rest were settled:
      // later ones settle as their slides land.
      bool restSettled = false;
    };
    std::vector<TTurnClass> classes;
    // Per entry: its class, or -1; and the tick from which its slide no longer moves it, or -1.
    std::vector<int> classOf, slideFixedAt;
    // Per entry: its place when hit rectangles were last recorded, kept by the first slide
    // step after that recording (the rectangle itself is made only when something reads it).
    std::vector<float> posXRecorded;
    // Deferred entries whose slide still moves: stepped one by one.
    std::vector<int> sliding;
    // Deferred entries not yet at rest.
    int deferredLive = 0;
    // Ticks since the entries were deferred, and the tick hit rectangles were last recorded at.
    int tick = 0, boundsTick = -1;
  };
  TSettledEntries Settled;
  // Whether entries outside the window may turn by their classes; off, every entry is stepped
  // on its own, as a tick of the design does (for tests that compare the two).
  bool TurnClassesAllowed = true;
  // The turn a deferred entry (Settled.classOf) has now.
  const TPictureStepState& DeferredTurn(int index) const;
  // Writes their turn of now, and the hit rectangle the last recording gave, into every
  // deferred entry: for whatever reads entries outside the window (hit tests, a dump).
  void SyncDeferredEntries();
  // Writes into a deferred entry the hit rectangle the last recording would have given it.
  void RecordDeferredBounds(TPictoreelImage& e);
  // Before something writes entries outside the window: every deferred entry takes its turn of
  // now and is stepped on its own again.
  void UndeferEntries();
  // The hit rectangle of an entry with this scale.
  void RecordEntryBounds(TPictoreelImage& e, float scaleX, float scaleY);
  // Entry steps and hit rectangles computed so far: what a tick costs, counted. A deferred
  // entry's own slide (one value towards its target) counts apart, as a slide step.
  uint64_t EntryStepsTaken = 0;
  uint64_t BoundsRecorded = 0;
  uint64_t SlideStepsTaken = 0;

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
  /// @endcond
};
