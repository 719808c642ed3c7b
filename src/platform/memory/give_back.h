#pragma once
// Memory kept for speed, given back to the system when a program comes to rest.

#include <cstddef>

namespace platform {

// Gives back what the allocators keep for the next picture: the large blocks kept for reuse and
// readied ahead, the block lent to SDL's passing surfaces, and the heap's free pages (every
// arena's). Returns the bytes of the blocks given back; the heap's share is not counted. Costs a
// few milliseconds on a large heap: call it once on coming to rest, not every frame.
// Thread-safe.
size_t GiveBackCachedMemory();

}  // namespace platform
