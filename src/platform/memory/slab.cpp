#include "platform/memory/slab.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>

#include "platform/memory/large_blocks.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
// A slot given back is poisoned beyond the free-list link it holds, so that the address
// sanitizer still reports a use after free of pooled objects.
#define PICTOREEL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PICTOREEL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PICTOREEL_POISON(p, n) ((void)(p), (void)(n))
#define PICTOREEL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace platform {
namespace {

// Chunks start on a 2 MiB boundary, so that the kernel can back them with huge pages.
static_assert(TSlab::kChunkBytes == size_t{2} << 20);
void* MapAligned(size_t bytes) {
  void* chunk = MapHugePageAligned(bytes);
  if (!chunk) throw std::bad_alloc();
  return chunk;
}

}  // namespace

TSlab::TSlab(size_t objectSize, size_t alignment)
    : slotBytes_((objectSize + alignment - 1) / alignment * alignment),
      slotsPerChunk_(slotBytes_ < kChunkBytes ? kChunkBytes / slotBytes_ : 1) {}

TSlab::~TSlab() {
  Release();
}

void* TSlab::Allocate() {
  if (chunks_.empty() || usedInLast_ == slotsPerChunk_) {
    // An object larger than a chunk gets a chunk of its own, rounded up to whole chunks.
    const size_t bytes =
        (slotsPerChunk_ * slotBytes_ + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
    chunks_.reserve(chunks_.size() + 1);
    chunks_.push_back({MapAligned(bytes), bytes});
    usedInLast_ = 0;
  }
  void* slot = static_cast<char*>(chunks_.back().base) + usedInLast_ * slotBytes_;
  ++usedInLast_;
  return slot;
}

void TSlab::Release() {
  // Whole again before the kernel takes the pages back: a later mapping at the same address
  // must not inherit the poison of pooled slots.
  for (const Chunk& c : chunks_) {
    PICTOREEL_UNPOISON(c.base, c.bytes);
    munmap(c.base, c.bytes);
  }
  chunks_.clear();
  usedInLast_ = 0;
}

TSlabPool::TSlabPool(size_t objectSize, size_t alignment)
    : slotBytes_(std::max(objectSize, sizeof(void*))),
      slab_(slotBytes_, std::max(alignment, alignof(void*))) {}

void* TSlabPool::Allocate() {
  std::lock_guard lock(mutex_);
  void* slot = free_;
  if (slot) {
    free_ = *static_cast<void**>(slot);
    PICTOREEL_UNPOISON(slot, slotBytes_);
  } else {
    slot = slab_.Allocate();
  }
  ++live_;
  return slot;
}

void TSlabPool::Free(void* slot) {
  if (!slot) return;
  std::lock_guard lock(mutex_);
  if (--live_ == 0) {
    // The chunks go back whole; fresh ones start unpoisoned.
    for (void* p = free_; p; p = *static_cast<void**>(p)) PICTOREEL_UNPOISON(p, slotBytes_);
    PICTOREEL_UNPOISON(slot, slotBytes_);
    free_ = nullptr;
    slab_.Release();
    return;
  }
  *static_cast<void**>(slot) = free_;
  free_ = slot;
  PICTOREEL_POISON(static_cast<char*>(slot) + sizeof(void*), slotBytes_ - sizeof(void*));
}

}  // namespace platform
