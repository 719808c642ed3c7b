// Start and stop of the background loader.

#include "carousel/pictoreel.h"
#include "loading/loader_thread.h"
#include "platform/app/application.h"

void TPictoreel::StartLoaderThread() {
  if (LoaderThread) return;
  LoaderThread = std::make_unique<TImageLoaderThread>(*this);
  LoaderThread->OnTerminate = [this] { LoaderThreadTerminated(); };
  // Below the window thread, so that drawing and input come first, but not at the
  // bottom: at the lowest class a busy machine (or the renderer's own threads) would
  // starve the loader, and the pictures in view are what the user waits for.
  LoaderThread->SetPriority(tpLower);
}

void TPictoreel::LoaderThreadTerminated() {
  LoaderFinished = true;
}

void TPictoreel::StopLoaderThread() {
  if (!LoaderThread) return;
  LoaderThread->Terminate();
  TApplication& app = TApplication::Instance();
  // The worker's window-thread steps and its end notification run here while we wait.
  while (!LoaderFinished && !LoaderThread->Finished()) {
    app.Queue().WaitForWork(std::chrono::milliseconds(5));
    app.ProcessMessages();
  }
  LoaderThread.reset();
}
