#pragma once
// A fixed set of worker threads that take jobs from one queue, in the order they were
// posted. An idle worker blocks on a condition variable: only a job or Stop wakes it,
// never a timer. Jobs must not wait for the window thread (they may post to it), so
// stopping the pool only waits for the jobs already running.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/app/thread_priority.h"

class TWorkerPool {
 public:
  using TJob = std::function<void()>;

  // One fewer than the processor cores, at least one: the window thread keeps a core.
  static int DefaultCount();

  // Starts `workers` threads (at least one) at the given priority.
  TWorkerPool(int workers, TThreadPriority priority);
  // Stops the pool (see Stop).
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Thread-safe. Queues a job for the next free worker; false (and the job dropped)
  // once the pool is stopping.
  bool Post(TJob job);
  // Not from a worker. Drops the jobs no worker has taken yet, lets the running ones
  // finish and joins every worker; returns how many jobs were dropped. Idempotent.
  size_t Stop();

  int Count() const { return static_cast<int>(threads_.size()); }
  // Thread-safe. Sets the scheduling priority of every worker (on Linux: its nice value).
  void SetPriority(TThreadPriority priority);
  TThreadPriority Priority() const;
  // The nice value the workers run at, once one of them runs (0 before).
  int NiceValue() const;
  // Thread-safe. How often a worker came back from waiting for work: for a job, for Stop
  // or (rarely) spuriously. A pool without work keeps this still.
  uint64_t WakeUps() const;
  // Thread-safe. Workers blocked waiting for a job.
  int Waiting() const;
  // Thread-safe. Jobs being run by a worker at this moment.
  int Running() const;

 private:
  void Work(size_t slot);

  mutable std::mutex mutex_;
  std::condition_variable workArrived_;
  std::deque<TJob> jobs_;
  std::vector<std::thread> threads_;
  std::vector<int> tids_;  // kernel ids of the workers, 0 until each runs
  bool stopping_ = false;
  TThreadPriority priority_;
  int nice_ = 0;
  uint64_t wakeUps_ = 0;
  int waiting_ = 0;
  int running_ = 0;
};
