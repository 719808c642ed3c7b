// What a carousel tick costs: its steps, rest tests and hit rectangles follow the pictures in
// the window and the ones still moving, not the length of the collection; an entry at rest
// outside the window is a fixed point of its step and costs nothing, and every number comes
// out as if each tick had stepped every entry.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "model/step_state.h"
#include "support/carousel_fixture.h"

namespace {

class TickCostTest : public CarouselTest {
 protected:
  // A carousel of n tiny pictures, shown.
  void Make(int n) {
    c = MakeCarousel();
    c->SetBounds(0, 0, 640, 480);
    AddPictures(n, 4, 4);
    Show();
  }
  // Entry steps and hit rectangles computed so far.
  uint64_t Work() const { return c->EntryStepsTaken + c->BoundsRecorded; }

  // Everything a tick writes of an entry, and what a frame records of it.
  struct EntryState {
    TPictureStepState steps;
    double targetX;
    TImageBounds bounds;
  };
  std::vector<EntryState> States() {
    std::vector<EntryState> out;
    for (int i = 0; i < c->Images().Count(); ++i) {
      const TPictoreelImage& e = Entry(i);
      out.push_back({TPictureStepState::Of(e), e.TargetX, e.Bounds});
    }
    return out;
  }
  // The same moves on n entries; with stepEveryEntry each tick is told first that entries
  // changed and no entry turns by its class, so that it steps every one of them as the
  // design's ticks do. Returns the entries' states in the middle of slides and at the end, and
  // the rest flag after each tick.
  std::vector<EntryState> Moves(int n, bool stepEveryEntry, std::vector<bool>& rests) {
    // Pictures of three shapes shown in their proportions: entries outside the window turn
    // towards different heights.
    c = MakeCarousel();
    c->SetBounds(0, 0, 640, 480);
    c->SetImageMode(imAspectRatio);
    const int shapes[3][2] = {{4, 4}, {8, 4}, {4, 6}};
    for (int i = 0; i < n; ++i) AddPictures(1, shapes[i % 3][0], shapes[i % 3][1]);
    Show();
    c->TurnClassesAllowed = !stepEveryEntry;
    std::vector<EntryState> states;
    const auto tick = [&](int count) {
      for (int k = 0; k < count; ++k) {
        if (stepEveryEntry) ++c->MotionGeneration;
        Tick();
        rests.push_back(c->AtRest);
      }
    };
    const auto snapshot = [&] {
      const std::vector<EntryState> now = States();
      states.insert(states.end(), now.begin(), now.end());
    };
    tick(3);
    snapshot();
    tick(197);
    c->SelectImage(5);
    tick(40);
    snapshot();
    c->SelectImage(n - 3);
    tick(250);
    c->SelectImage(n / 2);
    tick(10);
    c->ToggleZoom();
    tick(60);
    c->SelectImage(n / 2 + 1);
    tick(7);
    snapshot();
    tick(30);
    snapshot();
    tick(363);
    snapshot();
    c.reset();
    return states;
  }
};

TEST_F(TickCostTest, EveryNumberIsThatOfTicksThatStepEveryEntry) {
  constexpr int kEntries = 600;
  std::vector<bool> designRests, rests;
  const std::vector<EntryState> design = Moves(kEntries, true, designRests);
  const std::vector<EntryState> ours = Moves(kEntries, false, rests);
  ASSERT_EQ(ours.size(), design.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    const int entry = static_cast<int>(i % kEntries);
    const int snapshot = static_cast<int>(i / kEntries);
    ASSERT_TRUE(ours[i].steps.Same(design[i].steps)) << "entry " << entry << " at " << snapshot;
    ASSERT_EQ(std::memcmp(&ours[i].targetX, &design[i].targetX, sizeof(double)), 0)
        << "entry " << entry << " at " << snapshot;
    ASSERT_EQ(std::memcmp(&ours[i].bounds, &design[i].bounds, sizeof(TImageBounds)), 0)
        << "entry " << entry << " at " << snapshot;
  }
  EXPECT_EQ(rests, designRests);
}

TEST_F(TickCostTest, ATickAtRestCostsTheWindowNotTheCollection) {
  struct Cost {
    uint64_t atRest;       // 100 ticks at rest
    uint64_t afterMoving;  // 100 ticks at rest after a move came to rest
    int window;
  };
  const auto measure = [&](int n) {
    Make(n);
    EXPECT_GE(Settle(), 0);
    Tick(2);
    Cost cost{};
    uint64_t before = Work();
    Tick(100);
    cost.atRest = Work() - before;
    c->SelectImage(c->CurrentIndex() + 1);
    EXPECT_GE(Settle(), 0);
    Tick(2);
    before = Work();
    Tick(100);
    cost.afterMoving = Work() - before;
    cost.window = c->VisibleEnd() - c->VisibleStart();
    // Every entry still rests where the ticks left it: each is a fixed point of its step.
    for (int i = 0; i < c->Images().Count(); ++i) {
      TPictoreelImage& e = Entry(i);
      const TPictureStepState state = TPictureStepState::Of(e);
      c->StepCarouselPicture(e);
      const bool same = state.Same(TPictureStepState::Of(e));
      state.RestoreInto(e);
      if (!same) {
        ADD_FAILURE() << "entry " << i << " of " << n << " still moves";
        break;
      }
    }
    c.reset();
    return cost;
  };
  const Cost small = measure(100);
  const Cost large = measure(100'000);
  EXPECT_EQ(small.window, large.window);
  EXPECT_LT(std::llabs(static_cast<long long>(large.atRest - small.atRest)) / 100, small.window);
  EXPECT_LT(std::llabs(static_cast<long long>(large.afterMoving - small.afterMoving)) / 100,
            small.window);
}

// While a slide runs, every entry of the collection slides and turns again, but entries
// outside the window that turn alike are turned once for all of them: a tick's entry steps
// follow the window, not the collection. What is left per entry outside the window is its own
// slide, one value, until it lands (counted apart).
TEST_F(TickCostTest, ATickOfASlideStepsTheWindowNotTheCollection) {
  struct Slide {
    std::vector<uint64_t> steps;  // entry steps of each tick, from the key on
    int restTick = -1;            // the tick that brought the slide to rest
    uint64_t slideSteps = 0;
    int window = 0;
  };
  const auto measure = [&](int n) {
    Make(n);
    EXPECT_GE(Settle(), 0);
    Slide slide;
    c->SelectImage(c->CurrentIndex() + 1);
    slide.window = c->VisibleEnd() - c->VisibleStart();
    const uint64_t slidesBefore = c->SlideStepsTaken;
    for (int t = 0; t < 400; ++t) {
      const uint64_t before = c->EntryStepsTaken;
      Tick();
      slide.steps.push_back(c->EntryStepsTaken - before);
      if (c->AtRest && slide.restTick < 0) slide.restTick = t + 1;
    }
    EXPECT_TRUE(c->AtRest);
    slide.slideSteps = c->SlideStepsTaken - slidesBefore;
    c.reset();
    return slide;
  };
  const Slide small = measure(100);
  const Slide large = measure(100'000);
  ASSERT_EQ(small.window, large.window);
  for (size_t t = 0; t < small.steps.size(); ++t) {
    EXPECT_LT(std::llabs(static_cast<long long>(large.steps[t] - small.steps[t])), small.window)
        << "tick " << t << ": " << large.steps[t] << " against " << small.steps[t];
  }
  // A slide far from the middle lands sooner than one near it (single precision takes coarser
  // steps there): fewer slide steps than half a step of every entry on every tick of the slide.
  ASSERT_GT(large.restTick, 0);
  EXPECT_LT(large.slideSteps, uint64_t{100'000} * static_cast<uint64_t>(large.restTick) / 2);
}

}  // namespace
