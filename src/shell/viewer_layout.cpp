#include "shell/viewer_layout.h"

#include <algorithm>
#include <cmath>

namespace shell {
namespace {

constexpr int kDesignedPicture = 300;
constexpr int kDesignedDistance = 70;
// A caption line with its descenders and a margin, at a scale of 1.
constexpr int kCaptionRoom = 28;
// The window's width a designed cell is made for.
constexpr double kCellsPerWidth = 6.4;
// The tallest picture the cells are made to hold at the selected scale: 9:16.
constexpr double kTallest = 16.0 / 9.0;

bool Usable(double scale) {
  return std::isfinite(scale) && scale >= 0.25 && scale <= 8;
}

}  // namespace

TViewerLayout ViewerLayoutFor(int windowWidth, int windowHeight, double displayScale) {
  const double scale = Usable(displayScale) ? displayScale : 1.0;
  TViewerLayout layout;
  layout.captionRoom = static_cast<int>(std::lround(kCaptionRoom * scale));
  const double wide = std::max(kDesignedPicture * scale, windowWidth / kCellsPerWidth);
  const double tall = (windowHeight - 2.0 * layout.captionRoom) / (2 * kTallest);
  layout.picture = std::max(16, static_cast<int>(std::floor(std::min(wide, tall))));
  layout.distance = std::max(
      1, static_cast<int>(std::lround(kDesignedDistance * layout.picture / static_cast<double>(kDesignedPicture))));
  return layout;
}

float SelectedScaleToFit(const TViewerLayout& layout, int layoutHeight, int windowWidth,
                         int windowHeight) {
  double fit = 2.0;
  // A pixel is kept free at each side, so that rounding never puts an edge outside.
  if (layout.picture > 0) {
    fit = std::min(fit, (windowWidth - 2.0) / static_cast<double>(layout.picture));
  }
  if (layoutHeight > 0) {
    fit = std::min(fit, (windowHeight - 2.0 * layout.captionRoom) / layoutHeight);
  }
  // Never so small that the selected picture is smaller than the ones beside it.
  return static_cast<float>(std::max(1.0, fit));
}

TZoomSize FullWindowZoom(const TViewerLayout& layout, int layoutHeight, int windowWidth,
                         int windowHeight) {
  if (layout.picture <= 0 || layoutHeight <= 0) return {};
  const double z = std::min(windowWidth / static_cast<double>(layout.picture),
                            windowHeight / static_cast<double>(layoutHeight));
  return {static_cast<int>(std::floor(z * layout.picture)),
          static_cast<int>(std::floor(z * layoutHeight))};
}

}  // namespace shell
