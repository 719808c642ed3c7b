#include "shell/gallery_host.h"

#include <utility>

#include "carousel/pictoreel.h"
#include "platform/fs/executable_path.h"
#include "platform/fs/path_kind.h"

void TWirebenchInlineCode_3F77BF0::StartGallery() {
  if (carousel) return;
  panel = panelDataInput ? panelDataInput() : nullptr;
  if (!panel) return;
  panel->OnResize = [this](TObject*) { FitToPanel(); };
  carousel = new TPictoreel(nullptr);
  // A child of the main window first, then placed in the panel's window; since the
  // control is visible from construction, its window is created here.
  if (mainWindow) carousel->SetParentWindow(mainWindow);
  carousel->SetParentWindow(panel);
  carousel->SetMirrorTopAlpha(80);
  carousel->SetTabStop(false);
  carousel->SetAlign(alClient);
  carousel->SetBackColor(clBlack);
  carousel->SetCardStyle(csMarked);
  carousel->SetWidth(panel->Width());
  carousel->SetHeight(panel->Height());
  carousel->SetVisible(true);
  if (picturesGiven) {
    for (const std::string& file : pictures) carousel->AddPictureFile(file);
    // Stored before the display starts, so the first frame already has this picture in front.
    if (selectedPicture > 0 && selectedPicture < carousel->Images().Count()) {
      carousel->SetImageSelected(selectedPicture);
    }
  } else if (!pictureFolder.empty()) {
    carousel->AddPictureFolder(pictureFolder);
  } else {
    carousel->AddFolder(DefaultPictureFolder(platform::ExecutableFolder()) + "*.jpg");
  }
  carousel->SetPictureWidth(300);
  carousel->Loaded();
  carousel->SetAnimating(true);
  carousel->RenderFrame();
}

void TWirebenchInlineCode_3F77BF0::FitToPanel() {
  if (!carousel || !panel) return;
  carousel->SetWidth(panel->Width());
  carousel->SetHeight(panel->Height());
}

void TWirebenchInlineCode_3F77BF0::SetPictures(std::vector<std::string> files, int selected) {
  picturesGiven = true;
  pictures = std::move(files);
  selectedPicture = selected;
}

std::string DefaultPictureFolder(const std::string& executableFolder) {
  const std::string beside = executableFolder + "Images_Resized/";
  const std::string installed = executableFolder + "../share/pictoreel/Images_Resized/";
  if (platform::PathKind(beside) != platform::TPathKind::kFolder &&
      platform::PathKind(installed) == platform::TPathKind::kFolder) {
    return installed;
  }
  return beside;
}
