// Starting values, setter rules and copying of the carousel control.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>

#include "carousel/pictoreel.h"
#include "support/app_fixture.h"

namespace {

// Exercises a control that is built directly and has no window: tests call setters, then read
// getters, public state fields and the image-changed event. Each test runs on a newly built
// fixture, so the starting values pinned by the first test (picture size 200, zoomed size 350,
// scale 2.0) are what the other tests count on before their first setter. Setters differ in how
// they treat a bad value: some ignore it, the zoomed sizes raise it, and the selected index stores
// it for the selection logic to correct. The copy tests build a second object and check that later
// changes to it do not reach the control.
class CarouselTest : public AppTest {
 protected:
  TPictoreel c;
  // Fills the collection with n plain entries.
  void AddEntries(int n) {
    // The paths need not lead to real files, because the tests use only the entries and their
    // indexes: n entries make 0 to n - 1 valid.
    for (int i = 0; i < n; ++i) c.AddPictureFile("/nowhere/p" + std::to_string(i) + ".jpg");
  }
};

TEST_F(CarouselTest, StartingValuesIncludingTheOnesThatDifferFromThePublishedDefaults) {
  // These two differ from what a stored form would leave out (150 and 0).
  EXPECT_EQ(c.MirrorTopAlpha(), 50);
  EXPECT_EQ(c.ImageStripMargin(), 30);

  EXPECT_TRUE(c.AllowInteraction());
  EXPECT_EQ(c.AnimationMode(), amCarousel);
  EXPECT_EQ(c.AnimationFactor(), 15);
  EXPECT_FLOAT_EQ(c.SelectedScaleFactor(), 2.0f);
  EXPECT_EQ(c.BackColor(), 0x808080);
  EXPECT_EQ(c.CaptionFont().Name(), "Arial");
  EXPECT_EQ(c.CaptionFont().Size(), 30);
  EXPECT_EQ(c.CaptionFont().Color(), 0xC0C0C0);
  EXPECT_EQ(c.CaptionPosition(), spBottomCenter);
  EXPECT_EQ(c.ImageQuality(), iqSelected);
  EXPECT_EQ(c.ImageMode(), imNormal);
  EXPECT_EQ(c.ImageRowCount(), 3);
  EXPECT_EQ(c.ImageStripPosition(), ispAuto);
  EXPECT_EQ(c.ImageLoading(), ilLoadOnDemand);
  EXPECT_EQ(c.ImageSelected(), 0);
  EXPECT_FALSE(c.KeyboardLookup());
  EXPECT_TRUE(c.Mirror());
  EXPECT_EQ(c.MirrorColor(), 0xFFFFFF);
  EXPECT_EQ(c.MirrorBottomAlpha(), 0);
  EXPECT_TRUE(c.GlowAnimation());
  EXPECT_FALSE(c.Glow());
  EXPECT_EQ(c.GlowColor(), 0xFFFFFF);
  EXPECT_EQ(c.GlowSize(), 4);
  EXPECT_EQ(c.PictureWidth(), 200);
  EXPECT_EQ(c.PictureHeight(), 200);
  EXPECT_EQ(c.PictureWidthZoomed(), 350);
  EXPECT_EQ(c.PictureHeightZoomed(), 350);
  EXPECT_EQ(c.PictureDistance(), 70);
  EXPECT_EQ(c.SlideOutDistance(), 50);
  EXPECT_EQ(c.SkewPercentage(), 80);
  EXPECT_EQ(c.CaptionMode(), cmFileName);
  EXPECT_EQ(c.Width(), 640);
  EXPECT_EQ(c.Height(), 480);
  EXPECT_TRUE(c.TabStop());
  EXPECT_EQ(c.Align(), alNone);

  EXPECT_FALSE(c.AtRest);
  EXPECT_TRUE(c.ZoomAtRest);
  EXPECT_TRUE(c.FlipAtRest);
  EXPECT_EQ(c.WindowEnd, 9);
  EXPECT_EQ(c.InitialWindow, 9);
  EXPECT_TRUE(c.TypedPrefix.empty());
  EXPECT_FALSE(c.DeviceReady);
  EXPECT_EQ(c.LoaderThread, nullptr);
  EXPECT_FALSE(c.HandleAllocated());
  // The arrangement timers exist from construction on, as the loop dereferences them, but stand
  // disabled until an arrangement starts. Their interval is 10 ms.
  for (TTimer* t : {c.CarouselTimer.get(), c.RoloDexTimer.get(), c.BookTimer.get(),
                    c.ConicalStripTimer.get(), c.ImageBandTimer.get()}) {
    EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(t->Interval(), 10u);
  }
}

TEST_F(CarouselTest, VersionIsTheSameTextForEveryInstance) {
  TPictoreel other;
  EXPECT_EQ(c.Version(), "1.2.0.1 FEB, 2011");
  EXPECT_EQ(other.Version(), c.Version());
}

TEST_F(CarouselTest, SkewPercentageAcceptsOnlyZeroToHundred) {
  // The rows share one control and depend on their order: a refused value leaves what an earlier
  // row stored. The first two rows expect the starting 80, while 1000 expects the 55 accepted just
  // before it.
  struct Case {
    int value;
    int expected;
  } cases[] = {{101, 80}, {-1, 80}, {0, 0}, {100, 100}, {55, 55}, {1000, 55}};
  for (const Case& k : cases) {
    c.SetSkewPercentage(k.value);
    EXPECT_EQ(c.SkewPercentage(), k.expected) << "after " << k.value;
  }
}

TEST_F(CarouselTest, SelectedScaleFactorBelowHalfIsIgnored) {
  // 0.49 lies just under the lower bound and 0.5 is the bound itself. A refused value must leave
  // the rest flags alone too, or an idle control would start drawing.
  c.SetSelectedScaleFactor(0.49f);
  EXPECT_FLOAT_EQ(c.SelectedScaleFactor(), 2.0f);
  EXPECT_TRUE(c.ZoomAtRest);
  c.SetSelectedScaleFactor(0.5f);
  EXPECT_FLOAT_EQ(c.SelectedScaleFactor(), 0.5f);
  // Accepting it starts the effects, so the next frame is drawn.
  EXPECT_FALSE(c.ZoomAtRest);
  EXPECT_FALSE(c.FlipAtRest);
}

TEST_F(CarouselTest, SelectedScaleFactorReselectsTheCurrentPictureWhenThereArePictures) {
  int changes = 0;
  int previous = -1, current = -1;
  // The handler keeps the last pair of indexes besides the count, so the test can tell a
  // reselection (2, 2) from a move to another picture.
  c.OnImageChanged = [&](TObject*, int p, int cur, IGfxDevice*) {
    ++changes;
    previous = p;
    current = cur;
  };
  c.SetSelectedScaleFactor(3.0f);
  EXPECT_EQ(changes, 0) << "no pictures, nothing to select";
  AddEntries(3);
  c.SetImageSelected(2);
  // Selecting picture 2 raises the event itself, so the count starts again here and covers the
  // scale setter alone.
  changes = 0;
  // 2.5 differs from both the starting 2.0 and the 3.0 given above, so this call is a real change
  // and selects the current picture again.
  c.SetSelectedScaleFactor(2.5f);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(previous, 2);
  EXPECT_EQ(current, 2);
  c.SetSelectedScaleFactor(2.5f);
  EXPECT_EQ(changes, 1) << "an unchanged value does nothing";
}

TEST_F(CarouselTest, NumericPropertiesIgnoreValuesBeyondWhatCanBeDrawn) {
  // Each row: a setter, a getter, the ends of its range (accepted) and the values
  // just beyond them and at the ends of int (ignored, the old value stays).
  struct Case {
    const char* name;
    // Function objects let one loop drive setters of the control and of its scroll bar. The
    // lambdas capture by reference, so a getter reads the live value and not one from when the
    // table was built.
    std::function<void(int32_t)> set;
    std::function<int32_t()> get;
    int32_t low, high;
  };
  TPictoreelScrollBar& bar = c.ScrollBar();
  const Case cases[] = {
      {"PictureWidth", [&](int32_t v) { c.SetPictureWidth(v); }, [&] { return c.PictureWidth(); },
       -32768, 32768},
      {"PictureHeight", [&](int32_t v) { c.SetPictureHeight(v); },
       [&] { return c.PictureHeight(); }, -32768, 32768},
      {"PictureDistance", [&](int32_t v) { c.SetPictureDistance(v); },
       [&] { return c.PictureDistance(); }, -32768, 32768},
      {"SlideOutDistance", [&](int32_t v) { c.SetSlideOutDistance(v); },
       [&] { return c.SlideOutDistance(); }, -32768, 32768},
      {"GlowSize", [&](int32_t v) { c.SetGlowSize(v); }, [&] { return c.GlowSize(); }, -32768,
       32768},
      {"CaptionLeft", [&](int32_t v) { c.SetCaptionLeft(v); }, [&] { return c.CaptionLeft(); },
       -32768, 32768},
      {"CaptionTop", [&](int32_t v) { c.SetCaptionTop(v); }, [&] { return c.CaptionTop(); }, -32768,
       32768},
      {"ImageStripMargin", [&](int32_t v) { c.SetImageStripMargin(v); },
       [&] { return c.ImageStripMargin(); }, -32768, 32768},
      {"ImageRowCount", [&](int32_t v) { c.SetImageRowCount(v); },
       [&] { return c.ImageRowCount(); }, 0, 1024},
      {"ScrollBar.Width", [&](int32_t v) { bar.SetWidth(v); }, [&] { return bar.Width(); }, -32768,
       32768},
      {"ScrollBar.SlideWidth", [&](int32_t v) { bar.SetSlideWidth(v); },
       [&] { return bar.SlideWidth(); }, -32768, 32768},
      {"ScrollBar.TrackerHeight", [&](int32_t v) { bar.SetTrackerHeight(v); },
       [&] { return bar.TrackerHeight(); }, -32768, 32768},
  };
  for (const Case& k : cases) {
    for (const int32_t v : {k.low, k.high}) {
      k.set(v);
      EXPECT_EQ(k.get(), v) << k.name << " accepts " << v;
    }
    // The last accepted value is the upper end, so that is what has to survive the four refused
    // ones. The ends lie far inside the int32_t range, which means low - 1 and high + 1 cannot
    // overflow.
    const int32_t kept = k.get();
    for (const int32_t v : {k.low - 1, k.high + 1, INT32_MIN, INT32_MAX}) {
      k.set(v);
      EXPECT_EQ(k.get(), kept) << k.name << " ignores " << v;
    }
  }
  // The zoomed sizes take the larger of the picture size and a value in range.
  c.SetPictureWidth(200);
  // The loop left PictureWidth at 32768, hence the reset to 200 first. INT32_MAX is out of range
  // and is dropped before the larger of the two is taken, so the starting 350 stays.
  c.SetPictureWidthZoomed(INT32_MAX);
  EXPECT_EQ(c.PictureWidthZoomed(), 350);
  // PictureHeight still has the 32768 from the loop, and the same number is the top of the allowed
  // range, so both ways of choosing give 32768.
  c.SetPictureHeightZoomed(32768);
  EXPECT_EQ(c.PictureHeightZoomed(), 32768);
  // The selected scale: 0.5 to 100; not-a-number and infinity are ignored.
  for (const float v : {100.5f, 1e30f, std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN()}) {
    // Not-a-number compares false with every bound. A range check that only asks whether the value
    // is too small or too large would let it through, so it needs its own case.
    c.SetSelectedScaleFactor(v);
    EXPECT_FLOAT_EQ(c.SelectedScaleFactor(), 2.0f) << v;
  }
  c.SetSelectedScaleFactor(100.0f);
  EXPECT_FLOAT_EQ(c.SelectedScaleFactor(), 100.0f);
}

TEST_F(CarouselTest, ZoomedSizesNeverGoBelowThePictureSize) {
  // Unlike an out-of-range value, one that is merely too small is raised: 100 becomes the picture
  // width of 200.
  c.SetPictureWidthZoomed(100);
  EXPECT_EQ(c.PictureWidthZoomed(), 200);
  // The limit is applied only when the zoomed size is set. After this call the zoomed width of 200
  // is smaller than the picture width of 400 until the zoomed setter runs again.
  c.SetPictureWidth(400);
  EXPECT_EQ(c.PictureWidthZoomed(), 200) << "a later PictureWidth does not raise it";
  c.SetPictureWidthZoomed(500);
  EXPECT_EQ(c.PictureWidthZoomed(), 500);

  c.SetPictureHeightZoomed(10);
  EXPECT_EQ(c.PictureHeightZoomed(), 200);
  // Lowering the picture height to 50 first makes 60 an allowed zoomed height; against the
  // starting 200 it would be raised.
  c.SetPictureHeight(50);
  c.SetPictureHeightZoomed(60);
  EXPECT_EQ(c.PictureHeightZoomed(), 60);
}

TEST_F(CarouselTest, KeyboardLookupEmptiesTheTypedTextEvenWhenUnchanged) {
  c.TypedPrefix = "AB";
  // False is already the stored value. The typed text must still go, so the setter may not return
  // early on an unchanged value before emptying it.
  c.SetKeyboardLookup(false);
  EXPECT_TRUE(c.TypedPrefix.empty());
  c.TypedPrefix = "C";
  c.SetKeyboardLookup(true);
  EXPECT_TRUE(c.KeyboardLookup());
  EXPECT_TRUE(c.TypedPrefix.empty());
}

TEST_F(CarouselTest, ImageSelectedOutOfRangeIsStoredAndLaterClamped) {
  AddEntries(3);
  int changes = 0;
  c.OnImageChanged = [&](TObject*, int, int, IGfxDevice*) { ++changes; };
  // Three entries make 2 the last valid index. The setter keeps the 7 but raises no event, because
  // there is no such picture to select.
  c.SetImageSelected(7);
  EXPECT_EQ(c.ImageSelected(), 7) << "stored as given";
  EXPECT_EQ(changes, 0) << "nothing is selected";
  // This call has a side effect: it brings the stored 7 down to 2. ImageSelected therefore has to
  // be read before it to see the value as given.
  EXPECT_EQ(c.CurrentIndex(), 2);
  EXPECT_EQ(c.ImageSelected(), 2) << "the selection logic corrects the stored value";

  c.SetImageSelected(-4);
  EXPECT_EQ(c.ImageSelected(), -4);
  // At the lower end only the result is corrected. CurrentIndex answers 0 while the stored -4
  // remains, in contrast to the upper end above.
  EXPECT_EQ(c.CurrentIndex(), 0);
  EXPECT_EQ(c.ImageSelected(), -4) << "a negative value stays stored";
}

TEST_F(CarouselTest, ImageSelectedInRangeSelects) {
  AddEntries(5);
  std::vector<std::pair<int, int>> events;
  c.OnImageChanged = [&](TObject* sender, int p, int cur, IGfxDevice*) {
    EXPECT_EQ(sender, &c);
    events.emplace_back(p, cur);
  };
  c.SetImageSelected(3);
  c.SetImageSelected(3);  // unchanged: nothing
  c.SetImageSelected(1);
  // A fatal check, because the lines below index the vector and would read past its end if an
  // event were absent.
  ASSERT_EQ(events.size(), 2u);
  // The setter stores before it selects, so the previous index is the new one.
  EXPECT_EQ(events[0], std::make_pair(3, 3));
  EXPECT_EQ(events[1], std::make_pair(1, 1));
}

TEST_F(CarouselTest, SelectImageIgnoresIndexesOutsideTheCollection) {
  AddEntries(3);
  int changes = 0;
  c.OnImageChanged = [&](TObject*, int, int, IGfxDevice*) { ++changes; };
  // -1 and 3 are the nearest indexes outside 0 to 2. Here they are dropped, whereas the
  // ImageSelected setter would store them.
  c.SelectImage(-1);
  c.SelectImage(3);
  EXPECT_EQ(changes, 0);
  c.SelectImage(2);
  EXPECT_EQ(changes, 1);
  // SelectImage still finds the old index in place, so the previous picture is the real one, 0.
  // Through the setter it would equal the new index.
  EXPECT_EQ(c.PreviousImage, 0);
  EXPECT_EQ(c.ImageSelected(), 2);
}

TEST_F(CarouselTest, AnimationFactorAndOtherPlainSettersOnlyStore) {
  c.SetAnimationFactor(0);
  EXPECT_EQ(c.AnimationFactor(), 0);
  c.SetAnimationMode(amBook);
  EXPECT_EQ(c.AnimationMode(), amBook);
  EXPECT_FALSE(c.BookTimer->Enabled()) << "a new arrangement takes its timer at the next start";
  c.SetCaptionLeft(12);
  c.SetCaptionTop(-3);
  EXPECT_EQ(c.CaptionLeft(), 12);
  EXPECT_EQ(c.CaptionTop(), -3);
}

TEST_F(CarouselTest, CaptionFontAndPicturesAreCopiedIntoTheOwnedObjects) {
  TFont font;
  font.SetName("Liberation Serif");
  font.SetSize(12);
  font.SetColor(clRed);
  c.SetCaptionFont(font);
  // The control keeps its own font object and takes over only the settings, so the caller's font
  // may go out of scope afterwards.
  EXPECT_NE(&c.CaptionFont(), &font);
  EXPECT_EQ(c.CaptionFont().Name(), "Liberation Serif");
  EXPECT_EQ(c.CaptionFont().Size(), 12);
  EXPECT_EQ(c.CaptionFont().Color(), clRed);

  TPicture picture;
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(3, 2);
  picture.SetGraphic(std::move(bmp));
  c.SetDefaultPicture(picture);
  // Emptying the source after the assignment shows whether the graphic was duplicated; a shared
  // graphic would vanish from the control as well.
  picture.Clear();
  ASSERT_TRUE(c.DefaultPicture().HasGraphic()) << "a copy, not a reference";
  EXPECT_EQ(c.DefaultPicture().Width(), 3);
}

TEST_F(CarouselTest, DialogCodeFollowsTabStop) {
  EXPECT_EQ(c.WantedDialogKeys(), 5u);
  c.SetTabStop(false);
  EXPECT_EQ(c.WantedDialogKeys(), 0u);
}

TEST_F(CarouselTest, SetAnimatingAndSetEffectsAnimatingDriveTheRestFlags) {
  // The rest flags are the inverse of the argument. AtRest starts false and the two effect flags
  // start true, so the first call of each pair is a real change of state.
  c.SetAnimating(false);
  EXPECT_TRUE(c.AtRest);
  c.SetAnimating(true);
  EXPECT_FALSE(c.AtRest);
  c.SetEffectsAnimating(true);
  EXPECT_FALSE(c.ZoomAtRest);
  EXPECT_FALSE(c.FlipAtRest);
  c.SetEffectsAnimating(false);
  EXPECT_TRUE(c.ZoomAtRest);
  EXPECT_TRUE(c.FlipAtRest);
}

TEST_F(CarouselTest, AssignCopiesTheListedSettingsAndNothingElse) {
  // The settings expected to be copied are moved off their starting values, since a setting left
  // at its default would look copied even if Assign skipped it.
  TPictoreel source;
  source.SetAllowInteraction(false);
  source.SetAnimationMode(amRoloDex);
  source.SetAnimationFactor(7);
  source.SetBackColor(clRed);
  source.CaptionFont().SetName("Liberation Mono");
  source.SetCaptionLeft(5);
  source.SetImageQuality(iqFull);
  source.SetImageRowCount(4);
  source.SetMirrorTopAlpha(99);
  source.SetGlowSize(9);
  source.SetPictureWidth(123);
  source.SetSkewPercentage(40);
  source.SetImageStripMargin(11);
  source.SetAlign(alClient);
  source.ScrollBar().SetWidth(300);
  source.AddPictureFile("/pics/a.jpg");
  source.AddPictureFile("/pics/b.jpg");
  // Not copied:
  source.SetSelectedScaleFactor(3.0f);
  source.SetPictureWidthZoomed(900);
  source.SetSlideOutDistance(1);
  source.SetGlowAnimation(false);
  source.SetKeyboardLookup(true);

  c.Assign(&source);
  EXPECT_FALSE(c.AllowInteraction());
  EXPECT_EQ(c.AnimationMode(), amRoloDex);
  EXPECT_EQ(c.AnimationFactor(), 7);
  EXPECT_EQ(c.BackColor(), clRed);
  EXPECT_EQ(c.CaptionFont().Name(), "Liberation Mono");
  EXPECT_EQ(c.CaptionLeft(), 5);
  EXPECT_EQ(c.ImageQuality(), iqFull);
  EXPECT_EQ(c.ImageRowCount(), 4);
  EXPECT_EQ(c.MirrorTopAlpha(), 99);
  EXPECT_EQ(c.GlowSize(), 9);
  EXPECT_EQ(c.PictureWidth(), 123);
  EXPECT_EQ(c.SkewPercentage(), 40);
  EXPECT_EQ(c.ImageStripMargin(), 11);
  EXPECT_EQ(c.Align(), alClient);
  EXPECT_EQ(c.ScrollBar().Width(), 300);
  // Fatal, because the next line reads entry 1. Its caption is the file name without the folder.
  ASSERT_EQ(c.Images().Count(), 2);
  EXPECT_EQ(c.Images()[1].Caption(), "b.jpg");

  // The source holds other values for these five settings, so finding the starting values here
  // proves that Assign left them out.
  EXPECT_FLOAT_EQ(c.SelectedScaleFactor(), 2.0f);
  EXPECT_EQ(c.PictureWidthZoomed(), 350);
  EXPECT_EQ(c.SlideOutDistance(), 50);
  EXPECT_TRUE(c.GlowAnimation());
  EXPECT_FALSE(c.KeyboardLookup());
}

TEST_F(CarouselTest, AssignFromAnotherClassChangesNothing) {
  TPictoreelScrollBar bar(nullptr);
  TObject plain;
  // 250 is not the starting width, so both a reset to defaults and an unwanted copy would show up.
  c.SetPictureWidth(250);
  c.Assign(&bar);
  c.Assign(&plain);
  c.Assign(nullptr);
  EXPECT_EQ(c.PictureWidth(), 250);
  EXPECT_EQ(c.Images().Count(), 0);
}

TEST_F(CarouselTest, DestroyingAControlWhoseWindowWasNeverCreated) {
  auto control = std::make_unique<TPictoreel>();
  // The added entry and the changed font give the destructor owned objects to release, with no
  // window having existed.
  control->AddPictureFile("/x/y.jpg");
  control->CaptionFont().SetSize(10);
  EXPECT_NO_THROW(control.reset());
}

TEST_F(CarouselTest, NoPicturesMeansNoDevice) {
  // Even after loading is reported, an empty collection creates no device and starts no timer;
  // there is nothing to draw.
  c.Loaded();
  EXPECT_FALSE(c.DeviceReady);
  EXPECT_FALSE(c.Device);
  EXPECT_FALSE(c.CarouselTimer->Enabled());
}

}  // namespace
