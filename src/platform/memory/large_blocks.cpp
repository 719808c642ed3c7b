#include "platform/memory/large_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

#include "platform/memory/asan_poison.h"

namespace platform {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kKeptLargeBlocks = 4;
constexpr size_t kKeptSmallBlocks = 32;
static_assert(kKeptSmallBlocks >= kKeptLargeBlocks);
// PrepareLargeBlock maps nothing while this many blocks of the length are kept: one large
// block (the selected picture's texture), a frame's arrivals of small ones.
constexpr size_t kReadyLargeBlocks = 1;
constexpr size_t kReadySmallBlocks = 8;
// madvise(MADV_POPULATE_WRITE), Linux 5.14 on; older kernels refuse it and the pages are
// faulted in as the block is written, as heap pages are.
#ifdef MADV_POPULATE_WRITE
constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
constexpr int kPopulateWrite = 23;
#endif

size_t PageBytes() {
  static const size_t page = [] {
    const long p = sysconf(_SC_PAGESIZE);
    return p > 0 ? static_cast<size_t>(p) : size_t{4096};
  }();
  return page;
}

// The length mapped for a block of `bytes`: whole pages, and whole huge pages when that wastes
// no more than an eighth of the block.
size_t MappedLength(size_t bytes) {
  const size_t page = PageBytes();
  const size_t length = (bytes + page - 1) / page * page;
  if (length < kHugePage) return length;
  const size_t huge = (length + kHugePage - 1) / kHugePage * kHugePage;
  return huge - length <= length / 8 ? huge : length;
}

// Blocks given back, kept for reuse; the most recent last. Blocks below a huge page (the pixels
// of a texture in its cell, a reduced decode) and larger ones are kept apart, so that a run of
// small blocks never pushes out the one large block readied for the selected picture.
struct TKeptBlock {
  void* block;
  size_t length;
};
struct TKeptClass {
  size_t maxBlocks;
  size_t maxBytes;
  std::vector<TKeptBlock> blocks;
  size_t bytes = 0;
};
struct TKept {
  std::mutex mutex;
  TKeptClass small{kKeptSmallBlocks, kSmallBlockCacheBytes, {}};
  TKeptClass large{kKeptLargeBlocks, kLargeBlockCacheBytes, {}};
  TKeptClass& For(size_t length) { return length < kHugePage ? small : large; }
};
// Never destroyed: SDL may give blocks back while the program's statics are destroyed.
TKept& Kept() {
  static TKept* kept = new TKept;
  return *kept;
}

void* TakeKept(size_t length) {
  TKept& kept = Kept();
  std::lock_guard lock(kept.mutex);
  TKeptClass& c = kept.For(length);
  for (auto k = c.blocks.rbegin(); k != c.blocks.rend(); ++k) {
    if (k->length != length) continue;
    void* block = k->block;
    c.bytes -= length;
    c.blocks.erase(std::next(k).base());
    return block;
  }
  return nullptr;
}

// How many blocks of `length` are kept.
size_t KeptOfLength(size_t length) {
  TKept& kept = Kept();
  std::lock_guard lock(kept.mutex);
  const std::vector<TKeptBlock>& blocks = kept.For(length).blocks;
  return static_cast<size_t>(std::count_if(
      blocks.begin(), blocks.end(), [&](const TKeptBlock& k) { return k.length == length; }));
}

// Keeps a block for reuse, giving back the oldest ones of its class that no longer fit.
void Keep(void* block, size_t length) {
  if (length > kLargeBlockCacheBytes) {
    MakeWhole(block, length);
    munmap(block, length);
    return;
  }
  PoisonKept(block, length);
  TKeptBlock dropped[kKeptSmallBlocks + 1];
  size_t count = 0;
  {
    TKept& kept = Kept();
    std::lock_guard lock(kept.mutex);
    TKeptClass& c = kept.For(length);
    if (c.blocks.capacity() < c.maxBlocks + 1) c.blocks.reserve(c.maxBlocks + 1);
    c.blocks.push_back({block, length});
    c.bytes += length;
    while (c.blocks.size() > c.maxBlocks || c.bytes > c.maxBytes) {
      dropped[count++] = c.blocks.front();
      c.bytes -= c.blocks.front().length;
      c.blocks.erase(c.blocks.begin());
    }
  }
  for (size_t i = 0; i < count; ++i) {
    MakeWhole(dropped[i].block, dropped[i].length);
    munmap(dropped[i].block, dropped[i].length);
  }
}

thread_local size_t tFreshBlocks = 0;

void* MapFresh(size_t length) {
  void* block = nullptr;
  if (length < kHugePage) {
    block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
  } else {
    block = MapHugePageAligned(length);
    if (!block) return nullptr;
  }
  PopulatePages(block, length);
  return block;
}

}  // namespace

void PopulatePages(void* block, size_t bytes) {
  const size_t page = PageBytes();
  const auto start = reinterpret_cast<uintptr_t>(block);
  const uintptr_t first = (start + page - 1) / page * page;
  const uintptr_t end = (start + bytes) / page * page;
  // Slice by slice, not in one call: the kernel holds the process's memory map for reading while
  // it populates, and a thread that maps or unmaps meanwhile (the window thread making a
  // texture) waits until it lets go. A slice of 2 MiB keeps that wait to one huge page.
  for (uintptr_t at = first; at < end; at += kHugePage) {
    madvise(reinterpret_cast<void*>(at), std::min<uintptr_t>(kHugePage, end - at), kPopulateWrite);
  }
}

void* MapHugePageAligned(size_t bytes) {
  // Mapped a huge page longer, then cut to start on a huge-page boundary.
  void* raw =
      mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
  const size_t head = aligned - start;
  if (head > 0) munmap(raw, head);
  const size_t tail = kHugePage - head;
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
  // Only advice: without transparent huge pages the block is ordinary memory.
  madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void* MapLargeBlock(size_t bytes, bool zeroed) {
  if (bytes == 0 || bytes > (~size_t{0} >> 2)) return nullptr;
  const size_t length = MappedLength(bytes);
  if (void* kept = TakeKept(length)) {
    LendOut(kept, bytes, length);
    if (zeroed) std::memset(kept, 0, bytes);
    return kept;
  }
  ++tFreshBlocks;
  void* block = MapFresh(length);
  if (block) LendOut(block, bytes, length);
  return block;
}

size_t FreshlyMappedBlocks() {
  return tFreshBlocks;
}

void UnmapLargeBlock(void* block, size_t bytes) {
  if (!block) return;
  TakeBack(block, bytes);
  Keep(block, MappedLength(bytes));
}

size_t ReleaseKeptBlocks() {
  std::vector<TKeptBlock> dropped;
  {
    TKept& kept = Kept();
    std::lock_guard lock(kept.mutex);
    for (TKeptClass* c : {&kept.small, &kept.large}) {
      dropped.insert(dropped.end(), c->blocks.begin(), c->blocks.end());
      c->blocks.clear();
      c->bytes = 0;
    }
  }
  size_t bytes = 0;
  for (const TKeptBlock& k : dropped) {
    MakeWhole(k.block, k.length);
    munmap(k.block, k.length);
    bytes += k.length;
  }
  return bytes;
}

size_t KeptBlockBytes() {
  TKept& kept = Kept();
  std::lock_guard lock(kept.mutex);
  return kept.small.bytes + kept.large.bytes;
}

void PrepareLargeBlock(size_t bytes) {
  if (bytes == 0 || bytes > (~size_t{0} >> 2)) return;
  const size_t length = MappedLength(bytes);
  if (length > kLargeBlockCacheBytes) return;
  if (KeptOfLength(length) >= (length < kHugePage ? kReadySmallBlocks : kReadyLargeBlocks)) return;
  if (void* block = MapFresh(length)) Keep(block, length);
}

namespace {

// In front of every large array: how it was made. A whole cache line, so that the array keeps
// the alignment of its block.
constexpr size_t kArrayHeader = 64;
enum : uint32_t { kMappedArray = 0x4D415050u, kHeapArray = 0x48454150u };

}  // namespace

void* AllocateLargeArray(size_t bytes) {
  if (bytes < kLargeBlockBytes) return ::operator new(bytes);
  if (bytes > ~size_t{0} - kArrayHeader) throw std::bad_alloc();
  // The array's elements are written by whoever asked for it.
  auto* base = static_cast<unsigned char*>(MapLargeBlock(bytes + kArrayHeader, false));
  uint32_t kind = kMappedArray;
  if (!base) {
    base = static_cast<unsigned char*>(::operator new(bytes + kArrayHeader));
    kind = kHeapArray;
  }
  *reinterpret_cast<uint32_t*>(base) = kind;
  return base + kArrayHeader;
}

void FreeLargeArray(void* array, size_t bytes) noexcept {
  if (!array) return;
  if (bytes < kLargeBlockBytes) {
    ::operator delete(array);
    return;
  }
  unsigned char* base = static_cast<unsigned char*>(array) - kArrayHeader;
  if (*reinterpret_cast<const uint32_t*>(base) == kMappedArray) {
    UnmapLargeBlock(base, bytes + kArrayHeader);
  } else {
    ::operator delete(base);
  }
}

}  // namespace platform
