// A carousel of the pictures of a folder in a window of this program's own: keys, clicks, drags
// and the wheel browse them, Escape closes, and each picture that comes to the front has its
// file name printed. With --frame, the first frame is drawn without a screen into OUT.png.
//
//   carousel_window FOLDER [--frame OUT.png]

#include <pictoreel/pictoreel.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  const bool oneFrame = argc == 4 && std::string(argv[2]) == "--frame";
  if (argc != 2 && !oneFrame) {
    std::fprintf(stderr, "usage: carousel_window FOLDER [--frame OUT.png]\n");
    return 2;
  }
  // The window thread's run loop and timers; without a screen, time moves only when told.
  TApplication app(oneFrame ? std::unique_ptr<TClock>(std::make_unique<TManualClock>())
                            : std::make_unique<TSteadyClock>());
  TForm form(nullptr);
  form.SetCaption("Pictures");
  form.SetBounds(0, 0, 800, 600);
  THeadlessHost screenless(800, 600);
  std::string error;
  std::unique_ptr<TSdlHost> window = oneFrame ? nullptr : TSdlHost::Create(error);
  if (oneFrame) {
    screenless.Attach(form);
  } else if (!window || !window->Attach(form, error)) {
    std::fprintf(stderr, "carousel_window: no window: %s\n", error.c_str());
    return 1;
  }
  form.OnShortCut = [&](uint16_t key, TShiftState) {
    if (key == vk::Escape) form.Close();
    return key == vk::Escape;
  };
  form.CreateMainWindow();
  app.RunStartupList();  // shows the window

  TPictoreel carousel;
  carousel.SetParent(&form);
  carousel.SetAlign(alClient);  // fills the window, and follows it when it is resized
  carousel.OnImageChanged = [&](TObject*, int, int current, IGfxDevice*) {
    std::printf("%s\n", carousel.Images()[current].Caption().c_str());
    std::fflush(stdout);
  };
  carousel.AddPictureFolder(argv[1]);
  carousel.Loaded();    // starts the display and the background loader
  carousel.SetFocus();  // keys go to the carousel
  if (!oneFrame) {
    window->Run(app);  // until the window is closed
    return 0;
  }
  // The loader decodes the first picture; ten seconds of motion bring all to rest.
  while (carousel.Images().Count() > 0 && carousel.Images()[0].ThreadStatus() != stLoaded) {
    app.Queue().WaitForWork(std::chrono::milliseconds(5));
    app.ProcessMessages();
  }
  app.AdvanceTime(10000);
  return platform::SaveBitmapPng(screenless.Surface(), argv[3], &error) ? 0 : 1;
}
