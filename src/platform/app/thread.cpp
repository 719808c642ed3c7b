#include "platform/app/thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "platform/app/window_thread_queue.h"

// Nice values standing in for the priority classes: the lowest classes run only
// when nothing else wants the processor; raising priority needs privileges, so the
// higher classes keep the normal value.
int NiceForPriority(TThreadPriority p) {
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

bool SetThreadNice(int tid, int nice) {
  return tid != 0 && setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

int CurrentThreadId() {
  return static_cast<int>(syscall(SYS_gettid));
}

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
  const int nice = NiceForPriority(priority_);
  if (SetThreadNice(tid, nice)) nice_ = nice;
}

void TThread::Synchronize(const std::function<void()>& fn) {
  queue_.Send(fn);
}

void TThread::DoTerminate() {
  if (OnTerminate) OnTerminate();
}

void TThread::Run() {
  tid_ = CurrentThreadId();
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
