#pragma once
// The carousel's picture entries and their owned collection. An entry carries what
// the user gives it (pictures, file locations, captions, user data) and, beside it,
// the per-picture state of loading, layout, animation and drawing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "../platform/gfx/gfx.h"
#include "../platform/memory/slab.h"
#include "../platform/ui/component.h"
#include "../platform/ui/picture.h"
#include "enums.h"
#include "vertex.h"

class TPictoreelModel;
class TPictoreelImages;

/// @cond internal
// Screen rectangle of a picture as left, top, width, height.
struct TImageBounds {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
};
/// @endcond

/// One picture of the carousel: what the program gives it (pictures, file locations, captions,
/// data of its own) and the state the carousel keeps for it.
class TPictoreelImage : public TPersistent {
 public:
  /// Entries are made by TPictoreelImages::Add.
  TPictoreelImage(TPictoreelImages& collection, int id);
  /// Frees the entry's pictures, and ItemObject when OwnsObject is set.
  ~TPictoreelImage() override;

  /// Copies the published properties of another entry (see the .cpp for the order);
  /// an object of another class is ignored.
  void Assign(const TObject* source) override;

  /// Position in the collection (entries are only ever appended or all cleared, so
  /// it is fixed when the entry is added).
  int Index() const;
  /// A number unique among the entries the collection made.
  int ID() const { return id_; }
  /// The carousel whose entry this is.
  TPictoreelModel* Owner() const { return owner; }

  // --- published properties ---------------------------------------------------------
  /// The picture a flip turns the entry to.
  TPicture& AlternatePicture() { return FAlternatePicture; }
  /// The picture a flip turns the entry to.
  const TPicture& AlternatePicture() const { return FAlternatePicture; }
  /// Copies the given picture (another object than the own one) and reinitialises
  /// the display unless the carousel is loading.
  void SetAlternatePicture(const TPicture& value);
  /// The file the alternate picture is read from when AlternatePicture is empty.
  const std::string& AlternatePictureLocation() const { return FAlternatePictureLocation; }
  /// Changes AlternatePictureLocation().
  void SetAlternatePictureLocation(const std::string& value);
  /// The caption shown under the selected picture under cmFileName: the file name for an entry of a
  /// folder.
  const std::string& Caption() const { return FCaption; }
  /// Changes Caption().
  void SetCaption(const std::string& value);
  /// The caption shown under cmFullPath: the full path for an entry of a folder.
  const std::string& FullCaption() const { return FFullCaption; }
  /// Changes FullCaption().
  void SetFullCaption(const std::string& value);
  /// The entry's picture, given by the program or decoded by the loader.
  TPicture& Picture() { return FPicture; }
  /// The entry's picture, given by the program or decoded by the loader.
  const TPicture& Picture() const { return FPicture; }
  /// Copies the given picture into Picture() and starts the display over unless the carousel is
  /// loading.
  void SetPicture(const TPicture& value);
  /// The file the picture is read from on the window thread when Picture is empty.
  const std::string& PictureLocation() const { return FPictureLocation; }
  /// Changes PictureLocation().
  void SetPictureLocation(const std::string& value);
  /// The file the background loader decodes the picture from.
  const std::string& ThreadedPictureLocation() const {
    return threadedIsFullCaption_ ? FFullCaption : FThreadedPictureLocation;
  }
  /// Changes ThreadedPictureLocation().
  void SetThreadedPictureLocation(const std::string& value);
  /// How far the background loader has come with the entry.
  TImageThreadStatus ThreadStatus() const { return FThreadStatus; }
  /// Queueing the entry (stInitialized) starts a new loader generation and tells the loader.
  void SetThreadStatus(TImageThreadStatus value);

  // Plain fields for the user; the carousel never reads them.
  /// Text for the program's own use; the carousel never reads it.
  std::string Data;
  /// A number for the program's own use; the carousel never reads it.
  int32_t Tag = 0;
  /// An object for the program's own use; the carousel never reads it.
  TObject* ItemObject = nullptr;
  /// When true, destroying the entry frees ItemObject.
  bool OwnsObject = false;

  // --- state of the other subsystems, in declaration order ---------------------------
  /// @cond internal
  // Texture and source sizes (picture loading).
  int32_t AlternateTextureWidth = 0, AlternateTextureHeight = 0;
  int32_t TextureWidth = 0, TextureHeight = 0;
  int32_t SourceHeight = 0, SourceWidth = 0;
  int32_t AlternateSourceHeight = 0, AlternateSourceWidth = 0;
  bool ConeAnimating = false;
  TImageBounds Bounds;
  bool HasAlternate = false, TurnedOver = false, DrawOnTop = false;
  // The two conical extents.
  double ConeExtentX = 0, ConeExtentY = 0;
  TComPtr<IGfxSprite> EntrySprite;
  float PivotX = 0, PivotY = 0;
  bool AlternateShown = false, Zoomed = false;
  // Effect, turn, transition, arrival and step-done flags.
  bool ZoomingIn = false, ZoomingOut = false, FlippingToAlternate = false, FlippingBack = false;
  bool TurnArrived1 = false, TurnArrived2 = false, TurnArrived3 = false, TurnArrived4 = false;
  bool OffsetArrived = false, XArrived = false, YArrived = false;
  bool ScaleXArrived = false, ScaleYArrived = false, SlideArrived = false, UnskewDone = false;
  bool TurningLeft = false, TurningRight = false;
  bool BecomingSelected = false, BecomingUnselected = false;
  // The carousel that owns the collection.
  TPictoreelModel* owner = nullptr;
  uint8_t GlowAlpha = 255;
  float PosX = 0, PosY = 0;
  int32_t StripColumn = 0, StripRow = 0;
  bool NormalScaleDone = false, SelectedScaleDone = false, SkewLeftDone = false,
       SkewRightDone = false;
  bool TexturesReady = false, VerticesReady = false;
  float ScaleX = 0, ScaleY = 0;
  bool ShowGlow = false;
  double TargetX = 0, TargetY = 0, TargetScaleX = 0, TargetScaleY = 0;
  TComPtr<IGfxTexture> Texture, AlternateTexture;
  // Seven vertex blocks, each read as 400 vertices; storage is made only for the
  // vertices an arrangement or a drawing writes (model/vertex.h).
  struct Blocks {
    TConeBlock ConeStrip, ConeMirrorStrip;
    TQuadBlock PictureQuad;
    TGlowBlock GlowFrame;
    TQuadBlock AlternateQuad, PageQuad, TargetQuad;
    // Whether any of the seven holds vertex memory.
    bool Allocated() const {
      return ConeStrip.Allocated() || ConeMirrorStrip.Allocated() || PictureQuad.Allocated() ||
             GlowFrame.Allocated() || AlternateQuad.Allocated() || PageQuad.Allocated() ||
             TargetQuad.Allocated();
    }
  };
  Blocks Vertices;
  float BandOffset = 0, TargetBandOffset = 0;
  bool LoadedByThread = false;

  // --- the decoded pixels behind the loader's pictures ------------------------------------
  // Picture() holds (or held) what the loader decoded from ThreadedPictureLocation, not a
  // picture the user gave: its pixels may be released and decoded again when needed.
  bool PictureFromLoader = false;
  // The loader's pixels were released; a texture made without them asks the loader to decode
  // the file again (RestoreWanted), and the entry shows what it showed until they arrive.
  bool PictureReleased = false;
  // The loader is asked for the entry's released pixels again.
  bool RestoreWanted = false;
  // Picture() holds a reduced decode (a DCT scale covering the picture cell) of a picture
  // whose own upright size is FileWidth x FileHeight.
  bool PictureReduced = false;
  // The reduced picture is the picture shrunk to the cell by a worker, as its cell-size texture
  // is made: that texture takes its pixels as they are.
  bool PictureCellSized = false;
  int32_t FileWidth = 0, FileHeight = 0;
  // What the full-size picture falls back to once its pixels live in a full-size texture: the
  // reduced picture a decode for the cell gives (TLoaderPicture::reduced), so that a texture at
  // the cell size needs no decode when the selection moves on.
  std::unique_ptr<TBitmap> ReducedPicture;
  bool ReducedPictureCellSized = false;
  // The main texture is due at the picture's own size while only a reduced decode is at
  // hand: the loader decodes the file in full and the texture is replaced when it arrives.
  bool FullPictureWanted = false;
  // Whether that texture is pre-scaled to TextureWidth x TextureHeight (else at its own size).
  bool FullPicturePreScale = false;
  // The full-size pixels already live in the texture, but the loader's delivery is still to
  // be taken by a frame, which makes the textures again: they are released after that.
  bool ReleaseAfterDelivery = false;
  // The main texture was made from the loader's picture while its delivery waited for a frame
  // (the selected entry's arrival lays the arrangement out, which makes textures), pre-scaled
  // or not: the frame that takes the delivery keeps it instead of making it from the same
  // pixels again.
  bool TextureMadeForDelivery = false, TextureMadePreScaled = false;
  // The loader's picture already shrunk to the cell by the worker that decoded it
  // (TLoaderPicture::cellCopy). A full-size picture's copy goes with the picture; a reduced
  // decode's serves the textures its arrival makes and goes with the frame that takes the
  // arrival (the reduced decode makes later ones), so that it costs no memory for long.
  std::unique_ptr<TBitmap> CellPicture;
  // Counts the times the entry was queued for the loader again (or its queued file changed);
  // a decode handed out for an older generation is dropped when it comes back.
  uint32_t LoaderGeneration = 0;
  // The entry's file (its queued file or its PictureLocation) could not be read or decoded
  // when it was last tried, or was gone: there is no picture of it to show. Cleared when the
  // entry is queued again or given a picture of its own.
  bool PictureUnavailable = false;
  // The memory budget took the entry's main texture (and its loader pixels, see
  // TPictoreelLoading::EnforceMemoryBudget); they are made again when the entry comes back.
  bool BudgetReleased = false;
  // Forgets that Picture() came from the loader (the user gave a picture of their own).
  void ForgetLoaderPicture() {
    PictureFromLoader = PictureReleased = PictureReduced = FullPictureWanted = false;
    RestoreWanted = PictureCellSized = ReducedPictureCellSized = false;
    ReducedPicture.reset();
    PictureUnavailable = false;
    BudgetReleased = false;
    ReleaseAfterDelivery = TextureMadeForDelivery = false;
    CellPicture.reset();
    FileWidth = FileHeight = 0;
  }
  // A start over of the carousel: the entry's display state (flags, arrivals, targets,
  // strip place, cone offsets and glow) back to what a new entry has; its picture, its
  // textures' sources and its place stay.
  void ResetForRestart();
  /// @endcond

 private:
  bool CarouselLoading() const;
  void ReinitializeCarousel();

  friend class TPictoreelImages;
  int id_;
  int index_ = 0;
  // Held in the entry itself: a hundred thousand entries are that many fewer allocations.
  TPicture FPicture, FAlternatePicture;
  std::string FCaption, FFullCaption;
  std::string FPictureLocation, FThreadedPictureLocation, FAlternatePictureLocation;
  // A folder scan gives an entry the same path as full caption and as threaded location;
  // it is held once, in FFullCaption, while both agree.
  bool threadedIsFullCaption_ = false;
  TImageThreadStatus FThreadStatus = stNone;
};

/// The owned, index-addressed collection of entries.
class TPictoreelImages : public TPersistent {
 public:
  /// An empty collection of the given carousel.
  explicit TPictoreelImages(TPictoreelModel* owner) : owner_(owner) {}
  /// Frees every entry.
  ~TPictoreelImages() override;
  TPictoreelImages(const TPictoreelImages&) = delete;
  TPictoreelImages& operator=(const TPictoreelImages&) = delete;

  /// Appends a new entry and returns it; its index is the previous Count.
  TPictoreelImage& Add();
  /// The number of entries.
  int Count() const { return static_cast<int>(items_.size()); }
  /// The entry at index; an index outside 0 .. Count - 1 throws std::out_of_range.
  TPictoreelImage& Items(int index) const;
  /// The entry at index, as Items().
  TPictoreelImage& operator[](int index) const { return Items(index); }
  /// Frees every entry.
  void Clear();
  /// Replaces the entries by copies of another collection's; any other source is
  /// rejected with std::invalid_argument.
  void Assign(const TObject* source) override;
  /// The carousel the collection belongs to.
  TPictoreelModel* Owner() const { return owner_; }

  /// Opens a batch of changes.
  void BeginUpdate() { ++updateCount_; }
  /// Closes a batch of changes.
  void EndUpdate() { --updateCount_; }
  /// The batches of changes still open.
  int UpdateCount() const { return updateCount_; }

  /// Published; the collection never raises it.
  std::function<void(TObject* Sender)> OnChange;

 private:
  TPictoreelModel* owner_;
  // The entries live in the slab, in index order; items_ addresses them.
  platform::TSlab slab_{sizeof(TPictoreelImage), alignof(TPictoreelImage)};
  std::vector<TPictoreelImage*> items_;
  int nextId_ = 0;
  int updateCount_ = 0;
};
