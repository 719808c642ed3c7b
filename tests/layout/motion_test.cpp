// The motion primitive, the carousel arrangement and the effects: the worked
// numbers of the design, to the bit where it says so.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "support/carousel_fixture.h"

namespace {

using MotionTest = CarouselTest;

float FromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

TEST_F(MotionTest, StepTowardsSnapsOnlyStrictlyInsideTheTolerance) {
  const float tol = FromBits(0x3BA3D70Au);
  struct Case {
    float value, target;
    bool snaps;
  } cases[] = {
      {10.0f, 10.0f, true}, {10.004f, 10.0f, true}, {10.006f, 10.0f, false},
      {-tol, 0.0f, false},  // exactly the tolerance away: the test is strict
      {0.0f, -tol, false},
  };
  for (const Case& k : cases) {
    float v = k.value;
    EXPECT_EQ(TPictoreel::StepTowards(v, k.target, 0.001f, tol), k.snaps) << k.value;
    if (k.snaps) {
      EXPECT_EQ(v, k.target);
    } else {
      EXPECT_NE(v, k.value) << "a step was taken";
    }
  }
}

TEST_F(MotionTest, UsualStepsTakeTheDesignedNumberOfTicks) {
  struct Case {
    float distance;
    int ticks;
  } cases[] = {{1, 78}, {100, 145}, {300, 161}, {1000, 179}};
  for (const Case& k : cases) {
    float v = 0;
    int ticks = 1;
    while (!c->StepUsual(v, k.distance) && ticks < 1000) ++ticks;
    // The tick that snaps is the last one counted.
    EXPECT_EQ(ticks, k.ticks) << k.distance;
    EXPECT_EQ(v, k.distance);
  }
  c->SetAnimationFactor(1);
  float v = 0;
  c->StepUsual(v, 37.25L);
  EXPECT_EQ(v, 37.25f) << "factor 1 arrives in one tick";

  // Far out a single's spacing is larger than the last steps: they arrive anyway.
  c->SetAnimationFactor(15);
  float far = 20000.0f;
  int ticks = 1;
  while (!c->StepUsual(far, 19000.0L) && ticks < 1000) ++ticks;
  EXPECT_LT(ticks, 1000);
  EXPECT_EQ(far, 19000.0f);
}

TEST_F(MotionTest, ALongCarouselComesToRest) {
  AddPictures(200, 8, 8);
  Show();
  c->SelectImage(3);
  EXPECT_GT(Settle(), 0) << "pictures thousands of pixels away arrive too";
}

TEST_F(MotionTest, CarouselTargetsStandAroundTheMiddle) {
  c->SetPictureWidth(300);
  c->SetPictureDistance(70);
  AddPictures(9);
  Show();
  c->SelectImage(4);
  const double expected[] = {-270, -200, -130, 170, 470, 540, 610};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(Entry(1 + k).TargetX, expected[k]) << 1 + k;
  EXPECT_TRUE(Entry(4).BecomingSelected);
  EXPECT_TRUE(Entry(3).TurningLeft);
  EXPECT_TRUE(Entry(5).TurningRight);
}

TEST_F(MotionTest, AJumpKeepsThePicturesLeftBehindInTheWindow) {
  c->SetPictureWidth(300);
  c->SetPictureDistance(70);
  AddPictures(60, 20, 20);
  Show();
  c->SelectImage(2);
  c->SelectImage(40);
  EXPECT_EQ(c->WindowEnd, 43);
  EXPECT_EQ(c->FirstInView(), 39);
  EXPECT_EQ(c->VisibleStart(), 2);
  EXPECT_EQ(c->VisibleEnd(), 42);
}

TEST_F(MotionTest, SidePicturesSettleInTheirSkewedShapeAndTheSelectionGrowsFlat) {
  AddPictures(4);
  Show();
  ASSERT_GT(Settle(), 0);
  // Flat when the layout ran: the unskew step finishes at once, the skew pulls to b.
  const float first = Entry(2).Vertices.PictureQuad[0].y;
  EXPECT_NEAR(first, 20.0f, 0.01f);
  EXPECT_EQ(Entry(2).Vertices.PictureQuad[2].y, 180.0f);
  EXPECT_EQ(Entry(2).Vertices.PictureQuad[6].y, 380.0f);
  EXPECT_EQ(Entry(0).ScaleX, 2.0f);
  EXPECT_EQ(Entry(0).Vertices.PictureQuad[1].y, 0.0f);
  // Already skewed when the layout runs: unskew and skew pull against each other.
  c->SelectImage(0);
  ASSERT_GT(Settle(), 0);
  for (int i = 0; i < 300; ++i) Tick();
  EXPECT_NEAR(Entry(2).Vertices.PictureQuad[0].y, 20.0f * 15 / 29, 0.01f);
  EXPECT_EQ(Entry(2).Vertices.PictureQuad[2].y, 180.0f);
}

TEST_F(MotionTest, GlowFadesInStepByStepAndAlwaysEndsAt255) {
  c->SetGlow(true);
  AddPictures(3);
  Show();
  ASSERT_GT(Settle(), 0);
  EXPECT_EQ(Entry(0).GlowAlpha, 255) << "a new entry starts fully lit";
  // Selecting another picture, as the input handlers do: the glow goes out while it
  // moves and fades in once it stands flat.
  c->SelectImage(1);
  Entry(1).ShowGlow = true;
  Tick();
  EXPECT_EQ(Entry(1).GlowAlpha, 0);
  int guard = 0;
  while (Entry(1).GlowAlpha == 0 && ++guard < 1000) Tick();
  std::vector<int> alphas{Entry(1).GlowAlpha};
  for (int i = 0; i < 3; ++i) {
    Tick();
    alphas.push_back(Entry(1).GlowAlpha);
  }
  EXPECT_EQ(alphas, (std::vector<int>{17, 33, 48, 62}));
  ASSERT_GT(Settle(), 0) << "the fade ends and the control goes idle";
  EXPECT_EQ(Entry(1).GlowAlpha, 255);

  // A selection without the glow mark (made by the program, not by the user) shows
  // no glow; the control does not wait for it.
  c->SelectImage(0);
  ASSERT_GT(Settle(), 0);
  EXPECT_FALSE(Entry(0).ShowGlow);

  // A larger factor once stalled below 255.
  c->SetAnimationFactor(40);
  c->SelectImage(2);
  Entry(2).ShowGlow = true;
  ASSERT_GT(Settle(), 0);
  EXPECT_EQ(Entry(2).GlowAlpha, 255);
}

TEST_F(MotionTest, AtRestTheControlStopsPresentingAndReportsTheSelection) {
  AddPictures(5);
  std::vector<int> selected;
  c->OnImageSelected = [&](TObject*, int image, const TRect&) { selected.push_back(image); };
  Show();
  const int ticks = Settle();
  ASSERT_GT(ticks, 0);
  const int presents = gfx.CallCount("Present");
  selected.clear();
  Tick(5);
  EXPECT_EQ(gfx.CallCount("Present"), presents) << "idle: nothing is drawn";
  EXPECT_EQ(selected, (std::vector<int>{0, 0, 0, 0, 0})) << "once per tick";
  // A picture arriving from the loader asks for effect frames; they end by themselves.
  c->SetEffectsAnimating(true);
  Tick();
  EXPECT_TRUE(c->ZoomAtRest);
  EXPECT_TRUE(c->FlipAtRest);
}

TEST_F(MotionTest, ZoomBeyondTheSelectedScalePushesTheNeighboursAway) {
  c->SetPictureWidth(300);
  c->SetPictureWidthZoomed(900);
  AddPictures(5);
  Show();
  c->SelectImage(2);
  ASSERT_GT(Settle(), 0);
  const double left = Entry(1).TargetX, right = Entry(3).TargetX;
  TPictoreelImage& sel = Entry(2);
  sel.Zoomed = sel.ZoomingIn = true;
  c->ZoomAtRest = false;
  ASSERT_GT(Settle(), 0);
  EXPECT_EQ(sel.ScaleX, 3.0f);
  EXPECT_NEAR(left - Entry(1).TargetX, 50, 0.5);
  EXPECT_NEAR(Entry(3).TargetX - right, 50, 0.5);
  EXPECT_EQ(Entry(2).TargetX, 170) << "the zoomed picture itself stays";
}

TEST_F(MotionTest, FlipTurnsTheTopEdgeFirstAndMirrorsTheAlternateQuad) {
  AddPictures(2);
  Show();
  ASSERT_GT(Settle(), 0);
  TPictoreelImage& e = Entry(0);
  e.FlippingToAlternate = true;
  c->FlipAtRest = false;
  Tick();
  const auto& q = e.Vertices.PictureQuad;
  const auto& a = e.Vertices.AlternateQuad;
  EXPECT_GT(q[0].x, 0.0f);
  EXPECT_EQ(q[2].x, 0.0f) << "the bottom edge waits for a third of the width";
  EXPECT_EQ(q[6].x, q[0].x);
  EXPECT_EQ(a[1].x, q[0].x);
  EXPECT_EQ(a[0].x, q[1].x);
  ASSERT_GT(Settle(), 0);
  EXPECT_EQ(q[0].x, 200.0f);
  EXPECT_EQ(q[3].x, 0.0f);
  EXPECT_FALSE(e.FlippingToAlternate);
}

TEST_F(MotionTest, DegenerateSettingsNeverDivideByZeroOrMakeNaN) {
  struct Case {
    int pictureWidth, pictureHeight, distance, factor;
  } cases[] = {
      {200, 200, 200, 15},  // width = distance
      {200, 1, 70, 15},     // height below 2
      {0, 200, 70, 15},     // no width
      {140, 200, 280, 15},  // width = distance / 2
      {200, 200, 70, 0},   {200, 200, 70, -3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.pictureWidth << " " << k.pictureHeight << " " << k.distance
                                    << " " << k.factor);
    for (TPictoreelAnimationMode mode : {amCarousel, amRoloDex, amBook, amImageBandLeft}) {
      c = MakeCarousel();
      c->SetAnimationMode(mode);
      c->SetPictureWidth(k.pictureWidth);
      c->SetPictureHeight(k.pictureHeight);
      c->SetPictureDistance(k.distance);
      c->SetAnimationFactor(k.factor);
      AddPictures(6);
      Show();
      c->SelectImage(3);
      Tick(50);
      for (int i = 0; i < 6; ++i) {
        const TPictoreelImage& e = Entry(i);
        ASSERT_TRUE(std::isfinite(e.PosX) && std::isfinite(e.PosY) && std::isfinite(e.ScaleX) &&
                    std::isfinite(e.ScaleY))
            << "mode " << mode << " entry " << i;
        for (const QuadVertex& v : e.Vertices.PictureQuad.Stored()) ASSERT_TRUE(std::isfinite(v.y));
      }
    }
  }
}

// At rest with nobody listening to the idle tick's event, a tick changes nothing and the
// arrangement timer may sleep through a real-time wait; anything a tick would still do keeps
// it awake. On the manual clock the timer ticks as always.
TEST_F(MotionTest, AtRestTheArrangementTimerSleepsUnlessATickWouldChangeSomething) {
  AddPictures(6);
  Show();
  TTimerService& timers = App().Timers();
  const auto sleeps = [&] {
    const bool asleep = !timers.SleepIdleTimers().has_value();
    timers.WakeSleepingTimers();
    return asleep;
  };
  // The turned pictures' corners creep onto their targets for a while after the rest flag is
  // set; then no tick changes anything.
  const auto ticksUntilAsleep = [&] {
    for (int n = 0; n <= 3000; ++n) {
      if (sleeps()) return n;
      Tick();
    }
    return -1;
  };
  ASSERT_GE(ticksUntilAsleep(), 0) << "at rest a real-time loop waits for events only";
  const int presents = gfx.CallCount("Present");
  struct Case {
    const char* name;
    std::function<void()> change, undo;
  };
  const Case cases[] = {
      {"a handler listens to the idle tick's event",
       [&] { c->OnImageSelected = [](TObject*, int, const TRect&) {}; },
       [&] { c->OnImageSelected = nullptr; }},
      {"the selection moves", [&] { c->SetImageSelected(3); }, [] {}},
      // The rest flag stays set, but the step would move the picture back.
      {"a picture is taken off its target", [&] { Entry(5).PosX += 40; }, [] {}},
      {"the selected picture zooms", [&] { c->ToggleZoom(); }, [&] { c->ToggleZoom(); }},
      {"another arrangement", [&] { c->SetAnimationMode(amRoloDex); },
       [&] { c->SetAnimationMode(amCarousel); }},
      {"the device is lost", [&] { LoseDevice(true); }, [] {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    test.change();
    EXPECT_FALSE(sleeps());
    test.undo();
    EXPECT_GE(ticksUntilAsleep(), 0) << "at rest again";
  }
  EXPECT_GT(gfx.CallCount("Present"), presents) << "the changes were drawn";
}

}  // namespace
