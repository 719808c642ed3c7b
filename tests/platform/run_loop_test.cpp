// Window-message timers on a manual clock and synchronous calls onto the window thread.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/app_fixture.h"

namespace {

class TimerTest : public AppTest {};

TEST_F(TimerTest, FiresEveryIntervalAndOnceWhenLate) {
  int ticks = 0;
  TTimer timer(
      App().Timers(), [&] { ++ticks; }, 10, true);
  Advance(9);
  EXPECT_EQ(ticks, 0);
  Advance(1);
  EXPECT_EQ(ticks, 1);
  Advance(30);
  EXPECT_EQ(ticks, 4);
  // A long stall delivers one coalesced tick, not one per missed interval.
  App().ManualClock()->Advance(1000);
  App().ProcessMessages();
  EXPECT_EQ(ticks, 5);
  timer.SetEnabled(false);
  Advance(100);
  EXPECT_EQ(ticks, 5);
}

TEST_F(TimerTest, ALateTickTellsHowManyIntervalsItStandsFor) {
  std::vector<int> due;
  TTimer timer(App().Timers(), nullptr, 10, false);
  timer.SetOnTimer([&] { due.push_back(timer.StepsDue()); });
  timer.SetCatchUpLimit(25);
  timer.SetEnabled(true);
  // Gaps between ticks as the clock moves in one jump each; 15 ms leaves 5 ms over that
  // the next tick makes up, 1000 ms is cut at the limit and the rest is dropped.
  const struct {
    uint64_t gap;
    int steps;
  } cases[] = {{10, 1}, {20, 2}, {15, 1}, {15, 2}, {50, 5}, {1000, 25}, {10, 1}, {250, 25}};
  for (const auto& k : cases) {
    due.clear();
    App().ManualClock()->Advance(k.gap);
    App().ProcessMessages();
    ASSERT_EQ(due, std::vector<int>{k.steps}) << "after a gap of " << k.gap << " ms";
  }
  // Without a limit every tick stands for one interval, however late.
  timer.SetCatchUpLimit(1);
  due.clear();
  App().ManualClock()->Advance(70);
  App().ProcessMessages();
  EXPECT_EQ(due, std::vector<int>{1});
}

TEST_F(TimerTest, AutoStopCountOfOneFiresOnce) {
  int ticks = 0;
  TTimer timer(
      App().Timers(), [&] { ++ticks; }, 1000, false);
  timer.SetInterval(200);
  timer.SetEnabled(true);
  timer.SetAutoStopCount(1);
  Advance(199);
  EXPECT_EQ(ticks, 0);
  Advance(1);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer.Enabled());
  Advance(2000);
  EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, ReentrantTickIsDroppedOrQueued) {
  for (bool queue : {false, true}) {
    int ticks = 0;
    TTimer timer(App().Timers(), nullptr, 10, true);
    timer.SetQueueReentrantTicks(queue);
    timer.SetOnTimer([&] {
      ++ticks;
      // The handler keeps the loop busy past its next deadline, as a handler that
      // waits for something while serving messages does.
      if (ticks == 1) Advance(10);
    });
    Advance(10);
    EXPECT_EQ(ticks, queue ? 2 : 1) << "queue=" << queue;
    EXPECT_EQ(timer.DroppedTicks(), queue ? 0 : 1);
  }
}

TEST_F(TimerTest, EarlierDeadlineFiresFirstAndAHandlerMayFreeItsOwnTimer) {
  std::vector<int> order;
  auto late = std::make_unique<TTimer>(
      App().Timers(), [&] { order.push_back(2); }, 20, true);
  std::unique_ptr<TTimer> early;
  early = std::make_unique<TTimer>(
      App().Timers(),
      [&] {
        order.push_back(1);
        early.reset();
      },
      10, true);
  Advance(20);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(early, nullptr);
}

TEST_F(TimerTest, ATimerWhoseTickWouldChangeNothingSleepsThroughAWaitAndMakesNoTickUp) {
  std::vector<int> due;
  bool idle = true;
  TTimer busy(App().Timers(), nullptr, 25, true);
  TTimer timer(App().Timers(), nullptr, 10, false);
  timer.SetOnTimer([&] { due.push_back(timer.StepsDue()); });
  timer.SetCatchUpLimit(25);
  timer.SetIdleTest([&] { return idle; });
  timer.SetEnabled(true);
  // The run loop waits for the busy timer only.
  EXPECT_EQ(App().Timers().SleepIdleTimers(), std::optional<uint64_t>(25));
  EXPECT_TRUE(timer.Sleeping());
  busy.SetEnabled(false);
  EXPECT_EQ(App().Timers().SleepIdleTimers(), std::nullopt) << "nothing to wake for";
  App().ManualClock()->Advance(5000);
  App().Timers().WakeSleepingTimers();
  EXPECT_FALSE(timer.Sleeping());
  EXPECT_EQ(App().Timers().NextDeadline(), std::optional<uint64_t>(5010))
      << "a fresh period from the wake-up";
  Advance(10);
  EXPECT_EQ(due, (std::vector<int>{1})) << "the ticks slept through are not made up for";

  // With something to do it does not sleep; a timer without an idle test never sleeps.
  idle = false;
  EXPECT_EQ(App().Timers().SleepIdleTimers(), std::optional<uint64_t>(5020));
  EXPECT_EQ(App().Timers().SleepingTimers(), 0);
  // Timers fired by the clock tick whatever their idle test says.
  idle = true;
  Advance(30);
  EXPECT_EQ(due.size(), 4u);
}

class WindowThreadQueueTest : public AppTest {};

TEST_F(WindowThreadQueueTest, WorkerCallsRunOnTheWindowThreadWhileItWaits) {
  TWindowThreadQueue& queue = App().Queue();
  std::atomic<bool> done{false};
  std::thread::id ranOn;
  std::thread worker([&] {
    for (int i = 0; i < 50; ++i) queue.Send([&] { ranOn = std::this_thread::get_id(); });
    done = true;
  });
  // The window thread waits for the worker by serving its calls, never by blocking.
  while (!done) {
    queue.WaitForWork(std::chrono::milliseconds(50));
    queue.Drain();
  }
  worker.join();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_TRUE(queue.IsWindowThread());
}

TEST_F(WindowThreadQueueTest, ErrorsOfACallReachTheWorkerAndSendOnTheWindowThreadRunsAtOnce) {
  TWindowThreadQueue& queue = App().Queue();
  bool ran = false;
  queue.Send([&] { ran = true; });
  EXPECT_TRUE(ran);

  std::atomic<bool> caught{false}, finished{false};
  std::thread worker([&] {
    try {
      queue.Send([] { throw std::runtime_error("bad"); });
    } catch (const std::runtime_error&) {
      caught = true;
    }
    finished = true;
  });
  while (!finished) {
    queue.WaitForWork(std::chrono::milliseconds(50));
    queue.Drain();
  }
  worker.join();
  EXPECT_TRUE(caught);
}

}  // namespace
