#pragma once
// The background loader: a small pool of workers decodes the queued picture files of the
// entries in the window in view, and the window thread hands each picture to its entry.
//
// The window thread decides what is decoded and in which order: a texture waiting for its
// full-size picture first (the selected entry's before the others), then a texture waiting for
// pixels released earlier (in the same order), then the queued entries of the window in index
// order. A window larger than the memory budget holds (a long jump) is handed out from the
// selected entry outward instead, and only in part (see bounded_). It hands out a few jobs more than there are workers (so that
// a worker finds its next job while the window thread draws), marking a queued entry
// stStarted as it does; when the window moves, the jobs after the last one a worker has begun
// are withdrawn and their entries go back to the queue. The workers only decode. A finished job
// comes back as a message that names its entry by identity (ID) and generation (LoaderGeneration),
// so that a result for an entry that was cleared, queued again or handed back in the meantime is
// dropped, and the results are taken in the order their jobs were handed out: with one worker or
// many, the entries change state and raise events in the same order. Nothing polls: idle workers
// wait on a condition variable, and the window thread is woken by the messages.
//
// Beside the workers runs a spare worker that decodes on the processor time other threads
// leave (the window thread's core between frames, say). When it holds the first job whose
// result is awaited and the workers have nothing left to do, that job is handed to them too,
// and the first decode to end counts: a busy machine that keeps the spare from running never
// holds the other results back for long. On such a machine the pool's stand-in takes the jobs
// the spare leaves, at the workers' priority.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "../platform/app/thread_priority.h"
#include "../platform/app/worker_pool.h"

class TPictoreelLoading;
class TWindowThreadQueue;
struct TLoaderJob;
struct TLoaderMailbox;

class TImageLoaderThread {
 public:
  // Window thread. Starts the loader with `workers` decoding threads (0 or less: one fewer
  // than the cores, at least one, and a spare worker that decodes on the time other threads
  // leave, with a stand-in that does its share while a busy machine keeps it from
  // running; the owner's LoaderSpareWorker adds the two to a given number too). The first work
  // is handed out from the window thread's queue, not in here.
  explicit TImageLoaderThread(TPictoreelLoading& owner, int workers = 0);
  // Terminates the loader (see Terminate).
  ~TImageLoaderThread();
  TImageLoaderThread(const TImageLoaderThread&) = delete;
  TImageLoaderThread& operator=(const TImageLoaderThread&) = delete;

  TPictoreelLoading& Owner() const { return owner_; }

  // Window thread. Entries may have been queued, a texture may wait for its full-size
  // picture, or the window may have moved: the next hand-out, which runs from the window
  // thread's queue, looks at the whole window again.
  void WorkChanged();
  // Window thread. Hands jobs to the free workers now.
  void Feed();
  // Window thread. Whether the next Feed would look at another window than the last one (or
  // clear a jump's RestartLoadPass).
  bool WindowMoved();
  // Window thread. Whether work is left that the loader will do (see
  // TPictoreelLoading::LoaderWorkPending).
  bool WorkLeft();
  // Window thread. Stops the loader: every entry taken but not finished goes back to the
  // queue (stInitialized, a new generation), results not taken yet are dropped, the workers
  // finish the decode in hand and end, then OnTerminate is raised. Workers never wait for
  // the window thread, so this cannot deadlock; it returns when every worker has ended.
  void Terminate();
  bool Terminated() const { return terminated_; }
  // True once Terminate has run to its end.
  bool Finished() const { return finished_; }

  void SetPriority(TThreadPriority priority) { pool_.SetPriority(priority); }
  TThreadPriority Priority() const { return pool_.Priority(); }
  // The nice value the workers run at, once one of them runs.
  int NiceValue() const { return pool_.NiceValue(); }
  int Workers() const { return pool_.Count(); }
  // Whether a spare worker decodes beside them on time no other thread wants.
  bool HasSpareWorker() const { return pool_.HasSpare(); }
  // Jobs handed out whose results have not been taken yet, and the most there can be.
  int InFlight() const { return static_cast<int>(inFlight_.size()); }
  int MaxInFlight() const { return pool_.Count() + (pool_.HasSpare() ? 1 : 0) + kLookAhead; }
  // Thread-safe. How often a worker came back from waiting for work; still while idle.
  uint64_t WorkerWakeUps() const { return pool_.WakeUps(); }
  // Thread-safe. Workers blocked waiting for work.
  int WorkersWaiting() const { return pool_.Waiting(); }

  // Raised on the window thread at the end of Terminate.
  std::function<void()> OnTerminate;

 private:
  // The next job in the designed order, or null when the window holds no work.
  std::shared_ptr<TLoaderJob> NextJob(int first, int end);
  // The next job of a window the memory budget cannot hold (see bounded_).
  std::shared_ptr<TLoaderJob> NextBoundedJob();
  // Plans the hand-out for the window [first, end) that the last Feed found.
  void PlanWindow(int first, int end);
  // A job for the entry at index i: its queued picture, its full-size picture or its
  // released pixels.
  std::shared_ptr<TLoaderJob> QueuedJob(int i);
  std::shared_ptr<TLoaderJob> FullJob(int i);
  std::shared_ptr<TLoaderJob> RestoreJob(int i);
  bool WantsFull(int i) const;
  bool WantsRestore(int i) const;
  bool FullJobInFlight(int id) const;
  bool RestoreJobInFlight(int id) const;
  // An entry whose job will not be finished goes back to the queue.
  void GiveBack(const TLoaderJob& job);
  // Withdraws the jobs handed out after the last one a worker has begun, and gives their
  // entries back.
  void Withdraw();
  // Takes the results that arrived, in hand-out order, then hands out more work.
  void Deliver();
  // Hands the first job out a second time when the spare worker has it and the other
  // workers have nothing left to do (see the definition).
  void HandOutAgainIfLate(bool windowHasMore);
  void Apply(TLoaderJob& job);
  // Decodes the job's picture and leaves it in the mailbox, unless another decode of the job
  // did first; the window thread is told unless the loader has stopped. Runs on a worker.
  static void DecodeAndSend(const std::shared_ptr<TLoaderJob>& job,
                            const std::shared_ptr<TLoaderMailbox>& mailbox,
                            TWindowThreadQueue& queue, const std::function<void()>& before);

  // Jobs handed out beyond one per worker.
  static constexpr int kLookAhead = 3;

  TPictoreelLoading& owner_;
  TWindowThreadQueue& queue_;
  std::shared_ptr<TLoaderMailbox> mailbox_;
  // Window thread only from here on.
  std::deque<std::shared_ptr<TLoaderJob>> inFlight_;
  // The window of the last hand-out, and where its scan for queued entries stands.
  int windowFirst_ = -1, windowEnd_ = -1;
  int cursor_ = 0;
  // Whether the next hand-out looks for textures waiting for their full-size picture.
  bool lookForFull_ = true;
  // A window larger than the memory budget holds (a jump across a large folder; ilLoadAll on
  // one): the selected entry first, then the rest of the window at rest [restFirst_, restEnd_)
  // outward from it, then the other entries of the window (those the slide passes) outward
  // from the window at rest, only as many as the budget leaves room for (allowance_). The
  // others are drawn as cards, or with the pictures they have, and stay queued. order_ holds
  // the indices in that order; the first restCount_ are the window at rest.
  bool bounded_ = false;
  int restFirst_ = 0, restEnd_ = 0;
  std::vector<int> order_;
  size_t restCount_ = 0;
  size_t orderPos_ = 0;
  int64_t allowance_ = 0;
  bool designing_ = false;
  std::function<void()> beforeDecode_;
  bool terminated_ = false;
  bool finished_ = false;
  // Declared last: its workers are joined before anything above goes.
  TWorkerPool pool_;
};
