#pragma once
// A door that threads wait at until the test opens it; it counts who arrived, so that a test
// knows when every worker is in the middle of its job.

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/app/thread_priority.h"

namespace testsupport {

class Gate {
 public:
  // Waits until the gate is open (at once when it already is).
  void Pass() {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }
  void WaitForArrivals(int n) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return arrived_ >= n; });
  }
  int Arrived() {
    std::lock_guard lock(mutex_);
    return arrived_;
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool open_ = false;
};

// Whether a thread may put itself at the lowest weight here (a spare worker needs it); tried
// on a passing thread, since there is no way back.
inline bool LeftoverTimeAllowed() {
  bool allowed = false;
  std::thread([&] { allowed = RunOnLeftoverTime(); }).join();
  return allowed;
}

}  // namespace testsupport
