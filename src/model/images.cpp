// Picture entries and their collection.

#include "model/images.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "model/model.h"

// --- entry ----------------------------------------------------------------------------------

TPictoreelImage::TPictoreelImage(TPictoreelImages& collection, int id) : id_(id) {
  owner = collection.Owner();
  FCaption.clear();
}

void TPictoreelImage::ResetForRestart() {
  HasAlternate = ConeAnimating = TurnedOver = DrawOnTop = false;
  // Only the ready flags fall here; the Texture and AlternateTexture references are kept.
  AlternateShown = Zoomed = ShowGlow = TexturesReady = VerticesReady = false;
  ZoomingIn = ZoomingOut = FlippingToAlternate = FlippingBack = false;
  TurnArrived1 = TurnArrived2 = TurnArrived3 = TurnArrived4 = false;
  OffsetArrived = XArrived = YArrived = false;
  ScaleXArrived = ScaleYArrived = SlideArrived = UnskewDone = false;
  TurningLeft = TurningRight = BecomingSelected = BecomingUnselected = false;
  NormalScaleDone = SelectedScaleDone = SkewLeftDone = SkewRightDone = false;
  StripColumn = StripRow = 0;
  TargetX = TargetY = TargetScaleX = TargetScaleY = 0;
  BandOffset = TargetBandOffset = 0;
  ConeExtentX = ConeExtentY = 0;
  GlowAlpha = 255;
}

TPictoreelImage::~TPictoreelImage() {
  // The pictures go first, as their objects would be freed: without raising OnChange.
  FPicture = TPicture();
  FAlternatePicture = TPicture();
  if (OwnsObject && ItemObject) delete ItemObject;
  ItemObject = nullptr;
  Texture.Reset();
  AlternateTexture.Reset();
  EntrySprite.Reset();
}

int TPictoreelImage::Index() const {
  return index_;
}

bool TPictoreelImage::CarouselLoading() const {
  return owner && owner->IsLoading();
}

// Changes made while the carousel loads, or to an entry without an owner, are stored without
// starting the display over.
void TPictoreelImage::ReinitializeCarousel() {
  if (owner && !CarouselLoading()) owner->Reinitialize();
}

void TPictoreelImage::SetAlternatePicture(const TPicture& value) {
  // Compares addresses, not pixels: an equal picture held in another object is still copied and
  // reinitialises the display.
  if (&value == &FAlternatePicture) return;
  FAlternatePicture.Assign(value);
  ReinitializeCarousel();
}

void TPictoreelImage::SetPicture(const TPicture& value) {
  if (&value == &FPicture) return;
  FPicture.Assign(value);
  // Clears the loader's flags before the display starts over, so that the new picture is not taken
  // for one whose pixels may be released and decoded again from the file.
  ForgetLoaderPicture();
  ReinitializeCarousel();
}

void TPictoreelImage::SetAlternatePictureLocation(const std::string& value) {
  if (value == FAlternatePictureLocation) return;
  FAlternatePictureLocation = value;
  ReinitializeCarousel();
}

void TPictoreelImage::SetPictureLocation(const std::string& value) {
  if (value == FPictureLocation) return;
  FPictureLocation = value;
  ReinitializeCarousel();
}

void TPictoreelImage::SetCaption(const std::string& value) {
  if (value != FCaption) FCaption = value;
}

void TPictoreelImage::SetFullCaption(const std::string& value) {
  if (value == FFullCaption) return;
  // While the path is shared, FThreadedPictureLocation is empty and the location is read from
  // FFullCaption, so the old text must be copied out before it is overwritten. With both at
  // "a/1.jpg", setting the caption to "Sea" leaves the location at "a/1.jpg".
  if (threadedIsFullCaption_) {
    FThreadedPictureLocation = FFullCaption;
    threadedIsFullCaption_ = false;
  }
  FFullCaption = value;
}

void TPictoreelImage::SetThreadedPictureLocation(const std::string& value) {
  if (value == ThreadedPictureLocation()) return;
  if (!value.empty() && value == FFullCaption) {
    FThreadedPictureLocation.clear();
    // clear() alone usually keeps the string's buffer; this asks for it to be given back, which is
    // the point of sharing the path.
    FThreadedPictureLocation.shrink_to_fit();
    threadedIsFullCaption_ = true;
  } else {
    FThreadedPictureLocation = value;
    threadedIsFullCaption_ = false;
  }
  // A decode of the old file that is still on its way is not this entry's picture.
  ++LoaderGeneration;
  // The generation rises for an entry in any status, but only a queued one is reported to the
  // loader.
  if (owner && FThreadStatus == stInitialized) owner->LoaderWorkChanged();
}

void TPictoreelImage::SetThreadStatus(TImageThreadStatus value) {
  // Setting stInitialized on an entry already queued does nothing; to start a new generation this
  // way, its status must first have moved on.
  if (value == FThreadStatus) return;
  FThreadStatus = value;
  if (value != stInitialized) return;
  ++LoaderGeneration;
  PictureUnavailable = false;
  if (owner) owner->LoaderWorkChanged();
}

void TPictoreelImage::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TPictoreelImage*>(source);
  if (!s || s == this) return;
  // The pictures are assigned directly, which skips the reinitialisation in their setters. The
  // location setters still trigger one when their text differs and the carousel is not loading.
  FAlternatePicture.Assign(s->FAlternatePicture);
  SetAlternatePictureLocation(s->FAlternatePictureLocation);
  SetCaption(s->FCaption);
  SetFullCaption(s->FFullCaption);
  FPicture.Assign(s->FPicture);
  ForgetLoaderPicture();
  SetPictureLocation(s->FPictureLocation);
  Tag = s->Tag;
  // The copy refers to the same user object but never owns it: only the source
  // frees it, so it is freed exactly once.
  ItemObject = s->ItemObject;
  OwnsObject = false;
  Data = s->Data;
}

// --- collection ----------------------------------------------------------------------------

TPictoreelImages::~TPictoreelImages() {
  Clear();
}

TPictoreelImage& TPictoreelImages::Add() {
  // Room first, so that a made entry is always recorded.
  if (items_.size() == items_.capacity()) items_.reserve(std::max<size_t>(16, 2 * items_.size()));
  // The entry is built in slab memory, so it must be ended by an explicit destructor call, as
  // Clear does, and never by delete. IDs are not reset by Clear: after three entries and a Clear,
  // the next one has ID 3 but index 0.
  TPictoreelImage& entry = *new (slab_.Allocate()) TPictoreelImage(*this, nextId_++);
  items_.push_back(&entry);
  entry.index_ = Count() - 1;
  if (owner_ && Count() < owner_->InitialWindow) owner_->InitialWindow = Count();
  return entry;
}

TPictoreelImage& TPictoreelImages::Items(int index) const {
  // Negative values are rejected before the cast below, which would turn them into huge positions.
  if (index < 0 || index >= Count()) {
    throw std::out_of_range("TPictoreelImages: list index out of bounds (" + std::to_string(index) +
                            ")");
  }
  return *items_[static_cast<size_t>(index)];
}

void TPictoreelImages::Clear() {
  // Entries go one by one from the end, so that an entry's destructor never sees a
  // half-destroyed collection.
  while (!items_.empty()) {
    TPictoreelImage* last = items_.back();
    // Taken off the list before it is destroyed, so Count() no longer includes it while its
    // destructor runs.
    items_.pop_back();
    last->~TPictoreelImage();
  }
  // Comes after the loop because the entries live in this memory.
  slab_.Release();
}

void TPictoreelImages::Assign(const TObject* source) {
  const auto* s = dynamic_cast<const TPictoreelImages*>(source);
  // Checked before anything is cleared, so a rejected source leaves the present entries untouched.
  if (!s) {
    throw std::invalid_argument("TPictoreelImages::Assign: cannot assign from another class");
  }
  // Without this, assigning the collection to itself would clear the very entries it is about to
  // copy.
  if (s == this) return;
  BeginUpdate();
  try {
    Clear();
    for (const TPictoreelImage* item : s->items_) Add().Assign(item);
  } catch (...) {
    // Keeps the update count balanced when a copy throws. The old entries are gone by then, and
    // those added so far remain.
    EndUpdate();
    throw;
  }
  EndUpdate();
}
