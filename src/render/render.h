#pragma once
// Frames: the background, the pictures in view back to front with their reflections and
// glow, the caption and the scroll bar, then the hit rectangles; the paint handler, the
// lost-device check and the resize hook.

#include <span>
#include <string>
#include <vector>

#include "layout/layout.h"

class TPictoreelRender : public TPictoreelLayout {
 public:
  using TPictoreelLayout::TPictoreelLayout;

  void CheckDeviceLost();
  // A frame on request: nothing while idle; only stepped while the steps of a late tick run.
  void RenderFrame();
  // The frame proper: with StepState, the per-frame state changes of the pictures (a
  // delivered picture's textures, the glow's fade) happen as it draws; without, it
  // draws the state as it stands.
  void DrawFrame(bool StepState);
  // What a frame changes besides pixels, for a step whose drawing is left out.
  void AdvanceFrameState();
  // The back-to-front draw list of the current arrangement into LastDrawOrder.
  void MakeDrawOrder();
  // Every picture's screen rectangle, for hit testing, from its place and scale.
  void RecordBounds();
  // Takes the picture the loader delivered: textures, vertices and start place.
  void TakeDeliveredPicture(TPictoreelImage& Image);
  // Whether the glow shows around the picture; with Step, its fade moves on a step.
  bool UpdateGlow(TPictoreelImage& Image, bool Step);
  // Draw lists of one frame (indexes into the collection).
  void OrderAroundSelection(std::vector<int>& Order);
  void OrderBand(std::vector<int>& Order);
  void OrderTurning(std::vector<int>& Order);
  void DrawCaption(TPictoreelImage& Image);
  // The caption's text by CaptionMode, and where DrawCaption puts it (empty without
  // a caption font or with cmNone).
  const std::string& CaptionText(const TPictoreelImage& Image) const;
  TRect CaptionRect(const TPictoreelImage& Image);
  void UploadPictureVertices(TPictoreelImage& Image, std::span<const QuadVertex> Block);
  void UploadGlowVertices(TPictoreelImage& Image, std::span<const QuadVertex> Block);
  // The picture's world transform (scaled about its pivot, then moved to its place), and
  // setting it on the device.
  TGfxMatrix WorldTransform(TPictoreelImage& Image);
  void ApplyWorldTransform(TPictoreelImage& Image);
  // False when nothing of the picture, its reflection or its alternate, placed by World, can
  // fall inside the frame.
  bool PictureMayShow(const TPictoreelImage& Image, const TGfxMatrix& World) const;
  // The image strip scales a picture about its centre; the others about their pivot.
  void UpdatePivot(TPictoreelImage& Image);
  void DrawPicture(TPictoreelImage& Image, bool StepState = true);
  // Draws the picture, its reflection and its alternate, placed by World.
  void DrawPictureQuads(TPictoreelImage& Image, const TGfxMatrix& World);
  void DrawGlow(TPictoreelImage& Image);
  void DrawScrollBar();
  void FillBackground();

  // Set while the steps of a late tick run: frames are not drawn, only stepped.
  bool SkipDrawing = false;
  // A frame was stepped without being drawn since the last one drawn.
  bool FramePending = false;
  // Frames drawn since creation.
  long FramesDrawn = 0;
  // The indexes drawn by the last drawn frame, in order.
  std::vector<int> LastDrawOrder;

 protected:
  void Paint() override;
  void Resize() override;
};
