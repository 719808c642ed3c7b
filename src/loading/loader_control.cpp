// Start and stop of the background loader.

#include "loading/loader_thread.h"
#include "loading/loading.h"

// The loader is stopped by the control before its entries go; the pointer only frees it.
TPictoreelLoading::~TPictoreelLoading() = default;

void TPictoreelLoading::StartLoaderThread() {
  if (LoaderThread) return;
  LoaderThread = std::make_unique<TImageLoaderThread>(*this, LoaderWorkers);
  LoaderThread->OnTerminate = [this] { LoaderThreadTerminated(); };
  // Below the window thread, so that drawing and input come first, but not at the
  // bottom: at the lowest class a busy machine (or the renderer's own threads) would
  // starve the loader, and the pictures in view are what the user waits for.
  LoaderThread->SetPriority(tpLower);
}

void TPictoreelLoading::LoaderThreadTerminated() {
  LoaderFinished = true;
}

void TPictoreelLoading::StopLoaderThread() {
  if (!LoaderThread) return;
  // Unfinished entries go back to the queue and the workers end; the end notification sets
  // LoaderFinished. The workers never wait for the window thread, so nothing needs serving.
  LoaderThread->Terminate();
  LoaderThread.reset();
}

void TPictoreelLoading::LoaderWorkChanged() {
  if (LoaderThread) LoaderThread->WorkChanged();
}

void TPictoreelLoading::FeedLoader() {
  if (LoaderThread) LoaderThread->Feed();
}

bool TPictoreelLoading::LoaderWindowMoved() {
  return LoaderThread && LoaderThread->WindowMoved();
}
