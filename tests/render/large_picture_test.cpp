// Large pictures on the software rasterizer: a 12-megapixel photo draws the same
// pixels as the same photo shrunk ten times, in motion and at rest.

#include <gtest/gtest.h>

#include <string>

#include "support/carousel_fixture.h"
#include "support/pixel_compare.h"

namespace {

// Four quadrants in four colours: any texel read from outside the picture, or from
// the wrong place of it, shows as a colour of the wrong quadrant.
std::unique_ptr<TBitmap> Quadrants(int w, int h) {
  auto b = std::make_unique<TBitmap>(w, h);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = b->Scanline(y);
    for (int x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      row[x] = bottom ? (right ? 0xFF20C040u : 0xFFE0E020u) : (right ? 0xFF2040E0u : 0xFFE03020u);
    }
  }
  return b;
}

class LargePictureTest : public CarouselTest {
 protected:
  struct TFrames {
    TBitmap moving, resting;
  };

  // Three copies of a w x h picture in a 1280 x 780 carousel with the viewer's picture
  // width, the middle one selected: a frame while they move and one at rest.
  TFrames Draw(int w, int h, TPictoreelAnimationMode mode) {
    c = MakeCarousel();
    c->SetBounds(0, 0, 1280, 780);
    c->SetPictureWidth(300);
    c->SetAnimationMode(mode);
    c->SetLoadingState(true);
    for (int i = 0; i < 3; ++i) c->Images().Add().Picture().SetGraphic(Quadrants(w, h));
    c->SetLoadingState(false);
    host.Surface().Fill(0xFF000000u);
    Show();
    c->SelectImage(1);
    TFrames frames;
    Tick(12);
    frames.moving.Assign(host.Surface());
    EXPECT_GE(Settle(), 0);
    c->SetAnimating(true);
    c->RenderFrame();
    frames.resting.Assign(host.Surface());
    c.reset();
    return frames;
  }
};

TEST_F(LargePictureTest, TwelveMegapixelPhotosDrawLikeTheirShrunkCopies) {
  struct Case {
    int w, h;
    TPictoreelAnimationMode mode;
  } cases[] = {
      {4000, 3000, amCarousel},
      {3000, 4000, amCarousel},
      {4000, 3000, amRoloDex},
  };
  for (const Case& k : cases) {
    const std::string name = "large-" + std::to_string(k.w) + "x" + std::to_string(k.h) + "-" +
                             std::to_string(int(k.mode));
    SCOPED_TRACE(name);
    const TFrames big = Draw(k.w, k.h, k.mode);
    const TFrames small = Draw(k.w / 10, k.h / 10, k.mode);
    // Edges between quadrants and along the picture's outline may fall one texel
    // apart; everything else is the same colour.
    EXPECT_TRUE(testpics::FramesMatch(big.moving, small.moving, 40, 6000, name + "-moving"));
    EXPECT_TRUE(testpics::FramesMatch(big.resting, small.resting, 40, 6000, name + "-resting"));
  }
}

}  // namespace
