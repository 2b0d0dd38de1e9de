// The batches' vertex array grows by its step, never shrinks, and empties to count 0.
#include "Common/Render/Primitives/PrimitiveVertex.h"

#include <gtest/gtest.h>

namespace {

TEST(CPrimitiveVertexArray, GrowsByStepAndKeepsMemory) {
  CPrimitiveVertexArray a(5);
  EXPECT_EQ(a.GetCapacity(), 0);
  a.Empty();
  EXPECT_EQ(a.GetCapacity(), 5);
  for (int i = 0; i < 6; ++i)
    a.Append(CPrimitiveVertex(0.5f, 0.25f, float(i), 2, 3, 0xFF000000u + i));
  EXPECT_EQ(a.GetCount(), 6);
  EXPECT_EQ(a.GetCapacity(), 10);
  EXPECT_EQ(a[5].x, 5.0f);
  EXPECT_EQ(a[5].color, 0xFF000005u);
  EXPECT_EQ(a[0].v, 0.25f);
  a.Empty();
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(a.GetCapacity(), 10);
  a.Reserve(33);
  EXPECT_EQ(a.GetCapacity(), 33);
}

}  // namespace
