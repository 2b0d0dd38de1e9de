/*
 * Keeps a list of flat quads, animates and fades those in view, and draws them in one batch.
 * AddJet works out the corners once; Update copies the visible ones with their frame and colour
 * into m_Drawn, and Draw turns these records into triangles using the matrix from that Update. The
 * sprite sheet has to be set before jets are added if their first frames are to differ, and
 * ComputeRadius has to follow the last AddJet, since Update passes its result to the visibility
 * test.
 */
#include "effects/CWaterSputter.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"

namespace {
constexpr float kFrameSeconds = 0.14285715f;
}  // namespace

CWaterSputter::CWaterSputter(float x, float y, float z, const char* textureName, int maxJets)
    : m_vCentre(x, y, z),
      m_pTexture(FindEffectTexture(textureName, "CWaterSputter", __LINE__)),
      m_iMaxJets(std::max(maxJets, 0)),
      m_pBatch(std::make_unique<CGPTri3D>(m_pTexture, 6 * std::max(maxJets, 1), 0)) {
  m_Jets.reserve(static_cast<size_t>(m_iMaxJets));
  // Given its full size now because Update writes by index, at most one record per jet.
  m_Drawn.resize(static_cast<size_t>(m_iMaxJets));
}

CWaterSputter::~CWaterSputter() = default;

int CWaterSputter::AddJet(float x, float y, float z, float width, float length) {
  // Jets past the maximum would run past the drawn records: they are ignored.
  if (static_cast<int>(m_Jets.size()) >= m_iMaxJets)
    return -1;
  SJet j{};
  j.point = QVec3(x, y, z);
  const QVec3 away = j.point - m_vCentre;
  QVec3 d;
  Vec3Normalize(&d, &away);
  d.z = 0;
  QVec3 s(d.y, -d.x, 0);
  Vec3Normalize(&s, &s);
  // Width runs along the line away from the centre, length sideways from the point. With the
  // centre at (0, 0, 0), a point at (10, 0, 0), width 2 and length 5, the corners are (9, 0), (11,
  // 0), (11, 5) and (9, 5).
  const QVec3 half = d * (width / 2), side = s * length;
  j.corners[0] = j.point - half;
  j.corners[1] = j.point + half;
  j.corners[2] = j.point + half - side;
  j.corners[3] = j.point - half - side;
  j.frame = m_Cells.empty() ? 0 : Plat_Rand() % static_cast<int>(m_Cells.size());
  j.width = width;
  j.length = length;
  j.fadeTime = 1;
  j.intensity = 1;
  j.fadeDirection = 1;
  m_Jets.push_back(j);
  return static_cast<int>(m_Jets.size()) - 1;
}

void CWaterSputter::ComputeRadius() {
  m_fRadius = 0;
  for (const SJet& j : m_Jets) {
    const QVec3 d = m_vPosition - j.point;
    m_fRadius = std::max(m_fRadius, Vec3Length(&d) + std::max(j.width, j.length));
  }
}

// Sets the direction alone; Update then moves the intensity step by step.
void CWaterSputter::FadeInJet(int index) {
  if (index >= 0 && index < GetJetCount())
    m_Jets[static_cast<size_t>(index)].fadeDirection = 1;
}

void CWaterSputter::FadeOutJet(int index) {
  if (index >= 0 && index < GetJetCount())
    m_Jets[static_cast<size_t>(index)].fadeDirection = -1;
}

void CWaterSputter::GetBoundingSphere(QVec3* centre, float* radius) {
  *centre = m_vPosition;
  *radius = m_fRadius;
}

void CWaterSputter::Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) {
  m_mViewProjection = viewProjection;
  m_iDrawn = 0;
  m_fFadeAlpha = 128;
  const float cone = 0.77301043f;  // cos(0.6872234), whatever the aspect
  QVec3 v;
  if (!TestVisibility(eye, target, m_fVisibleDistance, m_fFadeStart, 1, m_fRadius, &m_fFadeAlpha, &v))
    return;
  m_fFrameTimer += dt;
  // At most one cell per Update, with the excess time dropped: steps of 0.05 s advance on the
  // third, at 0.15. The timer is shared, so the jets in view change cell together.
  const bool advance = m_fFrameTimer > kFrameSeconds;
  if (advance)
    m_fFrameTimer = 0;
  const int cells = GetCellCount();
  for (SJet& j : m_Jets) {
    // Jets outside the cone keep their frame and intensity until they are back in view.
    if (!InViewCone(eye, v, j.point, cone, false))
      continue;
    if (advance && cells > 0)
      j.frame = (j.frame + 1) % cells;
    // With a fadeTime of 1, a step of 0.1 s changes the intensity by 0.1. fadeTime must not be
    // zero.
    j.intensity = std::clamp(j.intensity + dt / j.fadeTime * static_cast<float>(j.fadeDirection), 0.0f, 1.0f);
    SDrawn& d = m_Drawn[static_cast<size_t>(m_iDrawn++)];
    std::copy(j.corners, j.corners + 4, d.corners);
    d.frame = j.frame;
    d.colour = QVec4(80, 80, 80, j.intensity * m_fFadeAlpha);
  }
}

void CWaterSputter::Draw() {
  if (m_iDrawn == 0)
    return;
  static const SSheetCell kWhole{{QVec2(0, 1), QVec2(1, 1), QVec2(1, 0), QVec2(0, 0)}};
  // Triangles (q0, q1, q3) and (q1, q2, q3).
  static const int kOrder[6] = {0, 1, 3, 1, 2, 3};
  SetTransformMatrix(&m_mViewProjection);
  SetBlendAlpha();
  m_pBatch->Begin();
  for (int i = 0; i < m_iDrawn; ++i) {
    const SDrawn& d = m_Drawn[static_cast<size_t>(i)];
    const SSheetCell& cell = m_Cells.empty() ? kWhole : m_Cells[static_cast<size_t>(d.frame)];
    for (int k : kOrder) {
      const QVec3& q = d.corners[k];
      m_pBatch->AddVertex(cell.c[k].x, cell.c[k].y, q.x, q.y, q.z, static_cast<int>(d.colour.x),
                          static_cast<int>(d.colour.y), static_cast<int>(d.colour.z), static_cast<int>(d.colour.w));
    }
  }
  m_pBatch->End(true);
}
