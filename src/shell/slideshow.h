#pragma once
// The slideshow: every interval the carousel moves on to the next picture with its usual
// motion, after the last back to the first, until the user takes over.

#include <cstdint>
#include <memory>

class TPictoreel;
class TTimer;
class TTimerService;

class TSlideshow {
 public:
  // Runs on `carousel` every intervalMs (at least 1) from now.
  TSlideshow(TTimerService& timers, TPictoreel& carousel, uint32_t intervalMs);
  ~TSlideshow();
  TSlideshow(const TSlideshow&) = delete;
  TSlideshow& operator=(const TSlideshow&) = delete;

  // For good: a stopped slideshow does not start again.
  void Stop();
  bool Running() const;

 private:
  void Step();

  TPictoreel& carousel_;
  std::unique_ptr<TTimer> timer_;
};
