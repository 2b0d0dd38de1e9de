// Vertex counts of primitive counts, and the per-draw block of our shaders.
#include "platform/d3d/PlatDrawState.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatDrawState, VerticesPerPrimitiveCount) {
  struct {
    uint32_t type, primitives, vertices;
  } cases[] = {{PLAT_PT_TRIANGLELIST, 2, 6}, {PLAT_PT_TRIANGLESTRIP, 2, 4}, {PLAT_PT_TRIANGLEFAN, 2, 4},
               {PLAT_PT_LINELIST, 3, 6},     {PLAT_PT_LINESTRIP, 3, 4},      {PLAT_PT_POINTLIST, 5, 5},
               {PLAT_PT_TRIANGLELIST, 0, 0}, {7, 2, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(Plat_PrimitiveVertexCount(c.type, c.primitives), c.vertices) << c.type;
}

TEST(PlatDrawState, BlockFromViewportAndStates) {
  SDrawStateInput in;
  in.viewportWidth = 800;
  in.viewportHeight = 600;
  in.flipY = true;
  in.plane0[2] = -1;
  in.plane0[3] = 1;
  in.alphaRef = 0x17F;
  SDrawStateBlock b;
  Plat_FillDrawState(in, &b);
  // Just short of half a pixel right and down.
  EXPECT_FLOAT_EQ(b.adjust[0], 0.9921875f / 800);
  EXPECT_FLOAT_EQ(b.adjust[1], -0.9921875f / 600);
  EXPECT_EQ(b.adjust[2], -1.0f);
  EXPECT_EQ(b.adjust[3], 1.0f);
  // Plane off: everything is kept whatever plane was set.
  EXPECT_EQ(b.clipPlane0[2], 0.0f);
  EXPECT_EQ(b.clipPlane0[3], 1.0f);
  EXPECT_EQ(b.alphaRef[0], 127.0f);

  in.clipPlane0 = true;
  in.clipControl = true;
  Plat_FillDrawState(in, &b);
  EXPECT_EQ(b.clipPlane0[2], -1.0f);
  EXPECT_EQ(b.adjust[3], 0.0f);
}

}  // namespace
