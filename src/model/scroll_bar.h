#pragma once
// The carousel's translucent scroll bar: its published properties, its 30-vertex
// geometry and the device objects it owns. The carousel builds and draws it.

#include <cstdint>
#include <functional>

#include "model/enums.h"
#include "model/vertex.h"
#include "platform/gfx/gfx.h"
#include "platform/ui/colors.h"
#include "platform/ui/component.h"

class TPictoreelScrollBar : public TPersistent {
 public:
  // `changed` runs after a setter stored a changed value (the carousel rebuilds the bar and
  // asks for a frame).
  explicit TPictoreelScrollBar(std::function<void()> changed = {});
  ~TPictoreelScrollBar() override;

  // Copies another scroll bar's properties through the setters (so each changed
  // value rebuilds and redraws); SlideAlpha is not copied. Other classes are ignored.
  void Assign(const TObject* source) override;

  // --- published properties; every setter stores a changed value, then (unless the
  // carousel is loading) rebuilds the bar and asks for a frame ----------------------
  TColor ArrowColor() const { return FArrowColor; }
  void SetArrowColor(TColor v);
  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  uint8_t ColorAlpha() const { return FColorAlpha; }
  void SetColorAlpha(uint8_t v);
  TColor SlideColor() const { return FSlideColor; }
  void SetSlideColor(TColor v);
  uint8_t SlideAlpha() const { return FSlideAlpha; }
  void SetSlideAlpha(uint8_t v);
  int32_t SlideHeight() const { return FSlideHeight; }
  void SetSlideHeight(int32_t v);
  int32_t SlideWidth() const { return FSlideWidth; }
  void SetSlideWidth(int32_t v);
  TColor TrackerColor() const { return FTrackerColor; }
  void SetTrackerColor(TColor v);
  uint8_t TrackerAlpha() const { return FTrackerAlpha; }
  void SetTrackerAlpha(uint8_t v);
  int32_t TrackerHeight() const { return FTrackerHeight; }
  void SetTrackerHeight(int32_t v);
  bool Visible() const { return FVisible; }
  void SetVisible(bool v);
  TColor OverLayColor() const { return FOverLayColor; }
  void SetOverLayColor(TColor v);
  uint8_t OverLayAlphaTop() const { return FOverLayAlphaTop; }
  void SetOverLayAlphaTop(uint8_t v);
  uint8_t OverLayAlphaBottom() const { return FOverLayAlphaBottom; }
  void SetOverLayAlphaBottom(uint8_t v);
  TPictoreelPosition Position() const { return FPosition; }
  void SetPosition(TPictoreelPosition v);
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t v);
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t v);
  int32_t Left() const { return FLeft; }
  void SetLeft(int32_t v);
  int32_t Top() const { return FTop; }
  void SetTop(int32_t v);

  // --- geometry and device objects (built by the carousel) ---------------------------
  VertexBlock Vertices{};
  TComPtr<IGfxSprite> ScrollBarSprite;
  TComPtr<IGfxVertexBuffer> ScrollBarVertexBuffer;
  float TranslationX = 0, TranslationY = 0;
  float ScalingCentreX = 0, ScalingCentreY = 0;
  float ScalingX = 0, ScalingY = 0;

  // X and Y of vertex k.
  float X(int k) const { return Vertices[static_cast<size_t>(k)].x; }
  float Y(int k) const { return Vertices[static_cast<size_t>(k)].y; }

 private:
  template <class T>
  void Store(T& field, T value);
  void Changed();

  std::function<void()> changed_;
  TColor FArrowColor = clBtnHighlight;
  TColor FColor = clBlue;
  uint8_t FColorAlpha = 125;
  TColor FSlideColor = clBlue;
  uint8_t FSlideAlpha = 125;
  int32_t FSlideHeight = 15;
  int32_t FSlideWidth = 30;
  TColor FTrackerColor = clBlue;
  uint8_t FTrackerAlpha = 255;
  int32_t FTrackerHeight = 3;
  bool FVisible = false;
  TColor FOverLayColor = clWhite;
  uint8_t FOverLayAlphaTop = 150;
  uint8_t FOverLayAlphaBottom = 0;
  TPictoreelPosition FPosition = spBottomCenter;
  int32_t FWidth = 250;
  int32_t FHeight = 25;
  int32_t FLeft = 0;
  int32_t FTop = 0;
};
