// Drawing one picture: uploads into the shared vertex buffers, the picture's world
// transform, the picture with its reflection or its alternate picture, and the
// glow that fades in around the picture at rest. Also the scroll bar's draw sequence.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "model/numbers.h"
#include "render/render.h"

namespace {

// Below the motion's arrival tolerance (0.005 px), with room for the transform's rounding.
constexpr float kCarouselLandingHair = 1.0f / 128.0f;

// Fills the whole buffer: the stored vertices, then zeros for the rest of the block.
void Upload(IGfxVertexBuffer* buffer, std::span<const QuadVertex> block) {
  if (!buffer) return;
  void* data = nullptr;
  if (Failed(buffer->Lock(0, sizeof(VertexBlock), &data)) || !data) return;
  const size_t stored = std::min(block.size(), static_cast<size_t>(kVertexBlockSize));
  if (stored > 0) std::memcpy(data, block.data(), stored * sizeof(QuadVertex));
  std::memset(static_cast<char*>(data) + stored * sizeof(QuadVertex), 0,
              sizeof(VertexBlock) - stored * sizeof(QuadVertex));
  buffer->Unlock();
}

}  // namespace

void TPictoreelRender::UploadPictureVertices(TPictoreelImage& Image,
                                             std::span<const QuadVertex> Block) {
  (void)Image;
  Upload(PictureVertexBuffer.Get(), Block);
}

void TPictoreelRender::UploadGlowVertices(TPictoreelImage& Image,
                                          std::span<const QuadVertex> Block) {
  (void)Image;
  Upload(GlowVertexBuffer.Get(), Block);
}

TGfxMatrix TPictoreelRender::WorldTransform(TPictoreelImage& Image) {
  TGfxMatrix world;
  const TGfxVector2 pivot{Image.PivotX, Image.PivotY};
  const TGfxVector2 scaling{Image.ScaleX, Image.ScaleY};
  const TGfxVector2 translation{Image.PosX, Image.PosY};
  GfxMatrixTransformation2D(world, &pivot, &scaling, &translation);
  if (FAnimationMode == amCarousel) {
    // A slide stops within a hair of its target (its last step is not drawn), on one side or
    // the other depending on where it came from. A rasterizer that cuts positions down to
    // whole pixels, as SDL's software renderer does, would then draw the same picture a pixel
    // apart after two ways to the same place; a hair is put back on its whole pixel.
    for (float* t : {&world.m[3][0], &world.m[3][1]}) {
      const float whole = std::nearbyint(*t);
      if (std::fabs(*t - whole) < kCarouselLandingHair) *t = whole;
    }
  }
  return world;
}

void TPictoreelRender::ApplyWorldTransform(TPictoreelImage& Image) {
  Device->SetTransform(WorldTransform(Image));
}

namespace {

// The smallest rectangle holding the given vertices as the world transform places them.
struct TExtent {
  float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  bool unknown = false;  // a point off the number line: nothing can be ruled out
  void Add(const TGfxMatrix& world, std::span<const QuadVertex> block) {
    const auto& m = world.m;
    for (const QuadVertex& v : block) {
      const float x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
      const float y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
      if (!std::isfinite(x) || !std::isfinite(y)) {
        unknown = true;
        continue;
      }
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
};

}  // namespace

bool TPictoreelRender::PictureMayShow(const TPictoreelImage& Image, const TGfxMatrix& World) const {
  const TPictoreelImage::Blocks& v = Image.Vertices;
  TExtent extent;
  // Every block the picture, its reflection and its alternate may be drawn from; vertices
  // nothing wrote read as zero and only widen the extent. The cone strips count only where
  // DrawPictureQuads draws them: a folder's worth of them (200 vertices each) would cost
  // every frame of a long slide more than its drawing.
  extent.Add(World, FAnimationMode == amBook ? v.PageQuad.Stored() : v.PictureQuad.Stored());
  if (FAnimationMode == amBook) extent.Add(World, v.PictureQuad.Stored());
  const bool conical = FAnimationMode == amConicalInnerBand || FAnimationMode == amConicalOuterBand;
  if (conical && Image.ConeAnimating) {
    extent.Add(World, v.ConeStrip.Stored());
    extent.Add(World, v.ConeMirrorStrip.Stored());
  }
  if (Image.AlternateShown) extent.Add(World, v.AlternateQuad.Stored());
  if (extent.unknown) return true;
  return extent.right >= 0 && extent.bottom >= 0 && extent.left <= static_cast<float>(Width()) &&
         extent.top <= static_cast<float>(Height());
}

void TPictoreelRender::DrawPicture(TPictoreelImage& Image) {
  if (!Image.EntrySprite) return;
  // A picture wholly beside the frame (a long slide passes thousands of them) is not sent
  // to the device.
  const TGfxMatrix world = WorldTransform(Image);
  if (PictureMayShow(Image, world)) DrawPictureQuads(Image, world);
  if (GlowShows(Image)) DrawGlow(Image);
}

IGfxTexture* TPictoreelRender::PictureTexture(const TPictoreelImage& Image) const {
  // A card whose texture could not be made leaves the picture as it would be drawn without.
  if (FCardStyle == csMarked) {
    if (Image.PictureUnavailable && UnavailableCardTexture) return UnavailableCardTexture.Get();
    if (!Image.Texture && PendingCardTexture) return PendingCardTexture.Get();
  }
  return Image.Texture.Get();
}

void TPictoreelRender::DrawPictureQuads(TPictoreelImage& Image, const TGfxMatrix& World) {
  const int index = Image.Index();
  const bool conical = FAnimationMode == amConicalInnerBand || FAnimationMode == amConicalOuterBand;
  Image.EntrySprite->Begin(gfx::kSpriteAlphaBlend);
  UploadPictureVertices(Image, FAnimationMode == amBook && !Image.FlippingToAlternate
                                   ? Image.Vertices.PageQuad.Stored()
                                   : Image.Vertices.PictureQuad.Stored());
  Device->SetTransform(World);
  Device->SetTexture(PictureTexture(Image));
  Device->SetStreamSource(PictureVertexBuffer.Get(), 0, sizeof(QuadVertex));
  if (conical && Image.ConeAnimating) {
    UploadPictureVertices(Image, Image.Vertices.ConeStrip.Stored());
    Device->DrawPrimitive(gfx::kPrimitiveTriangleStrip, 0, kConeVertices - 2);
  } else {
    Device->DrawPrimitive(gfx::kPrimitiveTriangleStrip, 0, 2);
  }

  const auto mirror = [&] {
    bool byMode = true;
    switch (FAnimationMode) {
      case amImageBandRight:
      case amRoloDex:
      case amBook:
        byMode = !Image.Zoomed;
        break;
      case amImageStrip:
        byMode = !Image.ShowGlow;
        break;
      default:
        break;
    }
    const int s = CurrentIndex();
    bool byPlace = true;
    if (FAnimationMode == amRoloDex) byPlace = index == s;
    if (FAnimationMode == amBook) byPlace = index == s || index == s - 1;
    if (!byMode || !byPlace || !FMirror) return;
    if (conical && Image.ConeAnimating) {
      UploadPictureVertices(Image, Image.Vertices.ConeMirrorStrip.Stored());
      Device->DrawPrimitive(gfx::kPrimitiveTriangleStrip, 0, kConeVertices - 2);
    } else if (FAnimationMode == amImageStrip) {
      if (Image.StripRow == FImageRowCount - 1) {
        Device->DrawPrimitive(gfx::kPrimitiveTriangleStrip, 4, 2);
      }
    } else {
      Device->DrawPrimitive(gfx::kPrimitiveTriangleStrip, 4, 2);
    }
  };
  if (!Image.AlternateShown) {
    mirror();
  } else {
    UploadPictureVertices(Image, Image.Vertices.AlternateQuad.Stored());
    Device->SetTexture(Image.AlternateTexture.Get());
    Device->DrawPrimitive(gfx::kPrimitiveTriangleStrip, 0, 2);
    mirror();
  }
  Image.EntrySprite->End();
}

void TPictoreelRender::DrawGlow(TPictoreelImage& Image) {
  if (!SceneSprite) return;
  SceneSprite->Begin(gfx::kSpriteAlphaBlend);
  ApplyWorldTransform(Image);
  UploadGlowVertices(Image, Image.Vertices.GlowFrame.Stored());
  Device->SetTexture(nullptr);
  Device->SetStreamSource(GlowVertexBuffer.Get(), 0, sizeof(QuadVertex));
  for (const int first : {0, 4, 8, 12}) {
    Device->DrawPrimitive(gfx::kPrimitiveTriangleStrip, static_cast<uint32_t>(first), 2);
  }
  SceneSprite->End();
}

void TPictoreelRender::DrawScrollBar() {
  TPictoreelScrollBar& bar = *FScrollBar;
  if (!bar.Visible() || !bar.ScrollBarSprite) return;
  bar.ScrollBarSprite->Begin(gfx::kSpriteAlphaBlend);
  Upload(bar.ScrollBarVertexBuffer.Get(), bar.Vertices);
  TGfxMatrix world;
  const TGfxVector2 centre{bar.ScalingCentreX, bar.ScalingCentreY};
  const TGfxVector2 scaling{bar.ScalingX, bar.ScalingY};
  const TGfxVector2 translation{bar.TranslationX, bar.TranslationY};
  GfxMatrixTransformation2D(world, &centre, &scaling, &translation);
  Device->SetTransform(world);
  Device->SetStreamSource(bar.ScrollBarVertexBuffer.Get(), 0, sizeof(QuadVertex));
  Device->SetTexture(nullptr);
  static constexpr int kStrips[8][2] = {{0, 2},  {7, 2},  {11, 2}, {18, 2},
                                        {22, 2}, {26, 2}, {4, 1},  {15, 1}};
  for (const auto& strip : kStrips) {
    Device->DrawPrimitive(gfx::kPrimitiveTriangleStrip, static_cast<uint32_t>(strip[0]),
                          static_cast<uint32_t>(strip[1]));
  }
  bar.ScrollBarSprite->End();
}
