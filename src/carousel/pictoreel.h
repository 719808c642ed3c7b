#pragma once
// TPictoreel: the picture-carousel control. One class, as designed; its members are
// defined in the folder of the subsystem they belong to:
//   carousel/  properties, life cycle, copying, the folder scan
//   loading/   textures, load policies, start places, the loader thread
//   layout/    selection, the window in view, motion and the arrangements
//   render/    device life cycle, frames, picture geometry, the scroll bar
//   input/     keyboard, mouse, commands and event raisers
// Everything runs on the window thread, except the loader thread's decoding.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "carousel/enums.h"
#include "carousel/events.h"
#include "carousel/images.h"
#include "platform/app/timer.h"
#include "platform/gfx/gfx.h"
#include "platform/ui/colors.h"
#include "platform/ui/control.h"
#include "platform/ui/font.h"
#include "platform/ui/picture.h"
#include "render/scroll_bar.h"

class TImageLoaderThread;
struct TLoaderDecode;

class TPictoreel : public TCustomControl {
 public:
  explicit TPictoreel(TComponent* owner = nullptr);
  ~TPictoreel() override;

  // Copies the published settings of another carousel (see the .cpp for what is
  // copied and how); an object of another class changes nothing.
  void Assign(const TObject* source) override;
  // Starts the display when the collection holds pictures.
  void Loaded() override;
  // AtRest := not value: a frame is due although nothing moves.
  void SetAnimating(bool value);
  // ZoomAtRest and FlipAtRest := not value.
  void SetEffectsAnimating(bool value);

  // --- published properties --------------------------------------------------------------
  const std::string& Version() const { return VersionText; }
  bool AllowInteraction() const { return FAllowInteraction; }
  void SetAllowInteraction(bool v);
  TPictoreelAnimationMode AnimationMode() const { return FAnimationMode; }
  void SetAnimationMode(TPictoreelAnimationMode v);
  int32_t AnimationFactor() const { return FAnimationFactor; }
  void SetAnimationFactor(int32_t v);
  float SelectedScaleFactor() const { return FSelectedScaleFactor; }
  void SetSelectedScaleFactor(float v);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor v);
  TFont& CaptionFont() { return *FCaptionFont; }
  const TFont& CaptionFont() const { return *FCaptionFont; }
  void SetCaptionFont(const TFont& v);
  int32_t CaptionLeft() const { return FCaptionLeft; }
  void SetCaptionLeft(int32_t v);
  int32_t CaptionTop() const { return FCaptionTop; }
  void SetCaptionTop(int32_t v);
  TPictoreelPosition CaptionPosition() const { return FCaptionPosition; }
  void SetCaptionPosition(TPictoreelPosition v);
  TPicture& DefaultPicture() { return *FDefaultPicture; }
  void SetDefaultPicture(const TPicture& v);
  TPicture& DefaultAlternatePicture() { return *FDefaultAlternatePicture; }
  void SetDefaultAlternatePicture(const TPicture& v);
  TPictoreelImages& Images() { return *FImages; }
  const TPictoreelImages& Images() const { return *FImages; }
  void SetImages(const TPictoreelImages& v);
  TPictoreelImageQuality ImageQuality() const { return FImageQuality; }
  void SetImageQuality(TPictoreelImageQuality v);
  TPictoreelImageMode ImageMode() const { return FImageMode; }
  void SetImageMode(TPictoreelImageMode v);
  int32_t ImageRowCount() const { return FImageRowCount; }
  void SetImageRowCount(int32_t v);
  int32_t ImageStripMargin() const { return FImageStripMargin; }
  void SetImageStripMargin(int32_t v);
  TPictoreelImageStripPosition ImageStripPosition() const { return FImageStripPosition; }
  void SetImageStripPosition(TPictoreelImageStripPosition v);
  TPictoreelImageLoading ImageLoading() const { return FImageLoading; }
  void SetImageLoading(TPictoreelImageLoading v);
  int32_t ImageSelected() const { return FImageSelected; }
  void SetImageSelected(int32_t v);
  bool KeyboardLookup() const { return FKeyboardLookup; }
  void SetKeyboardLookup(bool v);
  bool Mirror() const { return FMirror; }
  void SetMirror(bool v);
  TColor MirrorColor() const { return FMirrorColor; }
  void SetMirrorColor(TColor v);
  uint8_t MirrorTopAlpha() const { return FMirrorTopAlpha; }
  void SetMirrorTopAlpha(uint8_t v);
  uint8_t MirrorBottomAlpha() const { return FMirrorBottomAlpha; }
  void SetMirrorBottomAlpha(uint8_t v);
  bool GlowAnimation() const { return FGlowAnimation; }
  void SetGlowAnimation(bool v);
  bool Glow() const { return FGlow; }
  void SetGlow(bool v);
  TColor GlowColor() const { return FGlowColor; }
  void SetGlowColor(TColor v);
  int32_t GlowSize() const { return FGlowSize; }
  void SetGlowSize(int32_t v);
  int32_t PictureWidth() const { return FPictureWidth; }
  void SetPictureWidth(int32_t v);
  int32_t PictureHeight() const { return FPictureHeight; }
  void SetPictureHeight(int32_t v);
  int32_t PictureWidthZoomed() const { return FPictureWidthZoomed; }
  void SetPictureWidthZoomed(int32_t v);
  int32_t PictureHeightZoomed() const { return FPictureHeightZoomed; }
  void SetPictureHeightZoomed(int32_t v);
  int32_t PictureDistance() const { return FPictureDistance; }
  void SetPictureDistance(int32_t v);
  int32_t SlideOutDistance() const { return FSlideOutDistance; }
  void SetSlideOutDistance(int32_t v);
  int32_t SkewPercentage() const { return FSkewPercentage; }
  void SetSkewPercentage(int32_t v);
  TPictoreelCaptionMode CaptionMode() const { return FCaptionMode; }
  void SetCaptionMode(TPictoreelCaptionMode v);
  TPictoreelScrollBar& ScrollBar() { return *FScrollBar; }
  const TPictoreelScrollBar& ScrollBar() const { return *FScrollBar; }
  void SetScrollBar(const TPictoreelScrollBar& v);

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

  // --- selection (layout/) ----------------------------------------------------------------------
  void SelectImage(int Index);
  int CurrentIndex();
  void StoreSelection(int Index);
  int FirstInView();
  int VisibleStart();
  int VisibleEnd();
  void PrepareVisibleImages();
  void EnableModeTimer(bool Enabled);
  // Runs the layout routine of the current arrangement for Index.
  void LayoutArrangement(int Index);
  // Common first part of every layout routine.
  void LayoutPrologue(int Index);

  // --- motion (layout/)
  // ------------------------------------------------------------------------------ One step of
  // Value towards Target; true when Value was set onto Target.
  static bool StepTowards(float& Value, float Target, float Step, float Tolerance);
  // The usual step: 1/AnimationFactor of the remaining distance, the usual tolerance.
  bool StepUsual(float& Value, long double Target);
  // AnimationFactor as the divisor of every step; values below 1 count as 1.
  int StepDivisor() const;
  bool StepNormalScale(TPictoreelImage& Image);
  bool StepSelectedScale(TPictoreelImage& Image);
  bool StepUnskew(TPictoreelImage& Image);
  // The two transitions with their steps and done flags.
  void StepBecomingSelected(TPictoreelImage& Image);
  void StepBecomingUnselected(TPictoreelImage& Image);
  // The carousel arrangement.
  void LayoutCarousel(int Index);
  bool StepSkewLeft(TPictoreelImage& Image);
  bool StepSkewRight(TPictoreelImage& Image);
  // The carousel tick's steps of one picture: the slide, then its transitions.
  void StepCarouselPicture(TPictoreelImage& Image);
  // The image bands.
  void LayoutImageBand(int Index);
  // The conical bands and the image strip.
  float ConicalBaseX(const TPictoreelImage& Image, int Selected);
  void LayoutConicalBand(int Index);
  void BuildConeStrip(TPictoreelImage& Image, float Offset);
  void LayoutImageStrip(int Index);
  // The rolodex and the book.
  void LayoutRoloDex(int Index);
  void LayoutBook(int Index);
  // Zoom and flip.
  void StepImageEffects(TPictoreelImage& Image);
  bool StepZoomIn(TPictoreelImage& Image);
  bool StepZoomOut(TPictoreelImage& Image);
  // One zoom step of both scales towards (zx, zy), moving the neighbours with it;
  // true when both scales arrived.
  bool StepZoomScale(TPictoreelImage& Image, double zx, double zy, double push);
  bool StepFlipToAlternate(TPictoreelImage& Image);
  bool StepFlipBack(TPictoreelImage& Image);
  // The scale a zoom starts from and returns to in the current arrangement.
  double ZoomBase() const;
  // ZoomAtRest and FlipAtRest return to true once no picture zooms or flips.
  void SettleEffects();
  // AtRest := true when every picture passes the arrangement's arrival test.
  template <class Test>
  void RestWhenAllArrived(Test arrived) {
    for (int i = 0; i < FImages->Count(); ++i) {
      if (!arrived(FImages->Items(i), i)) return;
    }
    AtRest = true;
  }

  // --- arrangement timers (layout/) -----------------------------------------------------------
  // A tick that comes late stands for this many 10 ms steps at most.
  static constexpr int kMaxStepsPerTick = 25;
  // Runs the steps a tick of timer stands for, each one tick of the arrangement; only
  // the last one draws, and a frame whose drawing was left out is drawn at the end.
  void RunTimerSteps(TTimer& timer, void (TPictoreel::*tick)());
  // Draws the frame a step left undrawn, as that step stands.
  void DrawPendingFrame();
  void CarouselTimerTick();
  // True when a tick of the arrangement timer now would change nothing, neither state nor
  // an event: the timer may then sleep through a real-time wait.
  bool TickChangesNothing();
  // True when the carousel's next step brings it to rest with nothing else to draw: that
  // step's own changes are never drawn.
  bool NextCarouselStepRests();
  void RoloDexTimerTick();
  void BookTimerTick();
  void ConicalStripTimerTick();
  void ImageBandTimerTick();

  // The height of a picture in layout units (the aspect ratio applied as the mode says).
  int LayoutHeight(const TPictoreelImage& Image);

  // --- textures and load policies (loading/) ---------------------------------------------------
  // Makes the entry's textures from its picture sources at the quality policy's sizes;
  // QualityIndex is the entry that gets full-size textures under iqSelected (-1: none).
  HRESULT LoadTextures(TPictoreelImage& Entry, int QualityIndex);
  // Makes the shared vertex buffers when missing and builds the entry's vertex blocks.
  HRESULT BuildGeometry(TPictoreelImage& Entry);
  void EnsureImageReady(TPictoreelImage& Entry);
  void LoadVisibleImages();
  void SwitchFullQuality(int Index);
  // The full-size textures of a switch that waited for a burst of input to end go
  // to the selected entry (the frame calls it); nothing while input still waits.
  void FinishDeferredQualitySwitch();
  void FinishQualitySwitch(int Index);
  // --- decoded pictures in bounded memory (loading/picture_memory.cpp) ---------------------
  // Makes Texture from a bitmap: pre-scaled to Width x Height when asked, else at its own size.
  HRESULT MakeTextureFromBitmap(const TBitmap& Graphic, bool PreScale, int Width, int Height,
                                TComPtr<IGfxTexture>& Texture);
  // What a decode of the entry's queued file asks for under the current properties; Full
  // when its main texture is due at the picture's own size.
  TLoaderDecode LoaderDecodeFor(const TPictoreelImage& Entry, bool Full) const;
  // Hands the entry a picture the loader decoded (null: the file could not be decoded);
  // OwnWidth x OwnHeight is the file's own size, Reduced tells a reduced decode, CellCopy is
  // the picture already shrunk to the cell by the worker (TLoaderPicture::cellCopy), or null.
  void TakeLoaderPicture(TPictoreelImage& Entry, std::unique_ptr<TBitmap> Picture, int OwnWidth,
                         int OwnHeight, bool Reduced, std::unique_ptr<TBitmap> CellCopy = nullptr);
  // Decodes the entry's released picture again, on the window thread.
  void RestoreLoaderPicture(TPictoreelImage& Entry);
  // The full-size picture the loader decoded for an entry whose main texture is due at the
  // picture's own size: that texture is made from it; the entry keeps its reduced picture.
  void TakeFullPicture(TPictoreelImage& Entry, std::unique_ptr<TBitmap> Picture);
  // Releases the loader's decoded pixels of the entries outside the window.
  void ReleaseDecodedPictures();
  // The entry's loader pixels go (its textures stay); they are decoded again when needed.
  void ReleaseLoaderPicture(TPictoreelImage& Entry);
  // Whether an entry of the window waits for its full-size decode.
  bool FullPicturePending();
  // Start places: every entry, one entry, and the fields they set.
  void PlaceAllImages();
  void PlaceImage(TPictoreelImage& Entry, int Column, int Row, float X0, float Y0, int Index);
  void SetStartPlace(TPictoreelImage& Entry, float X, float Y, float TX, float TY);

  // --- picture geometry (render/) ----------------------------------------------------------------
  void BuildPictureQuad(TPictoreelImage& Image, TQuadBlock& Block, bool Alternate);
  void BuildGlowFrame(TPictoreelImage& Image);
  void ConeExtent(TPictoreelImage& Image);

  // --- commands (input/) ------------------------------------------------------------------------
  // Ends the zoom and flip of the selected picture and, with DoSelect, selects Index
  // (no point: X or Y is -1) or the picture under (X, Y).
  void GoToImage(int X, int Y, int Index, bool DoSelect);
  TRect ImageBounds(const TPictoreelImage& image) const;
  void DoImageChanged(int previousImage, int currentImage);
  // The selected picture zooms in or out, or turns to its alternate picture or back,
  // when the handlers of the click events allow it.
  void ToggleZoom();
  void ToggleAlternate();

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

  // --- mouse hit testing (input/) ------------------------------------------------------------
  // The lowest index whose last drawn rectangle holds the point; -1 for none.
  int ImageAtPoint(int X, int Y);
  // The scroll bar's slide as drawn: its top-left point on the control.
  TPoint SlideOrigin();
  // The picture the slide's place on its track stands for.
  int IndexAtSlide();
  // The scroll bar's areas a press or a move can hit (all empty while it is hidden).
  struct TScrollBarAreas {
    TRect RightArrow, LeftArrow, Bar, Slide;
  };
  TScrollBarAreas ScrollBarAreas();

  // --- device and frames (render/) -----------------------------------------------------------
  HRESULT InitDevice();
  void BuildPresentParameters(TGfxPresentParameters& Params);
  void CreateFonts();
  void CheckDeviceLost();
  void StartDisplay();
  void PrepareScene();
  void Reinitialize();
  void ReleaseResources(bool includeDevice);
  void StopAnimationTimers();
  void RenderFrame();
  // The frame proper: with StepState, the per-frame state changes of the pictures (a
  // delivered picture's textures, the glow's fade) happen as it draws; without, it
  // draws the state as it stands.
  void DrawFrame(bool StepState);
  // What a frame changes besides pixels, for a step whose drawing is left out.
  void AdvanceFrameState();
  // The back-to-front draw list of the current arrangement into LastDrawOrder.
  void MakeDrawOrder();
  // Every picture's screen rectangle, for hit testing, from its place and scale.
  void RecordBounds();
  // Takes the picture the loader delivered: textures, vertices and start place.
  void TakeDeliveredPicture(TPictoreelImage& Image);
  // Whether the glow shows around the picture; with Step, its fade moves on a step.
  bool UpdateGlow(TPictoreelImage& Image, bool Step);
  // Draw lists of one frame (indexes into the collection).
  void OrderAroundSelection(std::vector<int>& Order);
  void OrderBand(std::vector<int>& Order);
  void OrderTurning(std::vector<int>& Order);
  void DrawCaption(TPictoreelImage& Image);
  // The caption's text by CaptionMode, and where DrawCaption puts it (empty without
  // a caption font or with cmNone).
  const std::string& CaptionText(const TPictoreelImage& Image) const;
  TRect CaptionRect(const TPictoreelImage& Image);
  bool GlowSettled();
  void UploadPictureVertices(TPictoreelImage& Image, std::span<const QuadVertex> Block);
  void UploadGlowVertices(TPictoreelImage& Image, std::span<const QuadVertex> Block);
  // The picture's world transform (scaled about its pivot, then moved to its place), and
  // setting it on the device.
  TGfxMatrix WorldTransform(TPictoreelImage& Image);
  void ApplyWorldTransform(TPictoreelImage& Image);
  // False when nothing of the picture, its reflection or its alternate, placed by World, can
  // fall inside the frame.
  bool PictureMayShow(const TPictoreelImage& Image, const TGfxMatrix& World) const;
  // The image strip scales a picture about its centre; the others about their pivot.
  void UpdatePivot(TPictoreelImage& Image);
  void DrawPicture(TPictoreelImage& Image, bool StepState = true);
  // Draws the picture, its reflection and its alternate, placed by World.
  void DrawPictureQuads(TPictoreelImage& Image, const TGfxMatrix& World);
  void DrawGlow(TPictoreelImage& Image);
  void DrawScrollBar();
  void FillBackground();
  void BuildScrollBar();
  float IndexToSlidePos(int index);
  void SetSlidePos(float x);

  // --- loader thread (loading/) ----------------------------------------------------------------
  void StartLoaderThread();
  void StopLoaderThread();
  // The loader's end notification (window thread).
  void LoaderThreadTerminated();
  // Entries were queued, a texture waits for its full-size picture or the window in view
  // moved: the loader looks for work again (through the window thread's queue).
  void LoaderWorkChanged();
  // Hands the loader's free workers work from the window in view now.
  void FeedLoader();
  // Whether the window in view moved since the loader last handed out work, or a jump asks
  // it to start again.
  bool LoaderWindowMoved();

  // --- dialog codes -----------------------------------------------------------------------------
  // Keys wanted in dialog navigation: arrows and all keys while TabStop is on.
  uint32_t WantedDialogKeys() override;
  // The background counts as erased without painting, so frames never flicker.
  bool EraseBackground(TCanvas& canvas) override;

  // ======= internal state, grouped by owner ======================================
  // Life cycle.
  std::string VersionText;
  // Selection and rest flags.
  int32_t PreviousImage = 0;
  int32_t PreviousWindowImage = 0;
  int32_t WindowEnd = 9;
  // Set while the steps of a late tick run: frames are not drawn, only stepped.
  bool SkipDrawing = false;
  // A frame was stepped without being drawn since the last one drawn.
  bool FramePending = false;
  // Frames drawn since creation.
  long FramesDrawn = 0;
  bool AtRest = false;
  bool ZoomAtRest = true;
  bool FlipAtRest = true;
  // The five arrangement timers, created in this order.
  std::unique_ptr<TTimer> CarouselTimer, RoloDexTimer, BookTimer, ConicalStripTimer, ImageBandTimer;
  // Load policies and start places.
  int32_t InitialWindow = 9;
  // The entry that held full-size textures when a quality switch began to wait for
  // a burst of input to end; -1 when no switch waits.
  int32_t DeferredQualityFrom = -1;
  int32_t StripCursorColumn = 0, StripCursorRow = 0;
  // Loader thread.
  std::unique_ptr<TImageLoaderThread> LoaderThread;
  bool LoaderFinished = false;
  bool RestartLoadPass = false;
  // Decoding threads of the next loader started; 0 for one fewer than the cores (at least one).
  int LoaderWorkers = 0;
  // Runs on a loader worker before each decode, when set before the loader starts (tests hold
  // the workers in the middle of their work with it).
  std::function<void()> LoaderBeforeDecode;
  // Device and its objects.
  TComPtr<IGfxSystem> Direct3D;
  TComPtr<IGfxDevice> Device;
  bool DeviceReady = false;
  TComPtr<IGfxFont> CaptionD3DFont;
  TComPtr<IGfxSprite> SceneSprite;
  TComPtr<IGfxVertexBuffer> PictureVertexBuffer, GlowVertexBuffer;
  // Shared parameter of the conical cone extents.
  float ConeParameter = 0;
  // Frames: the indexes drawn by the last drawn frame, in order.
  std::vector<int> LastDrawOrder;
  // Keyboard lookup.
  std::string TypedPrefix;
  // Mouse tracking.
  int32_t PressX = 0, PressY = 0, LastMoveX = 0, LastMoveY = 0;
  bool ButtonPressed = false, OverSlide = false, DraggingSlide = false;

 protected:
  // The control's change notification; nothing listens to it in this system.
  virtual void Changed() {}
  void CreateWnd() override;
  void Paint() override;
  void Resize() override;
  // Keyboard and mouse (input/).
  void KeyDown(uint16_t& key, TShiftState shift) override;
  void KeyPress(char& key) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void LButtonDblClk(int x, int y) override;
  void MouseWheelHandler(TMessage& message) override;
  void Click() override;

 private:
  // Stores a changed value; true when it changed.
  template <class T>
  bool Store(T& field, T value);
  // Calls an event's handler, when one is assigned and destruction has not begun.
  template <class Handler, class... Args>
  void Raise(const Handler& handler, Args&&... args);

  // Published property storage.
  bool FAllowInteraction = true;
  TPictoreelAnimationMode FAnimationMode = amCarousel;
  int32_t FAnimationFactor = 15;
  float FSelectedScaleFactor = 2.0f;
  TColor FBackColor = clGray;
  std::unique_ptr<TFont> FCaptionFont;
  int32_t FCaptionLeft = 0, FCaptionTop = 0;
  TPictoreelPosition FCaptionPosition = spBottomCenter;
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
};
