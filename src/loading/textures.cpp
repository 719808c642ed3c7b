// Textures of an entry from its picture sources, at the sizes the quality policy
// asks for, and the shared vertex buffers with the entry's vertex blocks.

#include <exception>

#include "carousel/pictoreel.h"
#include "loading/picture_file.h"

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

// Size ratio of the picture cell to the picture: the floating quotient of the two
// integer areas, 0 for a picture without area.
double SizeRatio(int64_t cellArea, const TBitmap& graphic) {
  const int64_t area = int64_t{graphic.Width()} * graphic.Height();
  if (area == 0) return 0.0;
  return static_cast<double>(cellArea) / static_cast<double>(area);
}

// A picture markedly larger than a cell (ratio below 0.7, compared at extended
// precision so that exactly 0.7 counts as below) is shrunk before it becomes a texture.
bool BelowThreshold(double r) {
  return static_cast<long double>(r) < 0.7L;
}

// Makes Texture from graphic: pre-scaled to w x h when asked, else at its own size.
HRESULT MakeTexture(IGfxDevice* device, const TBitmap& graphic, bool preScale, int w, int h,
                    TComPtr<IGfxTexture>& Texture) {
  Texture.Reset();
  if (preScale) {
    TBitmap scaled;
    if (!scaled.SetSize(w, h)) scaled.SetSize(0, 0);
    scaled.Canvas().StretchDraw(TRect{0, 0, w, h}, graphic);
    return GfxCreateTextureFromBitmap(device, scaled, static_cast<uint32_t>(scaled.Width()),
                                      static_cast<uint32_t>(scaled.Height()), 1, 0,
                                      gfx::kFormatUnknown, gfx::kPoolDefault, gfx::kFilterNone,
                                      gfx::kFilterNone, 0, Texture);
  }
  return GfxCreateTextureFromBitmap(device, graphic, static_cast<uint32_t>(graphic.Width()),
                                    static_cast<uint32_t>(graphic.Height()), 1, 0,
                                    gfx::kFormatUnknown, gfx::kPoolDefault, gfx::kFilterNone,
                                    gfx::kFilterNone, 0, Texture);
}

}  // namespace

HRESULT TPictoreel::LoadTextures(TPictoreelImage& Entry, int QualityIndex) {
  // Textures need the device.
  if (!Device) return E_FAIL;
  HRESULT result = E_FAIL;
  const int index = Entry.Index();
  const TComPtr<IGfxDevice> device = Device;
  const int64_t cellArea = int64_t{FPictureWidth} * FPictureHeight;
  try {
    TPicture madeM;
    const TBitmap* M = TakeSource(
        madeM, Entry.Picture(), Entry.PictureLocation(),
        [&](TBitmap& b) { DoImageCustomDraw(index, b); }, bool(OnImageCustomDraw),
        *FDefaultPicture);
    if (M) {
      const TBitmap& g = *M;
      Entry.SourceHeight = g.Height();
      Entry.SourceWidth = g.Width();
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
      const bool preScale = BelowThreshold(SizeRatio(cellArea, g)) && index != QualityIndex;
      const HRESULT hr = MakeTexture(device.Get(), g, preScale, Entry.TextureWidth,
                                     Entry.TextureHeight, Entry.Texture);
      result &= hr;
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
      const bool preScale = BelowThreshold(SizeRatio(cellArea, g));
      const HRESULT hr = MakeTexture(device.Get(), g, preScale, Entry.AlternateTextureWidth,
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

HRESULT TPictoreel::BuildGeometry(TPictoreelImage& Entry) {
  if (!Device) return E_FAIL;
  constexpr uint32_t kLength = sizeof(VertexBlock);
  if (!PictureVertexBuffer &&
      Failed(Device->CreateVertexBuffer(kLength, 0, kQuadVertexFormat, gfx::kPoolManaged,
                                        PictureVertexBuffer))) {
    return E_FAIL;
  }
  if (!GlowVertexBuffer &&
      Failed(Device->CreateVertexBuffer(kLength, 0, kQuadVertexFormat, gfx::kPoolManaged,
                                        GlowVertexBuffer))) {
    return E_FAIL;
  }
  if (FAnimationMode == amConicalInnerBand || FAnimationMode == amConicalOuterBand) {
    ConeExtent(Entry);
  } else {
    BuildGlowFrame(Entry);
    BuildPictureQuad(Entry, Entry.Vertices->PictureQuad, false);
    BuildPictureQuad(Entry, Entry.Vertices->PageQuad, false);
    BuildPictureQuad(Entry, Entry.Vertices->AlternateQuad, true);
  }
  return S_OK;
}
