// Textures of an entry from its picture sources, at the sizes the quality policy
// asks for, and the shared vertex buffers with the entry's vertex blocks.

#include <algorithm>
#include <cmath>
#include <exception>

#include "loading/loading.h"
#include "loading/picture_file.h"
#include "loading/picture_memory.h"

namespace {

// Where an entry's picture (or alternate picture) comes from, first rule first: a
// file location or the picture object, a custom-draw handler, the default picture.
// Returns the graphic to use, or null; a graphic made here is kept in Made. The
// picture object's own graphic is used in place: nothing changes it while the
// texture is made, so there is no need to copy megabytes of pixels first.
const TBitmap* TakeSource(TPicture& Made, const TPicture& picture, const std::string& location,
                          const std::function<void(TBitmap&)>& customDraw, bool hasCustomDraw,
                          const TPicture& defaultPicture) {
  if (picture.HasGraphic() || !location.empty()) {
    if (location.empty()) return picture.Graphic();
    try {
      LoadPictureFromFile(Made, location);
    } catch (const std::exception&) {
      Made.Clear();
    }
  } else if (hasCustomDraw) {
    auto canvas = std::make_unique<TBitmap>();
    canvas->SetSize(0, 0);
    canvas->PixelFormat = pf24bit;
    Made.SetGraphic(std::move(canvas));
    customDraw(*Made.Graphic());
  } else if (defaultPicture.HasGraphic() && !defaultPicture.Graphic()->Empty()) {
    return defaultPicture.Graphic();
  }
  return Made.Graphic();
}

}  // namespace

HRESULT TPictoreelLoading::MakeTextureFromBitmap(const TBitmap& graphic, bool preScale, int w,
                                                 int h, TComPtr<IGfxTexture>& Texture) {
  Texture.Reset();
  IGfxDevice* device = Device.Get();
  if (preScale) {
    const std::unique_ptr<TBitmap> made = PreScaledPicture(graphic, w, h);
    const TBitmap& scaled = *made;
    return GfxCreateTextureFromBitmap(device, scaled, static_cast<uint32_t>(scaled.Width()),
                                      static_cast<uint32_t>(scaled.Height()), Texture);
  }
  return GfxCreateTextureFromBitmap(device, graphic, static_cast<uint32_t>(graphic.Width()),
                                    static_cast<uint32_t>(graphic.Height()), Texture);
}

HRESULT TPictoreelLoading::LoadTextures(TPictoreelImage& Entry, int QualityIndex) {
  // Textures need the device.
  if (!Device) return E_FAIL;
  HRESULT result = E_FAIL;
  const int index = Entry.Index();
  // A picture's size changes what an entry's steps aim at (its layout height).
  if (index < VisibleStart() || index >= VisibleEnd()) EntriesChangeOutsideWindow();
  const TComPtr<IGfxDevice> device = Device;
  const int64_t cellArea = int64_t{FPictureWidth} * FPictureHeight;
  try {
    // A picture of the loader whose pixels were released is decoded again by the loader;
    // until it arrives the entry shows what it showed.
    const bool released = Entry.PictureFromLoader && Entry.PictureReleased &&
                          Entry.PictureLocation().empty();
    TPicture madeM;
    const TBitmap* M =
        released ? nullptr
                 : TakeSource(
                       madeM, Entry.Picture(), Entry.PictureLocation(),
                       [&](TBitmap& b) { DoImageCustomDraw(index, b); }, bool(OnImageCustomDraw),
                       *FDefaultPicture);
    // A location is read here: an empty picture stands for a file that could not be read.
    if (!Entry.PictureLocation().empty()) Entry.PictureUnavailable = !M || M->Empty();
    if (FCardStyle == csMarked) {
      MakeCardTextures();
      // A card is square: in the aspect-ratio mode it keeps a shape of its own (without a
      // size a picture flattens to nothing) until a picture brings its size.
      if (!M && (Entry.SourceWidth == 0 || Entry.SourceHeight == 0)) {
        Entry.SourceWidth = Entry.SourceHeight = 1;
      }
    }
    // The main texture's size by the quality policy, from the source size.
    const auto qualitySize = [&] {
      switch (FImageQuality) {
        case iqNone:
          if (!Entry.ThreadedPictureLocation().empty()) {
            Entry.TextureWidth = FPictureWidthZoomed;
            Entry.TextureHeight = FPictureHeightZoomed;
          } else {
            Entry.TextureWidth = FPictureWidth;
            Entry.TextureHeight = FPictureHeight;
          }
          break;
        case iqSelected:
          Entry.TextureWidth = index == QualityIndex ? Entry.SourceWidth : FPictureWidth;
          Entry.TextureHeight = index == QualityIndex ? Entry.SourceHeight : FPictureHeight;
          break;
        case iqFull:
          Entry.TextureWidth = Entry.SourceWidth;
          Entry.TextureHeight = Entry.SourceHeight;
          break;
      }
    };
    if (released) {
      qualitySize();
      AskForReleasedPicture(Entry);
      if (Entry.Texture) result = S_OK;
    }
    if (M) {
      const TBitmap& g = *M;
      // A reduced decode stands for a picture of the file's own size.
      const bool reduced = M == Entry.Picture().Graphic() && Entry.PictureReduced;
      Entry.SourceHeight = reduced ? Entry.FileHeight : g.Height();
      Entry.SourceWidth = reduced ? Entry.FileWidth : g.Width();
      qualitySize();
      const int64_t sourceArea = int64_t{Entry.SourceWidth} * Entry.SourceHeight;
      const bool preScale =
          PictureBelowCellThreshold(cellArea, sourceArea) && index != QualityIndex;
      HRESULT hr = E_FAIL;
      if (reduced &&
          (!preScale || Entry.TextureWidth > g.Width() || Entry.TextureHeight > g.Height())) {
        // The texture is due at more pixels than the reduced decode holds: the loader
        // decodes the file in full, and the reduced picture shows until it arrives.
        Entry.FullPictureWanted = true;
        Entry.FullPicturePreScale = preScale;
        LoaderWorkChanged();
        hr = MakeTextureFromBitmap(g, false, 0, 0, Entry.Texture);
        Entry.TextureMadeForDelivery = false;
      } else {
        Entry.FullPictureWanted = false;
        const bool delivered = M == Entry.Picture().Graphic() && Entry.LoadedByThread;
        const int madeWidth = preScale ? Entry.TextureWidth : g.Width();
        const int madeHeight = preScale ? Entry.TextureHeight : g.Height();
        if (delivered && Entry.TextureMadeForDelivery && Entry.Texture &&
            Entry.TextureMadePreScaled == preScale && Entry.Texture->Width() == madeWidth &&
            Entry.Texture->Height() == madeHeight) {
          // Made from these very pixels at this size since the delivery arrived: a 4000 x 3000
          // texture costs the window thread tens of milliseconds to make again.
          hr = S_OK;
        } else if (preScale && Entry.CellPicture && M == Entry.Picture().Graphic() &&
                   Entry.CellPicture->Width() == Entry.TextureWidth &&
                   Entry.CellPicture->Height() == Entry.TextureHeight) {
          // Shrunk to the cell by the worker that decoded the picture, as it would be here.
          hr = MakeTextureFromBitmap(*Entry.CellPicture, false, 0, 0, Entry.Texture);
          Entry.TextureMadeForDelivery = delivered && Succeeded(hr);
          Entry.TextureMadePreScaled = preScale;
          if (reduced) Entry.CellPicture.reset();
        } else if (preScale && reduced && Entry.PictureCellSized &&
                   g.Width() == Entry.TextureWidth && g.Height() == Entry.TextureHeight) {
          // The picture itself was shrunk to the cell by the worker, as it would be here.
          hr = MakeTextureFromBitmap(g, false, 0, 0, Entry.Texture);
          Entry.TextureMadeForDelivery = delivered && Succeeded(hr);
          Entry.TextureMadePreScaled = preScale;
        } else {
          hr = MakeTextureFromBitmap(g, preScale, Entry.TextureWidth, Entry.TextureHeight,
                                     Entry.Texture);
          Entry.TextureMadeForDelivery = delivered && Succeeded(hr);
          Entry.TextureMadePreScaled = preScale;
        }
        // Full-size pixels of a large picture live on in its texture; the entry keeps its
        // reduced picture for later textures. A picture the loader has just delivered keeps
        // them until the frame that takes the delivery has made its textures once more.
        if (!reduced && M == Entry.Picture().Graphic() && Entry.PictureFromLoader &&
            Entry.TextureWidth == Entry.SourceWidth && Entry.TextureHeight == Entry.SourceHeight &&
            PictureBelowCellThreshold(cellArea, sourceArea)) {
          if (Entry.LoadedByThread) {
            Entry.ReleaseAfterDelivery = true;
          } else {
            ReleaseFullPicture(Entry);
          }
        }
      }
      result &= hr;
      BudgetCheckDue = true;
      DoImageLoaded(index, false);
    }

    TPicture madeA;
    const TBitmap* A = TakeSource(
        madeA, Entry.AlternatePicture(), Entry.AlternatePictureLocation(),
        [&](TBitmap& b) { DoImageCustomAlternateDraw(index, b); }, bool(OnImageCustomAlternateDraw),
        *FDefaultAlternatePicture);
    if (A) {
      const TBitmap& g = *A;
      Entry.AlternateSourceHeight = g.Height();
      Entry.AlternateSourceWidth = g.Width();
      const bool ownSize =
          FImageQuality == iqFull || (FImageQuality == iqSelected && index == QualityIndex);
      Entry.AlternateTextureWidth = ownSize ? g.Width() : FPictureWidth;
      Entry.AlternateTextureHeight = ownSize ? g.Height() : FPictureHeight;
      // The alternate picture is pre-scaled for every entry, the full-quality one too.
      const bool preScale = PictureBelowCellThreshold(cellArea, int64_t{g.Width()} * g.Height());
      const HRESULT hr =
          MakeTextureFromBitmap(g, preScale, Entry.AlternateTextureWidth,
                                Entry.AlternateTextureHeight, Entry.AlternateTexture);
      result &= hr;
      Entry.HasAlternate = true;
      DoImageLoaded(index, true);
    } else {
      Entry.HasAlternate = false;
    }

    if (!Entry.EntrySprite) result &= GfxCreateSprite(device.Get(), Entry.EntrySprite);
  } catch (const std::exception&) {
    return E_FAIL;
  }
  return result;
}

namespace {

constexpr uint32_t kCardGrey = 0xFF383838u;
constexpr uint32_t kCardMark = 0xFFD04A40u;

// The card of a picture that cannot be shown: dark grey, with a cross in the middle. Drawn
// at a size that stays clean when a cell stretches it several times over.
std::unique_ptr<TBitmap> UnavailableCard() {
  constexpr int kSide = 128;
  constexpr float kFrom = kSide * 0.3f, kTo = kSide * 0.7f, kHalfWidth = kSide * 0.04f;
  auto card = std::make_unique<TBitmap>(kSide, kSide);
  // Distance of a point from the segment a..b.
  const auto distance = [](float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
  };
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const float d = std::min(distance(px, py, kFrom, kFrom, kTo, kTo),
                               distance(px, py, kTo, kFrom, kFrom, kTo));
      // Edge pixels are mixed by how much of them the stroke covers.
      const float cover = std::clamp(kHalfWidth + 0.5f - d, 0.0f, 1.0f);
      uint32_t pixel = 0xFF000000u;
      for (const int shift : {16, 8, 0}) {
        const float grey = static_cast<float>((kCardGrey >> shift) & 0xFF);
        const float mark = static_cast<float>((kCardMark >> shift) & 0xFF);
        pixel |= static_cast<uint32_t>(std::lround(grey + (mark - grey) * cover)) << shift;
      }
      card->SetPixel(x, y, pixel);
    }
  }
  return card;
}

}  // namespace

void TPictoreelLoading::MakeCardTextures() {
  if (!Device) return;
  if (!PendingCardTexture) {
    TBitmap card(8, 8);
    card.Fill(kCardGrey);
    GfxCreateTextureFromBitmap(Device.Get(), card, 0, 0, PendingCardTexture);
  }
  if (!UnavailableCardTexture) {
    GfxCreateTextureFromBitmap(Device.Get(), *UnavailableCard(), 0, 0, UnavailableCardTexture);
  }
}

HRESULT TPictoreelLoading::BuildGeometry(TPictoreelImage& Entry) {
  if (!Device) return E_FAIL;
  constexpr uint32_t kLength = sizeof(VertexBlock);
  if (!PictureVertexBuffer && Failed(Device->CreateVertexBuffer(kLength, PictureVertexBuffer))) {
    return E_FAIL;
  }
  if (!GlowVertexBuffer && Failed(Device->CreateVertexBuffer(kLength, GlowVertexBuffer))) {
    return E_FAIL;
  }
  if (FAnimationMode == amConicalInnerBand || FAnimationMode == amConicalOuterBand) {
    ConeExtent(Entry);
  } else {
    BuildGlowFrame(Entry);
    BuildPictureQuad(Entry, Entry.Vertices.PictureQuad, false);
    BuildPictureQuad(Entry, Entry.Vertices.PageQuad, false);
    BuildPictureQuad(Entry, Entry.Vertices.AlternateQuad, true);
  }
  return S_OK;
}
