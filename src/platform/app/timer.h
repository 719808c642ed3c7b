#pragma once
// Window-message timers: they fire on the window thread from the run loop, never
// from another thread. A late timer fires once, not once per missed interval, as a
// coalesced timer message does.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/app/clock.h"

class TTimer;

// The set of timers of one window thread. Not thread-safe: window thread only.
class TTimerService {
 public:
  explicit TTimerService(TClock& clock) : clock_(clock) {}
  TTimerService(const TTimerService&) = delete;
  TTimerService& operator=(const TTimerService&) = delete;

  // Fires every enabled timer whose deadline has come, earliest deadline first
  // (ties in creation order); each timer at most once per call.
  void FireDue();
  // The earliest deadline of an enabled timer, if any.
  std::optional<uint64_t> NextDeadline() const;
  TClock& Clock() const { return clock_; }

 private:
  friend class TTimer;
  void Add(TTimer* timer);
  void Remove(TTimer* timer);

  TClock& clock_;
  std::vector<TTimer*> timers_;
  uint64_t nextSerial_ = 0;
};

// One timer, in the manner of the framework's timer component: created with an
// interval and disabled or enabled, an optional auto-stop count, and a choice
// whether a tick that comes due while the previous handler still runs is queued
// or dropped.
class TTimer {
 public:
  explicit TTimer(TTimerService& service, std::function<void()> onTimer = {},
                  uint32_t intervalMs = 1000, bool enabled = false);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  uint32_t Interval() const { return interval_; }
  // Changing the interval of an enabled timer restarts its period.
  void SetInterval(uint32_t ms);
  bool Enabled() const { return enabled_; }
  // Enabling starts a new period from now; disabling drops a pending tick.
  void SetEnabled(bool enabled);
  void SetOnTimer(std::function<void()> handler) { onTimer_ = std::move(handler); }
  // After this many ticks the timer disables itself; 0 means never.
  void SetAutoStopCount(int count) { autoStopCount_ = count; }
  int AutoStopCount() const { return autoStopCount_; }
  // When false, a tick that comes due while the handler is running is dropped.
  void SetQueueReentrantTicks(bool queue) { queueReentrant_ = queue; }
  bool QueueReentrantTicks() const { return queueReentrant_; }
  // How many whole intervals a handler may make up for when its tick comes late: 1 (the
  // default) means none, every tick counts as one interval. With a larger limit,
  // StepsDue() tells the running handler how many intervals have passed since the
  // previous tick (at least 1); intervals beyond the limit are dropped, so that a long
  // stall does not turn into a jump.
  void SetCatchUpLimit(int limit) { catchUpLimit_ = limit < 1 ? 1 : limit; }
  int CatchUpLimit() const { return catchUpLimit_; }
  // Inside the handler: the intervals this tick stands for.
  int StepsDue() const { return stepsDue_; }
  // Ticks delivered since creation.
  int TickCount() const { return ticks_; }
  // Ticks dropped because the handler was still running.
  int DroppedTicks() const { return dropped_; }
  bool InHandler() const { return inHandler_; }

 private:
  friend class TTimerService;
  void Fire(uint64_t now);
  void Restart();
  void CountSteps(uint64_t now);

  TTimerService& service_;
  std::function<void()> onTimer_;
  uint32_t interval_;
  bool enabled_ = false;
  bool inHandler_ = false;
  bool pending_ = false;
  bool queueReentrant_ = true;
  int autoStopCount_ = 0;
  int catchUpLimit_ = 1;
  int stepsDue_ = 1;
  // The time up to which intervals have been handed to the handler.
  uint64_t stepsCountedTo_ = 0;
  int ticks_ = 0;
  int dropped_ = 0;
  uint64_t deadline_ = 0;
  uint64_t serial_ = 0;
  // Cleared by the destructor, so that a handler may free its own timer.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
