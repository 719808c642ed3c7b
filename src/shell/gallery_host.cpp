#include "shell/gallery_host.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "carousel/pictoreel.h"
#include "platform/app/application.h"
#include "platform/app/display_scale.h"
#include "platform/app/forms.h"
#include "platform/app/frame_stats.h"
#include "platform/fs/executable_path.h"
#include "platform/fs/path_kind.h"
#include "shell/slideshow.h"
#include "shell/viewer_settings.h"

TWirebenchInlineCode_3F77BF0::TWirebenchInlineCode_3F77BF0() = default;
TWirebenchInlineCode_3F77BF0::~TWirebenchInlineCode_3F77BF0() {
  // Every way out of the viewer comes here: the slideshow stops before the carousel it
  // moves, and the carousel leaves its panel, stopping its loader and freeing its device.
  slideshow_.reset();
  if (panel) panel->OnResize = nullptr;
  delete carousel;
  carousel = nullptr;
}

void TWirebenchInlineCode_3F77BF0::StartGallery() {
  if (carousel) return;
  TStartStats& stats = StartStats();
  stats.StageEnded("start-up timer");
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
  stats.StageEnded("pictures listed");
  carousel->SetPictureWidth(300);
  if (FitsPictures()) {
    // A user's photos come in every shape: they stand at their own proportions, sized for
    // this window and display.
    const double scale = displayScale > 0 ? displayScale : platform::DesktopScale();
    layout_ = shell::ApplyViewerSettings(*carousel, panel->Width(), panel->Height(), scale);
    // The selected picture is fitted when it is chosen, when its picture arrives (its shape
    // is known from then on) and before it zooms.
    carousel->OnImageChanged = [this](TObject*, int, int, IGfxDevice*) { FitSelected(); };
    carousel->OnImageLoaded = [this](TObject*, int image, bool) {
      if (image == carousel->CurrentIndex()) FitSelected();
    };
    carousel->OnImageClick = [this](TObject*, int image, bool& allowZoom, IGfxDevice*) {
      FitSelected();
      const TPictoreelImage& entry = carousel->Images()[image];
      if (image == carousel->CurrentIndex() && !entry.Zoomed &&
          !shell::LargeViewGrows(*carousel, layout_, image)) {
        allowZoom = false;
      }
    };
  }
  carousel->Loaded();
  // The loader's first decodes start now rather than after the first frame.
  carousel->FeedLoader();
  stats.StageEnded("display start");
  carousel->SetAnimating(true);
  carousel->RenderFrame();
  stats.StageEnded("first frame");
  // Keys work from the first frame; the carousel stays out of the Tab order as designed.
  carousel->SetFocus();
  if (slideshowSeconds > 0) {
    slideshow_ = std::make_unique<TSlideshow>(
        TApplication::Instance().Timers(), *carousel,
        static_cast<uint32_t>(std::lround(std::min(slideshowSeconds, 86400.0) * 1000)));
  }
}

void TWirebenchInlineCode_3F77BF0::FitToPanel() {
  if (!carousel || !panel) return;
  carousel->SetWidth(panel->Width());
  carousel->SetHeight(panel->Height());
  if (FitsPictures()) FitSelected(true);
}

void TWirebenchInlineCode_3F77BF0::FitSelected(bool immediately) {
  if (carousel) shell::FitSelectedPicture(*carousel, layout_, immediately);
}

bool TWirebenchInlineCode_3F77BF0::ShortCut(uint16_t key, TShiftState shift) {
  const TShiftState mods = shift & (ssShift | ssCtrl | ssAlt);
  if (mods == ssCtrl && (key == 'Q' || key == 'W')) {
    if (mainWindow) mainWindow->Close();
    return true;
  }
  if (mods != 0) return false;
  if (key == vk::F11) {
    if (mainWindow) mainWindow->SetFullScreen(!mainWindow->FullScreen());
    return true;
  }
  if (key != vk::Escape) return false;
  if (carousel && carousel->Images().Count() > 0 &&
      carousel->Images()[carousel->CurrentIndex()].Zoomed) {
    carousel->ToggleZoom();
  } else if (mainWindow && mainWindow->FullScreen()) {
    mainWindow->SetFullScreen(false);
  } else if (mainWindow) {
    mainWindow->Close();
  }
  return true;
}

void TWirebenchInlineCode_3F77BF0::UserInput() {
  if (slideshow_) slideshow_->Stop();
}

bool TWirebenchInlineCode_3F77BF0::SlideshowRunning() const {
  return slideshow_ && slideshow_->Running();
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
