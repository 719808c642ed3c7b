#include "loading/loader_thread.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "loading/loading.h"
#include "loading/picture_file.h"
#include "loading/picture_memory.h"
#include "platform/app/application.h"
#include "platform/app/frame_stats.h"

// One decode handed to a worker.
struct TLoaderJob {
  // The entry, as it was when the job was handed out.
  int id = -1;
  uint32_t generation = 0;
  int index = -1;
  // A full-size decode for a texture waiting for it, else the entry's queued picture.
  bool full = false;
  // The entry's released pixels, decoded again (as `decode` says) for the textures waiting for
  // them; the entry's ThreadStatus stays as it is.
  bool restore = false;
  TLoaderDecode decode;
  std::string fullLocation;
  // Queued, taken by a worker, or withdrawn by the window thread before any worker took it.
  enum : int { kQueued, kRunning, kWithdrawn };
  std::atomic<int> state{kQueued};
  // Written by the worker before it sends the job back.
  TLoaderPicture picture;
  std::unique_ptr<TBitmap> fullPicture;
  // Taken by the spare worker, which may be held back by a busy machine.
  std::atomic<bool> onSpare{false};
  // A result was sent: the first of two decodes of the job to end sends it.
  std::atomic<bool> done{false};
  // Window thread only: the result has arrived; the job was handed out a second time.
  bool arrived = false;
  bool handedAgain = false;
};

// What the workers and the window thread share. The window thread takes the results with
// `mutex` held only for a swap; posting to it is done under a lock of its own, so that a
// worker held back in the middle of a post (the spare, on a busy machine) does not keep the
// window thread from its results.
struct TLoaderMailbox {
  std::mutex mutex;
  // Finished jobs not yet seen by the window thread, and whether a delivery is on its way.
  std::vector<std::shared_ptr<TLoaderJob>> finished;
  bool deliveryPosted = false;
  std::mutex postMutex;
  // Set when the loader stops: from then on no worker posts a message (under postMutex).
  bool stopped = false;
  // Window thread only: the loader to deliver to (null once it stopped), and whether a
  // hand-out is on its way.
  TImageLoaderThread* loader = nullptr;
  bool feedPosted = false;
};

namespace {

// Posts to the window thread unless the loader has stopped; with the post lock held, so that
// a stop in between cannot leave a message on its way.
void PostUnlessStopped(TLoaderMailbox& mailbox, TWindowThreadQueue& queue,
                       std::function<void()> message) {
  std::lock_guard lock(mailbox.postMutex);
  if (!mailbox.stopped) queue.Post(std::move(message));
}

}  // namespace

void TImageLoaderThread::DecodeAndSend(const std::shared_ptr<TLoaderJob>& job,
                                       const std::shared_ptr<TLoaderMailbox>& mailbox,
                                       TWindowThreadQueue& queue,
                                       const std::function<void()>& before) {
  if (before) before();
  TLoaderPicture picture;
  std::unique_ptr<TBitmap> fullPicture;
  if (job->full) {
    try {
      fullPicture = LoadPictureFile(job->fullLocation);
    } catch (const std::exception&) {
      fullPicture.reset();
    }
  } else {
    picture = DecodeLoaderPicture(job->decode);
    ShrinkReducedPictureForCell(job->decode, picture);
    ReadyArrivalTextures(job->decode, picture);
  }
  {
    std::lock_guard lock(mailbox->mutex);
    if (job->done.exchange(true)) return;
    job->picture = std::move(picture);
    job->fullPicture = std::move(fullPicture);
    mailbox->finished.push_back(job);
    // One message carries every result that arrives before the window thread takes them.
    if (mailbox->deliveryPosted) return;
    mailbox->deliveryPosted = true;
  }
  PostUnlessStopped(*mailbox, queue, [mailbox] {
    if (mailbox->loader) mailbox->loader->Deliver();
  });
}

TImageLoaderThread::TImageLoaderThread(TPictoreelLoading& owner, int workers)
    : owner_(owner),
      queue_(TApplication::Instance().Queue()),
      mailbox_(std::make_shared<TLoaderMailbox>()),
      pool_(workers > 0 ? workers : TWorkerPool::DefaultCount(), tpNormal,
            workers <= 0 || owner.LoaderSpareWorker, workers <= 0 || owner.LoaderSpareWorker) {
  mailbox_->loader = this;
  beforeDecode_ = owner_.LoaderBeforeDecode;
  // A carousel without a device in a form designer loads nothing.
  designing_ = !owner_.DeviceReady && owner_.IsDesigning();
  WorkChanged();
}

TImageLoaderThread::~TImageLoaderThread() {
  Terminate();
}

void TImageLoaderThread::WorkChanged() {
  if (terminated_) return;
  cursor_ = 0;
  orderPos_ = 0;
  lookForFull_ = true;
  if (mailbox_->feedPosted) return;
  mailbox_->feedPosted = true;
  queue_.Post([mailbox = mailbox_] {
    mailbox->feedPosted = false;
    if (mailbox->loader) mailbox->loader->Feed();
  });
}

bool TImageLoaderThread::FullJobInFlight(int id) const {
  return std::any_of(inFlight_.begin(), inFlight_.end(),
                     [id](const auto& job) { return job->full && job->id == id; });
}

bool TImageLoaderThread::RestoreJobInFlight(int id) const {
  return std::any_of(inFlight_.begin(), inFlight_.end(),
                     [id](const auto& job) { return job->restore && job->id == id; });
}

bool TImageLoaderThread::WantsFull(int i) const {
  const TPictoreelImage& e = owner_.Images().Items(i);
  return e.FullPictureWanted && !FullJobInFlight(e.ID());
}

bool TImageLoaderThread::WantsRestore(int i) const {
  // An entry queued again gets its new picture from the queue instead.
  const TPictoreelImage& e = owner_.Images().Items(i);
  return e.RestoreWanted && e.ThreadStatus() != stInitialized && e.ThreadStatus() != stStarted &&
         !RestoreJobInFlight(e.ID());
}

namespace {

// A job for entry i, e; its kind and decode are the caller's to set.
std::shared_ptr<TLoaderJob> JobFor(const TPictoreelImage& e, int i) {
  auto job = std::make_shared<TLoaderJob>();
  job->id = e.ID();
  job->generation = e.LoaderGeneration;
  job->index = i;
  return job;
}

// Full size where the quality policy makes the texture at the picture's own size; a decode
// covering the cell (or the zoomed size) everywhere else.
TLoaderDecode DecodeFor(TPictoreelLoading& owner, const TPictoreelImage& e, int i) {
  const TPictoreelImageQuality quality = owner.ImageQuality();
  return owner.LoaderDecodeFor(
      e, quality == iqFull || (quality == iqSelected && i == owner.CurrentIndex()));
}

}  // namespace

std::shared_ptr<TLoaderJob> TImageLoaderThread::FullJob(int i) {
  const TPictoreelImage& e = owner_.Images().Items(i);
  auto job = JobFor(e, i);
  job->full = true;
  job->fullLocation = e.ThreadedPictureLocation();
  return job;
}

std::shared_ptr<TLoaderJob> TImageLoaderThread::RestoreJob(int i) {
  TPictoreelLoading& owner = owner_;
  const TPictoreelImage& e = owner.Images().Items(i);
  auto job = JobFor(e, i);
  job->restore = true;
  job->decode = DecodeFor(owner, e, i);
  return job;
}

std::shared_ptr<TLoaderJob> TImageLoaderThread::QueuedJob(int i) {
  TPictoreelLoading& owner = owner_;
  TPictoreelImage& e = owner.Images().Items(i);
  e.SetThreadStatus(stStarted);
  auto job = JobFor(e, i);
  job->decode = DecodeFor(owner, e, i);
  return job;
}

std::shared_ptr<TLoaderJob> TImageLoaderThread::NextJob(int first, int end) {
  if (bounded_) return NextBoundedJob();
  TPictoreelLoading& owner = owner_;
  TPictoreelImages& images = owner.Images();
  if (lookForFull_) {
    // A texture waiting for its full-size picture comes before the queue; the selected
    // entry's first, then the window's in index order.
    const int s = owner.CurrentIndex();
    int found = -1;
    if (s >= first && s < end && WantsFull(s)) found = s;
    for (int i = first; i < end && found < 0; ++i) {
      if (WantsFull(i)) found = i;
    }
    if (found >= 0) return FullJob(found);
    // Then textures waiting for released pixels, in the same order.
    if (s >= first && s < end && WantsRestore(s)) found = s;
    for (int i = first; i < end && found < 0; ++i) {
      if (WantsRestore(i)) found = i;
    }
    if (found >= 0) return RestoreJob(found);
    lookForFull_ = false;
  }
  for (cursor_ = std::max(cursor_, first); cursor_ < end; ++cursor_) {
    if (images.Items(cursor_).ThreadStatus() != stInitialized) continue;
    return QueuedJob(cursor_++);
  }
  return nullptr;
}

std::shared_ptr<TLoaderJob> TImageLoaderThread::NextBoundedJob() {
  const int count = owner_.Images().Count();
  if (lookForFull_) {
    // Textures waiting for their full-size picture, then for released pixels: only those of
    // the window at rest, the selected entry's first.
    for (size_t k = 0; k < restCount_; ++k) {
      const int i = order_[k];
      if (i < count && WantsFull(i)) return FullJob(i);
    }
    for (size_t k = 0; k < restCount_; ++k) {
      const int i = order_[k];
      if (i < count && WantsRestore(i)) return RestoreJob(i);
    }
    lookForFull_ = false;
  }
  for (; orderPos_ < order_.size(); ++orderPos_) {
    const bool passed = orderPos_ >= restCount_;
    // Past the window at rest, only what the budget leaves room for.
    if (passed && allowance_ <= 0) break;
    const int i = order_[orderPos_];
    if (i >= count || owner_.Images().Items(i).ThreadStatus() != stInitialized) continue;
    if (passed) --allowance_;
    ++orderPos_;
    return QueuedJob(i);
  }
  return nullptr;
}

void TImageLoaderThread::PlanWindow(int first, int end) {
  TPictoreelLoading& owner = owner_;
  order_.clear();
  restCount_ = 0;
  orderPos_ = 0;
  const int64_t budgetEntries = owner.BudgetEntries();
  // A window the budget holds is decoded whole, in the designed order.
  bounded_ = end - first > budgetEntries;
  if (!bounded_) {
    order_.shrink_to_fit();
    return;
  }
  restFirst_ = std::clamp(owner.RestWindowStart(), first, end);
  restEnd_ = std::clamp(owner.RestWindowEnd(), restFirst_, end);
  const int s = std::clamp(owner.CurrentIndex(), restFirst_, std::max(restFirst_, restEnd_ - 1));
  order_.reserve(static_cast<size_t>(end - first));
  // The window at rest outward from the selected entry...
  if (s >= restFirst_ && s < restEnd_) order_.push_back(s);
  for (int d = 1; s - d >= restFirst_ || s + d < restEnd_; ++d) {
    if (s - d >= restFirst_) order_.push_back(s - d);
    if (s + d < restEnd_) order_.push_back(s + d);
  }
  restCount_ = order_.size();
  // ...then the entries the slide passes, outward from the window at rest.
  for (int d = 1; restFirst_ - d >= first || restEnd_ - 1 + d < end; ++d) {
    if (restFirst_ - d >= first) order_.push_back(restFirst_ - d);
    if (restEnd_ - 1 + d < end) order_.push_back(restEnd_ - 1 + d);
  }
  allowance_ = std::max<int64_t>(0, budgetEntries - static_cast<int64_t>(restCount_));
}

bool TImageLoaderThread::WorkLeft() {
  if (terminated_ || designing_) return false;
  TPictoreelLoading& owner = owner_;
  TPictoreelImages& images = owner.Images();
  const int count = images.Count();
  const int first = std::max(owner.VisibleStart(), 0);
  const int end = std::min(owner.VisibleEnd(), count);
  const auto queued = [&](int i) {
    const TImageThreadStatus st = images.Items(i).ThreadStatus();
    return st == stInitialized || st == stStarted;
  };
  if (end - first <= owner.BudgetEntries()) {
    for (int i = first; i < end; ++i) {
      if (queued(i)) return true;
    }
    return owner.LoaderPicturePending();
  }
  // A window the budget cannot hold: the window at rest, the jobs in hand, and the entries
  // the slide passes while the budget leaves room for them.
  if (WindowMoved() || !bounded_) return true;
  for (size_t k = 0; k < order_.size(); ++k) {
    const int i = order_[k];
    if (i >= count) continue;
    if (k < restCount_ ? queued(i) : images.Items(i).ThreadStatus() == stStarted) return true;
    if (k >= restCount_ && allowance_ > 0 && queued(i)) return true;
  }
  return owner.LoaderPicturePending();
}

void TImageLoaderThread::Feed() {
  if (terminated_ || designing_) return;
  TPictoreelLoading& owner = owner_;
  const int count = owner.Images().Count();
  const int first = std::max(owner.VisibleStart(), 0);
  const int end = std::min(owner.VisibleEnd(), count);
  if (first != windowFirst_ || end != windowEnd_ || owner.RestartLoadPass) {
    owner.RestartLoadPass = false;
    windowFirst_ = first;
    windowEnd_ = end;
    // The work no worker has begun goes back: the new window comes first. What the workers
    // have in hand is finished.
    Withdraw();
    cursor_ = first;
    lookForFull_ = true;
    PlanWindow(first, end);
  }
  bool windowHasMore = true;
  while (static_cast<int>(inFlight_.size()) < MaxInFlight()) {
    std::shared_ptr<TLoaderJob> job = NextJob(first, end);
    if (!job) {
      windowHasMore = false;
      break;
    }
    inFlight_.push_back(job);
    pool_.Post([job, mailbox = mailbox_, &queue = queue_, before = beforeDecode_] {
      // A job withdrawn while it waited is gone: the window thread gave its entry back.
      job->onSpare = TWorkerPool::OnSpareWorker();
      int queued = TLoaderJob::kQueued;
      if (!job->state.compare_exchange_strong(queued, TLoaderJob::kRunning)) return;
      // The window thread hears of a job the spare took: it may have to hand it out again.
      if (job->onSpare) {
        PostUnlessStopped(*mailbox, queue, [mailbox] {
          if (mailbox->loader) mailbox->loader->Feed();
        });
      }
      DecodeAndSend(job, mailbox, queue, before);
    });
  }
  HandOutAgainIfLate(windowHasMore);
}

void TImageLoaderThread::HandOutAgainIfLate(bool windowHasMore) {
  // Results are taken in hand-out order, so the first job holds up every result behind it.
  // When the spare worker has it, a busy machine may keep the spare from running for long.
  // Once nothing else is left for the other workers to do, the job goes to them too;
  // whichever decode ends first sends the result.
  if (inFlight_.empty() || pool_.Queued() > 0) return;
  if (windowHasMore && static_cast<int>(inFlight_.size()) < MaxInFlight()) return;
  TLoaderJob& first = *inFlight_.front();
  if (first.arrived || first.handedAgain || !first.onSpare) return;
  first.handedAgain = true;
  pool_.Post(
      [job = inFlight_.front(), mailbox = mailbox_, &queue = queue_, before = beforeDecode_] {
        if (!job->done) DecodeAndSend(job, mailbox, queue, before);
      });
}

void TImageLoaderThread::GiveBack(const TLoaderJob& job) {
  TPictoreelImages& images = owner_.Images();
  // A texture waiting for a full-size picture or released pixels keeps its wish.
  if (job.full || job.restore || job.index >= images.Count()) return;
  TPictoreelImage& e = images.Items(job.index);
  if (e.ID() == job.id && e.LoaderGeneration == job.generation && e.ThreadStatus() == stStarted) {
    e.SetThreadStatus(stInitialized);
  }
}

void TImageLoaderThread::Withdraw() {
  // Only the jobs after the last one a worker has begun go back, from the end of the list: a
  // job handed out before a begun one may already be in a worker's hands, and giving it back
  // would let a later entry arrive before it. Results keep the order of the hand-out.
  std::vector<std::shared_ptr<TLoaderJob>> withdrawn;
  while (!inFlight_.empty()) {
    int queued = TLoaderJob::kQueued;
    if (!inFlight_.back()->state.compare_exchange_strong(queued, TLoaderJob::kWithdrawn)) break;
    withdrawn.push_back(std::move(inFlight_.back()));
    inFlight_.pop_back();
  }
  // Given back in hand-out order, after the list is settled: giving back may post a hand-out.
  for (auto job = withdrawn.rbegin(); job != withdrawn.rend(); ++job) GiveBack(**job);
}

bool TImageLoaderThread::WindowMoved() {
  if (terminated_ || designing_) return false;
  TPictoreelLoading& owner = owner_;
  if (owner.RestartLoadPass) return true;
  const int count = owner.Images().Count();
  return std::max(owner.VisibleStart(), 0) != windowFirst_ ||
         std::min(owner.VisibleEnd(), count) != windowEnd_;
}

void TImageLoaderThread::Deliver() {
  // Kept here: a handler raised while a result is taken may stop and free this loader.
  const std::shared_ptr<TLoaderMailbox> mailbox = mailbox_;
  std::vector<std::shared_ptr<TLoaderJob>> arrived;
  {
    std::lock_guard lock(mailbox->mutex);
    arrived.swap(mailbox->finished);
    mailbox->deliveryPosted = false;
  }
  for (const auto& job : arrived) job->arrived = true;
  while (!inFlight_.empty() && inFlight_.front()->arrived) {
    const std::shared_ptr<TLoaderJob> job = std::move(inFlight_.front());
    inFlight_.pop_front();
    Apply(*job);
    if (!mailbox->loader) return;
  }
  if (owner_.BudgetCheckDue) owner_.EnforceMemoryBudget();
  Feed();
}

void TImageLoaderThread::Apply(TLoaderJob& job) {
  TPictoreelLoading& owner = owner_;
  TPictoreelImages& images = owner.Images();
  // Entries are only appended or all cleared, so an entry keeps its index; the identity and
  // the generation tell whether it is still the one the job was for.
  if (job.index >= images.Count()) return;
  TPictoreelImage& e = images.Items(job.index);
  if (e.ID() != job.id || e.LoaderGeneration != job.generation) return;
  if (job.full) {
    lookForFull_ = true;
    owner.TakeFullPicture(e, std::move(job.fullPicture));
    return;
  }
  if (job.restore) {
    lookForFull_ = true;
    owner.TakeRestoredPicture(e, std::move(job.picture));
    return;
  }
  if (e.ThreadStatus() != stStarted) return;
  owner.TakeLoaderPicture(e, std::move(job.picture));
  e.SetThreadStatus(stLoaded);
  e.LoadedByThread = true;
  owner.SetEffectsAnimating(true);
  owner.SetAnimating(true);
  if (job.index == owner.CurrentIndex()) {
    StartStats().StageEnded("selected picture decoded");
    e.ScaleX = 1.0f;
    e.ScaleY = 1.0f;
    owner.SelectedPictureArrived(job.index);
  }
}

void TImageLoaderThread::Terminate() {
  if (terminated_) return;
  terminated_ = true;
  mailbox_->loader = nullptr;
  {
    std::lock_guard lock(mailbox_->postMutex);
    mailbox_->stopped = true;
  }
  // An entry taken but not finished goes back to the queue, so that the next loader decodes
  // it; its new generation makes a late result of this one count as stale. A texture waiting
  // for its full-size picture keeps its wish for the next loader.
  const auto unfinished = std::move(inFlight_);
  inFlight_.clear();
  for (const auto& job : unfinished) GiveBack(*job);
  pool_.Stop();
  finished_ = true;
  if (OnTerminate) OnTerminate();
}
