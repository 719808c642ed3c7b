#pragma once
// The gallery host: when the start-up timer fires it creates one carousel on the
// panel, configures it, fills it from the picture folder beside the executable (or
// with the pictures the command line named), starts it, and from then on keeps it
// the size of the panel. It also holds the viewer's own keys (ways out, fullscreen) and
// its slideshow.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/keys.h"
#include "shell/viewer_layout.h"

class TForm;
class TPictoreel;
class TSlideshow;
class TWinControl;

class TWirebenchInlineCode_3F77BF0 {
 public:
  TWirebenchInlineCode_3F77BF0();
  ~TWirebenchInlineCode_3F77BF0();
  TWirebenchInlineCode_3F77BF0(const TWirebenchInlineCode_3F77BF0&) = delete;
  TWirebenchInlineCode_3F77BF0& operator=(const TWirebenchInlineCode_3F77BF0&) = delete;

  // The start operation: builds the carousel. Runs once.
  void StartGallery();
  // The panel's resize handler: the carousel takes the panel's size.
  void FitToPanel();
  // Shows exactly `files` instead of scanning a folder, with files[selected] in front.
  void SetPictures(std::vector<std::string> files, int selected);

  // The viewer's keys, seen before the carousel: Escape leaves the large view, then
  // fullscreen, then closes the viewer; Ctrl+Q and Ctrl+W close it; F11 switches fullscreen.
  // True when the key was used.
  bool ShortCut(uint16_t key, TShiftState shift);
  // Any key, click or wheel turn: the slideshow stops.
  void UserInput();
  bool SlideshowRunning() const;

  // The carousel made by StartGallery; the host destroys it (its loader stops with it) when
  // it is destroyed itself, while the panel it stands in still exists.
  TPictoreel* carousel = nullptr;
  // The panel read from the panel data input.
  TWinControl* panel = nullptr;
  // Yields the panel's window control; connected by the main scheme.
  std::function<TWinControl*()> panelDataInput;
  // The top-level window the carousel is first made a child of.
  TForm* mainWindow = nullptr;
  // The folder whose pictures (every picture extension) are shown, ending in '/'; empty means
  // the *.jpg files of DefaultPictureFolder().
  std::string pictureFolder;
  // Set by SetPictures: the files shown instead of a folder, and the one in front.
  bool picturesGiven = false;
  std::vector<std::string> pictures;
  int selectedPicture = 0;
  // Seconds between the slideshow's steps; 0: no slideshow.
  double slideshowSeconds = 0;
  // The display's scale (1 at 96 dpi); 0: ask the display.
  double displayScale = 0;

 private:
  // Pictures given by the user stand at their own proportions and are fitted to the window;
  // the sample pictures of the start without arguments keep the designed look.
  bool FitsPictures() const { return picturesGiven; }
  // Sizes the selected picture and the large view for the window as it is now; immediately:
  // without the motion towards the new size (the window's size changed).
  void FitSelected(bool immediately = false);

  shell::TViewerLayout layout_;
  std::unique_ptr<TSlideshow> slideshow_;
};

// "Images_Resized/" in `executableFolder` (ending in '/'), as designed; when there is no such
// folder but an installed viewer's PREFIX/share/pictoreel/Images_Resized/ exists beside
// PREFIX/bin, that one.
std::string DefaultPictureFolder(const std::string& executableFolder);
