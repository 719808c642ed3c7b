// The frame statistics line: what it says about a second of frames, and that it says
// nothing while nothing is drawn; the start line: each stage once, at the first picture.

#include "platform/app/frame_stats.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Everything written to a temporary file.
std::string Written(std::FILE* f) {
  std::fflush(f);
  std::rewind(f);
  std::string s;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, f)) s += buffer;
  return s;
}

TEST(FrameStats, OneLineASecondWithRateMedianSlowestAndSteps) {
  std::FILE* out = std::tmpfile();
  ASSERT_TRUE(out);
  double now = 5000;
  TFrameStats stats(true, [&] { return now; }, out);
  // Frames every 40 ms, each 30 ms long and standing for 4 steps, one slow one of 90 ms
  // standing for 9.
  for (int i = 0; i < 23; ++i) {
    const double start = now;
    now += i == 10 ? 90 : 30;
    stats.FrameDrawn(start, i == 10 ? 9 : 4);
    EXPECT_EQ(Written(out), "") << "nothing before a second has gathered";
    now += 10;
  }
  const double start = now;
  now += 30;
  stats.FrameDrawn(start, 4);
  // 24 frames in 1.01 s, the slowest 90 ms, 4.2 steps each.
  const std::string line =
      "pictoreel: 23.8 frames/s, frame time median 30.0 ms, slowest 90.0 ms, 4.2 steps per "
      "frame\n";
  EXPECT_EQ(Written(out), line);
  // At rest nothing is drawn and nothing printed; after the pause a fresh second starts.
  now += 60000;
  stats.FrameDrawn(now - 5, 1);
  EXPECT_EQ(Written(out), line);
  std::fclose(out);
}

TEST(FrameStats, DisabledStatisticsPrintNothing) {
  std::FILE* out = std::tmpfile();
  ASSERT_TRUE(out);
  double now = 0;
  TFrameStats stats(false, [&] { return now; }, out);
  for (int i = 0; i < 200; ++i) {
    now += 20;
    stats.FrameDrawn(now - 10, 2);
  }
  EXPECT_EQ(Written(out), "");
  std::fclose(out);
}

}  // namespace

namespace {

TEST(StartStats, OneLineOfStagesAtTheFirstPictureOnly) {
  std::FILE* out = std::tmpfile();
  ASSERT_TRUE(out);
  double now = 1000;
  TStartStats stats(true, [&] { return now; }, out);
  now += 30;
  stats.StageEnded("SDL");
  now += 200;
  stats.StageEnded("start-up timer");
  stats.Within("fonts", 4.5);
  stats.Within("fonts", 2.0);
  stats.Within("device", 1.5);
  now += 20;
  stats.StageEnded("display start");
  now += 50;
  EXPECT_EQ(Written(out), "") << "nothing before the first picture";
  stats.FirstPicture();
  const std::string line =
      "pictoreel: start SDL 30.0, start-up timer 200.0, display start 20.0 (fonts 6.5, device "
      "1.5), first picture 50.0 ms; 300.0 ms from the program's entry to the first picture\n";
  EXPECT_EQ(Written(out), line);
  // Later pictures and stages add nothing.
  now += 500;
  stats.StageEnded("late");
  stats.FirstPicture();
  EXPECT_EQ(Written(out), line);
  std::fclose(out);
}

TEST(StartStats, OffUnlessAskedFor) {
  std::FILE* out = std::tmpfile();
  ASSERT_TRUE(out);
  double now = 0;
  TStartStats stats(false, [&] { return now; }, out);
  now += 10;
  stats.StageEnded("SDL");
  stats.FirstPicture();
  EXPECT_EQ(Written(out), "");
  std::fclose(out);
}

}  // namespace
