#pragma once
// The window thread's application object: its clock, timers, the queue of calls
// from other threads, the deferred start-up list and the termination flag. Exactly
// one exists while controls live; tests create their own with a manual clock.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "clock.h"
#include "frame_stats.h"
#include "timer.h"
#include "window_thread_queue.h"

class TApplication {
 public:
  // Becomes the current application; the thread that creates it is the window thread.
  explicit TApplication(std::unique_ptr<TClock> clock);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The current application; fails loudly when none was created.
  static TApplication& Instance();

  TClock& Clock() { return *clock_; }
  // The manual clock, or null when time is real.
  TManualClock* ManualClock() { return manual_; }
  TTimerService& Timers() { return timers_; }
  TWindowThreadQueue& Queue() { return queue_; }
  TFrameStats& FrameStats() { return frameStats_; }

  // Window thread: runs the calls queued by other threads, then the due timers.
  void ProcessMessages();
  // Manual clock only: moves time forward in steps, processing messages after
  // each step, so that timers fire in order as they would in real time.
  void AdvanceTime(uint64_t ms, uint64_t stepMs = 10);

  // Start-up actions run once, in registration order, by RunStartupList.
  void RegisterStartup(std::function<void()> action);
  void RunStartupList();

  // Links between components do nothing until dispatch is active.
  bool LinksActive() const { return linksActive_; }
  void SetLinksActive(bool active) { linksActive_ = active; }

  // Whether more keyboard or mouse input waits behind the event being handled. Work
  // that only the last input of a burst needs can wait while it is true. Set by the
  // host that pumps the events; always false on a manual clock's headless runs.
  bool InputPending() const { return inputPending_; }
  void SetInputPending(bool pending) { inputPending_ = pending; }

  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

 private:
  std::unique_ptr<TClock> clock_;
  TManualClock* manual_ = nullptr;
  TTimerService timers_;
  TWindowThreadQueue queue_;
  TFrameStats frameStats_;
  std::vector<std::function<void()>> startup_;
  bool linksActive_ = false;
  bool terminated_ = false;
  bool inputPending_ = false;
  TApplication* previous_ = nullptr;
};
