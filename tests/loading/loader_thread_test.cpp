// The background loader: which entries it decodes and when, what it hands them, how
// a jump, a stop and bad files are handled. These tests also run under
// ThreadSanitizer.

#include "loading/loader_thread.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/app/worker_pool.h"
#include "support/carousel_fixture.h"
#include "support/gate.h"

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
  // Writes JPEGs of the given widths (and height 40) into a subfolder; returns its pattern.
  std::string WriteSized(const std::string& subfolder, const std::vector<int>& widths) {
    std::filesystem::create_directories(folder.Path() + subfolder);
    for (size_t i = 0; i < widths.size(); ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/p%02zu.jpg", i);
      const std::string path = folder.Path() + subfolder + name;
      testpics::WriteJpeg(path, widths[i], 40);
      widthOf[path] = widths[i];
    }
    return folder.Path() + subfolder + "/*.jpg";
  }
  // A fresh carousel whose loader has `workers` threads, each held at the start of its
  // decodes until the gate opens.
  void NewCarousel(int workers, testsupport::Gate* gate,
                   TPictoreelImageLoading loading = ilLoadAll) {
    c = MakeCarousel();
    c->SetBounds(0, 0, 640, 480);
    c->SetImageLoading(loading);
    c->LoaderWorkers = workers;
    if (gate) c->LoaderBeforeDecode = [gate] { gate->Pass(); };
  }
  // Every entry ends loaded with the picture of the file it names now, and nothing is left
  // in the loader's hands.
  void ExpectEveryEntryHoldsItsOwnFile() {
    ASSERT_TRUE(WaitUntil(
        [&] { return Loaded(0, c->Images().Count()) && c->LoaderThread->InFlight() == 0; }));
    for (int i = 0; i < c->Images().Count(); ++i) {
      const std::string& file = Entry(i).ThreadedPictureLocation();
      EXPECT_EQ(Entry(i).FileWidth, widthOf[file]) << i << " " << file;
    }
  }
  std::map<std::string, int> widthOf;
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
  EXPECT_EQ(c->LoaderThread->NiceValue(), 2)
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

// Entries change under the workers: whatever comes back for an entry that was cleared,
// queued again for another file or handed back by a stopped loader is dropped, and the entry
// is decoded again from the file it names now.
TEST_F(LoaderTest, ResultsReachTheRightEntryWhenEntriesChangeWhileWorkersDecode) {
  constexpr int kWorkers = 3;
  const std::vector<int> first = {61, 62, 63, 64, 65, 66, 67, 68};
  const std::vector<int> second = {71, 72, 73, 74, 75, 76};
  const std::string a = WriteSized("a", first);
  const std::string b = WriteSized("b", second);
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"the folder changes",
       [&] {
         c->Images().Clear();
         c->AddFolder(b);
       }},
      {"every entry is removed, then others are added",
       [&] {
         c->Images().Clear();
         // The decodes in hand come back to no entry at all.
         ASSERT_TRUE(WaitUntil([&] { return c->LoaderThread->InFlight() == 0; }));
         EXPECT_EQ(c->Images().Count(), 0);
         c->AddFolder(b);
       }},
      {"the entries being decoded are queued again for other files",
       [&] {
         int k = 0;
         for (const int i : WithStatus(stStarted)) {
           char name[32];
           std::snprintf(name, sizeof name, "b/p%02d.jpg", k++);
           Entry(i).SetThreadedPictureLocation(folder.Path() + name);
           Entry(i).SetThreadStatus(stInitialized);
         }
       }},
      {"the device is lost",
       [&] {
         LoseDevice(true);
         c->CheckDeviceLost();
       }},
      {"the display is reinitialized", [&] { c->Reinitialize(); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    testsupport::Gate gate;
    NewCarousel(kWorkers, &gate);
    c->AddFolder(a);
    Show();
    // Every worker holds a decode, and the window thread has taken no result yet.
    ASSERT_TRUE(WaitUntil([&] { return gate.Arrived() == kWorkers; }));
    ASSERT_GE(WithStatus(stStarted).size(), static_cast<size_t>(kWorkers));
    gate.Open();
    test.change();
    ExpectEveryEntryHoldsItsOwnFile();
  }
}

TEST_F(LoaderTest, StoppingWithEveryWorkerMidDecodeNeitherBlocksNorLosesAnEntry) {
  constexpr int kWorkers = 3;
  const std::string a = WriteSized("a", {61, 62, 63, 64, 65, 66, 67, 68});
  struct Case {
    const char* name;
    std::function<void()> stop;
  };
  const Case cases[] = {
      {"Reinitialize", [&] { c->Reinitialize(); }},
      {"a lost device",
       [&] {
         LoseDevice(true);
         c->CheckDeviceLost();
       }},
      {"stop and start",
       [&] {
         c->StopLoaderThread();
         EXPECT_TRUE(c->LoaderFinished) << "the end notification ran";
         c->StartLoaderThread();
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    testsupport::Gate gate;
    NewCarousel(kWorkers, &gate);
    c->AddFolder(a);
    Show();
    ASSERT_TRUE(WaitUntil([&] { return gate.Arrived() == kWorkers; }));
    const std::vector<int> taken = WithStatus(stStarted);
    ASSERT_GE(taken.size(), static_cast<size_t>(kWorkers));
    // The workers go on with their decodes as the stop begins.
    gate.Open();
    test.stop();
    EXPECT_TRUE(WithStatus(stStarted).empty());
    for (const int i : taken) EXPECT_EQ(Entry(i).ThreadStatus(), stInitialized) << i;
    ExpectEveryEntryHoldsItsOwnFile();
  }
  // Destroyed with every worker in the middle of a decode.
  testsupport::Gate gate;
  NewCarousel(kWorkers, &gate);
  c->AddFolder(a);
  Show();
  ASSERT_TRUE(WaitUntil([&] { return gate.Arrived() == kWorkers; }));
  gate.Open();
  c.reset();
  SUCCEED();
}

// The spare worker decodes only on time no other thread wants. Held back (as a busy machine
// holds it), the job it took must not hold back the results behind it: the other workers take
// it too once they have nothing else, the entries still arrive in index order, and stopping
// the loader does not wait for the spare.
TEST_F(LoaderTest, ASpareWorkerHeldBackHoldsNoResultBack) {
  if (!testsupport::LeftoverTimeAllowed())
    GTEST_SKIP() << "threads cannot take the lowest weight here";
  // However busy the machine running the tests, the spare counts as in time and takes a job.
  TWorkerPool::SetSpareLateLimit(std::chrono::minutes(1));
  struct Restore {
    ~Restore() { TWorkerPool::SetSpareLateLimit(std::chrono::milliseconds(20)); }
  } restore;
  // Shared with the spare, which may outlive the carousel.
  auto spareGate = std::make_shared<testsupport::Gate>();
  auto workerGate = std::make_shared<testsupport::Gate>();
  NewCarousel(1, nullptr, ilLoadAll);
  c->LoaderSpareWorker = true;
  c->LoaderBeforeDecode = [spareGate, workerGate] {
    (TWorkerPool::OnSpareWorker() ? spareGate : workerGate)->Pass();
  };
  QueueFolder(12);
  std::vector<int> order;
  for (int i = 0; i < 12; ++i) {
    Entry(i).Picture().OnChange = [&order, i] { order.push_back(i); };
  }
  Show();
  ASSERT_TRUE(c->LoaderThread->HasSpareWorker());
  // The worker waits until the spare holds a job; then the spare stays held.
  ASSERT_TRUE(WaitUntil([&] { return spareGate->Arrived() == 1; }));
  workerGate->Open();
  ASSERT_TRUE(WaitUntil([&] { return Loaded(0, 12) && c->LoaderThread->InFlight() == 0; }));
  std::vector<int> expected(12);
  for (int i = 0; i < 12; ++i) expected[static_cast<size_t>(i)] = i;
  EXPECT_EQ(order, expected);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(Entry(i).FileWidth, 64) << i;
  EXPECT_EQ(spareGate->Arrived(), 1) << "the spare still holds its job";
  // Destroyed while the spare is held: the carousel goes at once, the spare ends on its own.
  c.reset();
  spareGate->Open();
}

// A jump leaves the decode in hand to finish and takes back what no worker has begun, so
// that the new window comes first.
TEST_F(LoaderTest, AJumpWithdrawsTheWorkNoWorkerHasBegun) {
  testsupport::Gate gate;
  NewCarousel(1, &gate, ilLoadOnDemand);
  QueueFolder(30);
  Show();
  ASSERT_TRUE(WaitUntil([&] {
    return gate.Arrived() == 1 && c->LoaderThread->InFlight() == c->LoaderThread->MaxInFlight();
  }));
  const std::vector<int> handedOut = WithStatus(stStarted);
  ASSERT_EQ(handedOut.size(), static_cast<size_t>(c->LoaderThread->MaxInFlight()));
  ASSERT_GE(handedOut.size(), 2u);
  c->SetImageSelected(25);
  ASSERT_TRUE(WaitUntil([&] { return Entry(handedOut[1]).ThreadStatus() == stInitialized; }));
  EXPECT_EQ(Entry(handedOut[0]).ThreadStatus(), stStarted) << "the decode in hand goes on";
  for (size_t k = 1; k < handedOut.size(); ++k) {
    EXPECT_EQ(Entry(handedOut[k]).ThreadStatus(), stInitialized) << handedOut[k];
  }
  gate.Open();
  ASSERT_TRUE(WaitUntil([&] { return Loaded(c->VisibleStart(), c->VisibleEnd()); }));
  Serve(50);
  std::vector<int> expected = {handedOut[0]};
  for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) expected.push_back(i);
  EXPECT_EQ(WithStatus(stLoaded), expected);
}

// Results are taken in the order their decodes were handed out: with one worker or many, each
// entry gets its picture while stStarted, then becomes stLoaded, in index order, and the
// selected entry's arrival lays the arrangement out after its status changed.
TEST_F(LoaderTest, EntriesChangeStateAndRaiseEventsInTheDesignedOrder) {
  QueueFolder(12);
  for (const int workers : {1, 4}) {
    SCOPED_TRACE(workers);
    NewCarousel(workers, nullptr);
    c->AddFolder(folder.Path() + "*.jpg");
    struct Arrival {
      int index;
      TImageThreadStatus status;
      size_t loadedBefore;
      size_t started;
    };
    std::vector<Arrival> arrivals;
    for (int i = 0; i < 12; ++i) {
      Entry(i).Picture().OnChange = [this, &arrivals, i] {
        arrivals.push_back({i, Entry(i).ThreadStatus(), WithStatus(stLoaded).size(),
                            WithStatus(stStarted).size()});
      };
    }
    std::vector<TImageThreadStatus> selectedAtChange;
    c->OnImageChanged = [&](TObject*, int, int current, IGfxDevice*) {
      selectedAtChange.push_back(Entry(current).ThreadStatus());
    };
    Show();
    ASSERT_TRUE(WaitUntil([&] { return Loaded(0, 12); }));
    ASSERT_EQ(arrivals.size(), 12u);
    for (size_t k = 0; k < arrivals.size(); ++k) {
      EXPECT_EQ(arrivals[k].index, static_cast<int>(k));
      EXPECT_EQ(arrivals[k].status, stStarted) << k;
      EXPECT_EQ(arrivals[k].loadedBefore, k) << "every earlier entry has arrived, no later one";
      EXPECT_GE(arrivals[k].started, 1u);
      EXPECT_LE(arrivals[k].started, static_cast<size_t>(c->LoaderThread->MaxInFlight()));
    }
    // The layout at start, then the one the selected picture's arrival runs.
    ASSERT_GE(selectedAtChange.size(), 2u);
    EXPECT_EQ(selectedAtChange.back(), stLoaded);
  }
}

// A loader with nothing to do keeps its workers asleep: time passing on the window thread's
// clock, its timers and frames wake none of them and post nothing; queueing an entry does.
TEST_F(LoaderTest, AnIdleLoaderWakesNoThread) {
  constexpr int kWorkers = 2;
  NewCarousel(kWorkers, nullptr, ilLoadOnDemand);
  QueueFolder(8);
  Show();
  ASSERT_TRUE(WaitUntil([&] {
    return Loaded(c->VisibleStart(), c->VisibleEnd()) && c->LoaderThread->InFlight() == 0 &&
           c->LoaderThread->WorkersWaiting() == kWorkers;
  }));
  ASSERT_GE(Settle(), 0);
  const uint64_t asleep = c->LoaderThread->WorkerWakeUps();
  Tick(1000);
  EXPECT_EQ(c->LoaderThread->WorkerWakeUps(), asleep);
  EXPECT_EQ(c->LoaderThread->WorkersWaiting(), kWorkers);
  EXPECT_FALSE(App().Queue().WaitForWork(std::chrono::milliseconds(0)))
      << "nothing was posted to the window thread";

  Entry(c->VisibleStart()).SetThreadStatus(stInitialized);
  ASSERT_TRUE(WaitUntil([&] { return Loaded(c->VisibleStart(), c->VisibleEnd()); }));
  EXPECT_GT(c->LoaderThread->WorkerWakeUps(), asleep) << "queued work wakes a worker";
}

}  // namespace
