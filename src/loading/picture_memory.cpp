// The loader's decoded pictures in bounded memory: reduced decodes where textures are shown
// at the cell size, full decodes only where the quality policy gives a texture the picture's
// own size, and pixels released once no texture of the window needs them. The file is
// decoded again when an entry that lost its pixels needs a texture.

#include "loading/picture_memory.h"

#include <algorithm>
#include <exception>

#include "loading/loading.h"
#include "loading/picture_file.h"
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
    const int cw = job.full ? 0 : job.cellWidth;
    const int ch = job.full ? 0 : job.cellHeight;
    result.bitmap =
        LoadPictureFileCovering(job.location, cw, ch, result.ownWidth, result.ownHeight);
    result.reduced =
        result.bitmap->Width() != result.ownWidth || result.bitmap->Height() != result.ownHeight;
    const int64_t cellArea = int64_t{job.cellWidth} * job.cellHeight;
    const int64_t ownArea = int64_t{result.ownWidth} * result.ownHeight;
    if (result.reduced && !PictureBelowCellThreshold(cellArea, ownArea)) {
      // Small enough that its textures keep its own size: decode it in full after all.
      result.bitmap.reset();
      result.bitmap = LoadPictureFile(job.location);
      result.ownWidth = result.bitmap->Width();
      result.ownHeight = result.bitmap->Height();
      result.reduced = false;
    }
    if (job.quality == iqSelected && !result.reduced && !result.bitmap->Empty() &&
        PictureBelowCellThreshold(cellArea, int64_t{result.ownWidth} * result.ownHeight)) {
      result.cellCopy = PreScaledPicture(*result.bitmap, job.cellWidth, job.cellHeight);
    }
    result.unavailable = result.bitmap->Empty();
  } catch (const std::exception&) {
    result = TLoaderPicture{};
    result.unavailable = true;
  }
  return result;
}

void ShrinkReducedPictureForCell(const TLoaderDecode& job, TLoaderPicture& picture) {
  if (job.quality != iqSelected || !picture.reduced || picture.cellCopy || !picture.bitmap ||
      picture.bitmap->Empty()) {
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
  Entry.FileWidth = Picture ? Decoded.ownWidth : 0;
  Entry.FileHeight = Picture ? Decoded.ownHeight : 0;
  Entry.PictureUnavailable = Decoded.unavailable;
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

void TPictoreelLoading::RestoreLoaderPicture(TPictoreelImage& Entry) {
  if (!Entry.PictureFromLoader || !Entry.PictureReleased) return;
  // Under iqFull every texture keeps the picture's own size; otherwise a reduced decode
  // serves, and a texture due at the own size asks the loader for the full picture.
  TLoaderPicture decoded = DecodeLoaderPicture(LoaderDecodeFor(Entry, FImageQuality == iqFull));
  // Its textures are made from the decode itself.
  decoded.cellCopy.reset();
  TakeLoaderPicture(Entry, std::move(decoded));
}

void TPictoreelLoading::TakeFullPicture(TPictoreelImage& Entry, std::unique_ptr<TBitmap> Picture) {
  if (!Entry.FullPictureWanted) return;
  Entry.FullPictureWanted = false;
  // Only a texture made since the wish is replaced; an entry without one gets its textures
  // from LoadTextures, which asks again.
  if (!Picture || !Device || !Entry.Texture || !Entry.TexturesReady) return;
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
  Entry.PictureReleased = true;
  Entry.PictureReduced = false;
}

void TPictoreelLoading::ReleaseDecodedPictures() {
  const int count = FImages->Count();
  const int first = VisibleStart();
  const int end = VisibleEnd();
  for (int i = 0; i < count; ++i) {
    if (i >= first && i < end) continue;
    ReleaseLoaderPicture(FImages->Items(i));
  }
}

bool TPictoreelLoading::FullPicturePending() {
  const int count = FImages->Count();
  const int end = std::min(VisibleEnd(), count);
  for (int i = std::max(VisibleStart(), 0); i < end; ++i) {
    if (FImages->Items(i).FullPictureWanted) return true;
  }
  return false;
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
    ReleaseLoaderPicture(Image);
  }
}
