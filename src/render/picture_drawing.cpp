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
  UpdatePivot(Image);
  TGfxMatrix world;
  const TGfxVector2 pivot{Image.PivotX, Image.PivotY};
  const TGfxVector2 scaling{Image.ScaleX, Image.ScaleY};
  const TGfxVector2 translation{Image.PosX, Image.PosY};
  GfxMatrixTransformation2D(world, &pivot, &scaling, &translation);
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
  // nothing wrote read as zero and only widen the extent.
  extent.Add(World, FAnimationMode == amBook ? v.PageQuad.Stored() : v.PictureQuad.Stored());
  if (FAnimationMode == amBook) extent.Add(World, v.PictureQuad.Stored());
  extent.Add(World, v.ConeStrip.Stored());
  extent.Add(World, v.ConeMirrorStrip.Stored());
  if (Image.AlternateShown) extent.Add(World, v.AlternateQuad.Stored());
  if (extent.unknown) return true;
  return extent.right >= 0 && extent.bottom >= 0 && extent.left <= static_cast<float>(Width()) &&
         extent.top <= static_cast<float>(Height());
}

void TPictoreelRender::UpdatePivot(TPictoreelImage& Image) {
  if (FAnimationMode == amImageStrip) {
    Image.PivotX = static_cast<float>(FPictureWidth) / 2.0f;
    int h = FPictureHeight;
    if (FImageMode == imAspectRatio && !Image.AlternateShown) {
      if (Image.SourceHeight != 0 && Image.SourceWidth != 0) {
        h = numbers::NearestL(static_cast<long double>(Image.SourceHeight) / Image.SourceWidth *
                              FPictureHeight);
      } else if (Image.HasAlternate) {
        h = (Image.AlternateSourceHeight != 0 && Image.AlternateSourceWidth != 0)
                ? numbers::NearestL(static_cast<long double>(Image.AlternateSourceHeight) /
                                    Image.AlternateSourceWidth * FPictureHeight)
                : 0;
      }
    }
    Image.PivotY = static_cast<float>(h) / 2.0f;
  }
}

void TPictoreelRender::TakeDeliveredPicture(TPictoreelImage& Image) {
  if (!Image.LoadedByThread) return;
  // The loader delivered a new picture: its textures, vertices and start place.
  Image.VerticesReady = false;
  Image.TexturesReady = false;
  EnsureImageReady(Image);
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

void TPictoreelRender::DrawPicture(TPictoreelImage& Image, bool StepState) {
  if (StepState) TakeDeliveredPicture(Image);
  if (!Image.EntrySprite) return;
  // A picture wholly beside the frame (a long slide passes thousands of them) is not sent
  // to the device. Its pivot still follows it, and the glow (only ever around a picture at
  // rest) is left as it is.
  const TGfxMatrix world = WorldTransform(Image);
  if (PictureMayShow(Image, world)) DrawPictureQuads(Image, world);
  if (UpdateGlow(Image, StepState)) DrawGlow(Image);
}

void TPictoreelRender::DrawPictureQuads(TPictoreelImage& Image, const TGfxMatrix& World) {
  const int index = Image.Index();
  const bool conical = FAnimationMode == amConicalInnerBand || FAnimationMode == amConicalOuterBand;
  Image.EntrySprite->Begin(gfx::kSpriteAlphaBlend);
  UploadPictureVertices(Image, FAnimationMode == amBook && !Image.FlippingToAlternate
                                   ? Image.Vertices.PageQuad.Stored()
                                   : Image.Vertices.PictureQuad.Stored());
  Device->SetTransform(World);
  Device->SetTexture(Image.Texture.Get());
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

bool TPictoreelRender::UpdateGlow(TPictoreelImage& Image, bool Step) {
  // The glow shows only around a flat, unturned picture at rest.
  const TQuadBlock& q = Image.Vertices.PictureQuad;
  const float lh = static_cast<float>(LayoutHeight(Image));
  const bool glow = lh == q[2].y && lh == q[3].y && Image.ShowGlow && q[0].x <= 0.1f &&
                    q[1].x >= static_cast<float>(FPictureWidth) - 0.1f && q[0].y <= 0.1f &&
                    q[1].y <= 0.1f && FGlow && FAnimationMode != amRoloDex &&
                    FAnimationMode != amBook;
  if (!glow) {
    Image.GlowAlpha = 0;
    return false;
  }
  if (!Step) return true;
  if (FGlowAnimation) {
    const int a = Image.GlowAlpha;
    int next = numbers::NearestF(a + std::abs(a - 255) / static_cast<double>(StepDivisor()));
    // Once the rounded step no longer moves the value, it moves by one, so that the
    // fade always ends at 255.
    if (next <= a && a < 255) next = a + 1;
    if (next > 255) next = 255;
    if (next >= 250) next = 255;
    Image.GlowAlpha = static_cast<uint8_t>(next);
    BuildGlowFrame(Image);
  } else {
    Image.GlowAlpha = 255;
  }
  return true;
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
