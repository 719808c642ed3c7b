#pragma once
// Window-message timers: they fire on the window thread from the run loop, never
// from another thread. A late timer fires once, not once per missed interval, as a
// coalesced timer message does.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "clock.h"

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
  // For a run loop on real time that is about to wait: every enabled timer whose idle test
  // holds (its tick would change nothing) goes to sleep, and the earliest deadline of the
  // others is returned; none when every enabled timer sleeps or none is enabled. The loop
  // calls WakeSleepingTimers as soon as its wait ends, before it handles anything.
  std::optional<uint64_t> SleepIdleTimers();
  // The sleeping timers start a fresh period from now: the ticks they slept through would
  // have changed nothing, so none is made up for.
  void WakeSleepingTimers();
  // Enabled timers asleep since the last SleepIdleTimers.
  int SleepingTimers() const;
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
  // True when a tick now would change nothing, neither state nor anything observable; such a
  // timer may sleep through a real-time run loop's wait (TTimerService::SleepIdleTimers).
  // Without a test, a timer never sleeps. Timers fired by FireDue tick as always.
  void SetIdleTest(std::function<bool()> test) { idleTest_ = std::move(test); }
  bool Sleeping() const { return sleeping_; }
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
  // Inside the handler: the intervals this tick stands for.
  int StepsDue() const { return stepsDue_; }
  // Ticks delivered since creation.
  int TickCount() const { return ticks_; }
  // Ticks dropped because the handler was still running.
  int DroppedTicks() const { return dropped_; }

 private:
  friend class TTimerService;
  void Fire(uint64_t now);
  void Restart();
  void CountSteps(uint64_t now);

  TTimerService& service_;
  std::function<void()> onTimer_;
  std::function<bool()> idleTest_;
  bool sleeping_ = false;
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
