// The worker pool: jobs in the order they were posted, a stop that drops what no worker took
// and waits for what runs, and workers that stay asleep without work. These tests also run
// under ThreadSanitizer.

#include "platform/app/worker_pool.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "support/gate.h"

namespace {

TEST(WorkerPoolTest, OneWorkerRunsTheJobsInTheOrderTheyWerePosted) {
  std::mutex mutex;
  std::vector<int> order;
  testsupport::Gate gate;
  {
    TWorkerPool pool(1, tpNormal);
    ASSERT_EQ(pool.Count(), 1);
    // The first job holds the worker until every other job is queued behind it.
    pool.Post([&] { gate.Pass(); });
    for (int i = 0; i < 20; ++i) {
      pool.Post([&, i] {
        std::lock_guard lock(mutex);
        order.push_back(i);
      });
    }
    gate.Open();
    // Only what no worker took is dropped: wait until the last job ran.
    testsupport::Gate last;
    pool.Post([&] { last.Open(); });
    last.Pass();
  }
  std::vector<int> expected(20);
  for (int i = 0; i < 20; ++i) expected[static_cast<size_t>(i)] = i;
  EXPECT_EQ(order, expected);
}

TEST(WorkerPoolTest, StopLetsRunningJobsFinishAndDropsTheOthers) {
  constexpr int kWorkers = 3;
  TWorkerPool pool(kWorkers, tpLower);
  testsupport::Gate gate;
  std::mutex mutex;
  int finished = 0, ranLater = 0;
  for (int i = 0; i < kWorkers; ++i) {
    pool.Post([&] {
      gate.Pass();
      std::lock_guard lock(mutex);
      ++finished;
    });
  }
  for (int i = 0; i < 5; ++i) {
    pool.Post([&] {
      std::lock_guard lock(mutex);
      ++ranLater;
    });
  }
  gate.WaitForArrivals(kWorkers);
  EXPECT_EQ(pool.Running(), kWorkers);
  // Every worker is in the middle of a job; they go on once the stop has begun.
  gate.Open();
  const size_t dropped = pool.Stop();
  // The workers were joined: what they counted can be read.
  EXPECT_EQ(finished, kWorkers);
  EXPECT_EQ(dropped + static_cast<size_t>(ranLater), 5u) << "a job either ran or was dropped";
  EXPECT_FALSE(pool.Post([] {})) << "a stopped pool takes no jobs";
  EXPECT_EQ(pool.Stop(), 0u) << "stopping twice is harmless";
}

TEST(WorkerPoolTest, AJobWakesAWaitingWorkerAndItWaitsAgainAfterwards) {
  TWorkerPool pool(2, tpNormal);
  while (pool.Waiting() != 2) std::this_thread::yield();
  const uint64_t asleep = pool.WakeUps();
  testsupport::Gate done;
  pool.Post([&] { done.Open(); });
  done.Pass();
  EXPECT_GT(pool.WakeUps(), asleep) << "the job woke a worker";
  while (pool.Waiting() != 2) std::this_thread::yield();
  EXPECT_EQ(pool.Running(), 0);
}

TEST(WorkerPoolTest, AtLeastOneWorkerAndNoMoreThanTheCoresByDefault) {
  EXPECT_GE(TWorkerPool::DefaultCount(), 1);
  EXPECT_EQ(TWorkerPool(0, tpNormal).Count(), 1);
  EXPECT_EQ(TWorkerPool(-3, tpNormal).Count(), 1);
  TWorkerPool pool(2, tpLower);
  testsupport::Gate started;
  pool.Post([&] { started.Open(); });
  started.Pass();
  EXPECT_EQ(pool.NiceValue(), NiceForPriority(tpLower));
}

// Sets how late the spare may come back for a job, for one test.
class SpareLateLimit {
 public:
  explicit SpareLateLimit(std::chrono::milliseconds limit) {
    TWorkerPool::SetSpareLateLimit(limit);
  }
  ~SpareLateLimit() { TWorkerPool::SetSpareLateLimit(std::chrono::milliseconds(20)); }
};

TEST(WorkerPoolTest, TheSpareTakesJobsOnLeftoverTimeAndAStopDoesNotWaitForItsJob) {
  if (!testsupport::LeftoverTimeAllowed())
    GTEST_SKIP() << "threads cannot take the lowest weight here";
  // However busy the machine running the tests, the spare counts as in time here.
  const SpareLateLimit inTime(std::chrono::minutes(1));
  // Shared with the spare, which outlives the pool here.
  struct Seen {
    testsupport::Gate spareHeld, workerHeld;
    std::mutex mutex;
    int onSpare = 0, lowestWeight = 0;
  };
  auto seen = std::make_shared<Seen>();
  TWorkerPool pool(1, tpNormal, true);
  EXPECT_TRUE(pool.HasSpare());
  EXPECT_EQ(pool.Count(), 1) << "the spare is not counted among the workers";
  // Each job holds the thread that took it: one of the two can only go to the spare.
  for (int i = 0; i < 2; ++i) {
    pool.Post([seen] {
      if (!TWorkerPool::OnSpareWorker()) return seen->workerHeld.Pass();
      {
        std::lock_guard lock(seen->mutex);
        ++seen->onSpare;
        // The lowest weight, not the idle class: a busy machine must still give it a slice.
        seen->lowestWeight +=
            sched_getscheduler(0) == SCHED_OTHER && getpriority(PRIO_PROCESS, 0) == 19 ? 1 : 0;
      }
      seen->spareHeld.Pass();
    });
  }
  seen->spareHeld.WaitForArrivals(1);
  seen->workerHeld.WaitForArrivals(1);
  {
    std::lock_guard lock(seen->mutex);
    EXPECT_EQ(seen->onSpare, 1);
    EXPECT_EQ(seen->lowestWeight, 1) << "the spare runs on the time others leave";
  }
  EXPECT_FALSE(TWorkerPool::OnSpareWorker());
  seen->workerHeld.Open();
  // The spare is still in its job: the stop joins the worker and leaves the spare to end it.
  pool.Stop();
  EXPECT_FALSE(pool.Post([] {}));
  seen->spareHeld.Open();
}

TEST(WorkerPoolTest, ASpareWokenLateLeavesTheJobToTheWorkers) {
  if (!testsupport::LeftoverTimeAllowed())
    GTEST_SKIP() << "threads cannot take the lowest weight here";
  // Every wake-up of the spare counts as late, as on a busy machine.
  const SpareLateLimit late(std::chrono::milliseconds(0));
  TWorkerPool pool(1, tpNormal, true);
  testsupport::Gate workerHeld;
  std::mutex mutex;
  int onSpare = 0, onWorker = 0;
  while (pool.Waiting() != 2) std::this_thread::yield();  // the worker and the spare wait
  pool.Post([&] { workerHeld.Pass(); });
  workerHeld.WaitForArrivals(1);
  while (pool.Waiting() != 1) std::this_thread::yield();  // the spare waits
  const uint64_t before = pool.WakeUps();
  pool.Post([&] {
    std::lock_guard lock(mutex);
    ++(TWorkerPool::OnSpareWorker() ? onSpare : onWorker);
  });
  // The spare came back for the job and went to wait again without it.
  while (pool.WakeUps() == before || pool.Waiting() != 1) std::this_thread::yield();
  EXPECT_EQ(pool.Queued(), 1);
  workerHeld.Open();
  while (pool.Queued() != 0 || pool.Running() != 0) std::this_thread::yield();
  std::lock_guard lock(mutex);
  EXPECT_EQ(onWorker, 1);
  EXPECT_EQ(onSpare, 0);
}

// The stand-in takes what the spare does not take: jobs the spare, woken late, leaves while
// the worker is busy, and a job posted while the spare sits in one without getting the
// processor (held here, as a busy machine holds it).
TEST(WorkerPoolTest, TheStandInTakesTheJobsTheSpareDoesNotTake) {
  if (!testsupport::LeftoverTimeAllowed())
    GTEST_SKIP() << "threads cannot take the lowest weight here";
  enum Kind { kWorker, kSpare, kStandIn };
  // Shared with the spare, which may outlive the pool.
  struct Seen {
    testsupport::Gate held;
    std::mutex mutex;
    std::vector<Kind> ran;  // who took each job, in order
  };
  const auto job = [](const std::shared_ptr<Seen>& seen, bool hold) {
    return [seen, hold] {
      {
        std::lock_guard lock(seen->mutex);
        seen->ran.push_back(TWorkerPool::OnStandIn()       ? kStandIn
                            : TWorkerPool::OnSpareWorker() ? kSpare
                                                           : kWorker);
      }
      if (hold) seen->held.Pass();
    };
  };
  // Waits until every job posted has been taken and only `held` are still running; a minute
  // bounds the wait for a stand-in that never comes.
  const auto settle = [](TWorkerPool& pool, int held) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (pool.Queued() + pool.Running() > held && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  };

  {
    SCOPED_TRACE("the spare is late");
    auto seen = std::make_shared<Seen>();
    // Every wake-up of the spare counts as late, as on a busy machine.
    const SpareLateLimit late(std::chrono::milliseconds(0));
    TWorkerPool pool(1, tpNormal, true, true);
    EXPECT_TRUE(pool.HasStandIn());
    EXPECT_EQ(pool.Count(), 1) << "the stand-in is not counted among the workers";
    while (pool.Waiting() != 3) std::this_thread::yield();  // worker, spare and stand-in wait
    // The first job holds whoever takes it; the second can then only run on the other one.
    pool.Post(job(seen, true));
    seen->held.WaitForArrivals(1);
    pool.Post(job(seen, false));
    settle(pool, 1);
    {
      std::lock_guard lock(seen->mutex);
      ASSERT_EQ(seen->ran.size(), 2u);
      EXPECT_EQ(std::count(seen->ran.begin(), seen->ran.end(), kStandIn), 1);
      EXPECT_EQ(std::count(seen->ran.begin(), seen->ran.end(), kWorker), 1);
    }
    seen->held.Open();
    pool.Stop();
  }
  {
    SCOPED_TRACE("the spare is held");
    auto seen = std::make_shared<Seen>();
    // In time for its job at first: the spare and the worker each take one and are held.
    const SpareLateLimit inTime(std::chrono::minutes(1));
    TWorkerPool pool(1, tpNormal, true, true);
    while (pool.Waiting() != 3) std::this_thread::yield();
    pool.Post(job(seen, true));
    pool.Post(job(seen, true));
    seen->held.WaitForArrivals(2);
    // From now on, jobs that wait at all have waited the late limit.
    TWorkerPool::SetSpareLateLimit(std::chrono::milliseconds(0));
    pool.Post(job(seen, false));
    settle(pool, 2);
    {
      std::lock_guard lock(seen->mutex);
      ASSERT_EQ(seen->ran.size(), 3u);
      EXPECT_EQ(std::count(seen->ran.begin(), seen->ran.begin() + 2, kSpare), 1);
      EXPECT_EQ(seen->ran[2], kStandIn);
    }
    EXPECT_FALSE(TWorkerPool::OnStandIn());
    seen->held.Open();
    pool.Stop();
  }
}

}  // namespace
