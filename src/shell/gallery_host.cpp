#include "shell/gallery_host.h"

#include "carousel/pictoreel.h"
#include "platform/fs/executable_path.h"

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
  carousel->SetWidth(panel->Width());
  carousel->SetHeight(panel->Height());
  carousel->SetVisible(true);
  const std::string folder =
      pictureFolder.empty() ? platform::ExecutableFolder() + "Images_Resized/" : pictureFolder;
  carousel->AddFolder(folder + "*.jpg");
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
