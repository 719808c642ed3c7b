#include "platform/memory/large_blocks.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;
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

}  // namespace

void* MapLargeBlock(size_t bytes) {
  if (bytes == 0 || bytes > (~size_t{0} >> 2)) return nullptr;
  const size_t length = MappedLength(bytes);
  void* block = nullptr;
  if (length < kHugePage) {
    block = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
  } else {
    // Mapped a huge page longer, then cut to start on a huge-page boundary.
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
    const size_t head = aligned - start;
    if (head > 0) munmap(raw, head);
    const size_t tail = kHugePage - head;
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
    block = reinterpret_cast<void*>(aligned);
    // Only advice: without transparent huge pages the block is ordinary memory.
    madvise(block, length, MADV_HUGEPAGE);
  }
  madvise(block, length, kPopulateWrite);
  return block;
}

void UnmapLargeBlock(void* block, size_t bytes) {
  if (block) munmap(block, MappedLength(bytes));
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
  auto* base = static_cast<unsigned char*>(MapLargeBlock(bytes + kArrayHeader));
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
