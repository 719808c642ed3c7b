// The rectangles the device's frame memory hands over: what lies around a hole.

#include "platform/gfx/frame_memory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FrameMemory, AroundCoversEveryPixelOutsideTheHoleOnce) {
  struct Case {
    const char* what;
    SDL_Rect whole, hole;
  } cases[] = {
      {"hole inside", {2, 3, 20, 10}, {6, 5, 4, 3}},
      {"hole over the left edge", {2, 3, 20, 10}, {0, 4, 5, 20}},
      {"hole over the bottom right corner", {2, 3, 20, 10}, {15, 9, 30, 30}},
      {"hole across, splitting top from bottom", {2, 3, 20, 10}, {-5, 6, 40, 2}},
      {"hole apart", {2, 3, 20, 10}, {40, 40, 5, 5}},
      {"hole covering all", {2, 3, 20, 10}, {0, 0, 30, 30}},
      {"empty hole", {2, 3, 20, 10}, {5, 5, 0, 0}},
      {"empty whole", {2, 3, 0, 10}, {5, 5, 3, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Rect parts[4];
    const int count = platform::TFrameMemory::Around(c.whole, c.hole, parts);
    ASSERT_GE(count, 0);
    ASSERT_LE(count, 4);
    // Each pixel of a 50 x 50 field: how many parts hold it, against whether it should be held.
    std::vector<int> held(50 * 50, 0);
    for (int i = 0; i < count; ++i) {
      EXPECT_FALSE(SDL_RectEmpty(&parts[i]));
      for (int y = parts[i].y; y < parts[i].y + parts[i].h; ++y) {
        for (int x = parts[i].x; x < parts[i].x + parts[i].w; ++x) ++held[y * 50 + x];
      }
    }
    int wrong = 0;
    for (int y = 0; y < 50; ++y) {
      for (int x = 0; x < 50; ++x) {
        const SDL_Point p{x, y};
        const bool want = SDL_PointInRect(&p, &c.whole) && !SDL_PointInRect(&p, &c.hole);
        wrong += held[y * 50 + x] != (want ? 1 : 0);
      }
    }
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
