#include "platform/app/worker_pool.h"

#include <algorithm>
#include <cstdio>
#include <exception>

int TWorkerPool::DefaultCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 1 ? static_cast<int>(cores) - 1 : 1;
}

TWorkerPool::TWorkerPool(int workers, TThreadPriority priority) : priority_(priority) {
  const size_t n = static_cast<size_t>(std::max(workers, 1));
  tids_.assign(n, 0);
  threads_.reserve(n);
  for (size_t slot = 0; slot < n; ++slot) threads_.emplace_back([this, slot] { Work(slot); });
}

TWorkerPool::~TWorkerPool() {
  Stop();
}

bool TWorkerPool::Post(TJob job) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return false;
    jobs_.push_back(std::move(job));
  }
  workArrived_.notify_one();
  return true;
}

size_t TWorkerPool::Stop() {
  size_t dropped = 0;
  std::deque<TJob> left;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped = jobs_.size();
    left.swap(jobs_);
  }
  workArrived_.notify_all();
  // The dropped jobs are destroyed here, outside the lock: what they own may take time to free.
  left.clear();
  for (std::thread& t : threads_) {
    if (t.joinable()) t.join();
  }
  return dropped;
}

void TWorkerPool::SetPriority(TThreadPriority priority) {
  std::lock_guard lock(mutex_);
  priority_ = priority;
  const int nice = NiceForPriority(priority);
  for (const int tid : tids_) {
    if (SetThreadNice(tid, nice)) nice_ = nice;
  }
}

TThreadPriority TWorkerPool::Priority() const {
  std::lock_guard lock(mutex_);
  return priority_;
}

int TWorkerPool::NiceValue() const {
  std::lock_guard lock(mutex_);
  return nice_;
}

uint64_t TWorkerPool::WakeUps() const {
  std::lock_guard lock(mutex_);
  return wakeUps_;
}

int TWorkerPool::Waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

int TWorkerPool::Running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

void TWorkerPool::Work(size_t slot) {
  std::unique_lock lock(mutex_);
  tids_[slot] = CurrentThreadId();
  if (SetThreadNice(tids_[slot], NiceForPriority(priority_))) nice_ = NiceForPriority(priority_);
  for (;;) {
    while (!stopping_ && jobs_.empty()) {
      ++waiting_;
      workArrived_.wait(lock);
      --waiting_;
      ++wakeUps_;
    }
    if (stopping_) break;
    TJob job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    // An error that escapes a job ends that job, not the worker or the program.
    try {
      job();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "pictoreel: a worker's job failed: %s\n", e.what());
    }
    job = nullptr;
    lock.lock();
    --running_;
  }
  tids_[slot] = 0;
}
