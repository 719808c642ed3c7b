#pragma once
// The sizes the viewer gives the carousel for a user's pictures: cells that keep every
// picture's own proportions, fitted to the window and the display's scale. Pure arithmetic,
// so each rule can be checked on its own.

namespace shell {

struct TViewerLayout {
  // Width and height of a picture's cell (square, so that the aspect-ratio mode keeps shapes).
  int picture = 300;
  // The distance between neighbouring pictures at the sides.
  int distance = 70;
  // Room kept free at the window's bottom for the caption, and at the top to match.
  int captionRoom = 0;
};

// The designed sizes, 300 and 70 at a display scale of 1, times the display's scale; larger
// on a window wider than 6.4 cells, and small enough that a 9:16 portrait at twice its cell
// stands between the caption rooms of a window of this height.
TViewerLayout ViewerLayoutFor(int windowWidth, int windowHeight, double displayScale);

// The scale of the selected picture: the designed 2, or less where the picture of this layout
// height would not fit the window (nor its caption room).
float SelectedScaleToFit(const TViewerLayout& layout, int layoutHeight, int windowWidth,
                         int windowHeight);

// The size the selected picture zooms to: as large as the window allows at its proportions.
struct TZoomSize {
  int width = 0, height = 0;
};
TZoomSize FullWindowZoom(const TViewerLayout& layout, int layoutHeight, int windowWidth,
                         int windowHeight);

}  // namespace shell
