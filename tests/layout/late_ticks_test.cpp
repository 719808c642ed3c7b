// Ticks that come late: a tick stands for as many 10 ms steps as the time since the
// previous one, at most 25, and draws once. Whatever the gap between ticks, the
// motion passes through the same states as with a tick every 10 ms and comes to
// rest at the same place after the same number of steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/carousel_fixture.h"

namespace {

class LateTicksTest : public CarouselTest {
 protected:
  // Everything motion changes: places, scales, corners and glow of every entry and the
  // three rest flags.
  std::vector<double> State() {
    std::vector<double> s;
    for (int i = 0; i < c->Images().Count(); ++i) {
      const TPictoreelImage& e = Entry(i);
      s.insert(s.end(), {e.PosX, e.PosY, e.ScaleX, e.ScaleY, double(e.GlowAlpha), e.BandOffset,
                         double(e.Bounds.left), double(e.Bounds.width)});
      for (int k = 0; k < 8; ++k) {
        s.push_back(e.Vertices.PictureQuad[k].x);
        s.push_back(e.Vertices.PictureQuad[k].y);
        s.push_back(e.Vertices.PageQuad[k].x);
      }
    }
    s.insert(s.end(), {double(c->AtRest), double(c->ZoomAtRest), double(c->FlipAtRest)});
    return s;
  }

  // Steps from the action to rest in the last Reference run.
  int restSteps = 0;

  bool Idle() { return c->AtRest && c->ZoomAtRest && c->FlipAtRest && c->GlowSettled(); }

  // A fresh, small carousel of 12 pictures with alternates in the given arrangement,
  // shown and settled on the first picture.
  void Fresh(TPictoreelAnimationMode mode) {
    c.reset();
    c = MakeCarousel();
    c->SetBounds(0, 0, 320, 240);
    c->SetPictureWidth(100);
    c->SetPictureHeight(70);
    c->SetPictureDistance(30);
    c->SetAnimationMode(mode);
    AddPictures(12, 60, 40);
    c->SetLoadingState(true);
    for (int i = 0; i < 12; ++i) Entry(i).AlternatePicture().SetGraphic(testpics::Solid(60, 40));
    c->SetLoadingState(false);
    Show();
    ASSERT_GE(Settle(), 0);
  }

  // The states after each 10 ms step of the action, from the action on until rest
  // (index n: after n steps).
  std::vector<std::vector<double>> Reference(TPictoreelAnimationMode mode,
                                             const std::function<void()>& action) {
    Fresh(mode);
    std::vector<std::vector<double>> states;
    action();
    states.push_back(State());
    for (int n = 0; n < 5000 && !Idle(); ++n) {
      Tick();
      states.push_back(State());
    }
    restSteps = static_cast<int>(states.size()) - 1;
    // Some corners still settle after rest; a late tick may run past it.
    for (int n = 0; n < TPictoreel::kMaxStepsPerTick; ++n) {
      Tick();
      states.push_back(State());
    }
    return states;
  }
};

struct Motion {
  const char* name;
  TPictoreelAnimationMode mode;
  std::function<void(TPictoreel&)> action;
};

TEST_F(LateTicksTest, EveryGapPassesThroughTheStatesOfTenMillisecondTicks) {
  const Motion motions[] = {
      {"carousel slide", amCarousel, [](TPictoreel& p) { p.SelectImage(1); }},
      {"carousel jump", amCarousel, [](TPictoreel& p) { p.SelectImage(9); }},
      {"band slide", amImageBandLeft, [](TPictoreel& p) { p.SelectImage(2); }},
      {"conical slide", amConicalInnerBand, [](TPictoreel& p) { p.SelectImage(3); }},
      {"rolodex turn", amRoloDex, [](TPictoreel& p) { p.SelectImage(2); }},
      {"book turn", amBook, [](TPictoreel& p) { p.SelectImage(2); }},
      {"zoom", amImageBandLeft, [](TPictoreel& p) { p.ToggleZoom(); }},
      {"flip", amCarousel, [](TPictoreel& p) { p.ToggleAlternate(); }},
  };
  for (const Motion& m : motions) {
    const auto reference = Reference(m.mode, [&] { m.action(*c); });
    ASSERT_TRUE(Idle()) << m.name;
    ASSERT_GT(restSteps, 10) << m.name;
    // 400 ms stands for 40 steps, of which 25 are run and the rest dropped.
    for (const int gap : {20, 50, 400}) {
      SCOPED_TRACE(std::string(m.name) + ", " + std::to_string(gap) + " ms between ticks");
      Fresh(m.mode);
      m.action(*c);
      const int perTick = std::min(gap / 10, TPictoreel::kMaxStepsPerTick);
      int steps = 0;
      while (!Idle() && steps < 5000) {
        const int presents = host.Output().Presents();
        App().AdvanceTime(static_cast<uint64_t>(gap), static_cast<uint64_t>(gap));
        steps += perTick;
        EXPECT_LE(host.Output().Presents() - presents, 1) << "one frame per tick";
        const auto& expected = reference[static_cast<size_t>(steps)];
        ASSERT_EQ(State(), expected) << "after " << steps << " steps";
      }
      // Rest comes with the tick that holds the step at which it came every 10 ms.
      EXPECT_GE(steps, restSteps);
      EXPECT_LT(steps - perTick, restSteps);
    }
  }
}

TEST_F(LateTicksTest, ASlideThatEndsWithinALateTickLeavesTheFrameOfTenMillisecondTicks) {
  // Every 10 ms the step that brings the carousel to rest draws nothing: the frame of the
  // step before it stays. A late tick that runs through that step leaves the same frame,
  // not one with the resting step's last changes. Slides and jumps of several lengths, so
  // that rest falls at different places within the ticks.
  const auto screen = [&] {
    const TBitmap& surface = host.Surface();
    return std::vector<uint32_t>(surface.Pixels(),
                                 surface.Pixels() + size_t(surface.Width()) * surface.Height());
  };
  for (const int target : {1, 3, 7, 11}) {
    Fresh(amCarousel);
    c->SelectImage(target);
    ASSERT_GE(Settle(), 0);
    const std::vector<uint32_t> atTen = screen();
    for (const int gap : {20, 30, 50, 400}) {
      SCOPED_TRACE("to " + std::to_string(target) + ", " + std::to_string(gap) +
                   " ms between ticks");
      Fresh(amCarousel);
      c->SelectImage(target);
      for (int k = 0; k < 2000 && !Idle(); ++k) App().AdvanceTime(gap, gap);
      ASSERT_TRUE(Idle());
      EXPECT_TRUE(screen() == atTen) << "the window shows the frame of 10 ms ticks";
    }
  }
}

TEST_F(LateTicksTest, OnADisplayEachRefreshGetsOneFrameAndTheMotionIsUnchanged) {
  // On a display a frame waits for the next refresh: of the 10 ms ticks within one refresh
  // only the first draws. The motion passes through the same states, comes to rest after the
  // same steps and leaves the frame it leaves without a display. Displays of several rates,
  // so that rest falls at different places within a refresh.
  const auto screen = [&] {
    const TBitmap& surface = host.Surface();
    return std::vector<uint32_t>(surface.Pixels(),
                                 surface.Pixels() + size_t(surface.Width()) * surface.Height());
  };
  const Motion motions[] = {
      {"carousel slide", amCarousel, [](TPictoreel& p) { p.SelectImage(3); }},
      {"rolodex turn", amRoloDex, [](TPictoreel& p) { p.SelectImage(2); }},
      {"book turn", amBook, [](TPictoreel& p) { p.SelectImage(1); }},
      {"zoom", amImageBandLeft, [](TPictoreel& p) { p.ToggleZoom(); }},
  };
  for (const Motion& m : motions) {
    const auto reference = Reference(m.mode, [&] { m.action(*c); });
    ASSERT_TRUE(Idle()) << m.name;
    const std::vector<uint32_t> atRest = screen();
    for (const int rate : {48, 60, 75}) {
      SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(rate) + " Hz");
      Fresh(m.mode);
      host.Output().SetRefreshRate(rate);
      m.action(*c);
      int ticks = 0, frames = 0;
      int64_t lastRefresh = -1;
      while (!Idle() && ticks < 5000) {
        const int presents = host.Output().Presents();
        Tick();
        ++ticks;
        ASSERT_EQ(State(), reference[static_cast<size_t>(ticks)]) << "after " << ticks << " steps";
        if (host.Output().Presents() == presents) continue;
        ++frames;
        const auto refresh = static_cast<int64_t>(App().Clock().NowMs() * rate / 1000);
        // The frame of rest is drawn whatever the refresh.
        if (!Idle()) {
          EXPECT_NE(refresh, lastRefresh) << "two frames in one refresh, tick " << ticks;
        }
        lastRefresh = refresh;
      }
      host.Output().SetRefreshRate(0);
      EXPECT_FALSE(c->FramePending) << "the place of rest is drawn";
      EXPECT_EQ(ticks, restSteps);
      EXPECT_LE(frames, ticks * rate / 100 + 2);
      EXPECT_GE(frames, ticks * rate / 100 - 1);
      EXPECT_TRUE(screen() == atRest) << "the window shows the frame it shows without a display";
    }
  }
}

TEST_F(LateTicksTest, TheLastStepsOfALateTickAreDrawnAlthoughTheyEndAtRest) {
  // Where no step can be tried ahead (here the rolodex), a late tick that ends at rest
  // draws the place its steps reached.
  Fresh(amRoloDex);
  c->SelectImage(3);
  const int presents = host.Output().Presents();
  // One tick long after: the whole turn in its 25 steps, the picture at rest drawn once.
  for (int k = 0; k < 20 && !Idle(); ++k) App().AdvanceTime(400, 400);
  ASSERT_TRUE(Idle());
  EXPECT_GT(host.Output().Presents(), presents);
  const TBitmap& surface = host.Surface();
  const std::vector<uint32_t> shown(surface.Pixels(),
                                    surface.Pixels() + size_t(surface.Width()) * surface.Height());
  c->SetAnimating(true);
  c->RenderFrame();
  const std::vector<uint32_t> drawn(surface.Pixels(),
                                    surface.Pixels() + size_t(surface.Width()) * surface.Height());
  EXPECT_TRUE(shown == drawn) << "the window shows the place the steps reached";
}

}  // namespace
