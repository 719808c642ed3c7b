#pragma once
// Large blocks of pixels mapped straight from the kernel with their pages already present.
//
// A block taken from the heap has its pages faulted in one at a time the first time it is
// written, and a fault of a 4 KiB page costs this machine about 13 µs: 1.9 ms for a picture
// decoded at 480 × 270, 190 ms for a 4000 × 3000 one. Asking the kernel for all the pages in one
// call costs a fraction of that, and from 2 MiB on the block is aligned for huge pages, so that
// a 48 MB picture takes 24 faults instead of 11,700.

#include <cstddef>
#include <new>
#include <utility>

namespace platform {

// Blocks from this size on are mapped; smaller ones come from the heap, where freed memory is
// taken again without a fault. Under the address sanitizer a mapped block is addressable only
// while it is lent out, and only for the bytes asked for: a block kept for reuse and the rest
// of its last page are poisoned, so that a use after free or past the end is reported as it is
// on the heap; SDL's blocks routed here (below) are watched the same way.
inline constexpr size_t kLargeBlockBytes = size_t{256} << 10;

// A block of at least `bytes` bytes, its pages present, aligned to 64 bytes (from 2 MiB on,
// its mapping starts on a 2 MiB boundary and is advised for huge pages); zero-filled when
// `zeroed`, else of unspecified content. Null when the system gives no mapping. Thread-safe.
//
// Memory the kernel hands out for the first time is dear on a virtual machine: the host backs
// it page by page (about 300 ms for 48 MB here, against 5 ms for memory used before). So a
// block given back is kept for the next block of the same mapped length (a few large ones,
// kLargeBlockCacheBytes at most, and more small ones, kSmallBlockCacheBytes at most), and
// PrepareLargeBlock readies one ahead of time.
void* MapLargeBlock(size_t bytes, bool zeroed = true);
// Gives back a block of MapLargeBlock with the size it was asked for. Thread-safe.
void UnmapLargeBlock(void* block, size_t bytes);
// Maps a block of `bytes` and keeps it for the next MapLargeBlock of its length: a worker
// readies the memory of a texture the window thread is about to make, so that the window
// thread neither waits for the process's memory map nor faults fresh pages in. Maps nothing
// while enough blocks of the length are kept already (one large block, a few small ones).
// Thread-safe.
void PrepareLargeBlock(size_t bytes);
// How many blocks MapLargeBlock has mapped fresh on the calling thread, none being kept or
// readied for their length; for tests.
size_t FreshlyMappedBlocks();
// Gives every kept and readied block back to the system, for a program at rest that wants its
// memory to be what it uses. Returns the bytes given back. Thread-safe.
size_t ReleaseKeptBlocks();
// The bytes of the blocks kept for reuse and readied ahead, now. Thread-safe.
size_t KeptBlockBytes();

// Has the kernel make the whole pages inside [block, block + bytes) present and writable, as
// a first write would, in a few calls instead of a fault a page. Anonymous memory only; pages
// already present cost nothing. Thread-safe.
void PopulatePages(void* block, size_t bytes);

// An anonymous mapping of `bytes` that starts on a 2 MiB boundary and is advised for huge
// pages (ordinary memory without transparent huge pages); null when the kernel refuses it.
void* MapHugePageAligned(size_t bytes);
// The most the blocks kept for reuse hold together: those of a huge page (2 MiB) and more, and
// the smaller ones.
inline constexpr size_t kLargeBlockCacheBytes = size_t{96} << 20;
inline constexpr size_t kSmallBlockCacheBytes = size_t{16} << 20;

// Storage for large arrays (the pixels of a bitmap): arrays of kLargeBlockBytes and more are
// mapped by MapLargeBlock, smaller ones come from the heap. Every array of the mapped size
// carries a small header in front that tells how it was made, so that one the kernel would
// not map (too many mappings, say) comes from the heap instead and is freed there.
void* AllocateLargeArray(size_t bytes);
void FreeLargeArray(void* array, size_t bytes) noexcept;

template <class T>
struct TLargeArrayAllocator {
  using value_type = T;
  TLargeArrayAllocator() = default;
  template <class U>
  TLargeArrayAllocator(const TLargeArrayAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    if (n > ~size_t{0} / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLargeArray(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { FreeLargeArray(p, n * sizeof(T)); }
  // An element made without a value is left as it comes (default-initialized), so that an
  // array about to be written over is not filled first; one made from a value gets it.
  template <class U>
  void construct(U* p) noexcept(noexcept(::new (static_cast<void*>(p)) U)) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
  friend bool operator==(const TLargeArrayAllocator&, const TLargeArrayAllocator&) { return true; }
};

// SDL's allocations from this size on are routed (see RouteLargeSdlBlocks): its textures of
// large pictures, not the passing surfaces it draws through.
inline constexpr size_t kLargeSdlBlockBytes = size_t{2} << 20;

// While one lives on a thread, SDL's allocations there are the pixels of a texture, about to be
// written whole and kept (a picture, the back buffer, a caption): from 128 KiB on, they are
// mapped blocks with their pages present, kept for the next texture of their length when the
// texture goes, or readied ahead (PrepareTexturePixels). The blocks SDL makes and frees while it
// draws (the passing surfaces above) are not: they take one block lent again and again, so that
// drawing neither waits for the process's memory map (which a worker may hold while it readies a
// large block) nor grows and shrinks the heap every frame.
class TSdlTexturePixels {
 public:
  TSdlTexturePixels();
  ~TSdlTexturePixels();
  TSdlTexturePixels(const TSdlTexturePixels&) = delete;
  TSdlTexturePixels& operator=(const TSdlTexturePixels&) = delete;
};

// Readies the pixels of a texture of width x height that the window thread is about to make (see
// PrepareLargeBlock): the worker that decoded a picture calls it for the picture's texture.
// Nothing for a texture whose pixels come from the heap. Thread-safe.
void PrepareTexturePixels(int width, int height);

// Whether SDL's passing surfaces have their block in use (see above); for tests.
bool LentSdlBlockInUse();
// Frees the block lent to SDL's passing surfaces while none holds it; the next surface makes it
// again. Returns the bytes freed (0 when it is in use or was never made). Thread-safe.
size_t ReleaseLentSdlBlock();

// Routes SDL's own large allocations (the pixels of its textures and surfaces) through
// MapLargeBlock; everything else goes on to the allocator SDL had. Idempotent and thread-safe;
// call before the window thread makes its first texture.
void RouteLargeSdlBlocks();

}  // namespace platform
