#pragma once
// Pictures to textures: the load and quality policies, the decoded pictures kept in bounded
// memory, the entries' start places, and the loader thread that decodes the files.

#include <functional>
#include <memory>
#include <span>

#include "../geometry/geometry.h"
#include "../platform/ui/bitmap.h"
#include "loader_thread.h"
#include "picture_memory.h"

class TPictoreelLoading : public TPictoreelGeometry {
 public:
  using TPictoreelGeometry::TPictoreelGeometry;
  ~TPictoreelLoading() override;

  // --- textures and load policies ---------------------------------------------------------
  // Makes the entry's textures from its picture sources at the quality policy's sizes;
  // QualityIndex is the entry that gets full-size textures under iqSelected (-1: none).
  HRESULT LoadTextures(TPictoreelImage& Entry, int QualityIndex);
  // Makes the shared vertex buffers when missing and builds the entry's vertex blocks.
  HRESULT BuildGeometry(TPictoreelImage& Entry);
  // Under csMarked: makes the cards drawn for pictures still to come and for pictures that
  // cannot be shown, when missing (see TPictoreelCardStyle).
  void MakeCardTextures();
  void EnsureImageReady(TPictoreelImage& Entry);
  void LoadVisibleImages();
  void SwitchFullQuality(int Index);
  // The full-size textures of a switch that waited for a burst of input to end go
  // to the selected entry (the frame calls it); nothing while input still waits.
  void FinishDeferredQualitySwitch();
  void FinishQualitySwitch(int Index);

  // --- decoded pictures in bounded memory ---------------------------------------------------
  // Makes Texture from a bitmap: pre-scaled to Width x Height when asked, else at its own size.
  HRESULT MakeTextureFromBitmap(const TBitmap& Graphic, bool PreScale, int Width, int Height,
                                TComPtr<IGfxTexture>& Texture);
  // What a decode of the entry's queued file asks for under the current properties; Full
  // when its main texture is due at the picture's own size.
  TLoaderDecode LoaderDecodeFor(const TPictoreelImage& Entry, bool Full) const;
  // Hands the entry a picture the loader decoded (its bitmap null: the file could not be
  // decoded; see TLoaderPicture).
  void TakeLoaderPicture(TPictoreelImage& Entry, TLoaderPicture Decoded);
  // Asks the loader to decode the entry's released picture again (see TakeRestoredPicture).
  void AskForReleasedPicture(TPictoreelImage& Entry);
  // The loader decoded an entry's released picture again: its textures are made from it, at
  // the sizes the quality policy gives them now. A decode that failed (the file is gone)
  // changes nothing, and neither does one for an entry that left the window.
  void TakeRestoredPicture(TPictoreelImage& Entry, TLoaderPicture Decoded);
  // The full-size pixels of an entry live on in its texture: the entry keeps its reduced
  // picture (TLoaderPicture::restore) when it has one, else its pixels are released.
  void ReleaseFullPicture(TPictoreelImage& Entry);
  // The full-size picture the loader decoded for an entry whose main texture is due at the
  // picture's own size: that texture is made from it; the entry keeps its reduced picture.
  void TakeFullPicture(TPictoreelImage& Entry, std::unique_ptr<TBitmap> Picture);
  // Releases the loader's decoded pixels of the entries outside the window.
  void ReleaseDecodedPictures();
  // The entry's loader pixels go (its textures stay); they are decoded again when needed.
  void ReleaseLoaderPicture(TPictoreelImage& Entry);
  // Takes the picture the loader delivered, as a frame reaches its entry: textures, vertices
  // and start place.
  void TakeDeliveredPicture(TPictoreelImage& Image);
  // Whether an entry the loader serves waits for its full-size decode.
  bool FullPicturePending();
  // Whether an entry the loader serves waits for a decode beside its queued one: its
  // full-size picture, or its released pixels.
  bool LoaderPicturePending();
  // Whether the loader has work left that it will do: a queued entry it serves, a texture
  // waiting for pixels, or a window it has not looked at yet.
  bool LoaderWorkPending();

  // --- the memory budget --------------------------------------------------------------------
  // What an entry of the window takes at the current cell size: a cell-size texture and the
  // pixels it is made from.
  int64_t CellEntryBytes() const;
  // The budget for the entries' textures and decoded pixels (MemoryBudget, or the default:
  // three windows of CellEntryBytes, at least 64 MiB).
  int64_t MemoryBudgetBytes();
  // How many entries of the cell size the budget holds.
  int64_t BudgetEntries();
  // The bytes an entry's textures and decoded pixels take now.
  static int64_t EntryBytes(const TPictoreelImage& Entry);
  // Past the budget, the entries farthest from the window at rest give their textures and
  // decoded pixels back, until what is left fits (the window's own entries are never
  // touched). Returns how many entries gave theirs back.
  int EnforceMemoryBudget();
  // Under ilLoadAll: the entries of the window at rest whose textures the budget took get
  // them again (the on-demand policies do so as they load the window).
  void RemakeBudgetReleasedTextures();
  // Textures or pixels were made since the budget was last checked.
  bool BudgetCheckDue = false;
  // How many entries the budget has taken textures and pixels from; for tests.
  uint64_t BudgetReleases = 0;

  // --- start places: every entry, one entry, and the fields they set ------------------------
  void PlaceAllImages();
  void PlaceImage(TPictoreelImage& Entry, int Column, int Row, float X0, float Y0, int Index);
  void SetStartPlace(TPictoreelImage& Entry, float X, float Y, float TX, float TY);
  // A start over: the image strip's cursor back at the start, and no quality switch waits
  // (every texture is made anew).
  void ResetPlacesAndQualitySwitch();

  // --- the loader thread ------------------------------------------------------------------------
  void StartLoaderThread();
  void StopLoaderThread();
  // The loader's end notification (window thread).
  void LoaderThreadTerminated();
  void LoaderWorkChanged() override;
  // The loader delivered the selected entry's picture: the control selects it again, so that
  // the arrangement is laid out with the picture's real proportions.
  virtual void SelectedPictureArrived(int Index) = 0;
  // Hands the loader's free workers work from the window in view now.
  void FeedLoader();
  // Whether the window in view moved since the loader last handed out work, or a jump asks
  // it to start again.
  bool LoaderWindowMoved();

  // --- state ------------------------------------------------------------------------------------
  // The entry that held full-size textures when a quality switch began to wait for
  // a burst of input to end; -1 when no switch waits.
  int32_t DeferredQualityFrom = -1;
  // The image strip's next start place.
  int32_t StripCursorColumn = 0, StripCursorRow = 0;
  std::unique_ptr<TImageLoaderThread> LoaderThread;
  bool LoaderFinished = false;
  bool RestartLoadPass = false;
  // Decoding threads of the next loader started; 0 for one fewer than the cores (at least one).
  int LoaderWorkers = 0;
  // Whether a given number of workers gets the spare worker beside it, as the default has.
  bool LoaderSpareWorker = false;
  // Runs on a loader worker before each decode, when set before the loader starts (tests hold
  // the workers in the middle of their work with it).
  std::function<void()> LoaderBeforeDecode;
};
