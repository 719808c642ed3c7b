// The viewer as a user meets it, on a headless window: keys from the first frame, the ways
// out, fullscreen, the slideshow, pictures at their own shape, the large view and window
// size changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "carousel/pictoreel.h"
#include "platform/app/display_scale.h"
#include "platform/app/headless_host.h"
#include "shell/main_scheme.h"
#include "shell/viewer_layout.h"
#include "support/app_fixture.h"
#include "support/picture_files.h"

namespace {

using testpics::Rgb;

// A yellow circle on blue, as large as the picture's shorter side allows.
std::string CirclePng(int w, int h) {
  const double r = std::min(w, h) * 0.4;
  return testpics::EncodePng(testpics::MakeImage(w, h, [&](int x, int y) {
    const double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0;
    return dx * dx + dy * dy <= r * r ? Rgb{250, 220, 0} : Rgb{20, 60, 160};
  }));
}

class ViewerTest : public AppTest {
 protected:
  explicit ViewerTest(int screenWidth = 1600, int screenHeight = 900)
      : host(screenWidth, screenHeight) {
    scheme = std::make_unique<TClassMainForm_3E820F0>(&host);
    host.Attach(*scheme->mainForm);
  }
  // The scheme's gallery host destroys its carousel with it.
  ~ViewerTest() override { scheme.reset(); }
  // Starts the viewer on the given files (written into a folder of their own) and waits
  // until the carousel stands with every picture decoded.
  void Start(const std::vector<std::pair<std::string, std::string>>& files, int selected = 0) {
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : files) paths.push_back(dir.Write(name, bytes));
    scheme->galleryHost->SetPictures(paths, selected);
    App().SetLinksActive(true);
    App().RunStartupList();
    Advance(200);
    ASSERT_NE(Carousel(), nullptr);
    ASSERT_TRUE(WaitUntil([&] {
      for (int i = 0; i < Carousel()->Images().Count(); ++i) {
        if (Carousel()->Images()[i].SourceWidth <= 1) return false;
      }
      return true;
    }));
    Settle();
  }
  TPictoreel* Carousel() { return scheme->galleryHost->carousel; }
  TForm& Form() { return *scheme->mainForm; }
  void Key(uint16_t key, TShiftState shift = 0) { Form().HostKeyDown(key, shift, -1); }

  template <class Pred>
  bool WaitUntil(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      App().Queue().WaitForWork(std::chrono::milliseconds(2));
      App().ProcessMessages();
      Advance(10);
    }
    return true;
  }
  void Settle() {
    TPictoreel& c = *Carousel();
    for (int n = 0; n < 3000 && !(c.AtRest && c.ZoomAtRest && c.FlipAtRest); ++n) {
      App().ProcessMessages();
      Advance(10);
    }
  }

  // The box around the bright yellow pixels of the frame inside a rectangle.
  TRect YellowBox(const TRect& within) {
    const TBitmap& s = host.Surface();
    TRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int y = std::max(0, within.Top); y < std::min(s.Height(), within.Bottom); ++y) {
      for (int x = std::max(0, within.Left); x < std::min(s.Width(), within.Right); ++x) {
        const uint32_t p = s.Pixel(x, y);
        const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (r > 200 && g > 170 && b < 80) {
          box.Left = std::min(box.Left, x);
          box.Top = std::min(box.Top, y);
          box.Right = std::max(box.Right, x + 1);
          box.Bottom = std::max(box.Bottom, y + 1);
        }
      }
    }
    return box;
  }
  TRect SelectedBounds() {
    TPictoreel& c = *Carousel();
    return c.ImageBounds(c.Images().Items(c.CurrentIndex()));
  }

  TempFolder dir;
  THeadlessHost host;
  std::unique_ptr<TClassMainForm_3E820F0> scheme;
};

TEST_F(ViewerTest, KeysMoveFromTheFirstFrameWithoutAClick) {
  Start({{"a.png", CirclePng(300, 200)}, {"b.png", CirclePng(300, 200)}});
  EXPECT_TRUE(Carousel()->Focused());
  EXPECT_FALSE(Carousel()->TabStop()) << "the carousel stays out of the Tab order";
  Key(vk::Right);
  EXPECT_EQ(Carousel()->CurrentIndex(), 1);
  // Letters stay the type-ahead, with or without Shift.
  Form().HostKeyDown('A', 0, -1);
  Form().HostKeyDown('A', ssShift, -1);
  EXPECT_FALSE(App().Terminated());
}

// Each of the ways out ends the run loop; none of them reaches the carousel.
class ViewerWaysOut : public ViewerTest, public ::testing::WithParamInterface<int> {};

TEST_P(ViewerWaysOut, CloseTheViewer) {
  Start({{"a.png", CirclePng(300, 200)}});
  const struct {
    uint16_t key;
    TShiftState shift;
  } ways[] = {{vk::Escape, 0}, {'Q', ssCtrl}, {'W', ssCtrl}};
  const auto way = ways[GetParam()];
  Key(way.key, way.shift);
  EXPECT_TRUE(App().Terminated());
}

INSTANTIATE_TEST_SUITE_P(EscapeCtrlQCtrlW, ViewerWaysOut, ::testing::Values(0, 1, 2));

TEST_F(ViewerTest, EscapeLeavesTheLargeViewThenFullscreenThenCloses) {
  Start({{"a.png", CirclePng(300, 200)}, {"b.png", CirclePng(300, 200)}});
  Key(vk::Return);
  EXPECT_TRUE(Carousel()->Images()[0].Zoomed);
  Key(vk::F11);
  EXPECT_TRUE(host.FullScreen());
  EXPECT_EQ(Carousel()->BoundsRect(), (TRect{0, 0, 1600, 900}));
  Key(vk::Escape);
  EXPECT_FALSE(Carousel()->Images()[0].Zoomed);
  EXPECT_TRUE(host.FullScreen());
  Key(vk::Escape);
  EXPECT_FALSE(host.FullScreen());
  EXPECT_FALSE(App().Terminated());
  Key(vk::F11);
  Key(vk::F11);
  EXPECT_FALSE(host.FullScreen()) << "F11 switches back";
  Key(vk::Escape);
  EXPECT_TRUE(App().Terminated());
}

TEST_F(ViewerTest, SlideshowStepsOnTimeWrapsAndStopsAtAKey) {
  scheme->galleryHost->slideshowSeconds = 2;
  Start({{"a.png", CirclePng(60, 40)}, {"b.png", CirclePng(60, 40)}, {"c.png", CirclePng(60, 40)}});
  const int started = Carousel()->CurrentIndex();
  ASSERT_EQ(started, 0);
  // Start() spent part of the first interval; the steps then come every 2 s.
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    const int before = Carousel()->CurrentIndex();
    for (int t = 0; t < 200 && Carousel()->CurrentIndex() == before; ++t) Advance(10);
    seen.push_back(Carousel()->CurrentIndex());
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1})) << "after the last, back to the first";
  Advance(1000);
  EXPECT_EQ(Carousel()->CurrentIndex(), 1) << "no step before its time";
  Form().HostKeyDown(vk::Shift, ssShift, -1);
  EXPECT_FALSE(scheme->galleryHost->SlideshowRunning());
  Advance(10000);
  EXPECT_EQ(Carousel()->CurrentIndex(), 1);
}

TEST_F(ViewerTest, CirclesStayRoundInTheCarouselAndInTheLargeView) {
  Start({{"portrait.png", CirclePng(1000, 2000)},
         {"panorama.png", CirclePng(3000, 1000)},
         {"square.png", CirclePng(1000, 1000)}});
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    if (i > 0) Key(vk::Right);
    Settle();
    host.Paint();
    const TRect picture = SelectedBounds();
    const TRect circle = YellowBox(picture);
    ASSERT_GT(circle.Width(), 20);
    EXPECT_NEAR(double(circle.Width()) / circle.Height(), 1.0, 0.03);
    EXPECT_GE(picture.Top, 0);
    EXPECT_LE(picture.Bottom, 900) << "the selected picture stands inside the window";

    // The large view: as large as the window allows, centred, still round. A picture that
    // already fills the window's height between the caption rooms stays as it is.
    Key(vk::Return);
    Settle();
    host.Paint();
    const TRect large = SelectedBounds();
    const int room = shell::ViewerLayoutFor(1600, 900, 1).captionRoom;
    EXPECT_TRUE(large.Width() >= 1598 || large.Height() >= 898 ||
                (!Carousel()->Images()[i].Zoomed && large.Height() >= 900 - 2 * room - 4))
        << large.Width() << " x " << large.Height();
    EXPECT_LE(large.Width(), 1602);
    EXPECT_LE(large.Height(), 902);
    EXPECT_NEAR(large.Left + large.Width() / 2.0, 800, 2);
    EXPECT_NEAR(large.Top + large.Height() / 2.0, 450, 2);
    const TRect zoomed = YellowBox(large);
    EXPECT_NEAR(double(zoomed.Width()) / zoomed.Height(), 1.0, 0.03);
    if (Carousel()->Images()[i].Zoomed) Key(vk::Return);
    Settle();
  }
}

TEST_F(ViewerTest, APictureThatCannotBeShownStandsAsASquareCardWhenSelected) {
  const std::string broken = dir.Write("broken.jpg", "not a picture");
  const std::string good = dir.Write("good.png", CirclePng(300, 200));
  scheme->galleryHost->SetPictures({broken, good}, 0);
  App().SetLinksActive(true);
  App().RunStartupList();
  Advance(200);
  ASSERT_NE(Carousel(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return Carousel()->Images()[0].PictureUnavailable; }));
  Settle();
  host.Paint();
  const TRect card = SelectedBounds();
  EXPECT_GT(card.Height(), 100) << "not flattened to nothing";
  EXPECT_EQ(card.Width(), card.Height());
  const uint32_t middle = host.Surface().Pixel(card.Left + 5, card.Top + 5) & 0xFFFFFF;
  EXPECT_NE(middle, 0u) << "the card is drawn";
}

TEST_F(ViewerTest, ANewWindowSizeShowsTheSelectedPictureCentredInItsFirstFrame) {
  Start({{"a.png", CirclePng(1500, 1000)},
         {"b.png", CirclePng(900, 1600)},
         {"c.png", CirclePng(1500, 1000)}},
        1);
  int otherEvents = 0;
  int resizes = 0;
  TPictoreel& c = *Carousel();
  const auto changed = c.OnImageChanged;
  c.OnImageChanged = [&](TObject* s, int p, int n, IGfxDevice* d) {
    ++otherEvents;
    changed(s, p, n, d);
  };
  c.OnImageLoaded = [&](TObject*, int, bool) { ++otherEvents; };
  c.OnResize = [&](TObject*) { ++resizes; };
  const struct {
    const char* what;
    int w, h;  // 0 x 0: fullscreen
  } sizes[] = {{"shrink", 1000, 660}, {"grow", 1500, 850}, {"tall and narrow", 420, 1000},
               {"fullscreen", 0, 0}, {"back", 1200, 800}};
  for (const auto& s : sizes) {
    SCOPED_TRACE(s.what);
    if (s.w == 0) {
      host.SetFullScreen(true);
    } else {
      host.SetFullScreen(false);
      host.ResizeWindow(s.w, s.h);
    }
    const int w = c.Width(), h = c.Height();
    // The window is painted again after a size change; that first frame already shows the
    // arrangement for the new size.
    host.Paint();
    const TRect r = SelectedBounds();
    EXPECT_NEAR(r.Left + r.Width() / 2.0, w / 2.0, 1.5);
    EXPECT_NEAR(r.Top + r.Height() / 2.0, h / 2.0, 1.5);
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Right, w);
    EXPECT_LE(r.Bottom, h);
    Settle();
    host.Paint();
    EXPECT_EQ(SelectedBounds(), r) << "and it stays where the first frame put it";
  }
  EXPECT_EQ(otherEvents, 0);
  EXPECT_GE(resizes, 1);
}

TEST(ViewerLayout, SizesFollowTheWindowAndTheDisplayScale) {
  // The designed 300 at 96 dpi; twice that at 192 dpi, where the window has room.
  EXPECT_EQ(shell::ViewerLayoutFor(1920, 3000, 1).picture, 300);
  EXPECT_EQ(shell::ViewerLayoutFor(1920, 3000, 2).picture, 600);
  EXPECT_EQ(shell::ViewerLayoutFor(1920, 3000, 2).distance, 140);
  // A wide window's cells grow with it; a low one's shrink so tall pictures fit.
  EXPECT_EQ(shell::ViewerLayoutFor(3840, 4000, 1).picture, 600);
  const shell::TViewerLayout low = shell::ViewerLayoutFor(1920, 1080, 1);
  EXPECT_LT(low.picture, 300);
  EXPECT_LE(2 * low.picture * 16 / 9, 1080 - 2 * low.captionRoom);
  // The selected picture never leaves the window, nor grows past the designed 2.
  EXPECT_FLOAT_EQ(shell::SelectedScaleToFit(low, low.picture / 2, 1920, 1080), 2.0f);
  EXPECT_LE(shell::SelectedScaleToFit(low, low.picture * 3, 1920, 1080) * low.picture * 3,
            1080.0f - 2 * low.captionRoom);
  EXPECT_LE(shell::SelectedScaleToFit(low, low.picture, 400, 1080) * low.picture, 400.0f);
  // The large view fills the window in one direction, at the picture's proportions.
  const shell::TZoomSize z = shell::FullWindowZoom(low, low.picture / 4, 1920, 1080);
  EXPECT_EQ(z.width, 1920);
  EXPECT_NEAR(double(z.height), 1920 / 4.0, 1.0);
}

TEST(ViewerLayout, DisplayScaleComesFromGdkScaleThenXftDpi) {
  const struct {
    const char* gdk;
    const char* dpi;
    double scale;
  } cases[] = {
      {nullptr, nullptr, 1}, {"", "", 1},     {nullptr, "192", 2}, {"2", "96", 2},
      {"x", "144", 1.5},     {"0", "120", 1.25}, {nullptr, "9600", 1}, {"-1", "abc", 1},
  };
  for (const auto& k : cases) {
    EXPECT_DOUBLE_EQ(platform::ScaleFromDesktopSettings(k.gdk, k.dpi), k.scale)
        << (k.gdk ? k.gdk : "null") << " / " << (k.dpi ? k.dpi : "null");
  }
}

// A screen tall enough that the designed sizes need no fitting.
class TallViewerTest : public ViewerTest {
 protected:
  TallViewerTest() : ViewerTest(1920, 3000) {}
};

TEST_F(TallViewerTest, DoubleDisplayScaleDoublesPicturesAndCaption) {
  scheme->galleryHost->displayScale = 2;
  Start({{"a.png", CirclePng(300, 200)}});
  EXPECT_EQ(Carousel()->PictureWidth(), 600);
  EXPECT_EQ(Carousel()->PictureHeight(), 600);
  EXPECT_FLOAT_EQ(Carousel()->CaptionScale(), 2.0f);
  EXPECT_TRUE(Carousel()->CaptionFitsWindow());
}

}  // namespace
