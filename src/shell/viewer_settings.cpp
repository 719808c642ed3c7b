#include "shell/viewer_settings.h"

#include "carousel/pictoreel.h"

namespace shell {

TViewerLayout ApplyViewerSettings(TPictoreel& carousel, int width, int height, double scale) {
  const TViewerLayout layout = ViewerLayoutFor(width, height, scale);
  // Square cells in the aspect-ratio mode keep each picture's proportions.
  carousel.SetImageMode(imAspectRatio);
  carousel.SetPictureWidth(layout.picture);
  carousel.SetPictureHeight(layout.picture);
  carousel.SetPictureDistance(layout.distance);
  // A caption with its descenders inside the window, a long name shortened in the middle,
  // at the display's scale.
  carousel.SetCaptionFitsWindow(true);
  carousel.SetCaptionScale(static_cast<float>(scale > 0 ? scale : 1.0));
  // A picture still to come is a dark card, one that cannot be shown a card with a cross.
  carousel.SetCardStyle(csMarked);
  return layout;
}

void FitSelectedPicture(TPictoreel& carousel, const TViewerLayout& layout, bool immediately) {
  if (carousel.Images().Count() == 0) return;
  const int width = carousel.Width();
  const int height = carousel.Height();
  const int h = carousel.LayoutHeight(carousel.Images()[carousel.CurrentIndex()]);
  carousel.FitSelectedScale(SelectedScaleToFit(layout, h, width, height), immediately);
  const TZoomSize zoom = FullWindowZoom(layout, h, width, height);
  if (zoom.width > 0 && zoom.height > 0) {
    carousel.SetPictureWidthZoomed(zoom.width);
    carousel.SetPictureHeightZoomed(zoom.height);
  }
}

bool LargeViewGrows(TPictoreel& carousel, const TViewerLayout& layout, int image) {
  if (image < 0 || image >= carousel.Images().Count()) return true;
  const TZoomSize zoom = FullWindowZoom(layout, carousel.LayoutHeight(carousel.Images()[image]),
                                        carousel.Width(), carousel.Height());
  return zoom.width >= 2 * layout.picture;
}

}  // namespace shell
