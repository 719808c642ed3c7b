#pragma once
// The background loader: decodes the queued picture files of the entries in the
// window in view, in index order, and hands each picture to its entry on the
// window thread. It touches the carousel only in synchronous window-thread steps.

#include "platform/app/thread.h"

class TPictoreel;

class TImageLoaderThread : public TThread {
 public:
  // Starts the loader at once.
  explicit TImageLoaderThread(TPictoreel& owner);
  ~TImageLoaderThread() override;
  TPictoreel& Owner() const { return owner_; }

 protected:
  void Execute() override;

 private:
  // Decodes in full the picture of one window entry whose main texture is due at its own
  // size, and hands it over. False when no entry waits for one.
  bool ServeFullPicture();

  TPictoreel& owner_;
};
