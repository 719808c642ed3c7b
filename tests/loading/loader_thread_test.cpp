// The background loader: which entries it decodes and when, what it hands them, how
// a jump, a stop and bad files are handled. These tests also run under
// ThreadSanitizer.

#include "loading/loader_thread.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/carousel_fixture.h"

namespace {

class LoaderTest : public CarouselTest {
 protected:
  // count JPEGs named p00.jpg, p01.jpg ... of w x h, queued by a folder scan.
  void QueueFolder(int count, int w = 64, int h = 48) {
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "p%02d.jpg", i);
      testpics::WriteJpeg(folder.Path() + name, w, h);
    }
    c->AddFolder(folder.Path() + "*.jpg");
  }
  bool Loaded(int first, int end) {
    for (int i = first; i < end; ++i) {
      if (Entry(i).ThreadStatus() != stLoaded) return false;
    }
    return true;
  }
  std::vector<int> WithStatus(TImageThreadStatus status) {
    std::vector<int> out;
    for (int i = 0; i < c->Images().Count(); ++i) {
      if (Entry(i).ThreadStatus() == status) out.push_back(i);
    }
    return out;
  }
  // Serves the window thread for a while, so that a loader with work would do it.
  void Serve(int ms) {
    WaitUntil([] { return false; }, std::chrono::milliseconds(ms));
  }
};

TEST_F(LoaderTest, DecodesOnlyTheWindowAtLowPriorityAndHandsOverThePictures) {
  QueueFolder(30);
  Show();
  ASSERT_TRUE(c->LoaderThread);
  ASSERT_EQ(c->VisibleStart(), 0);
  ASSERT_EQ(c->VisibleEnd(), 5);
  ASSERT_TRUE(WaitUntil([&] { return Loaded(0, 5); }));
  Serve(100);
  EXPECT_EQ(WithStatus(stLoaded), (std::vector<int>{0, 1, 2, 3, 4}));
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(Entry(i).LoadedByThread) << i;
    EXPECT_EQ(Entry(i).Picture().Width(), 64) << i;
    EXPECT_EQ(Entry(i).Picture().Height(), 48) << i;
  }
  EXPECT_FALSE(Entry(5).Picture().HasGraphic());
  EXPECT_EQ(c->LoaderThread->NiceValue(), 5)
      << "the loader yields to the window thread without starving behind other programs";

  // Moving the window brings the loader to the entries there, and only there.
  c->SetImageSelected(25);
  ASSERT_TRUE(WaitUntil([&] { return Loaded(c->VisibleStart(), c->VisibleEnd()); }));
  EXPECT_EQ(c->VisibleStart(), 22);
  Serve(50);
  const std::vector<int> loaded = WithStatus(stLoaded);
  EXPECT_EQ(loaded, (std::vector<int>{0, 1, 2, 3, 4, 22, 23, 24, 25, 26, 27, 28, 29}));
}

TEST_F(LoaderTest, LoadAllDecodesEveryEntryInIndexOrder) {
  c->SetImageLoading(ilLoadAll);
  QueueFolder(12);
  std::vector<int> order;
  for (int i = 0; i < 12; ++i) {
    Entry(i).Picture().OnChange = [&order, i] { order.push_back(i); };
  }
  Show();
  ASSERT_TRUE(WaitUntil([&] { return Loaded(0, 12); }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(LoaderTest, TheSelectedPictureArrivingLaysTheArrangementOutAgain) {
  QueueFolder(3, 80, 40);
  std::vector<std::pair<int, int>> changes;
  c->OnImageChanged = [&](TObject*, int previous, int current, IGfxDevice*) {
    changes.emplace_back(previous, current);
  };
  c->SetImageMode(imAspectRatio);
  Show();
  const size_t atStart = changes.size();
  ASSERT_GE(atStart, 1u);
  Entry(0).ScaleX = 3;
  ASSERT_TRUE(WaitUntil([&] { return Entry(0).ThreadStatus() == stLoaded; }));
  EXPECT_GT(changes.size(), atStart);
  EXPECT_EQ(changes.back(), std::make_pair(0, 0));
  EXPECT_EQ(Entry(0).ScaleX, 1.0f);
  EXPECT_EQ(c->LayoutHeight(Entry(0)), 100) << "the re-layout knows the picture's proportions";
  EXPECT_FALSE(c->AtRest) << "a full frame is due";
  EXPECT_FALSE(c->ZoomAtRest);
}

TEST_F(LoaderTest, UnderNoQualityPicturesArriveAtTheZoomedSize) {
  c->SetImageQuality(iqNone);
  c->SetPictureWidthZoomed(350);
  c->SetPictureHeightZoomed(360);
  QueueFolder(2, 500, 100);
  Show();
  ASSERT_TRUE(WaitUntil([&] { return Loaded(0, 2); }));
  EXPECT_EQ(Entry(1).Picture().Width(), 350);
  EXPECT_EQ(Entry(1).Picture().Height(), 360);
}

TEST_F(LoaderTest, AnEntryTakenWhenTheLoaderStopsIsDecodedByTheNextOne) {
  c->SetImageLoading(ilLoadAll);
  QueueFolder(8, 1920, 1080);
  Show();
  for (int round = 0; round < 3; ++round) {
    int taken = -1;
    ASSERT_TRUE(WaitUntil([&] {
      const auto started = WithStatus(stStarted);
      if (!started.empty()) taken = started.front();
      return taken >= 0 || Loaded(0, 8);
    }));
    if (taken < 0) break;
    c->Reinitialize();
    EXPECT_TRUE(WithStatus(stStarted).empty()) << "round " << round;
    EXPECT_EQ(Entry(taken).ThreadStatus(), stInitialized) << "back in the queue";
  }
  ASSERT_TRUE(WaitUntil([&] { return Loaded(0, 8); })) << "every picture arrives in the end";
  for (int i = 0; i < 8; ++i) {
    // Decoded at the size it is shown; its pixels may already live on in its texture only.
    EXPECT_EQ(Entry(i).FileWidth, 1920) << i;
    EXPECT_TRUE(Entry(i).Picture().HasGraphic() || Entry(i).PictureReleased) << i;
  }
}

TEST_F(LoaderTest, StoppingWhileTheLoaderWaitsForTheWindowThreadNeverBlocks) {
  c->SetImageLoading(ilLoadAll);
  QueueFolder(20);
  Show();
  for (int i = 0; i < 25; ++i) {
    Serve(i % 5);
    c->Reinitialize();
  }
  ASSERT_TRUE(WaitUntil([&] { return Loaded(0, 20); }));
  // Destroying the carousel in the middle of a pass.
  c->Reinitialize();
  Serve(2);
  c.reset();
  SUCCEED();
}

TEST_F(LoaderTest, NoEventReachesAHandlerOnceDestructionHasBegun) {
  // The handlers record into an object that lives only as long as this test; one
  // that runs while its carousel is being destroyed counts as late.
  struct Recorder {
    int events = 0, late = 0;
    void Note(TObject* sender) {
      ++events;
      if (static_cast<TPictoreel*>(sender)->IsDestroying()) ++late;
    }
  };
  // A carousel whose destruction can be begun by hand, to see what still runs then.
  struct TEndingCarousel : TPictoreel {
    using TPictoreel::TPictoreel;
    void BeginDestruction() { MarkDestroying(); }
  };
  auto recorder = std::make_unique<Recorder>();
  QueueFolder(8, 1280, 960);
  for (int round = 0; round < 8; ++round) {
    auto owned = std::make_unique<TEndingCarousel>(nullptr);
    TEndingCarousel* ending = owned.get();
    c = std::move(owned);
    c->SetBounds(0, 0, 640, 480);
    c->SetImageLoading(ilLoadAll);
    c->AddFolder(folder.Path() + "*.jpg");
    Recorder* r = recorder.get();
    c->OnImageChanged = [r](TObject* s, int, int, IGfxDevice*) { r->Note(s); };
    c->OnImageLoaded = [r](TObject* s, int, bool) { r->Note(s); };
    c->OnImageSelected = [r](TObject* s, int, const TRect&) { r->Note(s); };
    Show();
    // Destroyed while a picture is being decoded; the selected one (0) was taken
    // first, so its arrival would select it again.
    ASSERT_TRUE(WaitUntil([&] { return !WithStatus(stStarted).empty() || Loaded(0, 8); }));
    Serve(round * 3);
    ending->BeginDestruction();
    c->SelectImage(1);
    c.reset();
  }
  EXPECT_GT(recorder->events, 0) << "the handlers were called while the carousels lived";
  EXPECT_EQ(recorder->late, 0);
}

TEST_F(LoaderTest, BadFilesGetTheirOutcomeAndDoNotStopThePicturesAfterThem) {
  namespace fs = std::filesystem;
  const std::string dir = folder.Path();
  testpics::WriteJpeg(dir + "a good.jpg", 40, 30);
  folder.Write("b empty.jpg", "");
  folder.Write("c text.jpg", "no picture here");
  const std::string jpeg = testpics::JpegBytes(40, 30, 0x808080);
  folder.Write("d truncated.jpg", jpeg.substr(0, 20));
  fs::create_directory(dir + "e folder.jpg");
  ASSERT_EQ(mkfifo((dir + "f fifo.jpg").c_str(), 0600), 0);
  fs::create_symlink(dir + "nowhere", dir + "g dangling.jpg");
  fs::create_symlink(dir + "h loop.jpg", dir + "h loop.jpg");
  // Names that a careless program would interpret.
  testpics::WriteJpeg(dir + "i $(touch pwned) 'q' \"dq\" %s%n.jpg", 41, 30);
  testpics::WriteJpeg(dir + "j new\nline.jpg", 42, 30);
  testpics::WriteJpeg(dir + "k \xFF\xFE invalid.jpg", 43, 30);
  c->SetImageLoading(ilLoadAll);
  c->AddFolder(dir + "*.jpg");
  ASSERT_EQ(c->Images().Count(), 11);
  Show();
  ASSERT_TRUE(WaitUntil([&] { return Loaded(0, 11); }));

  struct Expect {
    bool graphic;
    int width;
  } expected[] = {
      {true, 40},  // good
      {false, 0},  // empty: cannot be decoded
      {false, 0},  // text
      {false, 0},  // truncated inside its header
      {true, 0},   // a folder cannot be opened: an empty picture
      {true, 0},   // nor can a FIFO
      {true, 0},   // nor a dangling link
      {true, 0},   // nor a link loop
      {true, 41}, {true, 42}, {true, 43},
  };
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(Entry(i).Caption());
    EXPECT_EQ(Entry(i).Picture().HasGraphic(), expected[i].graphic);
    EXPECT_EQ(Entry(i).Picture().Width(), expected[i].width);
  }
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(dir + "pwned"));
}

}  // namespace
