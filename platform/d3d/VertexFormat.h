// Vertex layouts: how the bytes of a flexible vertex format (FVF code) split into
// elements, and the attribute location each element has in every vertex shader we
// translate. Colours are D3D colours, stored as the bytes B, G, R, A; a shader
// reads them as (R, G, B, A) / 255.
#pragma once
#include <cstdint>

#include "platform/d3d/VshProgram.h"

// FVF bits the game uses (Direct3D's values).
constexpr uint32_t FVF_XYZ = 0x002;
constexpr uint32_t FVF_NORMAL = 0x010;
constexpr uint32_t FVF_DIFFUSE = 0x040;
constexpr uint32_t FVF_SPECULAR = 0x080;
constexpr uint32_t FVF_TEX1 = 0x100;
constexpr uint32_t FVF_TEXCOUNT_MASK = 0xF00;
constexpr int FVF_TEXCOUNT_SHIFT = 8;

enum class EVertexElementType : uint8_t { Float, D3DColor };

struct SVertexElement {
  EVshUsage usage = EVshUsage::Position;
  int usageIndex = 0;
  int offset = 0;      // bytes from the start of the vertex
  int components = 0;  // floats, or 4 for a colour
  EVertexElementType type = EVertexElementType::Float;
};

struct SVertexLayout {
  static constexpr int kMaxElements = 12;
  int stride = 0;
  int count = 0;
  SVertexElement elements[kMaxElements];
};

// Splits an FVF code into elements in D3D's order (position, normal, diffuse,
// specular, texture sets). Returns false for bits we do not support (pre-transformed
// or blended positions, point size, unknown bits); the layout is then empty.
bool Plat_DecodeFVF(uint32_t fvf, SVertexLayout* layout);

// Attribute location of an input usage in every translated vertex shader; -1 when
// the usage has none (an index beyond what we support).
int Plat_VertexInputLocation(EVshUsage usage, int usageIndex);
