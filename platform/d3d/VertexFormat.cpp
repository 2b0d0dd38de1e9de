// FVF decoding and the fixed attribute locations of our vertex inputs.
#include "platform/d3d/VertexFormat.h"

namespace {
// Position bits: XYZ, XYZRHW and the blended-position forms share this mask.
constexpr uint32_t kPositionMask = 0x400E;
constexpr uint32_t kPointSize = 0x020;
}  // namespace

bool Plat_DecodeFVF(uint32_t fvf, SVertexLayout* layout) {
  *layout = SVertexLayout{};
  int texCount = static_cast<int>((fvf & FVF_TEXCOUNT_MASK) >> FVF_TEXCOUNT_SHIFT);
  uint32_t known = kPositionMask | FVF_NORMAL | kPointSize | FVF_DIFFUSE | FVF_SPECULAR | FVF_TEXCOUNT_MASK;
  for (int t = 0; t < texCount; ++t)
    known |= 3u << (16 + 2 * t);
  // The count field can hold up to 15. Eight sets with position, normal and two colours make 12
  // elements, exactly kMaxElements, so add cannot run past the array.
  if ((fvf & ~known) != 0 || (fvf & kPositionMask) != FVF_XYZ || (fvf & kPointSize) || texCount > 8)
    return false;

  SVertexLayout out;
  // Each element starts where the stride stands, so the order of the calls fixes the offsets. For
  // 0x152 they are position 0, normal 12, diffuse 24 and texture set 0 at 28, with a stride of 36.
  auto add = [&out](EVshUsage usage, int usageIndex, int components, EVertexElementType type) {
    SVertexElement& e = out.elements[out.count++];
    e.usage = usage;
    e.usageIndex = usageIndex;
    e.offset = out.stride;
    e.components = components;
    e.type = type;
    out.stride += type == EVertexElementType::D3DColor ? 4 : 4 * components;
  };
  add(EVshUsage::Position, 0, 3, EVertexElementType::Float);
  if (fvf & FVF_NORMAL)
    add(EVshUsage::Normal, 0, 3, EVertexElementType::Float);
  if (fvf & FVF_DIFFUSE)
    add(EVshUsage::Color, 0, 4, EVertexElementType::D3DColor);
  if (fvf & FVF_SPECULAR)
    add(EVshUsage::Color, 1, 4, EVertexElementType::D3DColor);
  // Size code per texture set: 0 two floats, 1 three, 2 four, 3 one.
  static const int kTexSizes[4] = {2, 3, 4, 1};
  // Set t has its two-bit code at bit 16 + 2t. In 0x10202 set 0 has code 1, three floats, and set
  // 1 code 0, two floats.
  for (int t = 0; t < texCount; ++t)
    add(EVshUsage::TexCoord, t, kTexSizes[(fvf >> (16 + 2 * t)) & 3], EVertexElementType::Float);
  *layout = out;
  return true;
}

// The ranges do not overlap: colours take 2 and 3, texture sets 4 to 11, and the blend inputs
// follow at 12 and 13.
int Plat_VertexInputLocation(EVshUsage usage, int usageIndex) {
  switch (usage) {
    case EVshUsage::Position: return usageIndex == 0 ? 0 : -1;
    case EVshUsage::Normal: return usageIndex == 0 ? 1 : -1;
    case EVshUsage::Color: return usageIndex < 2 ? 2 + usageIndex : -1;
    case EVshUsage::TexCoord: return usageIndex < 8 ? 4 + usageIndex : -1;
    case EVshUsage::BlendWeight: return usageIndex == 0 ? 12 : -1;
    case EVshUsage::BlendIndices: return usageIndex == 0 ? 13 : -1;
  }
  return -1;
}
