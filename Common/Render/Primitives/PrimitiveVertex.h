// The pieces every 2D and 3D batch shares: the 24-byte vertex (position, ARGB
// colour, one texture pair: the vertex format XYZ | DIFFUSE | TEX1), the growable
// vertex array and the texture holder.
#pragma once
#include <cstdint>

class CTexture;

struct CPrimitiveVertex {
  float x = 0, y = 0, z = 0;
  uint32_t color = 0;  // A in the top byte, then R, G, B
  float u = 0, v = 0;

  CPrimitiveVertex() = default;
  CPrimitiveVertex(float au, float av, float ax, float ay, float az, uint32_t acolor)
      : x(ax), y(ay), z(az), color(acolor), u(au), v(av) {}
};
static_assert(sizeof(CPrimitiveVertex) == 24, "the batches draw with a 24-byte stride");

// Vertex array that grows by a fixed step and never shrinks; its block is freed
// with the array.
class CPrimitiveVertexArray {
 public:
  explicit CPrimitiveVertexArray(int growthStep = 5) : m_iGrowthStep(growthStep) {}
  ~CPrimitiveVertexArray();
  CPrimitiveVertexArray(const CPrimitiveVertexArray&) = delete;
  CPrimitiveVertexArray& operator=(const CPrimitiveVertexArray&) = delete;

  // Sets the capacity to at least n vertices at once.
  void Reserve(int n);
  // Count := 0; when there is no room at all, one growth step is allocated.
  void Empty();
  // Appends, raising the capacity by the growth step when full.
  void Append(const CPrimitiveVertex& vertex);

  int GetCount() const { return m_iCount; }
  int GetCapacity() const { return m_iCapacity; }
  const CPrimitiveVertex* GetData() const { return m_pBlock; }
  const CPrimitiveVertex& operator[](int i) const { return m_pBlock[i]; }

 private:
  void Grow(int capacity);

  int m_iGrowthStep;
  int m_iCapacity = 0;
  int m_iCount = 0;
  CPrimitiveVertex* m_pBlock = nullptr;
};

// The texture a batch draws with; the batch does not own it.
struct CPrimitiveTexture {
  CTexture* m_pTexture = nullptr;
};

// Polymorphic base of the fixed-capacity triangle batches.
class CPrimitive {
 public:
  virtual ~CPrimitive() = default;
};
