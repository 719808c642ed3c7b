// What an entry costs while it is out of view, and the decoded pixels behind textures:
// reduced decodes, the full-size picture of the selected entry on the loader, pixels
// released and decoded again. These tests (all but the single-threaded first) also run
// under ThreadSanitizer.

#include "loading/picture_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "loading/picture_file.h"
#include "platform/memory/large_blocks.h"
#include "support/carousel_fixture.h"
#include "support/gate.h"
#include "support/picture_files.h"

namespace {

class PictureMemoryTest : public CarouselTest {
 protected:
  // count JPEGs of w x h in different colours, queued by a folder scan.
  void QueueFolder(int count, int w, int h) {
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "p%02d.jpg", i);
      testpics::WriteJpeg(folder.Path() + name, w, h,
                          0x202020u + 0x0B1307u * static_cast<uint32_t>(i));
    }
    c->AddFolder(folder.Path() + "*.jpg");
  }
  // Serves the loader until every entry of the window is loaded and no texture waits for
  // its full-size picture or its released pixels.
  bool LoaderDone() {
    return WaitUntil([&] {
      for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) {
        if (Entry(i).ThreadStatus() != stLoaded) return false;
      }
      return !c->LoaderPicturePending();
    });
  }
  // Lets the pictures the loader delivered reach their textures and the motion end.
  void Arrive() {
    ASSERT_TRUE(LoaderDone());
    ASSERT_GE(Settle(), 0);
    ASSERT_TRUE(LoaderDone());
    ASSERT_GE(Settle(), 0);
  }
  static std::vector<uint32_t> Pixels(const TBitmap& b) {
    std::vector<uint32_t> out;
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) out.push_back(b.Pixel(x, y));
    }
    return out;
  }
  // A picture too large to keep its size in a 200 x 150 cell, and one small enough to.
  void WriteLargeAndSmall() {
    testpics::WriteJpeg(folder.Path() + "large.jpg", 1200, 900, 0x3366CCu);
    testpics::WriteJpeg(folder.Path() + "small.jpg", 180, 160, 0xCC6633u);
  }
  // The decode's copy shrunk to a w x h cell holds the pixels the window thread would make.
  static void ExpectCellCopy(const TLoaderPicture& p, int w, int h) {
    ASSERT_TRUE(p.cellCopy);
    TBitmap expected(w, h);
    expected.Canvas().StretchDraw(TRect{0, 0, w, h}, *p.bitmap);
    ASSERT_EQ(p.cellCopy->Width(), w);
    ASSERT_EQ(p.cellCopy->Height(), h);
    EXPECT_EQ(Pixels(*p.cellCopy), Pixels(expected));
  }
  static size_t VertexBytes(const TPictoreelImage& e) {
    const auto& v = e.Vertices;
    const size_t n = v.ConeStrip.Stored().size() + v.ConeMirrorStrip.Stored().size() +
                     v.PictureQuad.Stored().size() + v.GlowFrame.Stored().size() +
                     v.AlternateQuad.Stored().size() + v.PageQuad.Stored().size() +
                     v.TargetQuad.Stored().size();
    return n * sizeof(QuadVertex);
  }
};

TEST_F(PictureMemoryTest, EntriesNeverInViewHoldNoDeviceObjectAndNoVertexBlock) {
  for (const TPictoreelAnimationMode mode :
       {amCarousel, amImageBandLeft, amImageBandRight, amConicalInnerBand, amConicalOuterBand,
        amImageStrip, amRoloDex, amBook}) {
    SCOPED_TRACE(static_cast<int>(mode));
    c = MakeCarousel();
    c->SetBounds(0, 0, 640, 480);
    c->SetAnimationMode(mode);
    AddPictures(60, 300, 200);
    Show();
    c->SelectImage(12);
    ASSERT_GE(Settle(), 0);
    const int end = c->VisibleEnd();
    ASSERT_LT(end, 50);
    for (int i = c->VisibleStart(); i < end; ++i) {
      EXPECT_GT(VertexBytes(Entry(i)), 0u) << "entry " << i << " is drawn";
    }
    for (int i = end; i < 60; ++i) {
      const TPictoreelImage& e = Entry(i);
      ASSERT_FALSE(e.Texture) << i;
      ASSERT_FALSE(e.AlternateTexture) << i;
      ASSERT_FALSE(e.EntrySprite) << i;
      // The arrangements that turn every picture (carousel skew, card and page turns)
      // keep the corners they moved; nothing near a whole 400-vertex block.
      ASSERT_LE(VertexBytes(e), 2 * kQuadVertices * sizeof(QuadVertex)) << i;
      ASSERT_FALSE(e.Vertices.GlowFrame.Allocated()) << i;
      ASSERT_FALSE(e.Vertices.ConeStrip.Allocated()) << i;
      ASSERT_FALSE(e.Vertices.AlternateQuad.Allocated()) << i;
    }
    c.reset();
  }
}

TEST_F(PictureMemoryTest, TheSelectedEntryGetsItsFullSizeTextureAndLosesItWhenTheSelectionMoves) {
  QueueFolder(12, 1200, 900);
  Show();
  Arrive();
  const int s = c->CurrentIndex();
  TPictoreelImage& selected = Entry(s);
  TPictoreelImage& next = Entry(s + 1);
  ASSERT_TRUE(selected.Texture);
  EXPECT_EQ(selected.Texture->Width(), 1200);
  EXPECT_EQ(selected.TextureWidth, 1200);
  EXPECT_EQ(selected.SourceWidth, 1200);
  EXPECT_LT(selected.Picture().Width(), 1200) << "the full-size pixels live on in the texture only";
  // A neighbour: a reduced decode covering the 200 x 200 cell (1/4), the real size for layout.
  ASSERT_TRUE(next.Texture);
  EXPECT_EQ(next.Texture->Width(), 200);
  EXPECT_EQ(next.TextureWidth, 200);
  EXPECT_EQ(next.SourceWidth, 1200);
  EXPECT_EQ(next.SourceHeight, 900);
  EXPECT_EQ(next.Picture().Width(), 300);
  EXPECT_EQ(next.Picture().Height(), 225);

  c->SelectImage(s + 1);
  EXPECT_TRUE(next.Texture) << "the reduced texture shows while the full one is decoded";
  EXPECT_EQ(next.TextureWidth, 1200) << "the quality table's size at once";
  EXPECT_EQ(selected.Texture->Width(), 200) << "back to the cell size";
  Arrive();
  EXPECT_EQ(next.Texture->Width(), 1200);
  EXPECT_EQ(next.Texture->Height(), 900);
  EXPECT_EQ(selected.Texture->Width(), 200);
  EXPECT_EQ(selected.TextureWidth, 200);
  EXPECT_LT(next.Picture().Width(), 1200);
}

// The selected picture's arrival lays the arrangement out, which makes its full-size texture;
// the next frame takes the delivery and makes the textures again, as designed, but keeps the
// texture already made from the same pixels at the same size. Every texture event is raised as
// before, and a texture due at another size is still made.
TEST_F(PictureMemoryTest, TheFrameThatTakesADeliveryKeepsTheTextureItsArrivalMade) {
  // For each main-texture event of the selected entry: the texture's width and how many
  // textures were made since the previous main-texture event of any entry (that is, by this
  // one's LoadTextures: no entry here has an alternate picture).
  struct Made {
    int width, created;
  };
  std::vector<Made> made;
  int createdBefore = 0;
  int watched = -1;  // the selected entry until it is known
  c->OnImageLoaded = [&](TObject*, int index, bool alternate) {
    if (alternate) return;
    const int created = gfx.CallCount("CreateTexture");
    if (index == (watched >= 0 ? watched : c->CurrentIndex())) {
      const TPictoreelImage& e = Entry(index);
      made.push_back({e.Texture ? e.Texture->Width() : 0, created - createdBefore});
    }
    createdBefore = created;
  };
  QueueFolder(12, 1200, 900);
  Show();
  Arrive();
  const int s = c->CurrentIndex();
  ASSERT_EQ(Entry(s).Texture->Width(), 1200);
  // The arrival: the cell-size texture, then the full-size one; the frame: the full-size one.
  ASSERT_EQ(made.size(), 3u);
  EXPECT_EQ(made[0].width, 200);
  EXPECT_EQ(made[0].created, 1);
  EXPECT_EQ(made[1].width, 1200);
  EXPECT_EQ(made[1].created, 1);
  EXPECT_EQ(made[2].width, 1200);
  EXPECT_EQ(made[2].created, 0) << "kept, not made again";
  EXPECT_LT(Entry(s).Picture().Width(), 1200) << "the full-size pixels are released after all";
  EXPECT_FALSE(Entry(s).CellPicture) << "and so is their copy shrunk to the cell";

  // Textures made later are made afresh: the selection moves away and back.
  watched = s;
  c->SelectImage(s + 1);
  Arrive();
  made.clear();
  c->SelectImage(s);
  Arrive();
  // From the reduced decode while the full one is decoded, which replaces it on arrival.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0].width, 300);
  EXPECT_EQ(made[0].created, 1);
  EXPECT_EQ(Entry(s).Texture->Width(), 1200);
}

// The workers ready the memory of the textures each arrival makes, so that the window thread
// makes them without mapping memory of its own: a fresh mapping waits for the process's memory
// map, which a worker readying a block may hold for milliseconds.
TEST_F(PictureMemoryTest, ArrivalsMakeTheirTexturesInMemoryTheWorkersReadied) {
  // Cell-size textures of 258 KiB: their pixels are mapped blocks, as the selected one's are.
  c->SetPictureWidth(300);
  c->SetPictureHeight(220);
  QueueFolder(12, 1200, 900);
  Show();
  ASSERT_TRUE(LoaderDone());
  int waiting = 0;
  for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) waiting += Entry(i).LoadedByThread;
  ASSERT_GT(waiting, 1) << "arrivals wait for a frame";
  const size_t fresh = platform::FreshlyMappedBlocks();
  Arrive();
  EXPECT_EQ(platform::FreshlyMappedBlocks(), fresh);
  const int s = c->CurrentIndex();
  ASSERT_TRUE(Entry(s).Texture);
  EXPECT_EQ(Entry(s).Texture->Width(), 1200);
  for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) {
    if (i == s) continue;
    ASSERT_TRUE(Entry(i).Texture) << i;
    EXPECT_EQ(Entry(i).Texture->Width(), 300) << i;
    EXPECT_EQ(Entry(i).Texture->Height(), 220) << i;
  }
}

// A full-size decode whose cell-size texture is pre-scaled comes with the pre-scaled copy,
// made on the worker with the very pixels the window thread would make; no other decode does.
TEST_F(PictureMemoryTest, OnlyAFullSizeDecodeOfALargePictureComesShrunkToTheCell) {
  WriteLargeAndSmall();
  struct Case {
    const char* file;
    TPictoreelImageQuality quality;
    bool full;
    bool copy;
  };
  const Case cases[] = {
      {"large.jpg", iqSelected, true, true},    {"large.jpg", iqSelected, false, false},
      {"large.jpg", iqFull, true, false},       {"small.jpg", iqSelected, true, false},
      {"missing.jpg", iqSelected, true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message() << k.file << " quality " << k.quality << " full " << k.full);
    TLoaderDecode job;
    job.location = folder.Path() + k.file;
    job.quality = k.quality;
    job.cellWidth = 200;
    job.cellHeight = 150;
    job.full = k.full;
    const TLoaderPicture p = DecodeLoaderPicture(job);
    ASSERT_EQ(p.cellCopy != nullptr, k.copy);
    if (!k.copy) continue;
    ASSERT_TRUE(p.bitmap);
    EXPECT_EQ(p.bitmap->Width(), 1200);
    ExpectCellCopy(p, 200, 150);
  }
}

// A worker also shrinks a reduced decode whose cell-size texture is pre-scaled, with the very
// pixels the window thread would make; the copy serves the arrival's texture and then goes.
TEST_F(PictureMemoryTest, AWorkerShrinksAReducedDecodeForTheTextureItsArrivalMakes) {
  WriteLargeAndSmall();
  struct Case {
    const char* file;
    TPictoreelImageQuality quality;
    int cellWidth, cellHeight;
    bool copy;
  };
  const Case cases[] = {
      {"large.jpg", iqSelected, 200, 150, true},  // decoded at 300 x 225
      {"large.jpg", iqFull, 200, 150, false},     // its textures keep the picture's own size
      {"large.jpg", iqNone, 200, 150, false},     // shrunk to the zoomed size already
      {"small.jpg", iqSelected, 200, 150, false},  {"missing.jpg", iqSelected, 200, 150, false},
      {"large.jpg", iqSelected, 1100, 850, false},  // too near the picture's size to reduce
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(::testing::Message()
                 << k.file << " quality " << k.quality << " cell " << k.cellWidth);
    TLoaderDecode job;
    job.location = folder.Path() + k.file;
    job.quality = k.quality;
    job.zoomedWidth = 400;
    job.zoomedHeight = 300;
    job.cellWidth = k.cellWidth;
    job.cellHeight = k.cellHeight;
    TLoaderPicture p = DecodeLoaderPicture(job);
    const TBitmap* decoded = p.bitmap.get();
    ShrinkReducedPictureForCell(job, p);
    ASSERT_EQ(p.bitmap.get(), decoded) << "the decode itself stays";
    ASSERT_EQ(p.cellCopy != nullptr, k.copy);
    if (!k.copy) continue;
    ASSERT_TRUE(p.reduced);
    ExpectCellCopy(p, k.cellWidth, k.cellHeight);
  }

  QueueFolder(12, 1200, 900);
  Show();
  ASSERT_TRUE(LoaderDone());
  int waiting = 0;
  for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) {
    const TPictoreelImage& e = Entry(i);
    if (!e.LoadedByThread || !e.PictureReduced || e.TextureMadeForDelivery) continue;
    ++waiting;
    ASSERT_TRUE(e.CellPicture) << i;
    EXPECT_EQ(e.CellPicture->Width(), 200) << i;
  }
  EXPECT_GT(waiting, 0) << "arrivals wait for a frame";
  Arrive();
  for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) {
    if (i == c->CurrentIndex()) continue;
    ASSERT_TRUE(Entry(i).Texture) << i;
    EXPECT_EQ(Entry(i).Texture->Width(), 200) << i;
    EXPECT_FALSE(Entry(i).CellPicture) << i << ": the copy went with its frame";
  }
}

TEST_F(PictureMemoryTest, ACellLargerThanTheReducedDecodeGetsTexturesFromTheFullPicture) {
  QueueFolder(12, 1200, 900);
  Show();
  Arrive();
  const int n = c->CurrentIndex() + 1;
  ASSERT_EQ(Entry(n).Picture().Width(), 300) << "covers the 200 x 200 cell";
  c->SetPictureWidth(400);
  c->SetPictureHeight(300);
  c->Reinitialize();
  Arrive();
  ASSERT_TRUE(Entry(n).Texture);
  EXPECT_EQ(Entry(n).Texture->Width(), 400) << "pre-scaled to the new cell, from the full picture";
  EXPECT_EQ(Entry(n).Texture->Height(), 300);
  EXPECT_EQ(Entry(n).TextureWidth, 400);
  EXPECT_EQ(Entry(c->CurrentIndex()).Texture->Width(), 1200);
}

TEST_F(PictureMemoryTest, ADeviceLossDuringAFullSizeDecodeLosesNothing) {
  QueueFolder(12, 1200, 900);
  Show();
  Arrive();
  const int s = c->CurrentIndex() + 1;
  c->SelectImage(s);
  ASSERT_TRUE(c->FullPicturePending());
  LoseDevice(true);
  c->CheckDeviceLost();
  ASSERT_TRUE(c->DeviceReady);
  Arrive();
  EXPECT_EQ(Entry(s).Texture->Width(), 1200);
  EXPECT_EQ(Entry(s).TextureWidth, 1200);
  for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) {
    ASSERT_TRUE(Entry(i).Texture) << i;
    if (i != s) {
      EXPECT_EQ(Entry(i).Texture->Width(), 200) << i;
    }
  }
}

TEST_F(PictureMemoryTest, AnEntryThatLeavesTheWindowIsDecodedAgainAndShowsTheSamePixels) {
  c->SetImageLoading(ilLoadOnDemandAndRelease);
  QueueFolder(30, 800, 600);
  Show();
  c->SelectImage(2);
  Arrive();
  const std::vector<uint32_t> before = Pixels(host.Surface());
  ASSERT_EQ(Entry(3).Picture().Width(), 300) << "a reduced decode covering the cell";

  c->SelectImage(25);
  Arrive();
  ASSERT_LT(3, c->VisibleStart());
  EXPECT_FALSE(Entry(3).Texture);
  EXPECT_FALSE(Entry(3).Picture().HasGraphic()) << "its decoded pixels were released";
  EXPECT_EQ(Entry(3).ThreadStatus(), stLoaded);

  c->SelectImage(2);
  EXPECT_TRUE(Entry(3).RestoreWanted) << "the loader decodes it again for its texture";
  Arrive();
  EXPECT_EQ(Entry(3).Picture().Width(), 300) << "decoded again for its texture";
  EXPECT_EQ(Entry(3).SourceWidth, 800);
  const std::vector<uint32_t> after = Pixels(host.Surface());
  ASSERT_EQ(after.size(), before.size());
  int differing = 0;
  for (size_t k = 0; k < after.size(); ++k) differing += after[k] != before[k];
  EXPECT_EQ(differing, 0);
}

// The window thread never decodes: an entry whose texture is due at another size and whose
// pixels went asks the loader and shows what it showed until they arrive; the entry that was
// selected goes back to the cell size from the reduced picture it kept.
TEST_F(PictureMemoryTest, AQualitySwitchAndAReturningEntryLeaveTheWindowThreadFree) {
  const auto hold = std::make_shared<std::atomic<bool>>(false);
  const auto gate = std::make_shared<testsupport::Gate>();
  c->LoaderBeforeDecode = [hold, gate] {
    if (*hold) gate->Pass();
  };
  QueueFolder(30, 1200, 900);
  Show();
  Arrive();
  c->SelectImage(25);
  Arrive();
  c->SelectImage(26);
  Arrive();
  ASSERT_EQ(Entry(26).Texture->Width(), 1200);
  ASSERT_TRUE(Entry(3).PictureReleased) << "entry 3 left the window";
  ASSERT_TRUE(Entry(3).Texture);
  const IGfxTexture* shown = Entry(3).Texture.Get();

  // Every worker is held in the middle of its next decode.
  *hold = true;
  const uint64_t decodes = PictureDecodesOnThisThread();
  c->SelectImage(3);
  EXPECT_EQ(Entry(26).Texture->Width(), 200) << "back to the cell size from its reduced picture";
  EXPECT_EQ(Entry(3).Texture.Get(), shown) << "shows what it showed";
  EXPECT_EQ(Entry(3).TextureWidth, 1200) << "the quality table's size at once";
  EXPECT_TRUE(Entry(3).RestoreWanted);
  Tick(30);
  EXPECT_EQ(Entry(3).Texture.Get(), shown);
  EXPECT_EQ(PictureDecodesOnThisThread(), decodes) << "no decode on the window thread";

  *hold = false;
  gate->Open();
  Arrive();
  EXPECT_EQ(Entry(3).Texture->Width(), 1200);
  EXPECT_EQ(Entry(26).Texture->Width(), 200);
  EXPECT_EQ(PictureDecodesOnThisThread(), decodes);
}

// The blocks and heap pages kept for the next picture go back to the system once the carousel
// rests with nothing left to load, once per rest; while the loader still works they stay.
TEST_F(PictureMemoryTest, AtRestWithNothingToLoadTheMemoryKeptForSpeedGoesBack) {
  const auto hold = std::make_shared<std::atomic<bool>>(false);
  const auto gate = std::make_shared<testsupport::Gate>();
  c->LoaderBeforeDecode = [hold, gate] {
    if (*hold) gate->Pass();
  };
  const std::unique_ptr<testsupport::Gate, void (*)(testsupport::Gate*)> opener(
      gate.get(), [](testsupport::Gate* g) { g->Open(); });
  QueueFolder(30, 1200, 900);
  Show();
  Arrive();
  ASSERT_TRUE(WaitUntil([&] { return !c->LoaderWorkPending(); }));
  TTimerService& timers = App().Timers();
  // Whether the carousel's timers would sleep through a real-time wait now.
  const auto sleeps = [&] {
    const bool asleep = !timers.SleepIdleTimers().has_value();
    timers.WakeSleepingTimers();
    return asleep;
  };
  // The turned pictures' corners creep onto their targets for a while after the motion ends.
  const auto tickUntilAsleep = [&] {
    for (int n = 0; n <= 3000; ++n) {
      if (sleeps()) return true;
      Tick();
    }
    return false;
  };
  const auto keepSomething = [] {
    constexpr size_t kBytes = size_t{5} << 20;
    void* block = platform::MapLargeBlock(kBytes);
    ASSERT_NE(block, nullptr);
    platform::UnmapLargeBlock(block, kBytes);
    ASSERT_GE(platform::KeptBlockBytes(), kBytes);
  };
  ASSERT_TRUE(tickUntilAsleep());
  keepSomething();
  const uint64_t before = c->MemoryGiveBacks();
  EXPECT_TRUE(sleeps());
  EXPECT_EQ(c->MemoryGiveBacks(), before) << "given back on coming to rest, not again";
  EXPECT_GT(platform::KeptBlockBytes(), 0u);

  // A jump the loader is held in the middle of: the motion ends, the loader still works.
  *hold = true;
  c->SelectImage(20);
  ASSERT_GE(Settle(), 0);
  gate->WaitForArrivals(1);
  keepSomething();
  ASSERT_TRUE(c->LoaderWorkPending());
  EXPECT_TRUE(tickUntilAsleep()) << "the motion is over";
  EXPECT_EQ(c->MemoryGiveBacks(), before) << "the loader still works";
  EXPECT_GT(platform::KeptBlockBytes(), 0u);

  *hold = false;
  gate->Open();
  Arrive();
  ASSERT_TRUE(WaitUntil([&] { return !c->LoaderWorkPending(); }));
  EXPECT_TRUE(tickUntilAsleep());
  EXPECT_EQ(c->MemoryGiveBacks(), before + 1);
  EXPECT_EQ(platform::KeptBlockBytes(), 0u);
  EXPECT_FALSE(platform::LentSdlBlockInUse());
  for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) {
    EXPECT_TRUE(Entry(i).TexturesReady) << "entry " << i << " keeps what it shows";
  }
}

// Pictures already shown stay when their files go: the entry that was selected, the one
// selected now (its full-size decode fails) and one whose released pixels cannot come back.
TEST_F(PictureMemoryTest, AFileThatVanishesLeavesItsPictureShown) {
  QueueFolder(30, 1200, 900);
  Show();
  Arrive();
  c->SelectImage(25);
  Arrive();
  c->SelectImage(26);
  Arrive();
  ASSERT_TRUE(Entry(3).PictureReleased);
  const IGfxTexture* shown3 = Entry(3).Texture.Get();
  ASSERT_TRUE(shown3);
  for (int i = 0; i < 30; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%02d.jpg", i);
    ASSERT_EQ(std::remove((folder.Path() + name).c_str()), 0);
  }
  const uint64_t decodes = PictureDecodesOnThisThread();
  c->SelectImage(25);
  Arrive();
  EXPECT_EQ(Entry(26).Texture->Width(), 200);
  EXPECT_EQ(Entry(25).Texture->Width(), 300) << "its reduced texture stays";
  c->SelectImage(3);
  Arrive();
  EXPECT_EQ(Entry(3).Texture.Get(), shown3);
  for (const int i : {3, 25, 26}) {
    EXPECT_FALSE(Entry(i).PictureUnavailable) << i;
    EXPECT_TRUE(Entry(i).TexturesReady) << i;
  }
  EXPECT_EQ(PictureDecodesOnThisThread(), decodes);
}

// Whatever the format, an entry that is not the selected one keeps only the pixels of its
// cell-size texture; the selected one keeps its full-size pixels in the texture only.
TEST_F(PictureMemoryTest, EntriesOfEveryFormatHoldOnlyCellSizePixels) {
  const auto colour = [](int x, int y) {
    return testpics::Rgb{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 0x80};
  };
  const testpics::TestImage image = testpics::MakeImage(600, 450, colour);
  std::vector<uint8_t> indices(600 * 450);
  for (size_t k = 0; k < indices.size(); ++k) indices[k] = static_cast<uint8_t>(k % 7);
  struct Case {
    const char* extension;
    std::string bytes;
    int64_t keptPerEntry;  // pixels an entry keeps at most
  };
  const Case cases[] = {
      // The cell, 200 x 200, where the format has no reduced decodes.
      {"png", testpics::EncodePng(image), 200 * 200},
      {"bmp", testpics::EncodeBmp(image, false), 200 * 200},
      {"gif", testpics::GifBytes(600, 450, 600, 450, {testpics::kRed, testpics::kBlue}, {indices}),
       200 * 200},
      // A JPEG keeps its decode at 1/2, the smallest that covers the cell.
      {"jpg", testpics::JpegBytes(600, 450, 0x3366CC), 300 * 225},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.extension);
    c = MakeCarousel();
    c->SetBounds(0, 0, 640, 480);
    for (int i = 0; i < 10; ++i) {
      folder.Write("p" + std::to_string(i) + "." + k.extension, k.bytes);
    }
    c->AddFolder(folder.Path() + "*." + k.extension);
    Show();
    Arrive();
    const int s = c->CurrentIndex();
    ASSERT_EQ(Entry(s).Texture->Width(), 600);
    int64_t pixels = 0;
    int counted = 0;
    for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) {
      const TPictoreelImage& e = Entry(i);
      ASSERT_EQ(e.SourceWidth, 600) << i;
      ASSERT_TRUE(e.Texture) << i;
      if (i != s) {
        EXPECT_EQ(e.Texture->Width(), 200) << i;
      }
      const TBitmap* kept[] = {e.Picture().Graphic(), e.CellPicture.get(),
                               e.ReducedPicture.get()};
      for (const TBitmap* b : kept) {
        if (b) pixels += int64_t{b->Width()} * b->Height();
      }
      ++counted;
    }
    ASSERT_GT(counted, 3);
    EXPECT_LE(pixels, counted * k.keptPerEntry);
    c.reset();
  }
}

}  // namespace

// A picture that arrives after a jump took its entry out of the window still gets its
// textures (the band draws entries beside the window), made from the pixels a decode for the
// cell gives; its pixels go once the delivery is taken.
TEST_F(PictureMemoryTest, APictureArrivingAfterItsEntryLeftTheWindowStillGetsItsTextures) {
  const auto gate = std::make_shared<testsupport::Gate>();
  c->LoaderBeforeDecode = [gate] { gate->Pass(); };
  // However the case ends, the workers are let go before the carousel stops them.
  const std::unique_ptr<testsupport::Gate, void (*)(testsupport::Gate*)> opener(
      gate.get(), [](testsupport::Gate* g) { g->Open(); });
  c->SetBounds(0, 0, 800, 450);
  c->SetAnimationMode(amImageBandLeft);
  QueueFolder(20, 1200, 900);
  Show();
  Tick(30);
  gate->WaitForArrivals(1);
  ASSERT_EQ(Entry(0).ThreadStatus(), stStarted) << "the selected picture is decoded first";

  // Its picture arrives before any frame of the slide takes it; the frame that takes it
  // comes after the window moved past it.
  c->SelectImage(6);
  const auto drawn = [&] {
    const std::vector<int>& order = c->LastDrawOrder;
    return std::find(order.begin(), order.end(), 0) != order.end();
  };
  gate->Open();
  ASSERT_TRUE(WaitUntil([&] { return Entry(0).ThreadStatus() == stLoaded; }));
  ASSERT_TRUE(Entry(0).LoadedByThread) << "delivered, not yet taken by a frame";
  Arrive();
  ASSERT_GT(c->VisibleStart(), 0) << "entry 0 left the window";
  ASSERT_TRUE(drawn()) << "the band draws it beside the window";
  const TPictoreelImage& first = Entry(0);
  ASSERT_EQ(first.ThreadStatus(), stLoaded);
  EXPECT_TRUE(first.TexturesReady);
  ASSERT_TRUE(first.Texture) << "drawn beside the window: without a texture it is a blank card";
  EXPECT_EQ(first.Texture->Width(), 200);
  EXPECT_TRUE(first.PictureReleased) << "its pixels live on in the texture only";
  EXPECT_EQ(first.ReducedPicture, nullptr);
}
