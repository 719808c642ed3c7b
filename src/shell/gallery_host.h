#pragma once
// The gallery host: when the start-up timer fires it creates one carousel on the
// panel, configures it, fills it from the picture folder beside the executable (or
// with the pictures the command line named), starts it, and from then on keeps it
// the size of the panel.

#include <functional>
#include <string>
#include <vector>

class TPictoreel;
class TWinControl;

class TWirebenchInlineCode_3F77BF0 {
 public:
  TWirebenchInlineCode_3F77BF0() = default;
  TWirebenchInlineCode_3F77BF0(const TWirebenchInlineCode_3F77BF0&) = delete;
  TWirebenchInlineCode_3F77BF0& operator=(const TWirebenchInlineCode_3F77BF0&) = delete;

  // The start operation: builds the carousel. Runs once.
  void StartGallery();
  // The panel's resize handler: the carousel takes the panel's size.
  void FitToPanel();
  // Shows exactly `files` instead of scanning a folder, with files[selected] in front.
  void SetPictures(std::vector<std::string> files, int selected);

  // The carousel made by StartGallery; never freed by the host.
  TPictoreel* carousel = nullptr;
  // The panel read from the panel data input.
  TWinControl* panel = nullptr;
  // Yields the panel's window control; connected by the main scheme.
  std::function<TWinControl*()> panelDataInput;
  // The top-level window the carousel is first made a child of.
  TWinControl* mainWindow = nullptr;
  // The folder whose pictures (every picture extension) are shown, ending in '/'; empty means
  // the *.jpg files of DefaultPictureFolder().
  std::string pictureFolder;
  // Set by SetPictures: the files shown instead of a folder, and the one in front.
  bool picturesGiven = false;
  std::vector<std::string> pictures;
  int selectedPicture = 0;
};

// "Images_Resized/" in `executableFolder` (ending in '/'), as designed; when there is no such
// folder but an installed viewer's PREFIX/share/pictoreel/Images_Resized/ exists beside
// PREFIX/bin, that one.
std::string DefaultPictureFolder(const std::string& executableFolder);
