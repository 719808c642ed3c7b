#pragma once
// The background loader that decodes queued picture files of the window in view.

class TPictoreel;

class TImageLoaderThread {
 public:
  explicit TImageLoaderThread(TPictoreel& owner) : owner_(owner) {}
  TPictoreel& Owner() const { return owner_; }

 private:
  TPictoreel& owner_;
};
