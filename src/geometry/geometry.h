#pragma once
// Vertex blocks built from the settings: a picture's quad, reflection and glow frame, the
// conical bands' cone extents, and the scroll bar with its slide.

#include "../device/device.h"
#include "../model/vertex.h"

class TPictoreelGeometry : public TPictoreelDevice {
 public:
  using TPictoreelDevice::TPictoreelDevice;

  // --- picture geometry ------------------------------------------------------------------
  void BuildPictureQuad(TPictoreelImage& Image, TQuadBlock& Block, bool Alternate);
  void BuildGlowFrame(TPictoreelImage& Image);
  void ConeExtent(TPictoreelImage& Image);

  // --- where pictures stand -----------------------------------------------------------------
  // The image strip scales a picture about its centre; the others about their pivot.
  void UpdatePivot(TPictoreelImage& Image);
  // Every picture's screen rectangle, for hit testing, from its place and scale.
  void RecordBounds();

  // --- the scroll bar ------------------------------------------------------------------------
  // Makes the bar's device objects when missing and lays out its 30 vertices.
  void BuildScrollBar();
  // Where on its track the slide stands for an index, and moving the slide there.
  float IndexToSlidePos(int index);
  void SetSlidePos(float x);

  // Shared parameter of the conical cone extents.
  float ConeParameter = 0;
};
