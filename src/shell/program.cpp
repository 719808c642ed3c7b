#include "shell/program.h"

#include <cstdio>
#include <memory>

#include "platform/app/application.h"
#include "platform/app/frame_stats.h"
#include "platform/app/message_box.h"
#include "platform/app/sdl_host.h"
#include "platform/gfx/gfx.h"
#include "shell/main_scheme.h"

namespace shell {

const char* const kInfoText =
    "\xD0\xA1\xD0\xB4\xD0\xB5\xD0\xBB\xD0\xB0\xD0\xBD\xD0\xBE \xD0\xB2 Wirebench.";
const char* const kInfoCaption = "Wirebench Info";
const char* const kVersion = PICTOREEL_VERSION;
// The face the carousel draws its caption with unless told otherwise.
const char* const kCaptionFace = "Arial";

int RunProgram(const std::vector<std::string>& args) {
  TStartStats& stats = StartStats();
  stats.Begin();
  const TCommandLine line = ParseCommandLine(args);
  stats.StageEnded("command line");
  if (line.info) {
    platform::ShowInfoMessageBox(kInfoText, kInfoCaption);
    return 0;
  }
  if (line.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line.version) {
    std::printf("pictoreel %s\n", kVersion);
    return 0;
  }
  if (!line.usageError.empty()) {
    std::fprintf(stderr, "%s\n\n%s", line.usageError.c_str(), UsageText().c_str());
    return 2;
  }
  for (const std::string& message : line.messages) std::fprintf(stderr, "%s\n", message.c_str());
  if (line.nothingToShow) return 1;
  TApplication app(std::make_unique<TSteadyClock>());
  // The main scheme comes first: its start-up timer counts its 200 ms from here, and opening
  // the display, the window and its renderer take their time out of that wait.
  auto host = std::make_unique<TSdlHost>();
  auto scheme = std::make_unique<TClassMainForm_3E820F0>(host.get());
  std::string error;
  if (!host->Open(error)) {
    std::fprintf(stderr,
                 "pictoreel: cannot open a display (%s); run it under a display, for "
                 "example: xvfb-run -a pictoreel\n",
                 error.c_str());
    return 1;
  }
  stats.StageEnded("SDL");
  if (line.picturesGiven) scheme->galleryHost->SetPictures(line.pictures, line.selected);
  scheme->galleryHost->slideshowSeconds = line.slideshowSeconds;
  scheme->galleryHost->displayScale = line.scale;
  if (!host->Attach(*scheme->mainForm, error)) {
    std::fprintf(stderr, "pictoreel: cannot create the main window (%s)\n", error.c_str());
    return 1;
  }
  app.SetLinksActive(true);
  app.RunStartupList();
  stats.StageEnded("window shown");
  // The start-up timer's wait leaves the window thread idle: the caption's font is looked up
  // and loaded meanwhile, and the carousel's display starts without that work.
  app.Queue().Post([] { GfxPrepareFonts(kCaptionFace); });
  host->Run(app);
  app.SetLinksActive(false);
  scheme.reset();
  return 0;
}

}  // namespace shell
