// SDL's large allocations through MapLargeBlock. A texture of the software renderer is an SDL
// surface whose pixels SDL allocates and clears on the window thread; a 4000 × 3000 texture
// taken from the heap cost about 200 ms of page faults there, mapped with its pages present
// about 10 ms, and less again when a worker has readied the block. The pixels of smaller
// textures are mapped as well (see kMappedTextureBytes). Other blocks below kLargeSdlBlockBytes
// stay on the heap: SDL makes and frees such blocks while it draws (a blended triangle without a
// texture goes through a surface the size of its bounding rectangle, a new size in every frame of
// a motion), and the heap takes a freed block again at no cost, where a fresh mapping would cost
// its pages every frame; the passing surfaces themselves take one block lent again and again (see
// TLentBlock).

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "platform/memory/asan_poison.h"
#include "platform/memory/large_blocks.h"

namespace platform {
namespace {

// SDL frees without telling the size, and frees blocks it allocated before the routing began:
// the blocks mapped here are listed with their sizes, and a block not on the list belongs to
// the allocator SDL had.
struct TListedBlocks {
  std::mutex mutex;
  std::unordered_map<const void*, size_t> sizes;
};
// Never destroyed: SDL frees while the program's statics are destroyed.
TListedBlocks& Listed() {
  static TListedBlocks* listed = [] {
    auto* made = new TListedBlocks;
    made->sizes.reserve(1024);
    return made;
  }();
  return *listed;
}
// How many blocks are listed, read without the lock: most of SDL's frees are not of ours.
std::atomic<size_t> gLive{0};

bool List(void* block, size_t bytes) {
  TListedBlocks& listed = Listed();
  std::lock_guard lock(listed.mutex);
  try {
    listed.sizes.emplace(block, bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
  gLive.store(listed.sizes.size(), std::memory_order_release);
  return true;
}

// The size of a listed block, or 0; `unlist` takes it off the list.
size_t ListedBytes(const void* block, bool unlist) {
  if (!block || gLive.load(std::memory_order_acquire) == 0) return 0;
  TListedBlocks& listed = Listed();
  std::lock_guard lock(listed.mutex);
  const auto found = listed.sizes.find(block);
  if (found == listed.sizes.end()) return 0;
  const size_t bytes = found->second;
  if (unlist) {
    listed.sizes.erase(found);
    gLive.store(listed.sizes.size(), std::memory_order_release);
  }
  return bytes;
}

SDL_malloc_func gMalloc = nullptr;
SDL_calloc_func gCalloc = nullptr;
SDL_realloc_func gRealloc = nullptr;
SDL_free_func gFree = nullptr;

void* MapListed(size_t bytes, bool zeroed) {
  void* block = MapLargeBlock(bytes, zeroed);
  if (!block) return nullptr;
  if (!List(block, bytes)) {
    UnmapLargeBlock(block, bytes);
    return nullptr;
  }
  return block;
}

// The pixels of a texture from this size on (a picture in its cell, 300 x 200, is 234 KiB) are
// mapped blocks with their pages present: kept when the texture goes, for the next one of their
// length, and readied ahead by the worker that decoded the picture (PrepareTexturePixels). Taken
// from the heap, each new texture grew it, and a change of the heap waits for the process's
// memory map, which a worker readying a block holds for milliseconds.
constexpr size_t kMappedTextureBytes = size_t{128} << 10;

thread_local int tTexturePixels = 0;

bool Mapped(size_t bytes) {
  return bytes >= kLargeSdlBlockBytes || (bytes >= kMappedTextureBytes && tTexturePixels > 0);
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
  // What its holder asked for; written and read by the holder only.
  size_t bytes = 0;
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
  void* block = gLent.block.load();
  gLent.bytes = bytes;
  LendOut(block, bytes, kLargeSdlBlockBytes);
  return block;
}

// Whether `block` is the lent block, which its holder then gives back.
bool GiveBackLent(void* block) {
  if (!block || block != gLent.block.load()) return false;
  TakeBack(block, gLent.bytes);
  PoisonKept(block, kLargeSdlBlockBytes);
  gLent.lent.store(false, std::memory_order_release);
  return true;
}

void* Malloc(size_t bytes) {
  if (Mapped(bytes)) {
    if (void* block = MapListed(bytes, false)) return block;
  }
  if (void* lent = Lend(bytes)) return lent;
  return gMalloc(bytes);
}

void* Calloc(size_t count, size_t size) {
  if (size == 0 || count > ~size_t{0} / size) return gCalloc(count, size);
  if (Mapped(count * size)) {
    if (void* block = MapListed(count * size, true)) return block;
  }
  if (void* lent = Lend(count * size)) {
    std::memset(lent, 0, count * size);
    return lent;
  }
  return gCalloc(count, size);
}

void* Realloc(void* block, size_t bytes) {
  if (block && block == gLent.block.load()) {
    if (bytes <= kLargeSdlBlockBytes && bytes > 0) {
      TakeBack(block, gLent.bytes);
      gLent.bytes = bytes;
      LendOut(block, bytes, kLargeSdlBlockBytes);
      return block;
    }
    void* moved = Malloc(bytes == 0 ? 1 : bytes);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min(bytes, gLent.bytes));
    GiveBackLent(block);
    return moved;
  }
  const size_t listed = ListedBytes(block, false);
  if (listed == 0) return gRealloc(block, bytes);
  if (bytes == 0) bytes = 1;
  void* moved = Malloc(bytes);
  if (!moved) return nullptr;
  std::memcpy(moved, block, std::min(bytes, listed));
  UnmapLargeBlock(block, ListedBytes(block, true));
  return moved;
}

void Free(void* block) {
  if (GiveBackLent(block)) return;
  if (const size_t listed = ListedBytes(block, true)) {
    UnmapLargeBlock(block, listed);
  } else {
    gFree(block);
  }
}

}  // namespace

bool LentSdlBlockInUse() {
  return gLent.lent.load(std::memory_order_acquire);
}

size_t ReleaseLentSdlBlock() {
  // Held like a lender would hold it, so that no surface takes the block while it goes.
  bool expected = false;
  if (!gLent.lent.compare_exchange_strong(expected, true, std::memory_order_acquire)) return 0;
  void* block = gLent.block.exchange(nullptr);
  if (block) {
    MakeWhole(block, kLargeSdlBlockBytes);
    gFree(block);
  }
  gLent.lent.store(false, std::memory_order_release);
  return block ? kLargeSdlBlockBytes : 0;
}

TSdlTexturePixels::TSdlTexturePixels() {
  ++tTexturePixels;
}
TSdlTexturePixels::~TSdlTexturePixels() {
  --tTexturePixels;
}

void PrepareTexturePixels(int width, int height) {
  if (width <= 0 || height <= 0) return;
  // What SDL asks for a surface of 32-bit pixels: its rows, and room to align them for SIMD
  // with the pointer SDL keeps in front (SDL_SIMDAlloc).
  const size_t pixels = size_t{4} * static_cast<size_t>(width) * static_cast<size_t>(height);
  const size_t alignment = SDL_SIMDGetAlignment();
  const size_t padding = (alignment - pixels % alignment) % alignment;
  const size_t bytes = pixels + alignment + padding + sizeof(void*);
  if (bytes >= kMappedTextureBytes) PrepareLargeBlock(bytes);
}

void RouteLargeSdlBlocks() {
  static std::once_flag once;
  std::call_once(once, [] {
    SDL_GetMemoryFunctions(&gMalloc, &gCalloc, &gRealloc, &gFree);
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free);
  });
}

}  // namespace platform
