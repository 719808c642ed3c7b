// What a jump across a large folder decodes, and the budget for textures and decoded pixels:
// the pictures a slide only passes stay queued, the entries farthest from the window give
// their textures and pixels back first, and an entry that returns shows what it showed.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "loading/picture_file.h"
#include "support/carousel_fixture.h"

namespace {

class MemoryBudgetTest : public CarouselTest {
 protected:
  // count JPEGs of w x h: one written, the others linked to it (a folder of thousands is
  // written in a moment).
  void WriteLinkedFolder(int count, int w, int h) {
    const std::string first = folder.Path() + "p00000.jpg";
    testpics::WriteJpeg(first, w, h);
    for (int i = 1; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "p%05d.jpg", i);
      std::filesystem::create_hard_link(first, folder.Path() + name);
    }
  }
  // count JPEGs of w x h, each of its own colour, queued by a folder scan.
  void QueueColouredFolder(int count, int w, int h) {
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "p%02d.jpg", i);
      testpics::WriteJpeg(folder.Path() + name, w, h,
                          0x202020u + 0x0B1307u * static_cast<uint32_t>(i));
    }
    c->AddFolder(folder.Path() + "*.jpg");
  }
  // Counts the loader's decodes (set before the loader starts).
  void CountDecodes() {
    c->LoaderBeforeDecode = [n = decodes] { ++*n; };
  }
  // Serves the loader until it has nothing left to do, lets the motion end, and again (the
  // arrivals lay the arrangement out anew).
  void Arrive() {
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(WaitUntil([&] { return !c->LoaderWorkPending(); }));
      ASSERT_GE(Settle(), 0);
    }
  }
  // The entries whose rectangle reaches into the control.
  std::vector<int> Shown() {
    std::vector<int> out;
    for (int i = c->VisibleStart(); i < c->VisibleEnd(); ++i) {
      const auto& b = Entry(i).Bounds;
      if (b.width > 0 && b.height > 0 && b.left < c->Width() && b.left + b.width > 0 &&
          b.top < c->Height() && b.top + b.height > 0) {
        out.push_back(i);
      }
    }
    return out;
  }
  static std::vector<uint32_t> Pixels(const TBitmap& b) {
    std::vector<uint32_t> out;
    for (int y = 0; y < b.Height(); ++y) {
      for (int x = 0; x < b.Width(); ++x) out.push_back(b.Pixel(x, y));
    }
    return out;
  }
  std::shared_ptr<std::atomic<int>> decodes = std::make_shared<std::atomic<int>>(0);
};

// End, then Home, across 5,000 entries: each jump decodes the window at rest and at most
// what the budget holds beyond it, not the thousands of pictures the slide passes, and every
// entry shown at rest has its picture. With the default budget and with one that holds no
// passed picture at all.
TEST_F(MemoryBudgetTest, AJumpDecodesTheWindowAtRestAndWhatTheBudgetHolds) {
  constexpr int kCount = 5000;
  WriteLinkedFolder(kCount, 64, 48);
  for (const int budgetMiB : {0, 1}) {
    SCOPED_TRACE(budgetMiB);
    c = MakeCarousel();
    c->SetBounds(0, 0, 640, 480);
    c->SetMemoryBudget(budgetMiB);
    CountDecodes();
    c->AddFolder(folder.Path() + "*.jpg");
    ASSERT_EQ(c->Images().Count(), kCount);
    Show();
    Arrive();
    const int64_t beyond = c->BudgetEntries();
    for (const int target : {kCount - 1, 0}) {
      SCOPED_TRACE(target);
      const int before = *decodes;
      c->SelectImage(target);
      ASSERT_GT(c->VisibleEnd() - c->VisibleStart(), 4000) << "the jump's window covers the slide";
      Arrive();
      const int rest = c->RestWindowEnd() - c->RestWindowStart();
      // Beside those, a few decodes depend on when the workers run: the selected picture's
      // full-size decode, the old selection's pixels, jobs a worker had begun when the jump
      // came. Thousands pass by.
      constexpr int kTimingDependent = 8;
      EXPECT_LE(*decodes - before, rest + beyond + kTimingDependent);
      EXPECT_GE(*decodes - before, 1);
      const std::vector<int> shown = Shown();
      ASSERT_FALSE(shown.empty());
      EXPECT_NE(std::find(shown.begin(), shown.end(), target), shown.end());
      for (const int i : shown) {
        EXPECT_EQ(Entry(i).ThreadStatus(), stLoaded) << i;
        EXPECT_TRUE(Entry(i).Texture) << i;
        EXPECT_EQ(Entry(i).SourceWidth, 64) << i;
      }
    }
    int queued = 0;
    for (int i = 0; i < kCount; ++i) queued += Entry(i).ThreadStatus() == stInitialized;
    EXPECT_GT(queued, kCount - 300) << "the passed pictures stay queued";
    c.reset();
  }
}

// Walking the selection across a folder that the budget cannot hold and back: the entries
// farthest from the window give their textures and pixels back first, what is kept stays
// within the budget, and the entries that come back show exactly what a carousel without a
// budget shows, decoded again on the loader. Under every policy that keeps textures beyond
// the window.
TEST_F(MemoryBudgetTest, TheFarthestGoFirstAndReturningEntriesShowWhatTheyShowed) {
  QueueColouredFolder(40, 400, 300);
  for (const TPictoreelImageLoading loading : {ilLoadOnDemand, ilLoadAll}) {
    SCOPED_TRACE(static_cast<int>(loading));
    std::vector<uint32_t> frames[2];
    for (const int budgetMiB : {1000, 6}) {
      SCOPED_TRACE(budgetMiB);
      c = MakeCarousel();
      c->SetBounds(0, 0, 640, 480);
      c->SetImageLoading(loading);
      c->SetMemoryBudget(budgetMiB);
      c->AddFolder(folder.Path() + "*.jpg");
      Show();
      c->SelectImage(2);
      Arrive();
      for (int s = 6; s <= 30; s += 4) {
        c->SelectImage(s);
        Arrive();
        int64_t held = 0;
        for (int i = 0; i < 40; ++i) held += TPictoreel::EntryBytes(Entry(i));
        EXPECT_LE(held, c->MemoryBudgetBytes()) << s;
      }
      const bool limited = budgetMiB == 6;
      EXPECT_EQ(c->BudgetReleases > 0, limited);
      if (limited) {
        // Released: a run of the farthest entries before the window; none nearer went while
        // a farther one kept its texture.
        int lastReleased = -1, firstKept = 40;
        for (int i = 0; i < c->RestWindowStart(); ++i) {
          if (Entry(i).BudgetReleased) lastReleased = std::max(lastReleased, i);
          if (Entry(i).Texture) firstKept = std::min(firstKept, i);
        }
        EXPECT_GE(lastReleased, 3);
        EXPECT_LT(lastReleased, firstKept) << "a nearer entry went while a farther one stayed";
        EXPECT_FALSE(Entry(3).Texture);
        EXPECT_FALSE(Entry(3).Picture().HasGraphic());
      }
      const uint64_t windowThreadDecodes = PictureDecodesOnThisThread();
      c->SelectImage(2);
      Arrive();
      EXPECT_EQ(PictureDecodesOnThisThread(), windowThreadDecodes) << "decoded on the loader";
      for (int i = c->RestWindowStart(); i < c->RestWindowEnd(); ++i) {
        EXPECT_TRUE(Entry(i).Texture) << i;
      }
      frames[limited ? 1 : 0] = Pixels(host.Surface());
      c.reset();
    }
    ASSERT_EQ(frames[0].size(), frames[1].size());
    int differing = 0;
    for (size_t k = 0; k < frames[0].size(); ++k) differing += frames[0][k] != frames[1][k];
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
