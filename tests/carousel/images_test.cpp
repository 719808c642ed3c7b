// The picture entries and their collection.

#include <gtest/gtest.h>

#include <stdexcept>

#include "carousel/pictoreel.h"
#include "support/app_fixture.h"

namespace {

// A user object that counts how often it is freed.
struct Counted : TObject {
  // Keeps a reference to the caller's counter, so the counter must still exist when the object is
  // freed.
  explicit Counted(int& frees) : frees_(frees) {}
  ~Counted() override { ++frees_; }
  int& frees_;
};

class ImagesTest : public AppTest {
 protected:
  TPictoreel c;
  // Puts the control into a state that a reinitialisation visibly resets.
  void Dirty() {
    // These values differ from the ones WasReinitialized looks for: false against true twice, and
    // 42 against 9.
    c.AtRest = false;
    c.ZoomAtRest = false;
    c.WindowEnd = 42;
    for (int i = 0; i < c.Images().Count(); ++i) {
      c.Images()[i].TexturesReady = true;
      c.Images()[i].GlowAlpha = 3;
    }
  }
  // All three fields must be back, so a partial reset counts as none. The per-entry fields set by
  // Dirty are checked by the tests themselves.
  bool WasReinitialized() const { return c.AtRest && c.ZoomAtRest && c.WindowEnd == 9; }
};

TEST_F(ImagesTest, FirstEntryLowersInitialWindowAndMoreDoNotRaiseIt) {
  EXPECT_EQ(c.InitialWindow, 9);
  TPictoreelImage& first = c.Images().Add();
  EXPECT_EQ(c.InitialWindow, 1);
  EXPECT_EQ(first.Index(), 0);
  EXPECT_EQ(first.GlowAlpha, 255);
  EXPECT_EQ(first.Owner(), &c);
  EXPECT_EQ(first.ThreadStatus(), stNone);
  for (int i = 0; i < 20; ++i) c.Images().Add();
  EXPECT_EQ(c.InitialWindow, 1);
  // One entry and then twenty more make 21, so the last index is 20.
  EXPECT_EQ(c.Images()[20].Index(), 20);
}

TEST_F(ImagesTest, ItemsOutsideTheCollectionAreRejected) {
  c.Images().Add();
  // With one entry, index 1 equals the count and is the first invalid one.
  EXPECT_THROW(c.Images().Items(1), std::out_of_range);
  EXPECT_THROW(c.Images().Items(-1), std::out_of_range);
  EXPECT_NO_THROW(c.Images().Items(0));
}

TEST_F(ImagesTest, OnChangeIsNeverRaised) {
  int raised = 0;
  // The handler is attached before adding, captioning, clearing and assigning, so a call from any
  // of these would be counted.
  c.Images().OnChange = [&](TObject*) { ++raised; };
  TPictoreelImage& e = c.Images().Add();
  e.SetCaption("x");
  c.Images().Clear();
  TPictoreel other;
  other.Images().Add();
  c.Images().Assign(&other.Images());
  EXPECT_EQ(raised, 0);
}

TEST_F(ImagesTest, LocationAndPictureSettersReinitialiseOnlyOnChange) {
  TPictoreelImage& e = c.Images().Add();
  e.SetPictureLocation("/a.jpg");
  // Called after the first location is set, because that change reinitialises too and would hide
  // what the repeated value does.
  Dirty();
  e.SetPictureLocation("/a.jpg");
  EXPECT_FALSE(WasReinitialized()) << "same value does nothing";
  e.SetPictureLocation("/b.jpg");
  EXPECT_TRUE(WasReinitialized());
  EXPECT_FALSE(e.TexturesReady);
  EXPECT_EQ(e.GlowAlpha, 255);

  Dirty();
  e.SetPicture(e.Picture());
  EXPECT_FALSE(WasReinitialized()) << "its own picture object does nothing";
  TPicture p;
  // Both pictures are empty, yet this one is a different object, and that alone counts as a
  // change.
  e.SetPicture(p);
  EXPECT_TRUE(WasReinitialized());

  Dirty();
  e.SetAlternatePictureLocation("/alt.jpg");
  EXPECT_TRUE(WasReinitialized());

  // While the carousel is being loaded, setters only store.
  c.SetLoadingState(true);
  Dirty();
  e.SetPictureLocation("/c.jpg");
  e.SetAlternatePicture(p);
  EXPECT_FALSE(WasReinitialized());
  EXPECT_EQ(e.PictureLocation(), "/c.jpg");
}

TEST_F(ImagesTest, CaptionChangesDoNotReinitialise) {
  TPictoreelImage& e = c.Images().Add();
  Dirty();
  e.SetCaption("new");
  e.SetFullCaption("/x/new");
  EXPECT_FALSE(WasReinitialized());
  EXPECT_EQ(e.Caption(), "new");
}

TEST_F(ImagesTest, AssignedCopyNeverOwnsTheUserObject) {
  int frees = 0;
  {
    // Lives only in this block, so its copy is destroyed first; if the copy owned the object, the
    // count would rise here and the source would be left with a dangling pointer.
    TPictoreel other;
    TPictoreelImage& source = c.Images().Add();
    source.ItemObject = new Counted(frees);
    source.OwnsObject = true;
    source.Tag = 7;
    source.Data = "data";
    source.SetCaption("cap");
    TPictoreelImage& copy = other.Images().Add();
    copy.Assign(&source);
    EXPECT_EQ(copy.ItemObject, source.ItemObject);
    EXPECT_FALSE(copy.OwnsObject);
    EXPECT_EQ(copy.Tag, 7);
    EXPECT_EQ(copy.Data, "data");
    EXPECT_EQ(copy.Caption(), "cap");
  }
  // Frees the object while the counter still exists. The fixture's carousel outlives the test
  // body, so leaving it to the destructor would write to a dead local.
  c.Images().Clear();
  EXPECT_EQ(frees, 1) << "freed exactly once, by the entry that owned it";
}

TEST_F(ImagesTest, EntryOwningNoObjectFreesNothingExtra) {
  TPictoreelImage& e = c.Images().Add();
  // Ownership is switched on with ItemObject never set, so clearing has to cope with an entry that
  // has nothing to free.
  e.OwnsObject = true;
  EXPECT_NO_THROW(c.Images().Clear());
}

TEST_F(ImagesTest, EntryAssignCopiesPublishedDataButNotLoaderState) {
  TPictoreelImage& source = c.Images().Add();
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(4, 4);
  source.Picture().SetGraphic(std::move(bmp));
  source.SetThreadedPictureLocation("/queued.jpg");
  source.SetThreadStatus(stInitialized);
  source.SetFullCaption("/full/cap");
  // The source reference is used again after this call, so adding an entry must not move the
  // existing ones.
  TPictoreelImage& copy = c.Images().Add();
  copy.Assign(&source);
  ASSERT_TRUE(copy.Picture().HasGraphic());
  EXPECT_NE(copy.Picture().Graphic(), source.Picture().Graphic()) << "a deep copy";
  EXPECT_EQ(copy.FullCaption(), "/full/cap");
  // The queued path and its status stay with the source, so the copy does not count as waiting for
  // the loader.
  EXPECT_EQ(copy.ThreadedPictureLocation(), "");
  EXPECT_EQ(copy.ThreadStatus(), stNone);

  TObject other;
  // An entry ignores an object of another class, while the collection's Assign throws for one.
  copy.Assign(&other);  // ignored
  EXPECT_EQ(copy.FullCaption(), "/full/cap");
}

TEST_F(ImagesTest, CollectionAssignReplacesEntriesAndRejectsOtherClasses) {
  TPictoreel other;
  other.Images().Add().SetCaption("a");
  other.Images().Add().SetCaption("b");
  c.Images().Add().SetCaption("old");
  c.SetImages(other.Images());
  ASSERT_EQ(c.Images().Count(), 2);
  EXPECT_EQ(c.Images()[0].Caption(), "a");
  EXPECT_EQ(c.Images()[1].Caption(), "b");
  // The entries now belong to the receiving carousel, not to the one they were copied from.
  EXPECT_EQ(c.Images()[1].Owner(), &c);
  // Back at zero, so an update begun during the assignment has also been ended.
  EXPECT_EQ(c.Images().UpdateCount(), 0);

  TObject plain;
  EXPECT_THROW(c.Images().Assign(&plain), std::invalid_argument);
  // The class is checked before anything is cleared, so a rejected assignment leaves the two
  // entries in place.
  EXPECT_EQ(c.Images().Count(), 2);
}

}  // namespace
