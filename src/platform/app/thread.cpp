#include "platform/app/thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/app/window_thread_queue.h"

namespace {

// Nice values standing in for the priority classes: the lowest classes run only
// when nothing else wants the processor; raising priority needs privileges, so the
// higher classes keep the normal value.
int NiceFor(TThreadPriority p) {
  switch (p) {
    case tpIdle:
      return 19;
    case tpLowest:
      return 15;
    case tpLower:
      return 5;
    default:
      return 0;
  }
}

}  // namespace

TThread::TThread(TWindowThreadQueue& queue) : queue_(queue) {}

TThread::~TThread() {
  TerminateAndWait();
}

void TThread::TerminateAndWait() {
  if (!thread_.joinable()) return;
  Terminate();
  // The worker may be waiting for the window thread: keep serving it until it ends.
  while (!finished_) {
    queue_.WaitForWork(std::chrono::milliseconds(5));
    queue_.Drain();
  }
  thread_.join();
}

void TThread::Start() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Run(); });
}

void TThread::SetPriority(TThreadPriority priority) {
  priority_ = priority;
  ApplyPriority();
}

void TThread::ApplyPriority() {
  const int tid = tid_;
  if (tid == 0) return;
  const int nice = NiceFor(priority_);
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0) nice_ = nice;
}

void TThread::Synchronize(const std::function<void()>& fn) {
  queue_.Send(fn);
}

void TThread::DoTerminate() {
  if (OnTerminate) OnTerminate();
}

void TThread::Run() {
  tid_ = static_cast<int>(syscall(SYS_gettid));
  ApplyPriority();
  // An error that escapes the work method ends the worker, not the program.
  try {
    Execute();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pictoreel: a worker thread stopped: %s\n", e.what());
  }
  try {
    Synchronize([this] { DoTerminate(); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "pictoreel: a worker's end notification failed: %s\n", e.what());
  }
  finished_ = true;
}
