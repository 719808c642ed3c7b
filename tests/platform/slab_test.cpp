// Chunked storage for many small objects: slots never overlap, keep their alignment across
// chunks, and come back for reuse.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "platform/memory/slab.h"

namespace {

using platform::TSlab;
using platform::TSlabPool;

TEST(SlabTest, SlotsAreDistinctAlignedAndWritableAcrossChunks) {
  struct Case {
    size_t size, alignment;
  };
  for (const Case c : {Case{616, 8}, Case{24, 16}, Case{1, 1}, Case{3 << 20, 64}}) {
    SCOPED_TRACE(c.size);
    TSlab slab(c.size, c.alignment);
    // Enough slots for three chunks (or three slots larger than a chunk).
    const size_t perChunk = std::max<size_t>(1, TSlab::kChunkBytes / c.size);
    std::vector<unsigned char*> slots;
    for (size_t i = 0; i < 3 * perChunk; ++i) {
      auto* p = static_cast<unsigned char*>(slab.Allocate());
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
      std::memset(p, static_cast<int>(i & 0xFF), c.size);
      slots.push_back(p);
    }
    // Every slot still holds what was written into it: no two overlap.
    for (size_t i = 0; i < slots.size(); ++i) {
      ASSERT_EQ(slots[i][0], static_cast<unsigned char>(i & 0xFF)) << i;
      ASSERT_EQ(slots[i][c.size - 1], static_cast<unsigned char>(i & 0xFF)) << i;
    }
    slab.Release();
    // The slab starts again after a release.
    EXPECT_NE(slab.Allocate(), nullptr);
  }
}

TEST(SlabTest, APoolReusesFreedSlotsAndStartsAfreshWhenAllCameBack) {
  TSlabPool pool(192, 8);
  void* a = pool.Allocate();
  void* b = pool.Allocate();
  ASSERT_NE(a, b);
  pool.Free(a);
  EXPECT_EQ(pool.Allocate(), a) << "a freed slot is handed out again";
  pool.Free(nullptr);
  pool.Free(a);
  pool.Free(b);
  // Every slot came back: the chunks are gone and new slots are whole again.
  auto* fresh = static_cast<unsigned char*>(pool.Allocate());
  std::memset(fresh, 0x5A, 192);
  EXPECT_EQ(fresh[191], 0x5A);
  pool.Free(fresh);
}

TEST(SlabTest, APoolServesSeveralThreadsWithoutHandingOutASlotTwice) {
  TSlabPool pool(32, 8);
  constexpr int kPerThread = 20000;
  std::vector<std::vector<void*>> taken(4);
  std::vector<std::thread> threads;
  for (auto& mine : taken) {
    threads.emplace_back([&pool, &mine] {
      for (int i = 0; i < kPerThread; ++i) {
        void* p = pool.Allocate();
        std::memset(p, 0, 32);
        // Every other slot goes back at once, so that frees and allocations interleave.
        if (i % 2) {
          pool.Free(p);
        } else {
          mine.push_back(p);
        }
      }
    });
  }
  for (std::thread& t : threads) t.join();
  std::set<void*> unique;
  for (const auto& mine : taken) unique.insert(mine.begin(), mine.end());
  EXPECT_EQ(unique.size(), 4u * kPerThread / 2);
  for (const auto& mine : taken) {
    for (void* p : mine) pool.Free(p);
  }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(SlabDeathTest, TheAddressSanitizerSeesAPooledSlotUsedAfterItWasFreed) {
  TSlabPool pool(192, 8);
  void* keep = pool.Allocate();
  auto* freed = static_cast<volatile unsigned char*>(pool.Allocate());
  pool.Free(const_cast<unsigned char*>(freed));
  EXPECT_DEATH(freed[100] = 1, "use-after-poison");
  pool.Free(keep);
}
#endif

}  // namespace
