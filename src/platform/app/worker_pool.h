#pragma once
// A fixed set of worker threads that take jobs from one queue, in the order they were
// posted. An idle worker blocks on a condition variable: only a job or Stop wakes it,
// never a timer. Jobs must not wait for the window thread (they may post to it), so
// stopping the pool only waits for the jobs already running.
//
// A pool may have one spare worker beside the others. It takes jobs from the same queue but
// runs at the lowest weight (nice 19): on an idle machine it decodes on the core the window
// thread leaves free between frames, and it gives way at once to any other thread. On a busy
// machine it gets only a slice now and then, so a job it took may be late; its owner can hand
// such a job out again. Its state is shared, not owned by the
// pool, so that a pool can stop without waiting for a spare held back by a busy machine.
//
// Beside a spare, a pool may keep a stand-in: a worker at the workers' priority that takes
// jobs only while the spare does not, that is while jobs have waited longer than the spare's
// late limit without the spare taking one. On an idle machine it stays asleep or watching;
// on a busy one, where the spare gets no time at all, it does the spare's share of the work
// at the workers' priority, until the spare takes a job again.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "thread_priority.h"

class TWorkerPool {
 public:
  using TJob = std::function<void()>;

  // One fewer than the processor cores, at least one: the window thread keeps a core.
  static int DefaultCount();
  // Thread-safe. Whether the calling thread is a pool's spare worker.
  static bool OnSpareWorker();
  // Thread-safe. Whether the calling thread is a pool's stand-in for the spare.
  static bool OnStandIn();
  // Thread-safe. A spare that comes back from waiting later than this after a job was posted
  // (20 ms unless set) leaves the job to the workers and waits again: it runs on a busy
  // machine and could not say when it would finish the job. Jobs that waited this long with
  // the spare taking none go to the stand-in. Tests set it.
  static void SetSpareLateLimit(std::chrono::milliseconds limit);

  // Starts `workers` threads (at least one) at the given priority, and the spare worker
  // when asked for, with its stand-in when asked for too.
  TWorkerPool(int workers, TThreadPriority priority, bool spare = false, bool standIn = false);
  // Stops the pool (see Stop).
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  // Thread-safe. Queues a job for the next free worker; false (and the job dropped)
  // once the pool is stopping.
  bool Post(TJob job);
  // Not from a worker. Drops the jobs no worker has taken yet, lets the running ones
  // finish and joins every worker; returns how many jobs were dropped. A spare worker still
  // in a job after a short wait is left to finish it on its own: it then ends by itself, and
  // its job must not rely on anything the caller frees. Idempotent.
  size_t Stop();

  // The workers, the spare not counted.
  int Count() const { return static_cast<int>(threads_.size()); }
  // Whether the pool has a spare worker.
  bool HasSpare() const { return hasSpare_; }
  // Whether the pool has a stand-in for its spare.
  bool HasStandIn() const { return standIn_.joinable(); }
  // Thread-safe. Sets the scheduling priority of every worker but the spare, the stand-in
  // included (on Linux: its nice value).
  void SetPriority(TThreadPriority priority);
  TThreadPriority Priority() const;
  // The nice value the workers run at, once one of them runs (0 before).
  int NiceValue() const;
  // Thread-safe. How often a worker came back from waiting for work: for a job, for Stop
  // or (rarely) spuriously. A pool without work keeps this still.
  uint64_t WakeUps() const;
  // Thread-safe. Workers (the spare and the stand-in included) blocked waiting for a job; a
  // stand-in watching queued jobs is not waiting.
  int Waiting() const;
  // Thread-safe. Jobs being run by a worker at this moment.
  int Running() const;
  // Thread-safe. Jobs posted that no worker has taken yet.
  int Queued() const;

 private:
  struct TShared;
  static void Work(const std::shared_ptr<TShared>& shared, size_t slot);
  static void WorkSpare(const std::shared_ptr<TShared>& shared);
  static void WorkStandIn(const std::shared_ptr<TShared>& shared, size_t slot);

  std::shared_ptr<TShared> shared_;
  const bool hasSpare_;
  std::vector<std::thread> threads_;
  std::thread spare_;
  std::thread standIn_;
};
