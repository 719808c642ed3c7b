// Frames: draw orders, the caption's place, the paint handler and what lands on
// the window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/carousel_fixture.h"

namespace {

using FrameTest = CarouselTest;

TEST_F(FrameTest, CarouselDrawsTheSelectionLastAndTheFarthestFirst) {
  AddPictures(12);
  Show();
  c->SelectImage(5);
  c->SelectImage(5);
  c->WindowEnd = 9;
  ASSERT_EQ(c->VisibleStart(), 2);
  ASSERT_EQ(c->VisibleEnd(), 9);
  std::vector<int> order;
  c->OrderAroundSelection(order);
  EXPECT_EQ(order, (std::vector<int>{2, 3, 4, 8, 7, 6, 5}));
  c->SetAnimating(true);
  c->RenderFrame();
  EXPECT_EQ(c->LastDrawOrder, order);
}

TEST_F(FrameTest, TurningArrangementsDrawEveryPageBeforeTheSelection) {
  c->SetAnimationMode(amBook);
  AddPictures(12);
  Show();
  c->SelectImage(4);
  c->SelectImage(5);
  c->WindowEnd = 9;
  std::vector<int> order;
  c->OrderTurning(order);
  EXPECT_EQ(order, (std::vector<int>{8, 7, 6, 5, 0, 1, 2, 3, 4}));
  order.clear();
  c->PreviousImage = 6;
  Entry(6).TurnedOver = true;
  c->OrderTurning(order);
  EXPECT_EQ(order, (std::vector<int>{8, 7, 6, 5, 4, 0, 1, 2, 3, 4, 5, 5}))
      << "backwards, and the selection again on top of a turned page";
}

TEST_F(FrameTest, CaptionStandsWhereItsPositionSaysClearOfTheScrollBar) {
  AddPictures(1);
  Entry(0).SetCaption("Beacon.jpg");
  Show();
  ASSERT_TRUE(c->CaptionD3DFont);
  const TRect r = c->CaptionRect(Entry(0));
  const int w = r.Width(), h = r.Height();
  ASSERT_GT(w, 0);
  struct Case {
    TPictoreelPosition position;
    int x, y;
  } cases[] = {
      {spTopLeft, 0, 0},
      {spTopRight, 640 - w, 0},
      {spBottomLeft, 0, 480 - h},
      {spBottomRight, 640 - w, 480 - h},
      {spTopCenter, (640 - w) / 2, 0},
      {spBottomCenter, (640 - w) / 2, 480 - h},
      {spCustom, 12, 34},
  };
  c->SetCaptionLeft(12);
  c->SetCaptionTop(34);
  for (const Case& k : cases) {
    c->SetCaptionPosition(k.position);
    const TRect p = c->CaptionRect(Entry(0));
    EXPECT_EQ(p.Left, k.x) << k.position;
    EXPECT_EQ(p.Top, k.y) << k.position;
  }
  c->SetCaptionPosition(spBottomCenter);
  c->ScrollBar().SetVisible(true);
  EXPECT_EQ(c->CaptionRect(Entry(0)).Bottom, 480 - 27) << "25 px bar, 2 px gap";
  c->ScrollBar().SetPosition(spTopCenter);
  EXPECT_EQ(c->CaptionRect(Entry(0)).Bottom, 480) << "a bar elsewhere does not matter";
}

TEST_F(FrameTest, FramesShowPicturesReflectionsAndCaptionOnTheWindow) {
  c->SetBackColor(clBlack);
  c->CaptionFont().SetColor(clRed);
  c->SetLoadingState(true);
  TPictoreelImage& e = c->Images().Add();
  e.Picture().SetGraphic(testpics::Solid(200, 200, 0xFF00FF00u));
  e.SetCaption("Green");
  c->SetLoadingState(false);
  Show();
  ASSERT_GT(Settle(), 0);
  const TBitmap& s = host.Surface();
  // The picture, doubled about its centre: x 220..420 becomes 120..520, y 140..340
  // becomes 40..440.
  EXPECT_EQ(s.Pixel(320, 150) & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(s.Pixel(125, 45) & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(s.Pixel(110, 150) & 0xFFFFFFu, 0u);
  EXPECT_EQ(s.Pixel(320, 35) & 0xFFFFFFu, 0u);
  // Its reflection below it, at MirrorTopAlpha 50 and fading out.
  const uint32_t near = s.Pixel(320, 445), far = s.Pixel(320, 478);
  EXPECT_GT((near >> 8) & 0xFF, 40u);
  EXPECT_LT((near >> 8) & 0xFF, 55u);
  EXPECT_LT((far >> 8) & 0xFF, (near >> 8) & 0xFF);
  // The caption in red at the bottom.
  const TRect r = c->CaptionRect(e);
  int red = 0;
  for (int y = r.Top; y < r.Bottom; ++y) {
    for (int x = r.Left; x < r.Right; ++x) {
      const uint32_t p = s.Pixel(x, y);
      if (((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60) ++red;
    }
  }
  EXPECT_GT(red, 30);
}

// Where a red caption drew over green pictures on black: the box of the pixels with any
// red in the carousel's 640 x 480 (Right and Bottom past the last such pixel).
TRect RedInk(const TBitmap& s) {
  TRect ink{640, 480, -1, -1};
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (((s.Pixel(x, y) >> 16) & 0xFF) == 0) continue;
      ink.Left = std::min(ink.Left, x), ink.Top = std::min(ink.Top, y);
      ink.Right = std::max(ink.Right, x + 1), ink.Bottom = std::max(ink.Bottom, y + 1);
    }
  }
  return ink;
}

TEST_F(FrameTest, CaptionsThatFitTheWindowShowWholeGlyphsOfAnyScript) {
  c->SetBackColor(clBlack);
  c->CaptionFont().SetColor(clRed);
  c->SetLoadingState(true);
  TPictoreelImage& e = c->Images().Add();
  e.Picture().SetGraphic(testpics::Solid(200, 200, 0xFF00FF00u));
  e.SetCaption("gjpy_quay.jpg");
  c->SetLoadingState(false);
  Show();
  ASSERT_GE(Settle(), 0);
  EXPECT_EQ(RedInk(host.Surface()).Bottom, 480) << "as designed, the tails reach the last row";

  c->SetCaptionFitsWindow(true);
  const std::string names[] = {
      "gjpy_quay.jpg",
      "very_long_begin_" + std::string(200, 'x') + "_end_part.jpg",
      "\xC3\xA9t\xC3\xA9 \u03A9\u03BC\u03AD\u03B3\u03B1 \u65E5\u672C.jpg",
  };
  for (const std::string& name : names) {
    e.SetCaption(name);
    c->SetAnimating(true);
    c->RenderFrame();
    const TRect r = c->CaptionRect(e);
    EXPECT_GE(r.Left, 0) << name;
    EXPECT_LE(r.Right, 640) << name;
    EXPECT_EQ(r.Bottom, 480) << name << ": still placed on the bottom edge";
    const TRect ink = RedInk(host.Surface());
    ASSERT_GT(ink.Right, 0) << name;
    EXPECT_GE(ink.Top, r.Top) << name;
    EXPECT_LT(ink.Bottom, 480) << name << ": the lowest pixel stands above the last row";
    EXPECT_GT(ink.Left, 0) << name;
    EXPECT_LT(ink.Right, 640) << name;
    EXPECT_EQ(c->CaptionD3DFont->MissingGlyphs(name), 0) << name;
  }
}

TEST_F(FrameTest, CaptionScaleScalesTheCaptionsFont) {
  AddPictures(1);
  Entry(0).SetCaption("Beacon.jpg");
  Show();
  for (const bool fits : {false, true}) {
    c->SetCaptionFitsWindow(fits);
    c->SetCaptionScale(1);
    const TRect one = c->CaptionRect(Entry(0));
    c->SetCaptionScale(2);
    EXPECT_EQ(c->CaptionScale(), 2.0f);
    const TRect two = c->CaptionRect(Entry(0));
    EXPECT_NEAR(two.Height(), 2 * one.Height(), 2) << "fits " << fits;
    // Each glyph's advance is rounded to whole pixels at either size.
    EXPECT_NEAR(two.Width(), 2 * one.Width(), 10) << "fits " << fits;
    EXPECT_EQ(two.Bottom, 480);
    for (const float wrong : {0.0f, -1.0f, 0.2f, 17.0f, std::nanf("")}) {
      c->SetCaptionScale(wrong);
      EXPECT_EQ(c->CaptionScale(), 2.0f) << wrong;
    }
    c->Reinitialize();
    EXPECT_EQ(c->CaptionRect(Entry(0)).Height(), two.Height()) << "a new device's font is scaled";
  }
}

TEST_F(FrameTest, PaintWithoutPicturesFillsTheBackgroundWithoutTheDevice) {
  c->SetBackColor(clNavy);
  Show();
  host.Paint();
  EXPECT_EQ(host.Surface().Pixel(100, 100) & 0xFFFFFFu, 0x000080u);
  EXPECT_TRUE(gfx.log.empty());
}

TEST_F(FrameTest, APaintAlwaysDrawsAFrameEvenWhenIdle) {
  AddPictures(3);
  Show();
  ASSERT_GT(Settle(), 0);
  const int presents = gfx.CallCount("Present");
  host.Paint();
  EXPECT_EQ(gfx.CallCount("Present"), presents + 1);
}

}  // namespace

TEST_F(FrameTest, BothEdgesOfALongFolderAreCoveredInTheMiddle) {
  form.SetBounds(0, 0, 1280, 720);
  c->SetBounds(0, 0, 1280, 720);
  c->SetPictureWidth(300);
  c->SetBackColor(clBlack);
  c->SetLoadingState(true);
  for (int i = 0; i < 200; ++i) {
    c->Images().Add().Picture().SetGraphic(testpics::Solid(30, 20, 0xFFC08040u));
  }
  c->SetLoadingState(false);
  Show();
  // A jump keeps the pictures it left behind in the window, as before.
  c->SelectImage(100);
  EXPECT_EQ(c->VisibleStart(), 0);
  // From the next step on, the window reaches one picture beyond the first in view on
  // both sides: the fourth picture to the left stands partly at the left edge.
  c->SelectImage(100);
  ASSERT_EQ(c->FirstInView(), 97);
  EXPECT_EQ(c->VisibleStart(), 96);
  EXPECT_EQ(c->VisibleEnd(), 106);
  ASSERT_GE(Settle(), 0);
  EXPECT_TRUE(Entry(96).Texture) << "the picture at the edge is loaded";
  const TBitmap& s = host.Surface();
  int lit = 0;
  for (int y = 0; y < 720; ++y) {
    if ((s.Pixel(2, y) & 0xFFFFFFu) != 0) ++lit;
  }
  EXPECT_GT(lit, 100) << "the left edge shows a picture, not the background";
  // At the start of the collection the window is clipped as before.
  c->SelectImage(1);
  c->SelectImage(1);
  EXPECT_EQ(c->VisibleStart(), 0);
}

TEST_F(FrameTest, ALongSlideSendsOnlyThePicturesNearTheFrameToTheDevice) {
  form.SetBounds(0, 0, 1280, 720);
  c->SetBounds(0, 0, 1280, 720);
  c->SetBackColor(clBlack);
  c->SetLoadingState(true);
  for (int i = 0; i < 300; ++i) {
    c->Images().Add().Picture().SetGraphic(testpics::Solid(30, 20, 0xFFC08040u));
  }
  c->SetLoadingState(false);
  Show();
  ASSERT_GE(Settle(), 0);
  // A jump to the end keeps every picture between in the window while they slide past.
  c->SelectImage(299);
  Tick(40);
  ASSERT_EQ(c->VisibleStart(), 0);
  ASSERT_FALSE(c->AtRest);
  gfx.log.clear();
  c->RenderFrame();
  EXPECT_GT(c->LastDrawOrder.size(), 250u);
  // A picture and its reflection are two strips: a dozen pictures near the frame, not
  // all three hundred.
  EXPECT_GT(gfx.CallCount("DrawPrimitive"), 4);
  EXPECT_LT(gfx.CallCount("DrawPrimitive"), 60);
  // The pictures passing by still cover the window from edge to edge.
  const TBitmap& s = host.Surface();
  for (const int x : {2, s.Width() / 2, s.Width() - 3}) {
    int lit = 0;
    for (int y = 0; y < s.Height(); ++y) {
      if ((s.Pixel(x, y) & 0xFFFFFFu) != 0) ++lit;
    }
    EXPECT_GT(lit, s.Height() / 4) << "column " << x;
  }
}
