// The particle colour ramp.
#include "Sparvelle/CColorRamp.h"

#include <cstring>

#include "Common/Render/Primitives/TriangleBatches.h"

namespace {

struct SKey {
  int entry, r, g, b;
};
const SKey kDefaultKeys[6] = {{0, 0, 0, 0},       {64, 255, 51, 36},    {96, 255, 189, 51},
                              {128, 255, 237, 51}, {196, 100, 100, 189}, {255, 255, 231, 51}};

// Truncates toward zero: between the keys at 64 and 96, green at entry 80 is 51 + 138 x 0.5 = 120.
int Step(int c1, int c2, float f) { return static_cast<int>(static_cast<float>(c1) + static_cast<float>(c2 - c1) * f); }

}  // namespace

CColorRamp::CColorRamp() {
  std::memset(m_aEntries, 0, sizeof(m_aEntries));
  // Five gradients join the six keys. Each stops one entry short of its end key, which the next
  // one writes with fraction 0, so every key entry holds its exact colour.
  for (int k = 0; k + 1 < 6; ++k) {
    const SKey& a = kDefaultKeys[k];
    const SKey& b = kDefaultKeys[k + 1];
    SetGradient(a.entry, b.entry, a.r, a.g, a.b, b.r, b.g, b.b, 255, 255);
  }
}

void CColorRamp::SetGradient(int from, int to, int r1, int g1, int b1, int r2, int g2, int b2, int a1, int a2) {
  if (from >= to)
    return;
  // Entry 255 has no following gradient to write it, so it is included here with fraction 1, the
  // pure end colour.
  const int last = to == 255 ? 255 : to - 1;
  for (int entry = from; entry <= last; ++entry) {
    // Skipping entries instead of clamping `from` keeps the slope: from -10 to 10, entry 0 still
    // gets fraction 0.5.
    if (entry < 0 || entry > 255)
      continue;
    const float f = static_cast<float>(entry - from) / static_cast<float>(to - from);
    m_aEntries[entry][0] = static_cast<uint8_t>(Step(r1, r2, f));
    m_aEntries[entry][1] = static_cast<uint8_t>(Step(g1, g2, f));
    m_aEntries[entry][2] = static_cast<uint8_t>(Step(b1, b2, f));
    m_aEntries[entry][3] = static_cast<uint8_t>(Step(a1, a2, f));
  }
}

void CColorRamp::DrawPreview(const float start[2], const float end[2]) const {
  g_Triangle2D.BeginColored();
  const float width = (end[0] - start[0]) / 32.0f;
  for (int q = 0; q < 32; ++q) {
    // The quad takes the first of its 8 entries, so the last one shows entry 248.
    const int e = q * 8;
    const float x0 = start[0] + width * static_cast<float>(q), x1 = x0 + width;
    const float p0[3] = {x0, start[1], 0}, p1[3] = {x1, start[1], 0}, p2[3] = {x1, end[1], 0},
                p3[3] = {x0, end[1], 0};
    // Halved onto the engine scale, so the strip shows the entries' own colours.
    g_Triangle2D.AddColoredQuad(p0, p1, p2, p3, GetRed(e) / 2, GetGreen(e) / 2, GetBlue(e) / 2, 128);
  }
  g_Triangle2D.DrawList();
}
