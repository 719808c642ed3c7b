#pragma once
// Append-only storage for many objects of one size, in large chunks the kernel is asked to
// back with huge pages. A folder of a hundred thousand pictures makes as many entries at
// once; taken one by one from the heap they cost a page fault every few entries, which is
// most of the time it takes to list such a folder.

#include <cstddef>
#include <mutex>
#include <vector>

namespace platform {

class TSlab {
 public:
  // Slots of objectSize bytes, each aligned to alignment (a power of two no larger than a
  // page).
  TSlab(size_t objectSize, size_t alignment);
  ~TSlab();
  TSlab(const TSlab&) = delete;
  TSlab& operator=(const TSlab&) = delete;

  // Raw storage for one more object; throws std::bad_alloc when the system has no memory.
  // Slots are never reused: the storage comes back only through Release.
  void* Allocate();
  // Gives every chunk back. The objects in them must have been destroyed.
  void Release();

  // Bytes of one chunk.
  static constexpr size_t kChunkBytes = size_t{2} << 20;

 private:
  struct Chunk {
    void* base;
    size_t bytes;
  };
  size_t slotBytes_;
  size_t slotsPerChunk_;
  size_t usedInLast_ = 0;
  std::vector<Chunk> chunks_;
};

}  // namespace platform

namespace platform {

// A TSlab whose slots are handed out and taken back one by one, from any thread. When the
// last slot comes back, every chunk goes back to the system.
class TSlabPool {
 public:
  TSlabPool(size_t objectSize, size_t alignment);
  TSlabPool(const TSlabPool&) = delete;
  TSlabPool& operator=(const TSlabPool&) = delete;

  void* Allocate();
  void Free(void* slot);

 private:
  std::mutex mutex_;
  size_t slotBytes_;
  TSlab slab_;
  void* free_ = nullptr;  // a list through the first bytes of each free slot
  size_t live_ = 0;
};

}  // namespace platform
