#pragma once
// The one vertex format of all carousel geometry, the fixed-size block every
// upload transfers whole, and the compact blocks an entry keeps.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <type_traits>

struct QuadVertex {
  float x = 0;
  float y = 0;
  float z = 0;
  uint32_t colour = 0;  // ARGB: alpha in the high byte
  float u = 0;
  float v = 0;
};
static_assert(sizeof(QuadVertex) == 24, "a vertex is 24 bytes: x, y, z, colour, u, v");

constexpr int kVertexBlockSize = 400;
using VertexBlock = std::array<QuadVertex, kVertexBlockSize>;
static_assert(sizeof(VertexBlock) == 9600, "a vertex block is 9,600 bytes");

// Most vertices each kind of entry block uses: a picture quad with its reflection, the
// glow frame's four bands, a cone strip of 100 columns.
constexpr size_t kQuadVertices = 8;
constexpr size_t kGlowVertices = 16;
constexpr size_t kConeVertices = 200;

namespace vertex_storage {
// Storage for one block of kQuadVertices vertices. The arrangements that turn every picture
// give every entry of a folder one, so they come from a pool of large chunks rather than one
// by one from the heap.
void* AllocateQuad();
void FreeQuad(void* block);
}  // namespace vertex_storage

// A vertex block of one entry. Readers see a block of kVertexBlockSize vertices that are
// zero wherever nothing was written; only the first Capacity vertices can be written (the
// most the entry's geometry ever uses), and their storage is made at the first write. An
// entry that is never laid out or drawn therefore holds no vertex memory at all.
template <size_t Capacity>
class TEntryVertexBlock {
  static_assert(Capacity > 0 && Capacity <= kVertexBlockSize);

 public:
  // The vertex at k for writing; makes the storage on first use. Writing beyond
  // Capacity is a programming error: such a write lands in a scratch vertex that no
  // reader sees, so the block stays what the geometry made of it.
  QuadVertex& operator[](size_t k) {
    if (k >= Capacity) {
      static QuadVertex scratch;
      scratch = QuadVertex{};
      return scratch;
    }
    if (!data_) data_.reset(MakeStorage());
    return (*data_)[k];
  }
  // The vertex at k for reading, zero where nothing was written.
  const QuadVertex& operator[](size_t k) const {
    static const QuadVertex zero{};
    return data_ && k < Capacity ? (*data_)[k] : zero;
  }
  // The vertices stored so far: empty before the first write, else Capacity of them.
  std::span<const QuadVertex> Stored() const {
    if (!data_) return {};
    return {data_->data(), Capacity};
  }
  bool Allocated() const { return data_ != nullptr; }
  // Gives the storage back: every vertex reads as zero again.
  void Release() { data_.reset(); }

 private:
  using Storage = std::array<QuadVertex, Capacity>;
  static_assert(std::is_trivially_destructible_v<Storage>);
  static Storage* MakeStorage() {
    if constexpr (Capacity == kQuadVertices) {
      return new (vertex_storage::AllocateQuad()) Storage{};
    } else {
      return new Storage{};
    }
  }
  struct FreeStorage {
    void operator()(Storage* block) const {
      if constexpr (Capacity == kQuadVertices) {
        vertex_storage::FreeQuad(block);
      } else {
        delete block;
      }
    }
  };
  std::unique_ptr<Storage, FreeStorage> data_;
};

using TQuadBlock = TEntryVertexBlock<kQuadVertices>;
using TGlowBlock = TEntryVertexBlock<kGlowVertices>;
using TConeBlock = TEntryVertexBlock<kConeVertices>;
