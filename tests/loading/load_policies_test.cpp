// Load policies (which entries hold textures when) and start places.

#include <gtest/gtest.h>

#include <algorithm>

#include "support/carousel_fixture.h"

namespace {

// The tests read the result of a policy as a list of indices: Textured collects the entries that
// hold a main texture, and Range builds the expected list to compare it with. Alternate textures
// and sprites do not show in that list, so tests that care about them check the entry itself.
class LoadPoliciesTest : public CarouselTest {
 protected:
  // Indices of the entries that hold a main texture.
  std::vector<int> Textured() {
    std::vector<int> out;
    for (int i = 0; i < c->Images().Count(); ++i) {
      if (Entry(i).Texture) out.push_back(i);
    }
    return out;
  }
  // The end is exclusive: Range(13, 20) stands for entries 13 to 19. Both lists ascend, so they
  // compare equal without sorting.
  static std::vector<int> Range(int first, int end) {
    std::vector<int> out;
    for (int i = first; i < end; ++i) out.push_back(i);
    return out;
  }
};

// Nothing is selected here, so entries far outside the window must have their textures from
// showing alone.
TEST_F(LoadPoliciesTest, LoadAllMakesTexturesForEveryEntry) {
  c->SetImageLoading(ilLoadAll);
  AddPictures(20, 100, 100);
  Show();
  EXPECT_EQ(Textured(), Range(0, 20));
}

TEST_F(LoadPoliciesTest, OnDemandLoadsTheWindowAndKeepsWhatItLoaded) {
  c->SetImageLoading(ilLoadOnDemand);
  AddPictures(20, 100, 100);
  Show();
  EXPECT_EQ(Textured(), Range(0, 9)) << "the first nine, before the window is known";
  c->SelectImage(15);
  EXPECT_EQ(Textured(), Range(0, 18)) << "a jump loads the way there too";
  c->SelectImage(16);
  EXPECT_EQ(Textured(), Range(0, 20)) << "the jump's window, and nothing released";
}

// Releasing touches the main texture only. Everything needed to build it again stays in memory,
// which the jump back to entry 1 relies on.
TEST_F(LoadPoliciesTest, OnDemandAndReleaseGivesBackTexturesOutsideTheWindowOnly) {
  c->SetImageLoading(ilLoadOnDemandAndRelease);
  AddPictures(20, 100, 100);
  Entry(2).AlternatePicture().SetGraphic(testpics::Solid(50, 50));
  Show();
  c->SelectImage(2);
  // Without this the later check that the alternate texture stays would prove nothing about
  // releasing.
  ASSERT_TRUE(Entry(2).AlternateTexture);
  c->SelectImage(15);
  // A jump keeps the pictures it leaves behind in the window, so one more selection is needed
  // before the window shrinks and the entries on the way are released.
  c->SelectImage(16);
  // The window: one picture beyond the first in view on the left, as on the right.
  EXPECT_EQ(Textured(), Range(13, 20));
  EXPECT_FALSE(Entry(3).TexturesReady);
  EXPECT_TRUE(Entry(2).AlternateTexture) << "alternate textures stay";
  EXPECT_TRUE(Entry(2).EntrySprite) << "so do sprites";
  EXPECT_TRUE(Entry(2).Picture().HasGraphic()) << "and the decoded pictures";

  gfx.log.clear();
  c->SelectImage(1);
  // Entry 19 had a texture before this jump and lies outside the new window, so it is the one
  // given back.
  EXPECT_EQ(Textured(), Range(0, 19)) << "made again from the pictures in memory";
  EXPECT_TRUE(Entry(3).TexturesReady);
}

// The pictures are 400 wide and the cell 200, so a texture's width tells which quality an entry
// holds.
TEST_F(LoadPoliciesTest, SelectedQualityMovesFullSizeTexturesWithTheSelection) {
  c->SetImageQuality(iqSelected);
  AddPictures(8, 400, 400);
  Show();
  c->SelectImage(2);
  EXPECT_EQ(Entry(2).Texture->Width(), 400);
  c->SelectImage(5);
  EXPECT_EQ(Entry(2).Texture->Width(), 200) << "back to the cell size";
  EXPECT_EQ(Entry(5).Texture->Width(), 400);
  EXPECT_EQ(Entry(5).TextureWidth, 400);
}

TEST_F(LoadPoliciesTest, ABurstOfInputSwitchesFullSizeTexturesOnceForItsLastSelection) {
  c->SetImageQuality(iqSelected);
  AddPictures(8, 400, 400);
  Show();
  // Entry 2 must own the full-size texture before the burst, so that the end of the burst has an
  // entry to take it from.
  c->SelectImage(2);
  ASSERT_EQ(Entry(2).Texture->Width(), 400);
  // Three selections while more input waits: nothing is rebuilt for the ones between.
  App().SetInputPending(true);
  gfx.log.clear();
  for (const int i : {3, 4, 5}) c->SelectImage(i);
  const auto& log = gfx.log;
  EXPECT_EQ(std::count(log.begin(), log.end(), "CreateTexture"), 0);
  EXPECT_EQ(c->CurrentIndex(), 5) << "the selection follows every input";
  c->SetAnimating(true);
  c->RenderFrame();
  EXPECT_EQ(Entry(5).Texture->Width(), 200) << "still waiting while input waits";
  // The burst ends: the next frame gives the last selection its full-size textures
  // and takes them from the entry that had them.
  App().SetInputPending(false);
  c->RenderFrame();
  EXPECT_EQ(Entry(5).Texture->Width(), 400);
  EXPECT_EQ(Entry(2).Texture->Width(), 200);
  for (const int i : {3, 4}) EXPECT_EQ(Entry(i).Texture->Width(), 200) << i;
  // A burst ended by a selection made without waiting input switches at once.
  App().SetInputPending(true);
  c->SelectImage(6);
  App().SetInputPending(false);
  // No frame is drawn between this selection and the checks, so the switch has to happen inside
  // SelectImage. Entry 5 gives its texture back, and entry 6, passed over while input waited,
  // stays at 200.
  c->SelectImage(7);
  EXPECT_EQ(Entry(7).Texture->Width(), 400);
  EXPECT_EQ(Entry(5).Texture->Width(), 200);
  EXPECT_EQ(Entry(6).Texture->Width(), 200);
}

TEST_F(LoadPoliciesTest, StartPlacesOfEveryArrangement) {
  AddPictures(6);
  Show();
  c->SetImageSelected(1);
  // x and y are the expected start place, tx and ty the expected target. The bands mirror each
  // other about 220, 140: one stands 300 left and 150 up, the other 300 right and 150 down. The
  // strip position changes only y, 470 against 430.
  struct Case {
    TPictoreelAnimationMode mode;
    TPictoreelImageStripPosition strip;
    float x, y, tx, ty;
  } cases[] = {
      {amCarousel, ispAuto, 820, 140, 820, 0},
      {amImageBandLeft, ispAuto, -80, -10, -80, -10},
      {amImageBandRight, ispAuto, 520, 290, 520, 290},
      {amImageStrip, ispAuto, 420, 470, 420, 470},
      {amImageStrip, ispMargin, 420, 430, 420, 430},
      {amRoloDex, ispAuto, 220, 140, 220, 0},
      {amBook, ispAuto, 220, 140, 220, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << k.mode << " strip " << k.strip);
    c->SetAnimationMode(k.mode);
    c->SetImageStripPosition(k.strip);
    TPictoreelImage& e = Entry(3);
    // A scale other than 1 beforehand, so that the checks for 1 below show that placing resets it.
    e.ScaleX = e.ScaleY = 0.5f;
    c->PlaceImage(e, 1, 2, 220, 140, 3);
    EXPECT_EQ(e.PosX, k.x);
    EXPECT_EQ(e.PosY, k.y);
    EXPECT_EQ(e.TargetX, k.tx);
    EXPECT_EQ(e.TargetY, k.ty);
    EXPECT_EQ(e.PivotX, 100.0f);
    EXPECT_EQ(e.PivotY, 100.0f);
    EXPECT_EQ(e.ScaleX, 1.0f);
    EXPECT_EQ(e.ScaleY, 1.0f);
  }
  // These read what the last case left, so the page corners are those of the book arrangement.
  EXPECT_EQ(Entry(3).StripColumn, 1);
  EXPECT_EQ(Entry(3).StripRow, 2);
  EXPECT_EQ(Entry(3).Vertices.PageQuad[1].x, 206.0f) << "book: three steps from the selection";
  EXPECT_EQ(Entry(3).Vertices.PageQuad[7].x, 206.0f);

  // The conical bands add the neighbour's extents on the far side of the selection.
  c->SetAnimationMode(amConicalInnerBand);
  // Entry 2 is the neighbour between the selection, 1, and entry 3. Its extents enter the result
  // for entry 3: vertically 10 + 5 = 15.
  Entry(2).ConeExtentX = 50;
  Entry(2).ConeExtentY = 10;
  Entry(3).ConeExtentX = 150;
  Entry(3).ConeExtentY = 5;
  c->PlaceImage(Entry(3), 0, 0, 220, 140, 3);
  EXPECT_EQ(Entry(3).ConeExtentX, 100.0);
  EXPECT_EQ(Entry(3).ConeExtentY, 15.0);
  EXPECT_EQ(Entry(3).PosX, 870.0f);
  EXPECT_EQ(Entry(3).PosY, 150.0f);

  // A picture the loader has just delivered keeps the target it already has.
  c->SetAnimationMode(amCarousel);
  Entry(4).LoadedByThread = true;
  // A carousel placement otherwise sets the target to the start x, as the first case above shows.
  // The 7 differs from 1020, so an overwritten target would be noticed.
  Entry(4).TargetX = 7;
  c->PlaceImage(Entry(4), 0, 0, 220, 140, 4);
  EXPECT_EQ(Entry(4).PosX, 1020.0f);
  EXPECT_EQ(Entry(4).TargetX, 7.0);
}

// The bottom corners are offset by 3 per card from the selection, negative before it and positive
// after. Entry 2 is 8 cards away: 8 * 3 = 24, giving -224. Entry 25 is 15 away, which would be 45,
// but the offset stops at 30, giving 230. The selected card has no offset.
TEST_F(LoadPoliciesTest, RolodexCardsStartTurnedByTheirDistance) {
  c->SetAnimationMode(amRoloDex);
  c->SetImageSelected(10);
  AddPictures(30);
  Show();
  c->PlaceAllImages();
  const float LH = 200;
  EXPECT_EQ(Entry(2).Vertices.PictureQuad[2].y, -(24 + LH));
  EXPECT_EQ(Entry(2).Vertices.PictureQuad[3].y, -(24 + LH));
  EXPECT_EQ(Entry(25).Vertices.PictureQuad[2].y, 30 + LH) << "at most 30 steps";
  EXPECT_EQ(Entry(10).Vertices.PictureQuad[3].y, LH);
}

// The cursor runs down a column before it moves to the next. With 3 rows, cell n is column n / 3,
// row n % 3, so five pictures fill cells 0 to 4 and the last stands at column 1, row 1.
TEST_F(LoadPoliciesTest, StripCursorContinuesAcrossPlacements) {
  c->SetAnimationMode(amImageStrip);
  c->SetImageRowCount(3);
  AddPictures(5);
  Show();
  const std::pair<int, int> first[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(std::make_pair(Entry(i).StripColumn, Entry(i).StripRow), first[i]) << i;
  }
  // Placing again goes on at cell 5, column 1, row 2, and ends at cell 9, column 3, row 0.
  c->PlaceAllImages();
  const std::pair<int, int> second[] = {{1, 2}, {2, 0}, {2, 1}, {2, 2}, {3, 0}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(std::make_pair(Entry(i).StripColumn, Entry(i).StripRow), second[i]) << i;
  }
  c->Reinitialize();
  EXPECT_EQ(std::make_pair(Entry(4).StripColumn, Entry(4).StripRow), first[4])
      << "only re-initialising resets the cursor";
}

}  // namespace
