// Start and stop of the background loader.

#include "carousel/pictoreel.h"
#include "loading/loader_thread.h"
#include "platform/app/application.h"

void TPictoreel::StartLoaderThread() {
  if (LoaderThread) return;
  LoaderThread = std::make_unique<TImageLoaderThread>(*this);
  LoaderThread->OnTerminate = [this] { LoaderThreadTerminated(); };
  LoaderThread->SetPriority(tpLowest);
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
