#pragma once
// Calls from other threads onto the window thread. A worker's synchronous call is
// queued, wakes the window thread and waits until the window thread has run it.
// Every wait of the window thread for a worker keeps draining this queue, so the
// two threads can never wait for each other.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

class TWindowThreadQueue {
 public:
  // The thread that constructs the queue is its window thread.
  TWindowThreadQueue();
  TWindowThreadQueue(const TWindowThreadQueue&) = delete;
  TWindowThreadQueue& operator=(const TWindowThreadQueue&) = delete;

  // Thread-safe. Runs fn on the window thread and returns when it has run; an
  // exception thrown by fn is rethrown here. On the window thread, runs fn at once.
  void Send(const std::function<void()>& fn);
  // Thread-safe. Queues fn to run on the window thread; does not wait.
  void Post(std::function<void()> fn);
  // Window thread: runs every call queued so far; returns how many ran.
  size_t Drain();
  // Window thread: waits until work is queued or the timeout passes.
  bool WaitForWork(std::chrono::milliseconds timeout);
  // Thread-safe. Called after each queued call, to wake a window thread that
  // sleeps in another wait (for example in its event loop).
  void SetWakeHook(std::function<void()> hook);
  bool IsWindowThread() const { return std::this_thread::get_id() == windowThread_; }

 private:
  std::thread::id windowThread_;
  std::mutex mutex_;
  std::condition_variable workArrived_;
  std::deque<std::function<void()>> queue_;
  std::function<void()> wakeHook_;
};
