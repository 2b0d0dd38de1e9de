// Primitive counts and the per-draw block of our shaders.
#include "platform/d3d/PlatDrawState.h"

uint32_t Plat_PrimitiveVertexCount(uint32_t primitiveType, uint32_t primitiveCount) {
  if (primitiveCount == 0)
    return 0;
  switch (primitiveType) {
    case PLAT_PT_POINTLIST: return primitiveCount;
    case PLAT_PT_LINELIST: return primitiveCount * 2;
    case PLAT_PT_LINESTRIP: return primitiveCount + 1;
    case PLAT_PT_TRIANGLELIST: return primitiveCount * 3;
    case PLAT_PT_TRIANGLESTRIP:
    case PLAT_PT_TRIANGLEFAN: return primitiveCount + 2;
    default: return 0;
  }
}

void Plat_FillDrawState(const SDrawStateInput& in, SDrawStateBlock* out) {
  *out = SDrawStateBlock{};
  // D3D takes pixel centres at integer coordinates, GL half a pixel further on:
  // moving the geometry half a pixel right and down (in D3D's orientation) makes GL
  // sample where D3D would. The move is short of half a pixel by 1/256 (the finest
  // step rasterizers snap to), so edges never fall exactly on GL's pixel centres:
  // a centre on a top or left edge is then drawn and one on a bottom or right edge
  // is not, D3D's rule, whatever rule the GL driver applies to exact ties.
  constexpr float kShift = 2.0f * (0.5f - 1.0f / 256.0f);  // in normalised units per pixel
  out->adjust[0] = kShift / static_cast<float>(in.viewportWidth ? in.viewportWidth : 1);
  out->adjust[1] = -kShift / static_cast<float>(in.viewportHeight ? in.viewportHeight : 1);
  out->adjust[2] = in.flipY ? -1.0f : 1.0f;
  out->adjust[3] = in.clipControl ? 0.0f : 1.0f;
  if (in.clipPlane0) {
    for (int i = 0; i < 4; ++i)
      out->clipPlane0[i] = in.plane0[i];
  }
  out->alphaRef[0] = static_cast<float>(in.alphaRef & 0xFF);
}
