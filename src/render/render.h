#pragma once
// Drawing a frame from the state as it stands: the background, the pictures in view back to
// front with their reflections and glow, the caption and the scroll bar. Drawing changes no
// state of the carousel; the animation stage steps what a frame changes before it draws.

#include <span>
#include <string>
#include <vector>

#include "../layout/layout.h"

class TPictoreelRender : public TPictoreelLayout {
 public:
  using TPictoreelLayout::TPictoreelLayout;

  // A frame in three parts: the background cleared and the scene begun (false when the
  // device refuses it), the scene drawn from LastDrawOrder, and the scene ended and presented.
  bool BeginFrame();
  void DrawScene();
  void EndFrame(bool SceneBegun);
  // The back-to-front draw list of the current arrangement into LastDrawOrder.
  void MakeDrawOrder();
  // Draw lists of one frame (indexes into the collection).
  void OrderAroundSelection(std::vector<int>& Order);
  void OrderBand(std::vector<int>& Order);
  void OrderTurning(std::vector<int>& Order);
  void DrawCaption(TPictoreelImage& Image);
  // The caption's text by CaptionMode, and where DrawCaption puts it (empty without
  // a caption font or with cmNone).
  const std::string& CaptionText(const TPictoreelImage& Image) const;
  TRect CaptionRect(const TPictoreelImage& Image);
  // The caption font's text format: with CaptionFitsWindow, whole glyphs and a middle
  // ellipsis for a caption wider than the control.
  uint32_t CaptionFormat() const;
  void UploadPictureVertices(TPictoreelImage& Image, std::span<const QuadVertex> Block);
  void UploadGlowVertices(TPictoreelImage& Image, std::span<const QuadVertex> Block);
  // The picture's world transform (scaled about its pivot, then moved to its place), and
  // setting it on the device.
  TGfxMatrix WorldTransform(TPictoreelImage& Image);
  void ApplyWorldTransform(TPictoreelImage& Image);
  // False when nothing of the picture, its reflection or its alternate, placed by World, can
  // fall inside the frame.
  bool PictureMayShow(const TPictoreelImage& Image, const TGfxMatrix& World) const;
  // Draws the picture, its reflection, its alternate and its glow.
  void DrawPicture(TPictoreelImage& Image);
  // Draws the picture, its reflection and its alternate, placed by World.
  void DrawPictureQuads(TPictoreelImage& Image, const TGfxMatrix& World);
  // The texture the picture is drawn with: its own, or under csMarked the card that tells a
  // picture still to come from one that cannot be shown.
  IGfxTexture* PictureTexture(const TPictoreelImage& Image) const;
  void DrawGlow(TPictoreelImage& Image);
  void DrawScrollBar();
  void FillBackground();

  // Frames drawn since creation.
  long FramesDrawn = 0;
  // The indexes drawn by the last drawn frame, in order.
  std::vector<int> LastDrawOrder;
};
