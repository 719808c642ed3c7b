// SDL's large allocations through MapLargeBlock. A texture of the software renderer is an SDL
// surface whose pixels SDL allocates and clears on the window thread; a 4000 × 3000 texture
// taken from the heap cost about 200 ms of page faults there, mapped with its pages present
// about 10 ms. Blocks below kLargeSdlBlockBytes stay on the heap: SDL makes and frees such
// blocks while it draws (a blended triangle without a texture goes through a surface the size of
// its bounding rectangle, a new size in every frame of a motion), and the heap takes a freed
// block again at no cost, where a fresh mapping would cost its pages every frame; the passing
// surfaces themselves take one block lent again and again (see TLentBlock).

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>

#include "platform/memory/large_blocks.h"

namespace platform {
namespace {

// SDL frees without telling the size, and frees blocks it allocated before the routing began:
// the blocks mapped here are listed, and a block not on the list belongs to the allocator SDL
// had. A live texture holds one block; when the list is full, the heap serves.
constexpr int kSlots = 64;
// A slot being filled in.
void* const kClaimed = reinterpret_cast<void*>(uintptr_t{1});
std::atomic<void*> gBlocks[kSlots];
size_t gSizes[kSlots];
std::atomic<int> gLive{0};

SDL_malloc_func gMalloc = nullptr;
SDL_calloc_func gCalloc = nullptr;
SDL_realloc_func gRealloc = nullptr;
SDL_free_func gFree = nullptr;

void* MapListed(size_t bytes, bool zeroed) {
  for (int i = 0; i < kSlots; ++i) {
    void* expected = nullptr;
    if (gBlocks[i].load(std::memory_order_relaxed) != nullptr ||
        !gBlocks[i].compare_exchange_strong(expected, kClaimed, std::memory_order_acquire)) {
      continue;
    }
    void* block = MapLargeBlock(bytes, zeroed);
    if (!block) {
      gBlocks[i].store(nullptr, std::memory_order_release);
      return nullptr;
    }
    gSizes[i] = bytes;
    gLive.fetch_add(1, std::memory_order_relaxed);
    gBlocks[i].store(block, std::memory_order_release);
    return block;
  }
  return nullptr;
}

// The slot of a block mapped here, or -1.
int FindListed(const void* block) {
  if (!block || gLive.load(std::memory_order_acquire) == 0) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (gBlocks[i].load(std::memory_order_acquire) == block) return i;
  }
  return -1;
}

void UnmapListed(int slot) {
  void* block = gBlocks[slot].load(std::memory_order_relaxed);
  const size_t bytes = gSizes[slot];
  gLive.fetch_sub(1, std::memory_order_relaxed);
  gBlocks[slot].store(nullptr, std::memory_order_release);
  UnmapLargeBlock(block, bytes);
}

// A texture of a picture in its cell (300 x 200 is 234 KiB) is allocated fresh and then written
// whole: its pages are made present in one go instead of faulted in one at a time.
constexpr size_t kPopulatedSdlBlockBytes = size_t{128} << 10;

thread_local int tTexturePixels = 0;

bool Populated(size_t bytes) {
  return bytes >= kPopulatedSdlBlockBytes && tTexturePixels > 0;
}

// One block lent, again and again, to the passing surfaces SDL makes and frees while it draws
// (from kLentSdlBlockBytes up to kLargeSdlBlockBytes). Taken from the heap and freed each
// time, such a surface grew the heap and shrank it again, frame after frame, and each change of
// the heap waits for the process's memory map, which a worker readying a large block may hold
// for milliseconds. The lent block keeps its pages. Smaller blocks are left to the heap: SDL makes
// many of them that live on.
constexpr size_t kLentSdlBlockBytes = size_t{32} << 10;
struct TLentBlock {
  std::atomic<bool> lent{false};
  // Made once, by the first thread to hold `lent`, at kLargeSdlBlockBytes.
  std::atomic<void*> block{nullptr};
};
TLentBlock gLent;

void* Lend(size_t bytes) {
  if (tTexturePixels > 0 || bytes < kLentSdlBlockBytes || bytes >= kLargeSdlBlockBytes) {
    return nullptr;
  }
  bool expected = false;
  if (!gLent.lent.compare_exchange_strong(expected, true, std::memory_order_acquire)) {
    return nullptr;
  }
  if (!gLent.block.load()) {
    // Made at the largest size it serves; its pages come as surfaces first use them.
    void* made = gMalloc(kLargeSdlBlockBytes);
    if (!made) {
      gLent.lent.store(false, std::memory_order_release);
      return nullptr;
    }
    gLent.block.store(made);
  }
  return gLent.block.load();
}

// Whether `block` is the lent block, which its holder then gives back.
bool GiveBackLent(void* block) {
  if (!block || block != gLent.block.load()) return false;
  gLent.lent.store(false, std::memory_order_release);
  return true;
}

void* Malloc(size_t bytes) {
  if (bytes >= kLargeSdlBlockBytes) {
    if (void* block = MapListed(bytes, false)) return block;
  }
  if (void* lent = Lend(bytes)) return lent;
  void* block = gMalloc(bytes);
  if (block && Populated(bytes)) PopulatePages(block, bytes);
  return block;
}

void* Calloc(size_t count, size_t size) {
  if (size == 0 || count > ~size_t{0} / size) return gCalloc(count, size);
  if (count * size >= kLargeSdlBlockBytes) {
    if (void* block = MapListed(count * size, true)) return block;
  }
  if (void* lent = Lend(count * size)) {
    std::memset(lent, 0, count * size);
    return lent;
  }
  void* block = gCalloc(count, size);
  if (block && Populated(count * size)) PopulatePages(block, count * size);
  return block;
}

void* Realloc(void* block, size_t bytes) {
  if (block && block == gLent.block.load()) {
    if (bytes <= kLargeSdlBlockBytes && bytes > 0) return block;
    void* moved = Malloc(bytes == 0 ? 1 : bytes);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min(bytes, kLargeSdlBlockBytes));
    GiveBackLent(block);
    return moved;
  }
  const int slot = FindListed(block);
  if (slot < 0) return gRealloc(block, bytes);
  if (bytes == 0) bytes = 1;
  void* moved = Malloc(bytes);
  if (!moved) return nullptr;
  std::memcpy(moved, block, std::min(bytes, gSizes[slot]));
  UnmapListed(slot);
  return moved;
}

void Free(void* block) {
  if (GiveBackLent(block)) return;
  const int slot = FindListed(block);
  if (slot >= 0) {
    UnmapListed(slot);
  } else {
    gFree(block);
  }
}

}  // namespace

bool LentSdlBlockInUse() {
  return gLent.lent.load(std::memory_order_acquire);
}

TSdlTexturePixels::TSdlTexturePixels() {
  ++tTexturePixels;
}
TSdlTexturePixels::~TSdlTexturePixels() {
  --tTexturePixels;
}

void RouteLargeSdlBlocks() {
  if (kLargeBlockBytes == ~size_t{0}) return;
  static std::once_flag once;
  std::call_once(once, [] {
    SDL_GetMemoryFunctions(&gMalloc, &gCalloc, &gRealloc, &gFree);
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free);
  });
}

}  // namespace platform
