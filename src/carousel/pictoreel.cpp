// Properties, construction, destruction and copying of the carousel control.

#include "carousel/pictoreel.h"

#include <algorithm>
#include <typeinfo>

#include "model/property_ranges.h"
#include "platform/app/application.h"
#include "platform/memory/give_back.h"

// Builds the carousel control, takes its property changes and tears it down again. The constructor
// makes five arrangement timers that step through one helper and share one idle test, and a scroll
// bar that reports back through ScrollBarChanged. Loaded and CreateWnd start the display, and
// CreateWnd then starts the loader. The setters store a value, and those that also draw a frame
// hold that back while the control is loading; Assign writes the fields directly. Once a tick
// would change nothing, the idle test lets the timer sleep and gives cached memory back once per
// rest.
TPictoreel::TPictoreel(TComponent* owner) : TPictoreelInput(owner) {
  SetBounds(Left(), Top(), 640, 480);
  SetTabStop(true);

  TTimerService& timers = TApplication::Instance().Timers();
  // Each tick runs as many motion steps as the time since the previous one calls for.
  const auto makeTimer = [&](void (TPictoreelAnimation::*tick)()) {
    auto timer = std::make_unique<TTimer>(timers, nullptr, 10, false);
    // The callback needs the timer itself to count its steps. The raw pointer stays good when the
    // unique_ptr moves into its member, because the timer object does not move.
    TTimer* t = timer.get();
    t->SetOnTimer([this, t, tick] { RunTimerSteps(*t, tick); });
    // Bounds the motion steps one late tick may run, so a long stall is not made up in a single
    // burst.
    t->SetCatchUpLimit(kMaxStepsPerTick);
    t->SetIdleTest([this] { return IdleTickIsVoid(); });
    return timer;
  };
  CarouselTimer = makeTimer(&TPictoreelAnimation::CarouselTimerTick);
  RoloDexTimer = makeTimer(&TPictoreelAnimation::RoloDexTimerTick);
  BookTimer = makeTimer(&TPictoreelAnimation::BookTimerTick);
  ConicalStripTimer = makeTimer(&TPictoreelAnimation::ConicalStripTimerTick);
  ImageBandTimer = makeTimer(&TPictoreelAnimation::ImageBandTimerTick);

  FScrollBar = std::make_unique<TPictoreelScrollBar>([this] { ScrollBarChanged(); });
}

// The order matters. The destroying mark comes first, so that Reinitialize and the idle test
// return at once from here on. The loader and the timers stop before anything they could work on
// is freed. ReleaseResources walks the entries and the scroll bar, so both are freed only after
// it.
TPictoreel::~TPictoreel() {
  MarkDestroying();
  StopLoaderThread();
  CarouselTimer.reset();
  RoloDexTimer.reset();
  ConicalStripTimer.reset();
  BookTimer.reset();
  ImageBandTimer.reset();
  FCaptionFont.reset();
  ReleaseResources(true);
  FScrollBar.reset();
  FImages.reset();
  FDefaultPicture.reset();
  FDefaultAlternatePicture.reset();
}

template <class T>
bool TPictoreel::Store(T& field, T value) {
  // The result tells a setter whether there is anything to redraw; an equal value leaves the field
  // alone and returns false.
  if (field == value) return false;
  field = value;
  return true;
}

// --- life cycle ---------------------------------------------------------------------------

void TPictoreel::Loaded() {
  if (FImages->Count() > 0) StartDisplay();
  TCustomControl::Loaded();
}

// The window is created first, then the display starts, and LoaderFinished is cleared before the
// loader starts, so a value left from an earlier run does not carry over. With no pictures
// StartDisplay returns at once, but the loader still starts.
void TPictoreel::CreateWnd() {
  TCustomControl::CreateWnd();
  StartDisplay();
  LoaderFinished = false;
  StartLoaderThread();
}

// In a dialog, Windows would otherwise use the arrow keys and Tab to move the focus. Returning 0
// with TabStop off leaves those keys to the dialog.
uint32_t TPictoreel::WantedDialogKeys() {
  return TabStop() ? (DLGC_WANTARROWS | DLGC_WANTALLKEYS) : 0;
}

// Returning true without painting leaves the old frame up until the next one covers it. The
// designer still gets the base class's background.
bool TPictoreel::EraseBackground(TCanvas& canvas) {
  if (IsDesigning()) return TCustomControl::EraseBackground(canvas);
  return true;
}

// Fields are copied without the setters, so their range checks and redraws do not run. The
// selected index, selected scale factor, zoomed sizes, slide-out distance, glow animation,
// keyboard lookup, card style and default pictures are not copied: this carousel keeps its own.
// Alignment goes through SetAlign, while the font, entries and scroll bar are assigned into the
// objects this carousel already owns.
void TPictoreel::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TPictoreel*>(source);
  if (!s) return;
  if (s == this) return;
  FAllowInteraction = s->FAllowInteraction;
  FAnimationMode = s->FAnimationMode;
  FAnimationFactor = s->FAnimationFactor;
  FBackColor = s->FBackColor;
  FCaptionFont->Assign(*s->FCaptionFont);
  FCaptionLeft = s->FCaptionLeft;
  FCaptionTop = s->FCaptionTop;
  FCaptionPosition = s->FCaptionPosition;
  FCaptionScale = s->FCaptionScale;
  FCaptionFitsWindow = s->FCaptionFitsWindow;
  FImages->Assign(s->FImages.get());
  FImageQuality = s->FImageQuality;
  FImageMode = s->FImageMode;
  FImageRowCount = s->FImageRowCount;
  FImageLoading = s->FImageLoading;
  FMirror = s->FMirror;
  SetAlign(s->Align());
  FMirrorColor = s->FMirrorColor;
  FMirrorTopAlpha = s->FMirrorTopAlpha;
  FMirrorBottomAlpha = s->FMirrorBottomAlpha;
  FGlow = s->FGlow;
  FGlowColor = s->FGlowColor;
  FGlowSize = s->FGlowSize;
  FPictureWidth = s->FPictureWidth;
  FPictureHeight = s->FPictureHeight;
  FPictureDistance = s->FPictureDistance;
  FSkewPercentage = s->FSkewPercentage;
  FCaptionMode = s->FCaptionMode;
  FScrollBar->Assign(s->FScrollBar.get());
  FImageStripMargin = s->FImageStripMargin;
  FImageStripPosition = s->FImageStripPosition;
}

// --- setters ---------------------------------------------------------------------------------

void TPictoreel::SetAllowInteraction(bool v) {
  Store(FAllowInteraction, v);
}
void TPictoreel::SetAnimationMode(TPictoreelAnimationMode v) {
  Store(FAnimationMode, v);
}
void TPictoreel::SetAnimationFactor(int32_t v) {
  Store(FAnimationFactor, v);
}

// The factor is stored before the current entry is selected again, so the selection runs with the
// new value. With no entries there is none to select.
void TPictoreel::SetSelectedScaleFactor(float v) {
  if (v == FSelectedScaleFactor || !ranges::IsScale(v)) return;
  FSelectedScaleFactor = v;
  SetEffectsAnimating(true);
  if (FImages->Count() > 0) SelectImage(CurrentIndex());
}

// An empty carousel has no frame to render, so the plain background is filled instead.
void TPictoreel::SetBackColor(TColor v) {
  if (!Store(FBackColor, v)) return;
  if (IsLoading()) return;
  if (FImages->Count() == 0) {
    FillBackground();
  } else {
    SetAnimating(true);
    RenderFrame();
  }
}

void TPictoreel::SetCaptionFont(const TFont& v) {
  if (&v != FCaptionFont.get()) FCaptionFont->Assign(v);
}

// A value outside the permitted range is ignored, not clamped, so the old one stays. The other
// range-checked setters do the same.
void TPictoreel::SetCaptionLeft(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FCaptionLeft, v);
}
void TPictoreel::SetCaptionTop(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FCaptionTop, v);
}
void TPictoreel::SetCaptionPosition(TPictoreelPosition v) {
  Store(FCaptionPosition, v);
}
void TPictoreel::SetCaptionScale(float v) {
  if (v == FCaptionScale || !ranges::IsCaptionScale(v)) return;
  FCaptionScale = v;
  // Without a device there is no font to remake; the factor is only kept, and InitDevice applies
  // it when it calls CreateFonts.
  if (!Device) return;
  CreateFonts();
  if (IsLoading() || FImages->Count() == 0) return;
  SetAnimating(true);
  RenderFrame();
}
void TPictoreel::SetCaptionFitsWindow(bool v) {
  if (!Store(FCaptionFitsWindow, v)) return;
  if (IsLoading() || FImages->Count() == 0) return;
  SetAnimating(true);
  RenderFrame();
}
void TPictoreel::SetDefaultPicture(const TPicture& v) {
  FDefaultPicture->Assign(v);
}
void TPictoreel::SetDefaultAlternatePicture(const TPicture& v) {
  FDefaultAlternatePicture->Assign(v);
}

void TPictoreel::SetImages(const TPictoreelImages& v) {
  if (&v != FImages.get()) FImages->Assign(&v);
}

void TPictoreel::SetImageQuality(TPictoreelImageQuality v) {
  Store(FImageQuality, v);
}
void TPictoreel::SetImageMode(TPictoreelImageMode v) {
  Store(FImageMode, v);
}
void TPictoreel::SetImageRowCount(int32_t v) {
  if (!ranges::IsRowCount(v)) return;
  Store(FImageRowCount, v);
}
void TPictoreel::SetImageStripMargin(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FImageStripMargin, v);
}
void TPictoreel::SetImageStripPosition(TPictoreelImageStripPosition v) {
  Store(FImageStripPosition, v);
}
void TPictoreel::SetImageLoading(TPictoreelImageLoading v) {
  Store(FImageLoading, v);
}

// Setting the value already stored does not select the picture again.
void TPictoreel::SetImageSelected(int32_t v) {
  if (!Store(FImageSelected, v)) return;
  SelectImage(v);
}

// The typed prefix is dropped even when the setting does not change, so a lookup starts from an
// empty prefix.
void TPictoreel::SetKeyboardLookup(bool v) {
  FKeyboardLookup = v;
  TypedPrefix.clear();
}

void TPictoreel::SetCardStyle(TPictoreelCardStyle v) {
  if (v != csWhite && v != csMarked) return;
  if (!Store(FCardStyle, v)) return;
  // The marked cards must exist before the frame below is drawn with them.
  if (FCardStyle == csMarked) MakeCardTextures();
  if (IsLoading() || !DeviceReady || FImages->Count() == 0) return;
  SetAnimating(true);
  RenderFrame();
}

void TPictoreel::SetMirror(bool v) {
  Store(FMirror, v);
}
void TPictoreel::SetMirrorColor(TColor v) {
  Store(FMirrorColor, v);
}
void TPictoreel::SetMirrorTopAlpha(uint8_t v) {
  Store(FMirrorTopAlpha, v);
}
void TPictoreel::SetMirrorBottomAlpha(uint8_t v) {
  Store(FMirrorBottomAlpha, v);
}
void TPictoreel::SetGlowAnimation(bool v) {
  Store(FGlowAnimation, v);
}
void TPictoreel::SetGlow(bool v) {
  Store(FGlow, v);
}
void TPictoreel::SetGlowColor(TColor v) {
  Store(FGlowColor, v);
}
void TPictoreel::SetGlowSize(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FGlowSize, v);
}
void TPictoreel::SetPictureWidth(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FPictureWidth, v);
}
void TPictoreel::SetPictureHeight(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FPictureHeight, v);
}

// The zoomed width is never stored below the normal width of that moment: with FPictureWidth at
// 200, a value of 150 is stored as 200. The height setter below works the same way.
void TPictoreel::SetPictureWidthZoomed(int32_t v) {
  if (v == FPictureWidthZoomed || !ranges::IsLength(v)) return;
  FPictureWidthZoomed = std::max(FPictureWidth, v);
}

void TPictoreel::SetPictureHeightZoomed(int32_t v) {
  if (v == FPictureHeightZoomed || !ranges::IsLength(v)) return;
  FPictureHeightZoomed = std::max(FPictureHeight, v);
}

void TPictoreel::SetPictureDistance(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FPictureDistance, v);
}
void TPictoreel::SetSlideOutDistance(int32_t v) {
  if (!ranges::IsLength(v)) return;
  Store(FSlideOutDistance, v);
}

void TPictoreel::SetSkewPercentage(int32_t v) {
  // Both ends are allowed; 120 leaves the old percentage in place.
  if (v < 0 || v > 100) return;
  Store(FSkewPercentage, v);
}

void TPictoreel::SetCaptionMode(TPictoreelCaptionMode v) {
  if (!Store(FCaptionMode, v)) return;
  if (IsLoading()) return;
  SetAnimating(true);
  RenderFrame();
}

void TPictoreel::SetScrollBar(const TPictoreelScrollBar& v) {
  if (&v != FScrollBar.get()) FScrollBar->Assign(&v);
}

// The bar's vertices are rebuilt before the frame, which would otherwise show the old settings.
void TPictoreel::ScrollBarChanged() {
  if (IsLoading()) return;
  BuildScrollBar();
  SetAnimating(true);
  RenderFrame();
}

bool TPictoreel::IdleTickIsVoid() {
  // Asked first, so that no state of a control being torn down is looked at.
  if (IsDestroying()) return true;
  if (typeid(*this) != typeid(TPictoreel)) return false;
  // A tick draws a frame that waited for the display's next refresh.
  if (FramePending || !TickChangesNothing()) {
    // The carousel is moving again, so its next rest may give memory back once more.
    memoryGivenBack_ = false;
    return false;
  }
  // At rest, and the timer is about to sleep: once the loader has nothing left to do, the
  // blocks and heap pages kept for the next picture go back, so that what the carousel holds
  // at rest is what its pictures need. The loader's last delivery wakes the run loop, which asks
  // again.
  if (!memoryGivenBack_ && !LoaderWorkPending()) {
    // Set so that later idle tests during the same rest do not repeat the call.
    memoryGivenBack_ = true;
    ++memoryGiveBacks_;
    platform::GiveBackCachedMemory();
  }
  // The timer may sleep even while the loader still has work.
  return true;
}
