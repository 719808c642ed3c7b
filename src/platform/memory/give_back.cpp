#include "platform/memory/give_back.h"

#include <malloc.h>

#include "platform/memory/large_blocks.h"

namespace platform {

size_t GiveBackCachedMemory() {
  const size_t bytes = ReleaseKeptBlocks() + ReleaseLentSdlBlock();
  // The heap keeps the pages of freed blocks (decoded pictures, a folder's old names) for its
  // next allocation; trimming hands every whole free page back.
  malloc_trim(0);
  return bytes;
}

}  // namespace platform
