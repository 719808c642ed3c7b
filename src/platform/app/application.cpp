#include "platform/app/application.h"

#include <cstdio>
#include <cstdlib>

#include "platform/memory/large_blocks.h"

namespace {
TApplication* g_current = nullptr;
}

TApplication::TApplication(std::unique_ptr<TClock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<TSteadyClock>()), timers_(*clock_) {
  manual_ = dynamic_cast<TManualClock*>(clock_.get());
  // Textures of large pictures are made on the window thread: their pixels are mapped with
  // their pages present instead of faulted in one page at a time.
  platform::RouteLargeSdlBlocks();
  previous_ = g_current;
  g_current = this;
}

TApplication::~TApplication() {
  g_current = previous_;
}

TApplication& TApplication::Instance() {
  if (!g_current) {
    std::fputs(
        "TApplication::Instance: no application exists; create a TApplication on the "
        "window thread before any control or timer\n",
        stderr);
    std::abort();
  }
  return *g_current;
}

void TApplication::ProcessMessages() {
  queue_.Drain();
  timers_.FireDue();
  queue_.Drain();
}

void TApplication::AdvanceTime(uint64_t ms, uint64_t stepMs) {
  if (!manual_) {
    std::fputs("TApplication::AdvanceTime needs an application built with a TManualClock\n",
               stderr);
    std::abort();
  }
  if (stepMs == 0) stepMs = 1;
  while (ms > 0) {
    const uint64_t step = ms < stepMs ? ms : stepMs;
    manual_->Advance(step);
    ms -= step;
    ProcessMessages();
  }
}

void TApplication::RegisterStartup(std::function<void()> action) {
  startup_.push_back(std::move(action));
}

void TApplication::RunStartupList() {
  // Actions may register further actions; they run in the same pass.
  for (size_t i = 0; i < startup_.size(); ++i) {
    auto action = startup_[i];
    action();
  }
  startup_.clear();
}
