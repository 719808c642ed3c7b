// Where a slide leaves the selected picture: the same selection reached by different ways
// (from either side, by one step or several, by a jump) is drawn on the same pixels.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "carousel/pictoreel.h"
#include "script/script_runner.h"
#include "support/app_fixture.h"
#include "support/gfx_probe.h"
#include "support/picture_files.h"
#include "support/test_pictures.h"

namespace {

struct Way {
  const char* what;
  const char* keys;  // driver commands that end with the fourth picture selected
};

// The pixels of the selected picture after a script, and its place on the window.
struct Landing {
  TImageBounds at;
  std::vector<uint32_t> pixels;
};

Landing After(const std::string& folder, int w, int h, const Way& way) {
  testsupport::TGfxTestProbe gfx;
  std::ostringstream out, err;
  TScriptRunner runner{out};
  runner.Carousel().CreateGraphicsSystem = [&gfx] { return GfxCreateSystem(&gfx); };
  std::istringstream in("size " + std::to_string(w) + " " + std::to_string(h) + "\nfolder " +
                        folder + "*.jpg\nstart\nloader\n" + way.keys + "settle\n");
  EXPECT_EQ(runner.Run(in, err), TScriptRunner::kOk) << way.what << ": " << err.str();
  Landing landing;
  EXPECT_EQ(runner.Carousel().ImageSelected(), 3) << way.what;
  if (runner.Carousel().ImageSelected() != 3) return landing;
  // The selection is drawn last, over its neighbours; the neighbours' own shapes depend on the
  // way they came, so only the selected picture's rectangle is compared.
  landing.at = runner.Carousel().Images().Items(3).Bounds;
  const TBitmap& shot = runner.Host().Surface();
  for (int y = landing.at.top; y < landing.at.top + landing.at.height; ++y) {
    for (int x = landing.at.left; x < landing.at.left + landing.at.width; ++x) {
      landing.pixels.push_back(shot.Pixel(x, y));
    }
  }
  return landing;
}

TEST(LandingTest, TheSelectionStandsOnTheSamePixelsWhicheverWayItCame) {
  TempFolder folder;
  // Pictures of different colours, so that a neighbour's edge shows as well.
  const uint32_t colours[] = {0x3080C0, 0xC08030, 0x30C080, 0x8030C0,
                              0xC0C030, 0x30C0C0, 0xC03080, 0x80C030};
  for (int i = 0; i < 8; ++i) {
    testpics::WriteJpeg(folder.Path() + "p" + std::to_string(i) + ".jpg", 160, 120, colours[i]);
  }
  const std::vector<Way> ways{
      {"three steps right", "key Right\nkey Right\nkey Right\n"},
      {"one step back from the right", "select 4\nsettle\nkey Left\n"},
      {"one step on from the left", "select 2\nsettle\nkey Right\n"},
      {"a jump from the far end", "select 7\nsettle\nselect 3\n"},
      {"keys pressed during the slide", "key Right\nkey Right\nkey Right\nkey Right\nkey Left\n"},
  };
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{640, 480}, {801, 577}, {1003, 651}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    const Landing first = After(folder.Path(), w, h, ways[0]);
    ASSERT_GT(first.at.width, 0);
    for (size_t i = 1; i < ways.size(); ++i) {
      const Landing other = After(folder.Path(), w, h, ways[i]);
      EXPECT_TRUE(other.at.left == first.at.left && other.at.top == first.at.top &&
                  other.at.width == first.at.width && other.at.height == first.at.height)
          << ways[i].what;
      EXPECT_TRUE(other.pixels == first.pixels) << ways[i].what;
    }
  }
}

}  // namespace
