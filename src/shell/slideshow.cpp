#include "shell/slideshow.h"

#include <algorithm>

#include "carousel/pictoreel.h"
#include "platform/app/timer.h"

TSlideshow::TSlideshow(TTimerService& timers, TPictoreel& carousel, uint32_t intervalMs)
    : carousel_(carousel),
      timer_(std::make_unique<TTimer>(timers, [this] { Step(); }, std::max<uint32_t>(1, intervalMs),
                                      true)) {}

TSlideshow::~TSlideshow() = default;

void TSlideshow::Stop() {
  timer_->SetEnabled(false);
}

bool TSlideshow::Running() const {
  return timer_->Enabled();
}

void TSlideshow::Step() {
  const int count = carousel_.Images().Count();
  if (count < 2) return;
  // The keys' own commands, so that each step moves, marks and slides as a key press does.
  const bool last = carousel_.CurrentIndex() >= count - 1;
  carousel_.DeliverKeyDown(last ? vk::Home : vk::Right, 0);
}
