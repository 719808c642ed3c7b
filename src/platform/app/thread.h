#pragma once
// A worker thread in the manner of the component framework's thread class: a
// termination request flag, synchronous calls onto the window thread, a priority,
// an end notification delivered on the window thread after the work method
// returns, and a destructor that requests termination and waits for a running
// worker while it keeps serving the worker's calls.

#include <atomic>
#include <functional>
#include <thread>

class TWindowThreadQueue;

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest };

// The nice value standing in for a priority class on Linux.
int NiceForPriority(TThreadPriority priority);
// Gives the thread with kernel id tid the nice value; false when refused.
bool SetThreadNice(int tid, int nice);
// The calling thread's kernel id.
int CurrentThreadId();

class TThread {
 public:
  // A thread whose window thread serves the calls of queue; it does not run until Start.
  explicit TThread(TWindowThreadQueue& queue);
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts the worker (once).
  void Start();
  // Asks the worker to stop; it reads the flag between its steps.
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // True once the work method has returned and the end notification has run.
  bool Finished() const { return finished_; }
  // Sets the worker's scheduling priority (on Linux: its nice value).
  void SetPriority(TThreadPriority priority);
  TThreadPriority Priority() const { return priority_; }
  // The nice value the worker runs at, once it runs.
  int NiceValue() const { return nice_; }
  // Raised on the window thread after the work method returned.
  std::function<void()> OnTerminate;

 protected:
  // Raises OnTerminate; runs on the window thread.
  virtual void DoTerminate();
  // The work; runs on the worker.
  virtual void Execute() = 0;
  // Runs fn on the window thread and returns when it has run there.
  void Synchronize(const std::function<void()>& fn);
  // Requests termination and waits for a running worker, serving its window-thread
  // calls meanwhile. Derived destructors call it first, while the work method can
  // still run as theirs.
  void TerminateAndWait();

 private:
  void Run();
  void ApplyPriority();

  TWindowThreadQueue& queue_;
  std::thread thread_;
  std::atomic<bool> terminated_{false};
  std::atomic<bool> finished_{false};
  std::atomic<TThreadPriority> priority_{tpNormal};
  std::atomic<int> tid_{0};
  std::atomic<int> nice_{0};
};
