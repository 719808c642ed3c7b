/*
 * Passes calls to the window thread through one mutex-guarded queue: Send wraps its call with a
 * reply and hands it to Post, Drain runs it, and the reply takes completion or an exception back
 * to the blocked sender.
 */
#include "platform/app/window_thread_queue.h"

#include <exception>
#include <memory>

TWindowThreadQueue::TWindowThreadQueue() : windowThread_(std::this_thread::get_id()) {}

void TWindowThreadQueue::SetWakeHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  wakeHook_ = std::move(hook);
}

void TWindowThreadQueue::Post(std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    wake = wakeHook_;
  }
  workArrived_.notify_all();
  // Called on a copy with the mutex released, so the hook may itself use the queue.
  if (wake) wake();
}

void TWindowThreadQueue::Send(const std::function<void()>& fn) {
  // Waiting here would block the very thread that drains the queue.
  if (IsWindowThread()) {
    fn();
    return;
  }
  struct Reply {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr error;
  };
  // Shared, since the sender may return while notify_all is still running.
  auto reply = std::make_shared<Reply>();
  Post([fn, reply] {
    std::exception_ptr error;
    try {
      fn();
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(reply->mutex);
      reply->finished = true;
      reply->error = error;
    }
    reply->done.notify_all();
  });
  std::unique_lock lock(reply->mutex);
  reply->done.wait(lock, [&] { return reply->finished; });
  if (reply->error) std::rethrow_exception(reply->error);
}

size_t TWindowThreadQueue::Drain() {
  size_t ran = 0;
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return ran;
      fn = std::move(queue_.front());
      queue_.pop_front();
    }
    // Runs unlocked, so fn may post; this same Drain runs that call too.
    fn();
    ++ran;
  }
}

bool TWindowThreadQueue::WaitForWork(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return workArrived_.wait_for(lock, timeout, [&] { return !queue_.empty(); });
}
