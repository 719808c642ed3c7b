// Places a Pictoreel carousel in a window of its own, fills it with the pictures of a folder
// and writes one frame as PNG. The window has no screen (a headless host), so this runs
// anywhere; a program with a display attaches its form to an SDL host instead.
//
//   consumer FOLDER OUT.png
//
// It includes the one public header only, and builds both with the CMake package and with
// pkg-config and a plain compiler call.

#include <pictoreel/pictoreel.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: consumer FOLDER OUT.png\n");
    return 2;
  }
  TApplication app(std::make_unique<TManualClock>());
  THeadlessHost host(640, 480);
  TForm form(nullptr);
  host.Attach(form);
  form.SetBounds(0, 0, 640, 480);
  form.CreateMainWindow();
  app.RunStartupList();

  auto carousel = std::make_unique<TPictoreel>(nullptr);
  carousel->SetAlign(alClient);
  carousel->SetParent(&form);
  carousel->AddPictureFolder(argv[1]);
  if (carousel->Images().Count() == 0) {
    std::fprintf(stderr, "consumer: no pictures in %s\n", argv[1]);
    return 1;
  }
  carousel->Loaded();

  // Let the loader thread decode the first picture; its results arrive on this thread.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (carousel->Images().Items(0).ThreadStatus() != stLoaded &&
         std::chrono::steady_clock::now() < deadline) {
    app.Queue().WaitForWork(std::chrono::milliseconds(5));
    app.ProcessMessages();
  }
  // Ten seconds of the carousel's 10 ms animation ticks bring everything to rest.
  for (int tick = 0; tick < 1000 && !carousel->AtRest; ++tick) app.AdvanceTime(10);

  std::string why;
  if (!platform::SaveBitmapPng(host.Surface(), argv[2], &why)) {
    std::fprintf(stderr, "consumer: cannot write %s: %s\n", argv[2], why.c_str());
    return 1;
  }
  carousel.reset();
  return 0;
}
