// Start and stop of the background loader.

#include "carousel/pictoreel.h"
#include "loading/loader_thread.h"

void TPictoreel::StartLoaderThread() {
  if (LoaderThread) return;
  LoaderThread = std::make_unique<TImageLoaderThread>(*this, LoaderWorkers);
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
  // Unfinished entries go back to the queue and the workers end; the end notification sets
  // LoaderFinished. The workers never wait for the window thread, so nothing needs serving.
  LoaderThread->Terminate();
  LoaderThread.reset();
}

void TPictoreel::LoaderWorkChanged() {
  if (LoaderThread) LoaderThread->WorkChanged();
}

void TPictoreel::FeedLoader() {
  if (LoaderThread) LoaderThread->Feed();
}

bool TPictoreel::LoaderWindowMoved() {
  return LoaderThread && LoaderThread->WindowMoved();
}
