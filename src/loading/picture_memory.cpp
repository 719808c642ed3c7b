// The loader's decoded pictures in bounded memory: reduced decodes where textures are shown
// at the cell size, full decodes only where the quality policy gives a texture the picture's
// own size, and pixels released once no texture of the window needs them. The loader decodes
// the file again when an entry that lost its pixels needs a texture; the window thread never
// decodes.

#include "loading/picture_memory.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "loading/loading.h"
#include "loading/picture_file.h"
#include "platform/imaging/picture_decoder.h"
#include "platform/memory/large_blocks.h"

bool PictureBelowCellThreshold(int64_t CellArea, int64_t PictureArea) {
  const double r =
      PictureArea == 0 ? 0.0 : static_cast<double>(CellArea) / static_cast<double>(PictureArea);
  return static_cast<long double>(r) < 0.7L;
}

std::unique_ptr<TBitmap> PreScaledPicture(const TBitmap& picture, int w, int h) {
  auto scaled = std::make_unique<TBitmap>();
  if (!scaled->SetSize(w, h)) scaled->SetSize(0, 0);
  TCanvasLock lock(scaled->Canvas());
  scaled->Canvas().StretchDraw(TRect{0, 0, w, h}, picture);
  return scaled;
}

namespace {

// A decode for the cell, for the textures of an entry that is not the full-quality one.
void DecodeForCell(const TLoaderDecode& job, TLoaderPicture& result) {
  const int cw = job.full ? 0 : job.cellWidth;
  const int ch = job.full ? 0 : job.cellHeight;
  const int64_t cellArea = int64_t{job.cellWidth} * job.cellHeight;
  // A picture whose texture is made at the cell's size: a PNG, GIF or BMP comes straight at
  // that size, decoded by rows, the very pixels PreScaledPicture makes below from its full
  // decode.
  const auto toCell = [cellArea](int w, int h) {
    return PictureBelowCellThreshold(cellArea, int64_t{w} * h);
  };
  bool cellSized = false;
  result.bitmap = LoadPictureFileForCell(job.location, cw, ch, toCell, result.ownWidth,
                                         result.ownHeight, cellSized);
  if (cellSized) {
    result.reduced = true;
    result.cellSized = true;
    return;
  }
  result.reduced =
      result.bitmap->Width() != result.ownWidth || result.bitmap->Height() != result.ownHeight;
  const int64_t ownArea = int64_t{result.ownWidth} * result.ownHeight;
  if (result.reduced && !PictureBelowCellThreshold(cellArea, ownArea)) {
    // Small enough that its textures keep its own size: decode it in full after all.
    result.bitmap.reset();
    result.bitmap = LoadPictureFile(job.location);
    result.ownWidth = result.bitmap->Width();
    result.ownHeight = result.bitmap->Height();
    result.reduced = false;
  }
  if (!job.full && !result.reduced && !result.bitmap->Empty() && job.cellWidth > 0 &&
      job.cellHeight > 0 && PictureBelowCellThreshold(cellArea, ownArea)) {
    // A format without reduced decodes came at its own size: only the copy its cell-size
    // texture is made of stays, the very pixels the window thread would shrink it to.
    result.bitmap = PreScaledPicture(*result.bitmap, job.cellWidth, job.cellHeight);
    result.reduced = true;
    result.cellSized = true;
  }
}

}  // namespace

TLoaderPicture DecodeLoaderPicture(const TLoaderDecode& job) {
  TLoaderPicture result;
  if (job.quality == iqNone) {
    std::unique_ptr<TBitmap> P;
    int w = 0, h = 0;
    try {
      P = LoadPictureFileCovering(job.location, job.zoomedWidth, job.zoomedHeight, w, h);
    } catch (const std::exception&) {
      result.unavailable = true;
      return result;
    }
    result.unavailable = P->Empty();
    auto R = std::make_unique<TBitmap>();
    if (!R->SetSize(job.zoomedWidth, job.zoomedHeight)) R->SetSize(0, 0);
    {
      TCanvasLock lock(R->Canvas());
      R->Canvas().StretchDraw(TRect{0, 0, R->Width(), R->Height()}, *P);
    }
    result.ownWidth = R->Width();
    result.ownHeight = R->Height();
    result.bitmap = std::move(R);
    return result;
  }
  try {
    DecodeForCell(job, result);
    const int64_t cellArea = int64_t{job.cellWidth} * job.cellHeight;
    const bool large =
        !result.reduced && !result.bitmap->Empty() &&
        PictureBelowCellThreshold(cellArea, int64_t{result.ownWidth} * result.ownHeight);
    if (job.quality == iqSelected && large) {
      result.cellCopy = PreScaledPicture(*result.bitmap, job.cellWidth, job.cellHeight);
      // Once its full-size pixels live in the texture, the entry keeps what a decode for the
      // cell gives: a reduced decode where the format has one, else the copy just made.
      if (platform::PictureFileDecodesReduced(job.location)) {
        TLoaderDecode cell = job;
        cell.full = false;
        TLoaderPicture reduced;
        try {
          DecodeForCell(cell, reduced);
        } catch (const std::exception&) {
          reduced = TLoaderPicture{};  // the file changed under us: decoded again when needed
        }
        if (reduced.bitmap && reduced.reduced && reduced.ownWidth == result.ownWidth &&
            reduced.ownHeight == result.ownHeight) {
          result.restore = std::move(reduced.bitmap);
          result.restoreCellSized = reduced.cellSized;
        }
      } else {
        result.restore = std::make_unique<TBitmap>();
        result.restore->Assign(*result.cellCopy);
        result.restoreCellSized = true;
      }
    }
    result.unavailable = result.bitmap->Empty();
  } catch (const std::exception&) {
    result = TLoaderPicture{};
    result.unavailable = true;
  }
  return result;
}

void ShrinkReducedPictureForCell(const TLoaderDecode& job, TLoaderPicture& picture) {
  if (job.quality != iqSelected || !picture.reduced || picture.cellSized || picture.cellCopy ||
      !picture.bitmap || picture.bitmap->Empty()) {
    return;
  }
  const int64_t cellArea = int64_t{job.cellWidth} * job.cellHeight;
  // The texture is pre-scaled from the reduced decode only when it holds the cell's pixels;
  // else the full picture is decoded for it (see LoadTextures).
  if (!PictureBelowCellThreshold(cellArea, int64_t{picture.ownWidth} * picture.ownHeight) ||
      job.cellWidth > picture.bitmap->Width() || job.cellHeight > picture.bitmap->Height()) {
    return;
  }
  picture.cellCopy = PreScaledPicture(*picture.bitmap, job.cellWidth, job.cellHeight);
}

void ReadyArrivalTextures(const TLoaderDecode& job, const TLoaderPicture& picture) {
  if (!picture.bitmap || picture.bitmap->Empty()) return;
  // The cell-size texture is made from the copy shrunk for it; without one, the texture has
  // the decode's own size (a reduced decode, a small picture, the zoomed size under iqNone).
  if (picture.cellCopy) {
    platform::PrepareTexturePixels(picture.cellCopy->Width(), picture.cellCopy->Height());
  }
  if (!picture.cellCopy || (job.full && job.quality != iqNone && !picture.reduced)) {
    platform::PrepareTexturePixels(picture.bitmap->Width(), picture.bitmap->Height());
  }
}

void TPictoreelLoading::TakeLoaderPicture(TPictoreelImage& Entry, TLoaderPicture Decoded) {
  std::unique_ptr<TBitmap>& Picture = Decoded.bitmap;
  Entry.CellPicture = Picture ? std::move(Decoded.cellCopy) : nullptr;
  Entry.PictureFromLoader = true;
  Entry.PictureReleased = false;
  Entry.TextureMadeForDelivery = false;
  Entry.PictureReduced = Picture && Decoded.reduced;
  Entry.PictureCellSized = Entry.PictureReduced && Decoded.cellSized;
  Entry.ReducedPicture = Picture ? std::move(Decoded.restore) : nullptr;
  Entry.ReducedPictureCellSized = Entry.ReducedPicture && Decoded.restoreCellSized;
  Entry.RestoreWanted = false;
  Entry.FileWidth = Picture ? Decoded.ownWidth : 0;
  Entry.FileHeight = Picture ? Decoded.ownHeight : 0;
  Entry.PictureUnavailable = Decoded.unavailable;
  Entry.BudgetReleased = false;
  BudgetCheckDue = true;
  if (Picture) {
    Entry.Picture().SetGraphic(std::move(Picture));
  } else {
    Entry.Picture().Clear();
  }
}

TLoaderDecode TPictoreelLoading::LoaderDecodeFor(const TPictoreelImage& Entry, bool Full) const {
  TLoaderDecode job;
  job.location = Entry.ThreadedPictureLocation();
  job.quality = FImageQuality;
  job.zoomedWidth = FPictureWidthZoomed;
  job.zoomedHeight = FPictureHeightZoomed;
  job.cellWidth = FPictureWidth;
  job.cellHeight = FPictureHeight;
  job.full = Full;
  return job;
}

void TPictoreelLoading::AskForReleasedPicture(TPictoreelImage& Entry) {
  if (Entry.RestoreWanted) return;
  Entry.RestoreWanted = true;
  LoaderWorkChanged();
}

void TPictoreelLoading::TakeRestoredPicture(TPictoreelImage& Entry, TLoaderPicture Decoded) {
  if (!Entry.RestoreWanted) return;
  Entry.RestoreWanted = false;
  // A file gone (or changed beyond reading) since its picture arrived takes nothing away:
  // what the entry shows stays as long as it is in the window.
  if (!Entry.PictureReleased || Decoded.unavailable || !Decoded.bitmap ||
      Decoded.bitmap->Empty()) {
    return;
  }
  const int index = Entry.Index();
  if (index < VisibleStart() || index >= VisibleEnd()) return;
  // The budget takes textures and pixels only: the vertex blocks the motion shaped stay.
  const bool keptVertices = Entry.BudgetReleased;
  TakeLoaderPicture(Entry, std::move(Decoded));
  if (!Device) return;
  // The textures the entry waited for, at the sizes the quality policy gives them now; an
  // entry that had none (they went with the window) gets its vertex blocks too. Its place
  // is the one its motion reached.
  if (Failed(LoadTextures(Entry, CurrentIndex()))) return;
  if (!Entry.TexturesReady) {
    Entry.TexturesReady = true;
    if (!keptVertices && !Entry.VerticesReady && Succeeded(BuildGeometry(Entry))) {
      Entry.VerticesReady = true;
    }
  }
  AtRest = false;
  SetAnimating(true);
}

void TPictoreelLoading::ReleaseFullPicture(TPictoreelImage& Entry) {
  if (!Entry.ReducedPicture) {
    ReleaseLoaderPicture(Entry);
    return;
  }
  Entry.Picture().SetGraphic(std::move(Entry.ReducedPicture));
  Entry.PictureReduced = true;
  Entry.PictureCellSized = Entry.ReducedPictureCellSized;
  Entry.ReducedPictureCellSized = false;
  Entry.CellPicture.reset();
  Entry.TextureMadeForDelivery = false;
}

void TPictoreelLoading::TakeFullPicture(TPictoreelImage& Entry, std::unique_ptr<TBitmap> Picture) {
  if (!Entry.FullPictureWanted) return;
  Entry.FullPictureWanted = false;
  // Only a texture made since the wish is replaced; an entry without one gets its textures
  // from LoadTextures, which asks again. A file gone since (an empty picture) leaves the
  // texture that shows.
  if (!Picture || Picture->Empty() || !Device || !Entry.Texture || !Entry.TexturesReady) return;
  Entry.Texture.Reset();
  Entry.TextureMadeForDelivery = false;
  MakeTextureFromBitmap(*Picture, Entry.FullPicturePreScale, Entry.TextureWidth,
                        Entry.TextureHeight, Entry.Texture);
  AtRest = false;
  SetAnimating(true);
}

void TPictoreelLoading::ReleaseLoaderPicture(TPictoreelImage& Entry) {
  if (!Entry.PictureFromLoader || Entry.PictureReleased) return;
  const TBitmap* g = Entry.Picture().Graphic();
  // An empty picture (a file that could not be opened) or none at all costs nothing.
  if (!g || g->Empty()) return;
  Entry.Picture().Clear();
  Entry.CellPicture.reset();
  Entry.ReducedPicture.reset();
  Entry.PictureReleased = true;
  Entry.PictureReduced = Entry.PictureCellSized = Entry.ReducedPictureCellSized = false;
}

void TPictoreelLoading::ReleaseDecodedPictures() {
  const int count = FImages->Count();
  const int first = VisibleStart();
  const int end = VisibleEnd();
  for (int i = 0; i < count; ++i) {
    if (i >= first && i < end) continue;
    TPictoreelImage& e = FImages->Items(i);
    if (e.LoadedByThread) {
      // A delivery the frame has not taken yet still gets its textures (the entry may be
      // drawn beside the window): it keeps the pixels a decode for the cell gives, and loses
      // them once the delivery is taken.
      if (e.ReducedPicture) ReleaseFullPicture(e);
      continue;
    }
    ReleaseLoaderPicture(e);
  }
}

namespace {

// The entries the loader serves: the window in view, or only its part at rest when the budget
// cannot hold the whole window (see TImageLoaderThread::PlanWindow).
std::pair<int, int> ServedRange(TPictoreelLoading& c) {
  const int count = c.Images().Count();
  const int first = std::max(c.VisibleStart(), 0);
  const int end = std::min(c.VisibleEnd(), count);
  if (end - first <= c.BudgetEntries()) return {first, end};
  const int restFirst = std::clamp(c.RestWindowStart(), first, end);
  return {restFirst, std::clamp(c.RestWindowEnd(), restFirst, end)};
}

}  // namespace

bool TPictoreelLoading::LoaderPicturePending() {
  const auto [first, end] = ServedRange(*this);
  for (int i = first; i < end; ++i) {
    const TPictoreelImage& e = FImages->Items(i);
    if (e.FullPictureWanted || e.RestoreWanted) return true;
  }
  return false;
}

bool TPictoreelLoading::FullPicturePending() {
  const auto [first, end] = ServedRange(*this);
  for (int i = first; i < end; ++i) {
    if (FImages->Items(i).FullPictureWanted) return true;
  }
  return false;
}

bool TPictoreelLoading::LoaderWorkPending() {
  return LoaderThread && LoaderThread->WorkLeft();
}

void TPictoreelLoading::TakeDeliveredPicture(TPictoreelImage& Image) {
  if (!Image.LoadedByThread) return;
  // The loader delivered a new picture: its textures, vertices and start place.
  Image.VerticesReady = false;
  Image.TexturesReady = false;
  EnsureImageReady(Image);
  if (Image.PictureReduced) Image.CellPicture.reset();
  PlaceImage(Image, Image.StripColumn, Image.StripRow,
             static_cast<float>((Width() - FPictureWidth) / 2),
             static_cast<float>((Height() - LayoutHeight(Image)) / 2), Image.Index());
  Image.LoadedByThread = false;
  Image.TextureMadeForDelivery = false;
  if (Image.ReleaseAfterDelivery) {
    Image.ReleaseAfterDelivery = false;
    ReleaseFullPicture(Image);
  }
  const int index = Image.Index();
  if (index < VisibleStart() || index >= VisibleEnd()) ReleaseLoaderPicture(Image);
}
