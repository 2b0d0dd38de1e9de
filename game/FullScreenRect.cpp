// The full-screen overlay rectangle.
#include "game/FullScreenRect.h"

#include "Common/Render/Primitives/TriangleBatches.h"

// Adds one flat 512 by 256 rectangle to the caller's batch, both corners at depth z; drawing the
// batch is left to the caller.
void AddFullScreenRect(CSprite2D& batch, float z, int r, int g, int b, int a) {
  const float topLeft[3] = {1792.0f, 1920.0f, z};
  const float bottomRight[3] = {2304.0f, 2176.0f, z};
  batch.AddColoredRect(topLeft, bottomRight, r, g, b, a);
}
