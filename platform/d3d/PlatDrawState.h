// Small pure pieces of drawing: how many vertices a primitive count takes, and the
// per-draw block our shaders read (half-pixel shift, y flip, depth mapping, clip
// plane 0, alpha reference) from the device's viewport and states.
#pragma once
#include <cstdint>

#include "platform/d3d/VshGlsl.h"

// Direct3D primitive types.
enum : uint32_t {
  PLAT_PT_POINTLIST = 1,
  PLAT_PT_LINELIST = 2,
  PLAT_PT_LINESTRIP = 3,
  PLAT_PT_TRIANGLELIST = 4,
  PLAT_PT_TRIANGLESTRIP = 5,
  PLAT_PT_TRIANGLEFAN = 6,
};

// Vertices needed by primitiveCount primitives of the type; 0 for an unknown type
// or no primitives.
uint32_t Plat_PrimitiveVertexCount(uint32_t primitiveType, uint32_t primitiveCount);

struct SDrawStateInput {
  uint32_t viewportWidth = 1, viewportHeight = 1;
  bool flipY = false;        // the target keeps D3D's top row at GL's row 0
  bool clipControl = false;  // GL already takes depth 0..w
  bool clipPlane0 = false;   // clip-plane render state bit 0
  float plane0[4] = {0, 0, 0, 0};
  uint32_t alphaRef = 0;
};

void Plat_FillDrawState(const SDrawStateInput& in, SDrawStateBlock* out);
