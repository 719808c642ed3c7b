#pragma once
// The carousel's translucent scroll bar: its published properties, its 30-vertex
// geometry and the device objects it owns. The carousel builds and draws it.

#include <cstdint>
#include <functional>

#include "../platform/gfx/gfx.h"
#include "../platform/ui/colors.h"
#include "../platform/ui/component.h"
#include "enums.h"
#include "vertex.h"

/// The settings of the carousel's translucent scroll bar (TPictoreel::ScrollBar()).
class TPictoreelScrollBar : public TPersistent {
 public:
  /// `changed` runs after a setter stored a changed value (the carousel rebuilds the bar and
  /// asks for a frame).
  explicit TPictoreelScrollBar(std::function<void()> changed = {});
  /// Frees the bar's device objects.
  ~TPictoreelScrollBar() override;

  /// Copies another scroll bar's properties through the setters (so each changed
  /// value rebuilds and redraws); SlideAlpha is not copied. Other classes are ignored.
  void Assign(const TObject* source) override;

  // --- published properties; every setter stores a changed value, then (unless the
  // carousel is loading) rebuilds the bar and asks for a frame ----------------------
  /// The colour of the arrows at the bar's ends.
  TColor ArrowColor() const { return FArrowColor; }
  /// Changes ArrowColor().
  void SetArrowColor(TColor v);
  /// The colour of the bar.
  TColor Color() const { return FColor; }
  /// Changes Color().
  void SetColor(TColor v);
  /// The opacity of the bar (0 to 255).
  uint8_t ColorAlpha() const { return FColorAlpha; }
  /// Changes ColorAlpha().
  void SetColorAlpha(uint8_t v);
  /// The colour of the slide that marks the selected picture's place.
  TColor SlideColor() const { return FSlideColor; }
  /// Changes SlideColor().
  void SetSlideColor(TColor v);
  /// The opacity of the slide (0 to 255).
  uint8_t SlideAlpha() const { return FSlideAlpha; }
  /// Changes SlideAlpha().
  void SetSlideAlpha(uint8_t v);
  /// The height of the slide in pixels.
  int32_t SlideHeight() const { return FSlideHeight; }
  /// Changes SlideHeight().
  void SetSlideHeight(int32_t v);
  /// The width of the slide in pixels.
  int32_t SlideWidth() const { return FSlideWidth; }
  /// Changes SlideWidth().
  void SetSlideWidth(int32_t v);
  /// The colour of the track the slide runs on.
  TColor TrackerColor() const { return FTrackerColor; }
  /// Changes TrackerColor().
  void SetTrackerColor(TColor v);
  /// The opacity of the track (0 to 255).
  uint8_t TrackerAlpha() const { return FTrackerAlpha; }
  /// Changes TrackerAlpha().
  void SetTrackerAlpha(uint8_t v);
  /// The height of the track in pixels.
  int32_t TrackerHeight() const { return FTrackerHeight; }
  /// Changes TrackerHeight().
  void SetTrackerHeight(int32_t v);
  /// Whether the bar is shown (hidden by default).
  bool Visible() const { return FVisible; }
  /// Changes Visible().
  void SetVisible(bool v);
  /// The colour of the sheen laid over the bar.
  TColor OverLayColor() const { return FOverLayColor; }
  /// Changes OverLayColor().
  void SetOverLayColor(TColor v);
  /// The opacity of the sheen at the bar's top edge (0 to 255).
  uint8_t OverLayAlphaTop() const { return FOverLayAlphaTop; }
  /// Changes OverLayAlphaTop().
  void SetOverLayAlphaTop(uint8_t v);
  /// The opacity of the sheen at the bar's bottom edge (0 to 255).
  uint8_t OverLayAlphaBottom() const { return FOverLayAlphaBottom; }
  /// Changes OverLayAlphaBottom().
  void SetOverLayAlphaBottom(uint8_t v);
  /// Where on the control the bar stands.
  TPictoreelPosition Position() const { return FPosition; }
  /// Changes Position().
  void SetPosition(TPictoreelPosition v);
  /// The width of the bar in pixels.
  int32_t Width() const { return FWidth; }
  /// Changes Width().
  void SetWidth(int32_t v);
  /// The height of the bar in pixels.
  int32_t Height() const { return FHeight; }
  /// Changes Height().
  void SetHeight(int32_t v);
  /// The bar's left edge on the control when Position is spCustom.
  int32_t Left() const { return FLeft; }
  /// Changes Left().
  void SetLeft(int32_t v);
  /// The bar's top edge on the control when Position is spCustom.
  int32_t Top() const { return FTop; }
  /// Changes Top().
  void SetTop(int32_t v);

  // --- geometry and device objects (built by the carousel) ---------------------------
  /// @cond internal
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
  /// @endcond
};
