// The image bands, the conical bands, the image strip, the rolodex and the book:
// the worked numbers of each, the twist of turning cards and pages, and every
// arrangement coming to rest.

#include <gtest/gtest.h>

#include <cmath>

#include "support/carousel_fixture.h"

namespace {

// Puts the control into one arrangement after another, selects a picture and compares the result
// with numbers worked out by hand. Targets can be read straight after a selection, while the drawn
// values follow over the ticks, so tests of drawn values settle or tick first. With the default
// 640 by 480 control and 200 px pictures the centred picture has its corner at 220, 140, which
// most of the numbers start from. A test that covers several arrangements replaces the control
// before each one, so no state carries over.
class ArrangementsTest : public CarouselTest {
 protected:
  // The mode is set before the control is shown because an arrangement takes its timer when the
  // animation starts.
  void Start(TPictoreelAnimationMode mode, int pictures) {
    c->SetAnimationMode(mode);
    AddPictures(pictures);
    Show();
  }
};

TEST_F(ArrangementsTest, ImageBandsRecedeWithTheirScales) {
  // Each place from the selection shifts 70 px, the picture distance: offset 4 in the left band
  // gives 220 - 4 * 70 = -60. The scale is the distance to the vanishing side over its value at
  // the centre, so the right band at 290 has (640 - 290) / 420.
  struct Case {
    TPictoreelAnimationMode mode;
    int offset;  // from the selection
    double x, y, scale;
  } cases[] = {
      {amImageBandLeft, -1, 290, 210, 290.0 / 220}, {amImageBandLeft, 1, 150, 70, 150.0 / 220},
      {amImageBandLeft, 4, -60, -140, -60.0 / 220}, {amImageBandLeft, 0, 220, 140, 1.0},
      {amImageBandRight, 1, 290, 70, 350.0 / 420},  {amImageBandRight, -1, 150, 210, 490.0 / 420},
  };
  for (const Case& k : cases) {
    c = MakeCarousel();
    Start(k.mode, 12);
    c->SelectImage(5);
    const TPictoreelImage& e = Entry(5 + k.offset);
    EXPECT_EQ(e.TargetX, k.x) << k.mode << " " << k.offset;
    EXPECT_EQ(e.TargetY, k.y) << k.mode << " " << k.offset;
    EXPECT_DOUBLE_EQ(e.TargetScaleX, k.scale) << k.mode << " " << k.offset;
    EXPECT_EQ(e.TargetScaleY, e.TargetScaleX);
  }
  // A zoomed selection freezes the band's scales.
  c->SelectImage(5);
  ASSERT_GT(Settle(), 0);
  c->SelectImage(6);
  // Picture 6 was only just selected, so its neighbour is still on the way to a new scale and
  // would change within the five ticks if zooming did not hold it.
  Entry(6).Zoomed = true;
  const float before = Entry(7).ScaleX;
  Tick(5);
  EXPECT_EQ(Entry(7).ScaleX, before);
}

TEST_F(ArrangementsTest, ConicalBandsCurveAwayFromTheSelection) {
  Start(amConicalInnerBand, 8);
  c->SelectImage(0);
  EXPECT_EQ(Entry(0).TargetX, 220);
  EXPECT_EQ(Entry(0).TargetY, 140);
  EXPECT_NEAR(200 - Entry(1).ConeExtentX, 190.58, 0.01) << "the width the curve leaves";
  EXPECT_NEAR(Entry(1).ConeExtentY, 60.25, 0.01);
  EXPECT_EQ(Entry(1).TargetX, 420);
  EXPECT_EQ(Entry(1).TargetY, 140);
  // Every picture starts where the one before it ends: 420 + 190.58 across and 140 + 60.25 down.
  EXPECT_NEAR(Entry(2).TargetX, 610.58, 0.01);
  EXPECT_NEAR(Entry(2).TargetY, 200.25, 0.01);
  EXPECT_NEAR(Entry(3).TargetX, 780.81, 0.01);
  EXPECT_NEAR(Entry(3).TargetY, 304.99, 0.01);
  EXPECT_TRUE(Entry(1).ConeAnimating);
  EXPECT_FALSE(Entry(0).ConeAnimating);
  EXPECT_EQ(Entry(1).BandOffset, 400.0f) << "the curve starts 200 units above its target";
  EXPECT_EQ(Entry(1).TargetBandOffset, 200.0f);

  // The right neighbour's strip starts at 200 units: 0.0703125 degrees each.
  c->BuildConeStrip(Entry(1), 200);
  // The start angle is 200 * 0.0703125 = 14.0625 degrees. Vertices come in pairs, so number 199
  // belongs to pair 99 and its u is 99 / 99.5.
  const double step = 200 / 99.5, theta = 200 * 0.0703125 * 3.14159265358979323846 / 180;
  EXPECT_FLOAT_EQ(Entry(1).Vertices.ConeStrip[0].x, static_cast<float>(std::cos(theta) * step));
  EXPECT_FLOAT_EQ(Entry(1).Vertices.ConeStrip[0].y, static_cast<float>(std::sin(theta) * step));
  EXPECT_FLOAT_EQ(Entry(1).Vertices.ConeStrip[199].u, static_cast<float>(99 / 99.5));

  c = MakeCarousel();
  Start(amConicalOuterBand, 8);
  c->SelectImage(0);
  // The same 60.25 as in the inner band, taken off instead of added: 140 - 60.25.
  EXPECT_NEAR(Entry(2).TargetY, 79.75, 0.01) << "the outer band bends up";
}

TEST_F(ArrangementsTest, ImageStripRowsAndColumns) {
  c->SetImageRowCount(3);
  Start(amImageStrip, 9);
  c->SelectImage(4);
  const double hx = 220;
  const double rows[] = {70, 270, 470};
  for (int i = 0; i < 9; ++i) {
    // Pictures fill columns from the top: with three rows, index 5 is column 1, row 2. The
    // selected column is centred and the others stand 200 px to either side.
    const int column = i / 3;
    EXPECT_EQ(Entry(i).StripColumn, column);
    EXPECT_EQ(Entry(i).TargetX, hx + (column - 1) * 200) << i;
    if (i != 4) {
      EXPECT_EQ(Entry(i).TargetY, rows[i % 3]) << i;
    }
  }
  EXPECT_EQ(Entry(4).TargetY, 140) << "the selection leaves its row for the centre";
  c->SetImageStripPosition(ispMargin);
  // Selecting the same picture again works out the targets for the new position. The first row now
  // starts at the margin of 30.
  c->SelectImage(4);
  EXPECT_EQ(Entry(0).TargetY, 30);
  EXPECT_EQ(Entry(1).TargetY, 230);
  EXPECT_EQ(Entry(2).TargetY, 430);
  ASSERT_GT(Settle(), 0);
  EXPECT_EQ(Entry(4).ScaleX, 2.0f);
}

TEST_F(ArrangementsTest, RolodexCardsAndBookPagesTurnToTheirEdges) {
  Start(amRoloDex, 20);
  c->SelectImage(2);
  // The selected card hangs at 200 and each further one lies 3 units beyond, with a negative sign
  // for cards already turned.
  const float cards[] = {-206, -203, 200, 203, 206};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Entry(i).Vertices.TargetQuad[2].y, cards[i]) << i;
    EXPECT_EQ(Entry(i).Vertices.TargetQuad[3].y, cards[i]) << i;
  }
  // Thirteen cards away would be 239, but the offset stops growing at 30.
  EXPECT_EQ(Entry(15).Vertices.TargetQuad[3].y, 230.0f);
  c->SelectImage(15);
  EXPECT_EQ(Entry(2).Vertices.TargetQuad[3].y, -230.0f);

  c = MakeCarousel();
  c->SetPictureWidth(300);
  Start(amBook, 5);
  c->SelectImage(2);
  const float pages[] = {-306, -303, 300, 303, 306};
  for (int i = 0; i < 5; ++i) {
    for (int k : {1, 3, 5, 7}) EXPECT_EQ(Entry(i).Vertices.TargetQuad[k].x, pages[i]) << i;
  }
}

TEST_F(ArrangementsTest, TurningCardsAndPagesTwistAndTurnOver) {
  Start(amRoloDex, 6);
  c->SelectImage(2);
  ASSERT_GT(Settle(), 0);
  c->SelectImage(3);
  // Card 2 turns from 200 up to -203; its right corner waits while the left one
  // passes the top edge, within 200 div 5 = 40.
  bool waited = false;
  // The limit of 400 ticks ends the loop even if the control does not come to rest.
  for (int n = 0; n < 400 && !c->AtRest; ++n) {
    const auto& q = Entry(2).Vertices.PictureQuad;
    // A copy, since q refers to the live corners and Tick changes them.
    const float before3 = q[3].y;
    Tick();
    if (std::fabs(q[2].y) <= 40 && q[3].y == before3 && before3 > -203) waited = true;
  }
  EXPECT_TRUE(waited);
  EXPECT_EQ(Entry(2).Vertices.PictureQuad[3].y, -203.0f);
  EXPECT_TRUE(Entry(2).TurnedOver);
  EXPECT_EQ(Entry(3).Vertices.PictureQuad[3].y, 200.0f) << "the new card hangs flat";

  c = MakeCarousel();
  c->SetPictureWidth(300);
  Start(amBook, 6);
  c->SelectImage(3);
  ASSERT_GT(Settle(), 0);
  EXPECT_TRUE(Entry(2).TurnedOver);
  c->SelectImage(2);
  bool pageWaited = false;
  for (int n = 0; n < 400 && !c->AtRest; ++n) {
    const auto& p = Entry(2).Vertices.PageQuad;
    const float before3 = p[3].x;
    Tick();
    // The limit is a fifth of the page width: 300 / 5 = 60. Turning back runs from -303 to 300, so
    // below 300 the corner has not arrived yet.
    if (std::fabs(p[1].x) <= 60 && p[3].x == before3 && before3 < 300) pageWaited = true;
  }
  EXPECT_TRUE(pageWaited) << "the bottom corner waits near the spine";
  EXPECT_EQ(Entry(2).Vertices.PageQuad[3].x, 300.0f);
  EXPECT_FALSE(Entry(2).TurnedOver);
}

TEST_F(ArrangementsTest, EveryArrangementComesToRest) {
  for (TPictoreelAnimationMode mode :
       {amCarousel, amImageBandLeft, amImageBandRight, amConicalInnerBand, amConicalOuterBand,
        amImageStrip, amRoloDex, amBook}) {
    c = MakeCarousel();
    c->SetGlow(true);
    Start(mode, 10);
    c->SelectImage(4);
    // With the glow switched on and shown, its animation has to end as well before the control can
    // rest.
    Entry(4).ShowGlow = true;
    EXPECT_GT(Settle(), 0) << mode;
    // At rest no frame may be presented, so the count must stay the same over three more ticks.
    const int presents = gfx.CallCount("Present");
    Tick(3);
    EXPECT_EQ(gfx.CallCount("Present"), presents) << "idle: mode " << mode;
  }
}

}  // namespace
