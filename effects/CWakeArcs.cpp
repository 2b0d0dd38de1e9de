// The boat wake arcs.
#include "effects/CWakeArcs.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"

namespace {
constexpr float kWakeArcsHalfPi = 1.5707964f;

// A colour byte limited to 127 and doubled.
uint32_t ChannelWakeArcs(uint8_t c) { return static_cast<uint32_t>(std::min<int>(c, 127) * 2); }
// The default inner colour (140, 226, 243, 25) becomes 254, 254, 254 with alpha 50, and the outer
// one (89, 186, 231, 5) becomes 178, 254, 254 with alpha 10.
uint32_t ToArgb(const SWakeColor& c) {
  return ChannelWakeArcs(c.a) << 24 | ChannelWakeArcs(c.r) << 16 | ChannelWakeArcs(c.g) << 8 | ChannelWakeArcs(c.b);
}
}  // namespace

CWakeArc::CWakeArc(const QVec3& centre, const QVec3& direction, float life, int startSegments, int endSegments,
                   float startRadius, float endRadius, float startWidth, float endWidth, float arcAngle,
                   const SWakeColor& inner, const SWakeColor& outer)
    : m_vCentre(centre),
      m_fLife(life),
      m_iStartSegments(startSegments),
      m_iEndSegments(endSegments),
      m_fStartRadius(startRadius),
      m_fEndRadius(endRadius),
      m_fStartWidth(startWidth),
      m_fEndWidth(endWidth),
      m_fArcAngle(arcAngle),
      m_Inner(inner),
      m_Outer(outer) {
  Vec3Normalize(&m_vDirection, &direction);
  // The direction turned by a quarter turn in the xy plane; Update mixes the two with cosine and
  // sine to sweep the arc.
  m_vSide = QVec3(m_vDirection.y, -m_vDirection.x, 0);
  // Update's segment count stays between the two given counts and needs two vertices per segment,
  // so this size lasts for the arc's whole life. Negative counts give empty arrays.
  const size_t capacity = static_cast<size_t>(2 * std::max({startSegments, endSegments, 0}));
  m_Work.resize(capacity);
  m_Draw.resize(capacity);
}

void CWakeArc::Update(float dt) {
  m_fAge += dt;
  // Past the life the arc keeps its last shape (it is deleted after this update).
  const float f = std::min(m_fAge / m_fLife, 1.0f);
  m_fFraction = f;
  // Radius and width follow a quarter sine, opening fast and then settling: at half life a =
  // 0.707, so a radius going from 9 to 18 is already about 15.4. The segment count and the alpha
  // use the plain fraction f instead.
  const float a = std::sin(f * kWakeArcsHalfPi);
  const int n = static_cast<int>((m_iEndSegments - m_iStartSegments) * f + m_iStartSegments);
  if (n <= 0) {
    m_iVertexCount = 0;
    return;
  }
  // The two ends of the arc get one vertex and the n - 1 points between them two, which makes 2 +
  // 2(n - 1) = 2n. The loop below must keep to this count, because Render reads that many.
  m_iVertexCount = 2 * n;
  const float r = m_fStartRadius + a * (m_fEndRadius - m_fStartRadius);
  const float w = m_fStartWidth + a * (m_fEndWidth - m_fStartWidth);
  SWakeColor inner = m_Inner, outer = m_Outer;
  inner.a = static_cast<uint8_t>(static_cast<int>((1 - f) * m_Inner.a));
  outer.a = static_cast<uint8_t>(static_cast<int>((1 - f) * m_Outer.a));
  size_t k = 0;
  for (int j = 0; j <= n; ++j) {
    // Runs evenly from -m_fArcAngle to +m_fArcAngle, so the arc spans twice the angle. With n =
    // 50, j = 25 gives 0, straight along the direction.
    const float theta = m_fArcAngle * 2 * static_cast<float>(j) / static_cast<float>(n) - m_fArcAngle;
    const QVec3 dir = m_vDirection * std::cos(theta) + m_vSide * std::sin(theta);
    // The band tapers to a point at ±2π/3 whatever the arc angle.
    const float wt = w * (1 - std::fabs(theta) / 2.0943954f);
    m_Work[k++] = {QVec4(m_vCentre + dir * (r - wt / 2), 1), inner, 0, 0};
    if (j != 0 && j != n)
      m_Work[k++] = {QVec4(m_vCentre + dir * (r + wt / 2), 1), outer, 0, 0};
  }
}

void CWakeArc::Render(const QMatrix& viewProjection) {
  // Also true before the first Update, so an arc just spawned shows nothing until then.
  if (m_iVertexCount == 0)
    return;
  for (int i = 0; i < m_iVertexCount; ++i) {
    const SWorkVertex& w = m_Work[static_cast<size_t>(i)];
    CPrimitiveVertex& d = m_Draw[static_cast<size_t>(i)];
    d.x = w.position.x;
    d.y = w.position.y;
    d.z = w.position.z;
    d.color = ToArgb(w.color);
  }
  CPlatDevice* device = g_Engine.pDevice;
  g_pSpritesShader->Select();
  SetTransformMatrix(&viewProjection);
  device->SetFVF(FVF_XYZ | FVF_DIFFUSE | FVF_TEX1);
  // Takes the colour from the vertices alone. The modulate setting at the end must follow, or
  // later draws would lose their texture.
  SetStage0Operation(PLAT_TOP_SELECTARG1, PLAT_TA_DIFFUSE);
  SetZBufferState(true, false);
  SetBlendAlpha();
  // A strip needs three vertices; a single segment has two and draws nothing.
  if (m_iVertexCount >= 3)
    device->DrawPrimitiveUP(PLAT_PT_TRIANGLESTRIP, static_cast<uint32_t>(m_iVertexCount - 2), m_Draw.data(),
                            sizeof(CPrimitiveVertex));
  SetStage0Operation(PLAT_TOP_MODULATE, PLAT_TA_TEXTURE, PLAT_TA_DIFFUSE);
}

// ---- CWakeArcs ----

void CWakeArcs::SetParams(float life, int startSegments, int endSegments, float startRadius, float endRadius,
                          float startWidth, float endWidth, float arcAngle, const SWakeColor& inner,
                          const SWakeColor& outer) {
  // Arcs already spawned hold their own copies of these values and do not change.
  m_fLife = life;
  m_iStartSegments = startSegments;
  m_iEndSegments = endSegments;
  m_fStartRadius = startRadius;
  m_fEndRadius = endRadius;
  m_fStartWidth = startWidth;
  m_fEndWidth = endWidth;
  m_fArcAngle = arcAngle;
  m_Inner = inner;
  m_Outer = outer;
}

void CWakeArcs::SetSegmentCounts(int start, int end) {
  m_iStartSegments = start;
  m_iEndSegments = end;
}

void CWakeArcs::Spawn(const QVec3& centre, const QVec3& direction) {
  m_Arcs.push_back(std::make_unique<CWakeArc>(centre, direction, m_fLife, m_iStartSegments, m_iEndSegments,
                                              m_fStartRadius, m_fEndRadius, m_fStartWidth, m_fEndWidth, m_fArcAngle,
                                              m_Inner, m_Outer));
}

void CWakeArcs::Update(float dt) {
  for (auto& arc : m_Arcs)
    arc->Update(dt);
  // Runs after the ageing, so an arc goes in the same update that takes it past its life. One
  // whose age equals its life stays, with alpha 0.
  m_Arcs.remove_if([](const std::unique_ptr<CWakeArc>& arc) { return arc->IsDead(); });
}

void CWakeArcs::Render(const QMatrix& viewProjection) {
  for (auto& arc : m_Arcs)
    arc->Render(viewProjection);
}

// Walks the list from the front, and i must be below GetCount.
CWakeArc& CWakeArcs::GetArc(int i) { return **std::next(m_Arcs.begin(), i); }
