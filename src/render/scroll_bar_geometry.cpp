// Placement of the scroll bar's slide along its track.

#include "carousel/pictoreel.h"

void TPictoreel::BuildScrollBar() {
  if (!FScrollBar->Visible() || !DeviceReady) return;
}

// Spreads the indexes evenly between equal margins of X(5). With a width of 300, a slide of 40 and
// a margin of 20, span is 220; 12 pictures then lie 20 apart and index 3 gives 80. Fewer than two
// pictures have no step to divide by and rest at the left margin.
float TPictoreel::IndexToSlidePos(int index) {
  const TPictoreelScrollBar& bar = *FScrollBar;
  const float x0 = bar.X(5);
  const float span = static_cast<float>(static_cast<float>(bar.Width() - bar.SlideWidth()) - 2.0f * x0);
  const int count = FImages->Count();
  if (count >= 2) {
    return static_cast<float>(x0 + span / static_cast<float>(count - 1) * static_cast<float>(index));
  }
  return x0;
}

void TPictoreel::SetSlidePos(float x) {
  TPictoreelScrollBar& bar = *FScrollBar;
  const float x5 = bar.X(5);
  // A position outside the track leaves the slide where it was.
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
