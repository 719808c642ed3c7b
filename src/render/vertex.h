#pragma once
// The one vertex format of all carousel geometry and the fixed-size block every
// upload transfers whole.

#include <array>
#include <cstdint>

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

// Flexible vertex format of QuadVertex: position, diffuse colour, one texture set.
constexpr uint32_t kQuadVertexFormat = 0x142;
