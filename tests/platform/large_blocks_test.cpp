// Large blocks mapped with their pages present: for bitmaps' pixels and for SDL's own large
// allocations. Blocks must be zeroed, aligned, resident before the first write, and given back
// by whichever allocator made them, also when the mapped path is refused or full.

#include "platform/memory/large_blocks.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ui/bitmap.h"

namespace {

using platform::kLargeBlockBytes;
using platform::kLargeSdlBlockBytes;

// How many of the pages of [p, p + bytes) are resident.
size_t ResidentPages(const void* p, size_t bytes) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<uintptr_t>(p) / page * page;
  const size_t pages = (reinterpret_cast<uintptr_t>(p) + bytes - start + page - 1) / page;
  std::vector<unsigned char> in(pages);
  if (mincore(reinterpret_cast<void*>(start), pages * page, in.data()) != 0) return 0;
  size_t resident = 0;
  for (const unsigned char c : in) resident += c & 1;
  return resident;
}

// Kernels before 5.14 cannot populate in one call; their pages come on first write.
bool PopulateWorks() {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* p = mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  const bool works = madvise(p, page, 23 /* MADV_POPULATE_WRITE */) == 0;
  munmap(p, page);
  return works;
}

TEST(LargeBlocksTest, BlocksAreZeroAlignedResidentAndWritable) {
  for (const size_t bytes : {kLargeBlockBytes, size_t{518'401}, size_t{2} << 20,
                             (size_t{2} << 20) + 5000, size_t{48'000'072}}) {
    SCOPED_TRACE(bytes);
    auto* p = static_cast<unsigned char*>(platform::MapLargeBlock(bytes));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    if (bytes >= (size_t{2} << 20)) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (size_t{2} << 20), 0u);
    }
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t pages = (bytes + page - 1) / page;
    if (PopulateWorks()) {
      EXPECT_EQ(ResidentPages(p, bytes), pages) << "present before the first write";
    }
    EXPECT_EQ(p[0], 0);
    EXPECT_EQ(p[bytes / 2], 0);
    EXPECT_EQ(p[bytes - 1], 0);
    std::memset(p, 0xA5, bytes);
    EXPECT_EQ(p[bytes - 1], 0xA5);
    platform::UnmapLargeBlock(p, bytes);
  }
}

TEST(LargeBlocksTest, PopulatingMakesTheWholePagesInsideARangePresent) {
  if (!PopulateWorks()) GTEST_SKIP() << "the kernel cannot populate in one call";
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  // Fresh memory, none of it present, longer than one populating slice of 2 MiB.
  const size_t pages = (size_t{5} << 20) / page;
  auto* base = static_cast<unsigned char*>(
      mmap(nullptr, pages * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(base, MAP_FAILED);
  // Small pages only, so that residency is counted page by page.
  madvise(base, pages * page, MADV_NOHUGEPAGE);
  ASSERT_EQ(ResidentPages(base, pages * page), 0u);
  // From the middle of page 1 to the middle of the last page but one: pages 2 .. last - 2.
  platform::PopulatePages(base + page + page / 2, (pages - 3) * page);
  EXPECT_EQ(ResidentPages(base, 2 * page), 0u) << "the partial page in front stays as it was";
  EXPECT_EQ(ResidentPages(base + 2 * page, (pages - 4) * page), pages - 4);
  EXPECT_EQ(ResidentPages(base + (pages - 2) * page, 2 * page), 0u) << "the partial page behind";
  munmap(base, pages * page);
}

// Memory the kernel gives for the first time is dear on a virtual machine: a block given back
// is handed out again for the next block of its mapped length, cleared only when asked.
TEST(LargeBlocksTest, ABlockGivenBackIsHandedOutAgainForItsLength) {
  const size_t bytes = size_t{3} << 20;
  auto* a = static_cast<unsigned char*>(platform::MapLargeBlock(bytes));
  ASSERT_NE(a, nullptr);
  std::memset(a, 0x5A, bytes);
  platform::UnmapLargeBlock(a, bytes);
  auto* b = static_cast<unsigned char*>(platform::MapLargeBlock(bytes));
  EXPECT_EQ(b, a);
  EXPECT_EQ(b[0] + b[bytes / 2] + b[bytes - 1], 0) << "cleared when asked";
  std::memset(b, 0x5A, bytes);
  platform::UnmapLargeBlock(b, bytes);
  auto* c = static_cast<unsigned char*>(platform::MapLargeBlock(bytes, false));
  EXPECT_EQ(c, a);
  EXPECT_EQ(c[bytes - 1], 0x5A) << "left as it was otherwise";
  // Another length takes another block; both come back.
  auto* d = static_cast<unsigned char*>(platform::MapLargeBlock(bytes * 2));
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d, c);
  EXPECT_EQ(d[bytes * 2 - 1], 0);
  platform::UnmapLargeBlock(c, bytes);
  platform::UnmapLargeBlock(d, bytes * 2);
  // Blocks beyond what is kept are given back to the system; the rest stay usable.
  std::vector<unsigned char*> many;
  for (int i = 0; i < 12; ++i) {
    many.push_back(static_cast<unsigned char*>(platform::MapLargeBlock(bytes, i % 2 == 0)));
    ASSERT_NE(many.back(), nullptr);
    many.back()[bytes - 1] = static_cast<unsigned char>(i);
  }
  for (int i = 0; i < 12; ++i) EXPECT_EQ(many[i][bytes - 1], static_cast<unsigned char>(i));
  for (unsigned char* p : many) platform::UnmapLargeBlock(p, bytes);
  platform::PrepareLargeBlock(bytes);
  auto* e = static_cast<unsigned char*>(platform::MapLargeBlock(bytes));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e[bytes - 1], 0);
  platform::UnmapLargeBlock(e, bytes);
}

// A bitmap keeps its documented behaviour whichever side of the threshold its pixels are on.
TEST(LargeBlocksTest, BitmapsResizedAcrossTheThresholdKeepTheirTopLeftAndWhitenTheRest) {
  struct Case {
    int w0, h0, w1, h1;
  };
  // 256 x 256 pixels is exactly 256 KiB.
  const Case cases[] = {{100, 100, 600, 500},
                        {600, 500, 100, 100},
                        {600, 500, 900, 800},
                        {256, 256, 256, 300},
                        {900, 800, 0, 0}};
  for (const Case c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w0 << "x" << c.h0 << " -> " << c.w1 << "x" << c.h1);
    TBitmap b(c.w0, c.h0);
    ASSERT_EQ(b.Width(), c.w0);
    for (int y = 0; y < c.h0; ++y) {
      for (int x = 0; x < c.w0; ++x) b.SetPixel(x, y, 0xFF000000u | uint32_t(y * 4096 + x));
    }
    ASSERT_TRUE(b.SetSize(c.w1, c.h1));
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{c.w1 - 1, c.h1 - 1},
                               std::pair{c.w1 / 2, c.h1 / 3}, std::pair{c.w0 - 1, c.h0 - 1}}) {
      if (x < 0 || y < 0 || x >= c.w1 || y >= c.h1) continue;
      const uint32_t expected =
          x < c.w0 && y < c.h0 ? 0xFF000000u | uint32_t(y * 4096 + x) : 0xFFFFFFFFu;
      EXPECT_EQ(b.Pixel(x, y), expected) << x << "," << y;
    }
    // Moved pixels stay with the bitmap that took them.
    TBitmap moved(std::move(b));
    EXPECT_EQ(moved.Width(), c.w1);
    EXPECT_TRUE(b.Empty());
  }
}

TEST(LargeBlocksTest, SdlAllocationsOfEverySizeAndOriginComeBackToTheirOwnAllocator) {
  // A small block SDL made before the routing began is freed after it.
  void* before = SDL_malloc(64);
  ASSERT_NE(before, nullptr);
  platform::RouteLargeSdlBlocks();
  platform::RouteLargeSdlBlocks();
  SDL_free(before);

  // Many live large blocks at once, each given back to its own allocator.
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 80; ++i) {
    auto* p = static_cast<unsigned char*>(SDL_malloc(
        kLargeSdlBlockBytes + 4096u * i));
    ASSERT_NE(p, nullptr);
    p[0] = static_cast<unsigned char>(i);
    blocks.push_back(p);
  }
  for (int i = 0; i < 80; ++i) EXPECT_EQ(blocks[i][0], static_cast<unsigned char>(i));
  for (unsigned char* p : blocks) SDL_free(p);

  // Large and zero from calloc; realloc keeps the bytes across the threshold both ways.
  auto* z = static_cast<unsigned char*>(SDL_calloc(1024, 1024));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z[0] + z[512 * 1024] + z[1024 * 1024 - 1], 0);
  std::memset(z, 7, 1024 * 1024);
  z = static_cast<unsigned char*>(SDL_realloc(z, 3 << 20));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z[1024 * 1024 - 1], 7);
  z = static_cast<unsigned char*>(SDL_realloc(z, 100));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z[99], 7);
  z = static_cast<unsigned char*>(SDL_realloc(z, 2 << 20));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z[0], 7);
  SDL_free(z);

  // SDL's own users: a large surface is made, written and freed.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2000, 1500, 32, SDL_PIXELFORMAT_RGB888);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(static_cast<const uint32_t*>(s->pixels)[2000 * 1500 - 1], 0u);
  SDL_FillRect(s, nullptr, 0x123456);
  EXPECT_EQ(static_cast<const uint32_t*>(s->pixels)[2000 * 1500 - 1], 0x123456u);
  SDL_FreeSurface(s);
}

// The pixels of a texture from a cell's size on are mapped blocks: a worker readies one ahead
// of time, and the window thread then takes it without asking the kernel for memory (which waits
// for the process's memory map); a texture that goes leaves its block for the next of its size.
// Kept and readied blocks go back to the system on request, and later blocks are mapped
// afresh.
TEST(LargeBlocksTest, KeptBlocksAreGivenBackOnRequest) {
  constexpr size_t kBytes = size_t{5} << 20;
  platform::ReleaseKeptBlocks();
  void* block = platform::MapLargeBlock(kBytes);
  ASSERT_NE(block, nullptr);
  platform::UnmapLargeBlock(block, kBytes);
  platform::PrepareLargeBlock(size_t{300} << 10);
  EXPECT_GE(platform::ReleaseKeptBlocks(), kBytes + (size_t{300} << 10));
  EXPECT_EQ(platform::ReleaseKeptBlocks(), 0u) << "nothing kept any more";
  const size_t fresh = platform::FreshlyMappedBlocks();
  block = platform::MapLargeBlock(kBytes);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(platform::FreshlyMappedBlocks(), fresh + 1);
  platform::UnmapLargeBlock(block, kBytes);
}

TEST(LargeBlocksTest, TexturePixelsReadiedByAWorkerAreTakenWithoutMappingAgain) {
  platform::RouteLargeSdlBlocks();
  const auto make = [](int w, int h) {
    const platform::TSdlTexturePixels texture;
    return SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
  };
  // A picture in its cell (not a multiple of SDL's alignment), one just above the size from
  // which a texture's pixels are mapped, one that SDL's room for alignment takes just past a
  // page (where the block readied must be as long as SDL's to be taken), a large picture. No
  // block of their length is kept to begin with, whatever other tests left.
  const std::pair<int, int> sizes[] = {{301, 203}, {257, 131}, {247, 145}, {1203, 901}};
  for (const auto& [w, h] : sizes) {
    SCOPED_TRACE(::testing::Message() << w << "x" << h);
    platform::ReleaseKeptBlocks();
    const size_t fresh = platform::FreshlyMappedBlocks();
    SDL_Surface* a = make(w, h);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(platform::FreshlyMappedBlocks(), fresh + 1) << "nothing readied: mapped here";
    std::thread([w = w, h = h] { platform::PrepareTexturePixels(w, h); }).join();
    SDL_Surface* b = make(w, h);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(platform::FreshlyMappedBlocks(), fresh + 1) << "readied by the worker";
    const auto* pb = static_cast<const uint32_t*>(b->pixels);
    EXPECT_EQ(pb[0] | pb[w * h / 2] | pb[w * h - 1], 0u);
    SDL_FillRect(a, nullptr, 0x112233);
    SDL_FillRect(b, nullptr, 0x445566);
    EXPECT_EQ(static_cast<const uint32_t*>(a->pixels)[w * h - 1], 0x112233u);
    void* const aPixels = a->pixels;
    SDL_FreeSurface(a);
    SDL_Surface* c = make(w, h);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(platform::FreshlyMappedBlocks(), fresh + 1) << "the block of the texture that went";
    EXPECT_EQ(c->pixels, aPixels);
    EXPECT_EQ(static_cast<const uint32_t*>(c->pixels)[w * h - 1], 0u) << "cleared by SDL";
    EXPECT_EQ(pb[w * h - 1], 0x445566u);
    SDL_FreeSurface(b);
    SDL_FreeSurface(c);
  }
  // A worker readies no large block while one of the length is kept: the selection's next
  // picture of the same size takes the block the last one's texture left.
  {
    SDL_Surface* a = make(1203, 901);
    ASSERT_NE(a, nullptr);
    std::thread([] { platform::PrepareTexturePixels(1203, 901); }).join();
    const size_t fresh = platform::FreshlyMappedBlocks();
    SDL_Surface* b = make(1203, 901);
    SDL_Surface* c = make(1203, 901);
    ASSERT_TRUE(b && c);
    EXPECT_EQ(platform::FreshlyMappedBlocks(), fresh + 1) << "the kept blocks, then one mapped";
    SDL_FreeSurface(a);
    SDL_FreeSurface(b);
    SDL_FreeSurface(c);
  }

  // As many live textures as a folder loaded whole holds, given back in another order than
  // they came: each block is found again and goes back where it came from.
  std::vector<SDL_Surface*> many;
  for (int i = 0; i < 300; ++i) {
    many.push_back(make(256 + i % 5, 129));
    ASSERT_NE(many.back(), nullptr);
    static_cast<uint32_t*>(many.back()->pixels)[0] = static_cast<uint32_t>(i);
  }
  for (int k = 0; k < 300; ++k) {
    const int i = k * 7 % 300;
    ASSERT_EQ(static_cast<const uint32_t*>(many[i]->pixels)[0], static_cast<uint32_t>(i));
    SDL_FreeSurface(many[i]);
  }
}

// The passing surfaces SDL makes while it draws take one block again and again: what one left
// behind never shows in the next, and two at once do not share their bytes.
TEST(LargeBlocksTest, SdlPassingSurfacesShareOneBlockWithoutSharingTheirBytes) {
  platform::RouteLargeSdlBlocks();
  SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(a, nullptr);
  SDL_FillRect(a, nullptr, 0xFF123456u);
  // A second one while the first lives.
  SDL_Surface* b = SDL_CreateRGBSurfaceWithFormat(0, 310, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->pixels, a->pixels);
  EXPECT_EQ(static_cast<const uint32_t*>(b->pixels)[310 * 200 - 1], 0u);
  SDL_FillRect(b, nullptr, 0xFF654321u);
  EXPECT_EQ(static_cast<const uint32_t*>(a->pixels)[300 * 200 - 1], 0xFF123456u);
  SDL_FreeSurface(b);
  SDL_FreeSurface(a);
  // The next one, larger, is cleared as SDL promises; so is a block from calloc.
  SDL_Surface* c = SDL_CreateRGBSurfaceWithFormat(0, 500, 400, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(c, nullptr);
  const auto* pixels = static_cast<const uint32_t*>(c->pixels);
  EXPECT_EQ(pixels[0] | pixels[300 * 200 - 1] | pixels[500 * 400 - 1], 0u);
  std::memset(c->pixels, 0xEE, size_t{500} * 400 * 4);
  SDL_FreeSurface(c);
  auto* z = static_cast<unsigned char*>(SDL_calloc(400, 1000));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z[0] + z[200000] + z[399999], 0);
  SDL_free(z);
  // Pixels that stay (a texture's) never take the lent block, so that it is there for the next
  // passing surface.
  SDL_Surface* passing =
      SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(passing, nullptr);
  ASSERT_TRUE(platform::LentSdlBlockInUse());
  SDL_FreeSurface(passing);
  ASSERT_FALSE(platform::LentSdlBlockInUse());
  SDL_Surface* kept = nullptr;
  {
    const platform::TSdlTexturePixels texture;
    kept = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  }
  ASSERT_NE(kept, nullptr);
  EXPECT_FALSE(platform::LentSdlBlockInUse());
  SDL_FreeSurface(kept);
  // Grown past what it holds, a lent block keeps its bytes in the new one.
  auto* e = static_cast<unsigned char*>(SDL_malloc(size_t{100} << 10));
  ASSERT_NE(e, nullptr);
  std::memset(e, 9, size_t{100} << 10);
  e = static_cast<unsigned char*>(SDL_realloc(e, size_t{4} << 20));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e[0] + e[(size_t{100} << 10) - 1], 18);
  SDL_free(e);
}

#if defined(__SANITIZE_ADDRESS__)
// The blocks kept for reuse are poisoned for the address sanitizer, and a block lent out is
// addressable only for the bytes asked for: misuse of the pixels of a picture or a texture is
// reported as it is for the heap.
TEST(LargeBlocksDeathTest, TheAddressSanitizerSeesMisuseOfMappedBlocks) {
  constexpr size_t kBytes = size_t{3} << 20;
  auto* kept = static_cast<volatile unsigned char*>(platform::MapLargeBlock(kBytes));
  ASSERT_NE(kept, nullptr);
  kept[kBytes - 1] = 1;
  platform::UnmapLargeBlock(const_cast<unsigned char*>(kept), kBytes);
  EXPECT_DEATH(kept[100] = 1, "use-after-poison");

  auto* lent = static_cast<volatile unsigned char*>(platform::MapLargeBlock(kBytes - 4000));
  ASSERT_NE(lent, nullptr);
  EXPECT_DEATH(lent[kBytes - 3992] = 1, "use-after-poison") << "past the end";
  platform::UnmapLargeBlock(const_cast<unsigned char*>(lent), kBytes - 4000);

  const size_t arrayBytes = platform::kLargeBlockBytes + 100;
  auto* array = static_cast<volatile unsigned char*>(platform::AllocateLargeArray(arrayBytes));
  platform::FreeLargeArray(const_cast<unsigned char*>(array), arrayBytes);
  EXPECT_DEATH(array[0] = 1, "use-after-poison");
}
#endif

}  // namespace
