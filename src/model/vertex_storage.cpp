#include "model/vertex.h"
#include "platform/memory/slab.h"

namespace vertex_storage {
namespace {

platform::TSlabPool& QuadPool() {
  // Never destroyed: blocks of carousels that outlive static destruction still come back.
  static auto* pool = new platform::TSlabPool(sizeof(std::array<QuadVertex, kQuadVertices>),
                                              alignof(std::array<QuadVertex, kQuadVertices>));
  return *pool;
}

}  // namespace

void* AllocateQuad() {
  return QuadPool().Allocate();
}

void FreeQuad(void* block) {
  QuadPool().Free(block);
}

}  // namespace vertex_storage
