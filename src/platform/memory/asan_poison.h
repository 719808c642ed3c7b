#pragma once
// What the address sanitizer may see of the blocks the allocators here keep for reuse. Memory
// they hand out is addressable for the bytes asked for, and the rest of the block is poisoned,
// as is a whole block while it waits for its next use: a use after free or past the end is then
// reported as it is for the heap's own blocks. Without the sanitizer these cost nothing.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace platform {

#if defined(__SANITIZE_ADDRESS__)
// [block, block + bytes) becomes addressable, the rest up to `length` poisoned. While it is
// lent out the leak checker looks for pointers in it as it does in the heap's blocks: what a
// program keeps only in such a block is not lost.
inline void LendOut(void* block, size_t bytes, size_t length) {
  __lsan_register_root_region(block, bytes);
  ASAN_UNPOISON_MEMORY_REGION(block, bytes);
  const size_t end = (bytes + 7) / 8 * 8;  // the sanitizer's granule
  if (end < length) {
    ASAN_POISON_MEMORY_REGION(static_cast<unsigned char*>(block) + end, length - end);
  }
}
// A block lent out with `bytes` comes back.
inline void TakeBack(void* block, size_t bytes) {
  __lsan_unregister_root_region(block, bytes);
}
inline void PoisonKept(void* block, size_t length) {
  ASAN_POISON_MEMORY_REGION(block, length);
}
// Before the pages go back to the kernel: a later mapping at the same address starts clean.
inline void MakeWhole(void* block, size_t length) {
  ASAN_UNPOISON_MEMORY_REGION(block, length);
}
#else
inline void LendOut(void*, size_t, size_t) {}
inline void TakeBack(void*, size_t) {}
inline void PoisonKept(void*, size_t) {}
inline void MakeWhole(void*, size_t) {}
#endif

}  // namespace platform
