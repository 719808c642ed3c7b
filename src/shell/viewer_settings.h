#pragma once
// The viewer's settings for a user's pictures, applied to a carousel: pictures at their own
// proportions in cells fitted to the window, a caption that can be read, cards that tell a
// picture still to come from one that cannot be shown, and the selected picture and its
// large view fitted to the window. Shared by the viewer's gallery host and the driver.

#include "shell/viewer_layout.h"

class TPictoreel;

namespace shell {

// Gives `carousel` the settings for a window of the given size and display scale, before its
// display starts; returns the layout they follow.
TViewerLayout ApplyViewerSettings(TPictoreel& carousel, int width, int height, double scale);

// Sizes the selected picture and its large view for the carousel's size as it is now;
// immediately: a picture standing at its scale takes a new one at once (a new window size).
void FitSelectedPicture(TPictoreel& carousel, const TViewerLayout& layout, bool immediately);

// Whether zooming picture `image` would show it larger: false for a picture that already
// fills the window's height, which a zoom (never below twice the cell) would push out of it.
bool LargeViewGrows(TPictoreel& carousel, const TViewerLayout& layout, int image);

}  // namespace shell
