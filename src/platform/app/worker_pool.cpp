#include "platform/app/worker_pool.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

namespace {

thread_local bool onSpareWorker = false;
thread_local bool onStandIn = false;

// How long Stop waits for a spare worker in the middle of a job: about one decode on an idle
// machine. Longer means a busy machine holds it back.
constexpr auto kSpareStopWait = std::chrono::milliseconds(50);

// A spare that comes back later than this after a job woke it runs on a busy machine (on an
// idle one it waits at most for the window thread's frame): it leaves the job to the workers,
// since it could not say when it would finish it.
std::atomic<int64_t> spareLateMs{20};

}  // namespace

struct TWorkerPool::TShared {
  mutable std::mutex mutex;
  // The workers and the spare wait apart: a job must wake a worker even when the spare, woken
  // as well, does not get to run for a while.
  std::condition_variable workArrived, spareWork, standInWork;
  std::condition_variable spareIdle;
  std::deque<TJob> jobs;
  std::vector<int> tids;  // kernel ids of the workers, 0 until each runs
  bool stopping = false;
  bool spareBusy = false;
  std::chrono::steady_clock::time_point spareWoken;  // when a job last woke the spare
  // Since when queued jobs have waited with the spare taking none of them: when the queue last
  // filled, or when the spare last took a job.
  std::chrono::steady_clock::time_point spareWaitedSince;
  uint64_t spareTakes = 0;  // jobs the spare took
  // The spare's processor-time clock, once it runs at the lowest weight.
  std::optional<clockid_t> spareClock;

  // The processor time the spare has had; zero without its clock.
  std::chrono::nanoseconds SpareProcessorTime() const {
    timespec t{};
    if (!spareClock || clock_gettime(*spareClock, &t) != 0) return std::chrono::nanoseconds(0);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  }
  TThreadPriority priority;
  int nice = 0;
  uint64_t wakeUps = 0;
  int waiting = 0;
  int running = 0;

  // Takes the next job, waiting for one; null once the pool stops.
  TJob Next(std::unique_lock<std::mutex>& lock) {
    while (!stopping && jobs.empty()) {
      ++waiting;
      workArrived.wait(lock);
      --waiting;
      ++wakeUps;
    }
    if (stopping) return nullptr;
    TJob job = std::move(jobs.front());
    jobs.pop_front();
    ++running;
    return job;
  }

  // Runs a job outside the lock; an error that escapes it ends that job, not the worker or
  // the program.
  void Run(std::unique_lock<std::mutex>& lock, TJob& job) {
    lock.unlock();
    try {
      job();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pictoreel: a worker's job failed: %s\n", e.what());
    }
    job = nullptr;
    lock.lock();
    --running;
  }
};

int TWorkerPool::DefaultCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? static_cast<int>(cores) - 1 : 1;
}

bool TWorkerPool::OnSpareWorker() {
  return onSpareWorker;
}

bool TWorkerPool::OnStandIn() {
  return onStandIn;
}

void TWorkerPool::SetSpareLateLimit(std::chrono::milliseconds limit) {
  spareLateMs = limit.count();
}

TWorkerPool::TWorkerPool(int workers, TThreadPriority priority, bool spare, bool standIn)
    : shared_(std::make_shared<TShared>()), hasSpare_(spare) {
  shared_->priority = priority;
  const size_t n = static_cast<size_t>(std::max(workers, 1));
  // The stand-in's kernel id goes last, so that a change of priority reaches it too.
  shared_->tids.assign(n + (spare && standIn ? 1 : 0), 0);
  threads_.reserve(n);
  for (size_t slot = 0; slot < n; ++slot) {
    threads_.emplace_back([shared = shared_, slot] { Work(shared, slot); });
  }
  if (spare) spare_ = std::thread([shared = shared_] { WorkSpare(shared); });
  if (spare && standIn) standIn_ = std::thread([shared = shared_, n] { WorkStandIn(shared, n); });
}

TWorkerPool::~TWorkerPool() {
  Stop();
}

bool TWorkerPool::Post(TJob job) {
  bool filled = false;
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->stopping) return false;
    filled = shared_->jobs.empty();
    shared_->jobs.push_back(std::move(job));
    if (hasSpare_) {
      const auto now = std::chrono::steady_clock::now();
      shared_->spareWoken = now;
      if (filled) shared_->spareWaitedSince = now;
    }
  }
  shared_->workArrived.notify_one();
  if (hasSpare_) shared_->spareWork.notify_one();
  // The stand-in starts watching once jobs wait; while they do, it watches on its own.
  if (filled && standIn_.joinable()) shared_->standInWork.notify_one();
  return true;
}

size_t TWorkerPool::Stop() {
  size_t dropped = 0;
  std::deque<TJob> left;
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stopping = true;
    dropped = shared_->jobs.size();
    left.swap(shared_->jobs);
  }
  shared_->workArrived.notify_all();
  shared_->spareWork.notify_all();
  shared_->standInWork.notify_all();
  // The dropped jobs are destroyed here, outside the lock: what they own may take time to free.
  left.clear();
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
  if (standIn_.joinable()) standIn_.join();
  if (spare_.joinable()) {
    std::unique_lock lock(shared_->mutex);
    const bool idle =
        shared_->spareIdle.wait_for(lock, kSpareStopWait, [&] { return !shared_->spareBusy; });
    lock.unlock();
    if (idle) {
      spare_.join();
    } else {
      spare_.detach();
    }
  }
  return dropped;
}

void TWorkerPool::SetPriority(TThreadPriority priority) {
  std::lock_guard lock(shared_->mutex);
  shared_->priority = priority;
  const int nice = NiceForPriority(priority);
  for (const int tid : shared_->tids) {
    if (SetThreadNice(tid, nice)) shared_->nice = nice;
  }
}

TThreadPriority TWorkerPool::Priority() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->priority;
}

int TWorkerPool::NiceValue() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->nice;
}

uint64_t TWorkerPool::WakeUps() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->wakeUps;
}

int TWorkerPool::Waiting() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->waiting;
}

int TWorkerPool::Running() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->running;
}

int TWorkerPool::Queued() const {
  std::lock_guard lock(shared_->mutex);
  return static_cast<int>(shared_->jobs.size());
}

void TWorkerPool::Work(const std::shared_ptr<TShared>& shared, size_t slot) {
  std::unique_lock lock(shared->mutex);
  const int tid = CurrentThreadId();
  shared->tids[slot] = tid;
  const int nice = NiceForPriority(shared->priority);
  if (SetThreadNice(tid, nice)) shared->nice = nice;
  while (TJob job = shared->Next(lock)) shared->Run(lock, job);
  shared->tids[slot] = 0;
}

void TWorkerPool::WorkSpare(const std::shared_ptr<TShared>& shared) {
  // What a new thread sets up the first time it needs it (its thread-local storage, its malloc
  // arena, the stack pages a decode uses) may take the process's memory-map lock. It is done
  // here, at the workers' weight: a thread at the lowest weight that a busy machine stops
  // while it holds the lock stalls every thread that maps memory until it gets its next slice
  // (measured in the idle class, which gets none: a worker waited a second for the spare's
  // start beside two busy programs).
  onSpareWorker = true;
  if (void* block = std::malloc(size_t{64} << 10)) {
    std::memset(block, 0, size_t{64} << 10);
    std::free(block);
  }
  {
    volatile char stack[size_t{256} << 10];
    for (size_t i = 0; i < sizeof stack; i += 4096) stack[i] = 0;
  }
  // At a higher weight the spare would take time from the window thread: it takes no job.
  if (!RunOnLeftoverTime()) return;
  std::unique_lock lock(shared->mutex);
  clockid_t clock{};
  if (pthread_getcpuclockid(pthread_self(), &clock) == 0) shared->spareClock = clock;
  bool waited = false;
  while (!shared->stopping) {
    const bool late = waited && std::chrono::steady_clock::now() - shared->spareWoken >
                                    std::chrono::milliseconds(spareLateMs.load());
    if (shared->jobs.empty() || late) {
      ++shared->waiting;
      shared->spareWork.wait(lock);
      --shared->waiting;
      ++shared->wakeUps;
      waited = true;
      continue;
    }
    // Fresh from a job, or woken in time: the spare runs now.
    TJob job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    ++shared->running;
    ++shared->spareTakes;
    shared->spareWaitedSince = std::chrono::steady_clock::now();
    waited = false;
    shared->spareBusy = true;
    shared->Run(lock, job);
    shared->spareBusy = false;
    shared->spareIdle.notify_all();
  }
}

void TWorkerPool::WorkStandIn(const std::shared_ptr<TShared>& shared, size_t slot) {
  onStandIn = true;
  std::unique_lock lock(shared->mutex);
  const int tid = CurrentThreadId();
  shared->tids[slot] = tid;
  const int nice = NiceForPriority(shared->priority);
  if (SetThreadNice(tid, nice)) shared->nice = nice;
  // Once it steps in, the stand-in goes on taking jobs until the spare takes one again: on a
  // busy machine the spare's jobs would otherwise wait out the late limit one by one.
  bool standing = false;
  uint64_t spareTakesWhenStepped = 0;
  // A watch of the spare's processor time while it is in a job.
  bool watching = false;
  uint64_t watchedTakes = 0;
  std::chrono::steady_clock::time_point watchStart;
  std::chrono::nanoseconds watchCpu{0};
  while (!shared->stopping) {
    if (shared->jobs.empty()) {
      ++shared->waiting;
      shared->standInWork.wait(lock);
      --shared->waiting;
      ++shared->wakeUps;
      continue;
    }
    if (!standing || shared->spareTakes != spareTakesWhenStepped) {
      standing = false;
      const auto due = shared->spareWaitedSince + std::chrono::milliseconds(spareLateMs.load());
      const auto now = std::chrono::steady_clock::now();
      if (now < due) {
        // The spare may yet take them: watch until they have waited the late limit.
        shared->standInWork.wait_until(lock, due);
        continue;
      }
      if (shared->spareBusy) {
        // The spare is in a job: decoding on an idle machine, or held back by a busy one. The
        // processor time it gets over one late limit tells which; at half of it or more it runs.
        const std::chrono::nanoseconds cpu = shared->SpareProcessorTime();
        if (!watching || watchedTakes != shared->spareTakes) {
          watching = true;
          watchedTakes = shared->spareTakes;
          watchStart = now;
          watchCpu = cpu;
        }
        const auto watchEnd = watchStart + std::max(std::chrono::milliseconds(spareLateMs.load()),
                                                    std::chrono::milliseconds(1));
        if (now < watchEnd) {
          shared->standInWork.wait_until(lock, watchEnd);
          continue;
        }
        watching = false;
        if ((cpu - watchCpu) * 2 >= now - watchStart) continue;
      }
      watching = false;
      standing = true;
      spareTakesWhenStepped = shared->spareTakes;
    }
    TJob job = std::move(shared->jobs.front());
    shared->jobs.pop_front();
    ++shared->running;
    shared->Run(lock, job);
  }
  shared->tids[slot] = 0;
}
