// The scroll bar's device objects, placement and 30 coloured vertices, and the
// slide's place along its track.

#include "geometry/geometry.h"

// Lays out the scroll bar as 30 coloured vertices and moves its slide to match the current
// picture. BuildScrollBar makes the device objects, places the bar on the control and writes the
// body, arrows, gloss and tracker. It then asks IndexToSlidePos for the slide's place and hands
// that to SetSlidePos, which writes the last four vertices. The vertices are relative to the bar's
// own corner; the translation carries them to their place on the control.
void TPictoreelGeometry::BuildScrollBar() {
  TPictoreelScrollBar& bar = *FScrollBar;
  if (!bar.Visible() || !DeviceReady || !Device) return;
  // The vertex buffer is kept between builds, while the sprite is made anew each time. If the
  // buffer cannot be made, the old layout stays untouched.
  if (!bar.ScrollBarVertexBuffer &&
      Failed(Device->CreateVertexBuffer(sizeof(VertexBlock), bar.ScrollBarVertexBuffer))) {
    return;
  }
  bar.ScrollBarSprite.Reset();
  GfxCreateSprite(Device.Get(), bar.ScrollBarSprite);

  const float W = static_cast<float>(bar.Width());
  const float H = static_cast<float>(bar.Height());
  // The arrow ends each take a tenth of the width: a bar 200 wide has ends of 20, the right one
  // starting at 180.
  const float e = static_cast<float>(bar.Width() * 10) / 100.0f;
  const float we = W - e;
  const float CW = static_cast<float>(Width()), CH = static_cast<float>(Height());
  float tx = 0, ty = 0;
  // On a control of 640 by 480, a bar of 200 by 20 at the bottom centre lands at 220, 460.
  switch (bar.Position()) {
    case spTopLeft:
      break;
    case spTopRight:
      tx = CW - W;
      break;
    case spBottomLeft:
      ty = CH - H;
      break;
    case spBottomRight:
      tx = CW - W;
      ty = CH - H;
      break;
    case spTopCenter:
      tx = (CW - W) / 2;
      break;
    case spBottomCenter:
      tx = (CW - W) / 2;
      ty = CH - H;
      break;
    case spCustom:
      tx = static_cast<float>(bar.Left());
      ty = static_cast<float>(bar.Top());
      break;
  }
  bar.TranslationX = tx;
  bar.TranslationY = ty;
  bar.ScalingX = bar.ScalingY = 1;
  bar.ScalingCentreX = W / 2;
  bar.ScalingCentreY = H / 2;

  const uint32_t body = platform::D3DColor(bar.Color(), bar.ColorAlpha());
  const uint32_t arrow = platform::D3DColor(bar.ArrowColor(), 255);
  const uint32_t glossTop = platform::D3DColor(bar.OverLayColor(), bar.OverLayAlphaTop());
  const uint32_t glossBottom = platform::D3DColor(bar.OverLayColor(), bar.OverLayAlphaBottom());
  const uint32_t tracker = platform::D3DColor(bar.TrackerColor(), bar.TrackerAlpha());
  const uint32_t slide = platform::D3DColor(bar.SlideColor(), bar.SlideAlpha());
  const float T = static_cast<float>(bar.TrackerHeight());
  // A quarter of an end; the arrows span one to two quarters on the left and two to three on the
  // right.
  const float q = e / 4;
  const auto put = [&](int k, float x, float y, uint32_t colour) {
    QuadVertex& v = bar.Vertices[static_cast<size_t>(k)];
    // Clears the members that are not set here, so nothing stays from an earlier build.
    v = QuadVertex{};
    v.x = x;
    v.y = y;
    v.colour = colour;
  };
  put(0, 0, 0, body);
  put(1, e, 0, body);
  // The ends and the middle are separate quads, so each corner where they meet is written twice.
  put(2, 0, H, body);
  put(3, e, H, body);
  put(4, q, H / 2, arrow);
  put(5, 2 * q, H / 4, arrow);
  put(6, 2 * q, 3 * (H / 4), arrow);
  put(7, e, 0, body);
  put(8, we, 0, body);
  put(9, e, H, body);
  put(10, we, H, body);
  put(11, we, 0, body);
  put(12, we + e, 0, body);
  put(13, we, H, body);
  put(14, we + e, H, body);
  put(15, we + 3 * q, H / 2, arrow);
  put(16, we + 2 * q, H / 4, arrow);
  put(17, we + 2 * q, 3 * (H / 4), arrow);
  // The gloss covers only the upper half, blending from its top alpha to its bottom alpha at H /
  // 2.
  put(18, 0, 0, glossTop);
  put(19, we + e, 0, glossTop);
  put(20, 0, H / 2, glossBottom);
  put(21, we + e, H / 2, glossBottom);
  // The tracker is centred on the bar's height: with H at 20 and T at 4 it runs from y 8 to 12.
  put(22, 2 * q, H / 2 - T / 2, tracker);
  put(23, we + 2 * q, H / 2 - T / 2, tracker);
  put(24, 2 * q, H / 2 + T / 2, tracker);
  put(25, we + 2 * q, H / 2 + T / 2, tracker);
  // Only the colour is set here, because SetSlidePos writes just the positions.
  for (int k = 26; k < 30; ++k) bar.Vertices[static_cast<size_t>(k)].colour = slide;
  SetSlidePos(IndexToSlidePos(CurrentIndex()));
}

float TPictoreelGeometry::IndexToSlidePos(int index) {
  const TPictoreelScrollBar& bar = *FScrollBar;
  const float x0 = bar.X(5);
  const float span =
      static_cast<float>(static_cast<float>(bar.Width() - bar.SlideWidth()) - 2.0f * x0);
  const int count = FImages->Count();
  // With a bar 200 wide, a slide 30 wide and x0 at 10, the span is 150. Four pictures then stand
  // 50 apart, so index 2 gives 110 and the last index gives 160, the furthest place SetSlidePos
  // accepts. One picture would divide by zero, so it gets the start of the track, as an empty
  // collection does.
  if (count >= 2) {
    return static_cast<float>(x0 +
                              span / static_cast<float>(count - 1) * static_cast<float>(index));
  }
  return x0;
}

void TPictoreelGeometry::SetSlidePos(float x) {
  TPictoreelScrollBar& bar = *FScrollBar;
  const float x5 = bar.X(5);
  // A place outside the track is ignored, not clamped, and the slide stays where it was; both ends
  // of the track are allowed.
  if (x < x5 || x > static_cast<float>(bar.Width() - bar.SlideWidth()) - x5) return;
  const float H = static_cast<float>(bar.Height());
  const float S = static_cast<float>(bar.SlideHeight());
  const float SW = static_cast<float>(bar.SlideWidth());
  auto set = [&](int k, float vx, float vy) {
    bar.Vertices[static_cast<size_t>(k)].x = vx;
    bar.Vertices[static_cast<size_t>(k)].y = vy;
  };
  set(26, x, H / 2 - S / 2);
  set(27, x + SW, H / 2 - S / 2);
  set(28, x, H / 2 + S / 2);
  set(29, x + SW, H / 2 + S / 2);
}
