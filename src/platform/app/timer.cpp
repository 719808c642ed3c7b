#include "platform/app/timer.h"

#include <algorithm>

void TTimerService::Add(TTimer* timer) {
  timer->serial_ = nextSerial_++;
  timers_.push_back(timer);
}

void TTimerService::Remove(TTimer* timer) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

std::optional<uint64_t> TTimerService::NextDeadline() const {
  std::optional<uint64_t> next;
  for (const TTimer* t : timers_) {
    if (t->enabled_ && t->interval_ > 0 && (!next || t->deadline_ < *next)) next = t->deadline_;
  }
  return next;
}

std::optional<uint64_t> TTimerService::SleepIdleTimers() {
  std::optional<uint64_t> next;
  for (TTimer* t : timers_) {
    if (!t->enabled_ || t->interval_ == 0) continue;
    if (t->idleTest_ && t->idleTest_()) {
      t->sleeping_ = true;
      continue;
    }
    if (!next || t->deadline_ < *next) next = t->deadline_;
  }
  return next;
}

void TTimerService::WakeSleepingTimers() {
  for (TTimer* t : timers_) {
    if (!t->sleeping_) continue;
    t->sleeping_ = false;
    if (t->enabled_) t->Restart();
  }
}

int TTimerService::SleepingTimers() const {
  int n = 0;
  for (const TTimer* t : timers_) n += t->sleeping_ && t->enabled_ ? 1 : 0;
  return n;
}

void TTimerService::FireDue() {
  const uint64_t now = clock_.NowMs();
  struct Due {
    uint64_t deadline;
    uint64_t serial;
  };
  std::vector<Due> due;
  for (const TTimer* t : timers_) {
    if (t->enabled_ && t->interval_ > 0 && t->deadline_ <= now)
      due.push_back({t->deadline_, t->serial_});
  }
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
    return a.deadline != b.deadline ? a.deadline < b.deadline : a.serial < b.serial;
  });
  // Handlers may create, destroy or disable timers, so each one is looked up again
  // by its serial number before it fires.
  for (const Due& d : due) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const TTimer* t) { return t->serial_ == d.serial; });
    if (it == timers_.end()) continue;
    TTimer* t = *it;
    if (t->enabled_ && t->interval_ > 0 && t->deadline_ <= now) t->Fire(now);
  }
}

TTimer::TTimer(TTimerService& service, std::function<void()> onTimer, uint32_t intervalMs,
               bool enabled)
    : service_(service), onTimer_(std::move(onTimer)), interval_(intervalMs) {
  service_.Add(this);
  SetEnabled(enabled);
}

TTimer::~TTimer() {
  *alive_ = false;
  service_.Remove(this);
}

void TTimer::Restart() {
  stepsCountedTo_ = service_.Clock().NowMs();
  deadline_ = stepsCountedTo_ + interval_;
}

void TTimer::CountSteps(uint64_t now) {
  const uint64_t elapsed = now > stepsCountedTo_ ? now - stepsCountedTo_ : 0;
  uint64_t steps = interval_ > 0 ? elapsed / interval_ : 1;
  if (steps < 1) steps = 1;
  if (steps > static_cast<uint64_t>(catchUpLimit_)) {
    // The rest of a long stall is dropped.
    steps = static_cast<uint64_t>(catchUpLimit_);
    stepsCountedTo_ = now;
  } else {
    // What is left of an interval counts towards the next tick; a tick that came early
    // does not run ahead of the clock.
    stepsCountedTo_ = std::min(stepsCountedTo_ + steps * interval_, now);
  }
  stepsDue_ = static_cast<int>(steps);
}

void TTimer::SetInterval(uint32_t ms) {
  if (ms == interval_) return;
  interval_ = ms;
  if (enabled_) Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  pending_ = false;
  if (enabled_) Restart();
}

void TTimer::Fire(uint64_t now) {
  // The next period counts from this deadline; a timer that fell behind fires once
  // and starts a fresh period.
  deadline_ += interval_;
  if (deadline_ <= now) deadline_ = now + interval_;
  if (inHandler_) {
    if (queueReentrant_) {
      pending_ = true;
    } else {
      ++dropped_;
    }
    return;
  }
  do {
    pending_ = false;
    ++ticks_;
    CountSteps(service_.Clock().NowMs());
    if (autoStopCount_ > 0 && ticks_ >= autoStopCount_) SetEnabled(false);
    if (onTimer_) {
      inHandler_ = true;
      // A copy keeps the handler alive even if it replaces itself.
      auto handler = onTimer_;
      std::shared_ptr<bool> alive = alive_;
      handler();
      if (!*alive) return;
      inHandler_ = false;
    }
  } while (pending_ && enabled_);
}
