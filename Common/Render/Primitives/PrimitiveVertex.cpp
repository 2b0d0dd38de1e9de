// Growable vertex array of the batches.
#include "Common/Render/Primitives/PrimitiveVertex.h"

#include <cstdlib>

#include "Ostrel_src/Ostrel_Error.h"

namespace {
const char kPrimitiveVertexFile[] = "Common\\Render\\Primitives\\PrimitiveVertex";
}

CPrimitiveVertexArray::~CPrimitiveVertexArray() { std::free(m_pBlock); }

void CPrimitiveVertexArray::Grow(int capacity) {
  void* block = std::realloc(m_pBlock, static_cast<size_t>(capacity) * sizeof(CPrimitiveVertex));
  if (!block)
    OSTREL_FATAL_AT(kPrimitiveVertexFile, __LINE__, "Failed to get mem");
  m_pBlock = static_cast<CPrimitiveVertex*>(block);
  m_iCapacity = capacity;
}

void CPrimitiveVertexArray::Reserve(int n) {
  if (n > m_iCapacity)
    Grow(n);
}

void CPrimitiveVertexArray::Empty() {
  m_iCount = 0;
  if (m_iCapacity < 1)
    Grow(m_iGrowthStep);
}

void CPrimitiveVertexArray::Append(const CPrimitiveVertex& vertex) {
  // The vertex may live in this very array, so copy it before the block moves.
  const CPrimitiveVertex copy = vertex;
  if (m_iCount >= m_iCapacity)
    Grow(m_iCapacity + m_iGrowthStep);
  m_pBlock[m_iCount++] = copy;
}
