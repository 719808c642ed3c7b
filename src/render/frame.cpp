// A frame's drawing: the draw order, the background, the pictures in view back to front,
// the caption and the scroll bar. Also the background fill without pictures.

#include <algorithm>

#include "model/numbers.h"
#include "platform/app/frame_stats.h"
#include "platform/ui/canvas.h"
#include "render/render.h"

// Appends the pictures before the selection in rising order, then those from the end of the view
// back down to it, so the selected picture comes last and lies on top. With the view 0 up to 7 (7
// excluded) and picture 3 selected, the list is 0, 1, 2, 6, 5, 4, 3.
void TPictoreelRender::OrderAroundSelection(std::vector<int>& Order) {
  const int s = CurrentIndex();
  const int first = VisibleStart(), end = VisibleEnd();
  for (int i = first; i < end && i < s; ++i) Order.push_back(i);
  for (int i = end - 1; i >= s && i >= first; --i) Order.push_back(i);
}

void TPictoreelRender::OrderBand(std::vector<int>& Order) {
  const int s = CurrentIndex();
  const int end = VisibleEnd();
  int B = 0;
  // Looks from the back for the highest index placed further below the window than its own layout
  // height; the pictures before it are left out. With end 10 and such a picture at 4 the band runs
  // 9 down to 4; without one, B stays 0 and the band reaches the first picture.
  for (int i = end - 1; i >= 0; --i) {
    const TPictoreelImage& e = FImages->Items(i);
    if (e.PosY > static_cast<float>(LayoutHeight(e) + Height())) {
      B = i;
      break;
    }
  }
  const bool selectedOnTop = FImages->Items(s).DrawOnTop;
  for (int i = end - 1; i >= B; --i) {
    if (i == s && selectedOnTop) continue;
    Order.push_back(i);
  }
  // Skipped in the loop above, the selected picture goes in once at the end, even when its index
  // lies below B.
  if (selectedOnTop) Order.push_back(s);
}

void TPictoreelRender::OrderTurning(std::vector<int>& Order) {
  const int s = CurrentIndex();
  const int P = PreviousImage;
  const int end = VisibleEnd();
  // The picture before the selection ends on top when moving forward: with s 5, P 4 and end 8 the
  // order is 7, 6, 5, 0, 1, 2, 3, 4. Otherwise the selection itself comes last.
  if (s > P) {
    for (int i = end - 1; i >= s; --i) Order.push_back(i);
    for (int i = 0; i <= s - 1; ++i) Order.push_back(i);
  } else {
    const int low = std::max(0, s - 1);
    for (int i = end - 1; i >= low; --i) Order.push_back(i);
    for (int i = 0; i <= s; ++i) Order.push_back(i);
  }
  if (P >= 0 && P < FImages->Count() && FImages->Items(P).TurnedOver) Order.push_back(s);
}

const std::string& TPictoreelRender::CaptionText(const TPictoreelImage& Image) const {
  return FCaptionMode == cmFullPath ? Image.FullCaption() : Image.Caption();
}

uint32_t TPictoreelRender::CaptionFormat() const {
  return FCaptionFitsWindow ? gfx::kTextFullHeight | gfx::kTextMiddleEllipsis : 0;
}

TRect TPictoreelRender::CaptionRect(const TPictoreelImage& Image) {
  if (!CaptionD3DFont || FCaptionMode == cmNone) return {};
  // Room kept free for a visible scroll bar at the caption's position: a bar 20 high gives 22, so
  // a caption 16 high at the bottom of a window of 400 starts at 362. spCustom ignores it.
  const int c = (FScrollBar->Visible() && FScrollBar->Position() == FCaptionPosition)
                    ? FScrollBar->Height() + 2
                    : 0;
  const int W = Width(), H = Height();
  // A caption that fits the window is measured against the window's width, which also
  // bounds it when drawn.
  TRect r{0, 0, FCaptionFitsWindow ? W : 0, 0};
  CaptionD3DFont->DrawText(CaptionText(Image), r, gfx::kTextCalcRect | CaptionFormat(), 0);
  const int w = r.Width(), h = r.Height();
  int x = 0, y = 0;
  switch (FCaptionPosition) {
    case spTopLeft:
      x = 0;
      y = c;
      break;
    case spTopRight:
      x = W - w;
      y = c;
      break;
    case spBottomLeft:
      x = 0;
      y = H - h - c;
      break;
    case spBottomRight:
      x = W - w;
      y = H - h - c;
      break;
    case spTopCenter:
      x = (W - w) / 2;
      y = c;
      break;
    case spBottomCenter:
      x = (W - w) / 2;
      y = H - h - c;
      break;
    case spCustom:
      x = FCaptionLeft;
      y = FCaptionTop;
      break;
  }
  return {x, y, x + w, y + h};
}

void TPictoreelRender::DrawCaption(TPictoreelImage& Image) {
  if (!CaptionD3DFont || FCaptionMode == cmNone) return;
  const uint32_t colour = platform::D3DColor(FCaptionFont->Color(), 255);
  TRect place = CaptionRect(Image);
  // CaptionRect returns the text's measured width; the window's width is restored here so that
  // drawing lays the text out within the same bound as measuring did.
  if (FCaptionFitsWindow) place.Right = place.Left + Width();
  CaptionD3DFont->DrawText(CaptionText(Image), place, CaptionFormat(), colour);
}

void TPictoreelRender::MakeDrawOrder() {
  // The order methods only append, so the previous frame's list must go first.
  LastDrawOrder.clear();
  switch (FAnimationMode) {
    case amCarousel:
    case amConicalInnerBand:
    case amConicalOuterBand:
    case amImageStrip:
      OrderAroundSelection(LastDrawOrder);
      break;
    case amImageBandLeft:
    case amImageBandRight:
      OrderBand(LastDrawOrder);
      break;
    case amRoloDex:
    case amBook:
      OrderTurning(LastDrawOrder);
      break;
  }
}

bool TPictoreelRender::BeginFrame() {
  // Counted before the device is asked, so a frame whose scene is refused counts too.
  ++FramesDrawn;
  Device->Clear(platform::D3DColor(FBackColor, 0));
  return Succeeded(Device->BeginScene());
}

void TPictoreelRender::DrawScene() {
  for (const int i : LastDrawOrder) {
    // The list was made earlier by MakeDrawOrder; an index outside the collection is skipped.
    if (i >= 0 && i < FImages->Count()) DrawPicture(FImages->Items(i));
  }
  TPictoreelImage& sel = FImages->Items(CurrentIndex());
  if (!sel.Caption().empty()) DrawCaption(sel);
  DrawScrollBar();
}

void TPictoreelRender::EndFrame(bool SceneBegun) {
  // EndScene must pair with a BeginScene that succeeded; Present runs either way, after it.
  if (SceneBegun) Device->EndScene();
  Device->Present();
  // The start's statistics end with the first frame that shows the selected picture.
  TStartStats& stats = StartStats();
  if (stats.Enabled() && FImages->Count() > 0) {
    const TPictoreelImage& selected = FImages->Items(CurrentIndex());
    if (selected.Texture && selected.ThreadStatus() == stLoaded) stats.FirstPicture();
  }
}

void TPictoreelRender::FillBackground() {
  TCanvas& canvas = Canvas();
  canvas.Brush.Color = FBackColor;
  canvas.FillRect(ClientRect());
}
