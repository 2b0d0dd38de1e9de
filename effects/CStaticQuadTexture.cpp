/*
 * Quads are placed in world coordinates, then copied each frame with a common fade into a separate
 * drawn list that is sorted, clipped and submitted. ComputeRadius has to follow the last AddQuad,
 * because Update tests visibility with that radius. Update rebuilds the first m_iDrawn entries of
 * m_Drawn, SortSprites reorders just those and Draw reads them, so an object out of view leaves no
 * entries and draws nothing.
 */
#include "effects/CStaticQuadTexture.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "effects/EffectSupport.h"
#include "scene/frustum.h"
#include "scene/qwcamera.h"

CStaticQuadTexture::CStaticQuadTexture(int maxQuads, const char* textureName)
    : m_pTexture(FindEffectTexture(textureName, "CStaticQuadTexture", 82)), m_iMaxQuads(std::max(maxQuads, 0)) {
  m_Quads.reserve(static_cast<size_t>(m_iMaxQuads));
  // Sized in full here because Update writes by index; the limit in AddQuad keeps those indices in
  // range.
  m_Drawn.resize(static_cast<size_t>(m_iMaxQuads));
}

void CStaticQuadTexture::AddQuad(float x, float y, float z, int width, int height, const QMatrix& orientation,
                                 int spriteNumber, float r, float g, float b, float a, float repeatU,
                                 float repeatV) {
  if (static_cast<int>(m_Quads.size()) >= m_iMaxQuads)
    return;
  SQuad q{};
  q.colour = QVec4(r, g, b, a);
  q.position = QVec3(x, y, z);
  // Integer division drops the odd unit: width 201 and height 101 store 100 and 50. The corners
  // halve the width once more, so x runs from -50 to 50 while z runs from 0 to 50.
  q.halfWidth = width / 2;
  q.halfHeight = height / 2;
  const float w = static_cast<float>(q.halfWidth), h = static_cast<float>(q.halfHeight);
  const QVec3 local[4] = {QVec3(-w / 2, 0, 0), QVec3(-w / 2, 0, h), QVec3(w / 2, 0, h), QVec3(w / 2, 0, 0)};
  for (int k = 0; k < 4; ++k) {
    Vec3TransformNormal(&q.corners[k], &local[k], &orientation);
    q.corners[k] += q.position;
  }
  // A number past the sheet would read past the cell table.
  q.spriteNumber = WrapCell(spriteNumber, GetCellCount());
  q.repeatU = repeatU;
  q.repeatV = repeatV;
  m_Quads.push_back(q);
}

void CStaticQuadTexture::ComputeRadius() {
  m_fRadius = 0;
  for (const SQuad& q : m_Quads) {
    const QVec3 d = q.position - m_vPosition;
    const float w = static_cast<float>(q.halfWidth), h = static_cast<float>(q.halfHeight);
    // The stored sizes leave a margin beyond the farthest corner: 100 and 50 add 111.8, while a
    // corner of an unscaled quad is at most 70.7 from its position.
    m_fRadius = std::max(m_fRadius, Vec3Length(&d) + std::sqrt(w * w + h * h));
  }
}

void CStaticQuadTexture::GetBoundingSphere(QVec3* centre, float* radius) {
  *centre = m_vPosition;
  *radius = m_fRadius;
}

void CStaticQuadTexture::Update(const QVec3& eye, const QVec3& target, const QMatrix&, float) {
  m_fFadeAlpha = 128;
  m_iDrawn = 0;
  QVec3 v;
  // m_iDrawn is already 0 here, so this return leaves nothing of the previous frame to draw.
  if (!TestVisibility(eye, target, m_fVisibleDistance, m_fFadeStart, 1, m_fRadius, &m_fFadeAlpha, &v))
    return;
  for (const SQuad& q : m_Quads) {
    SDrawn& d = m_Drawn[static_cast<size_t>(m_iDrawn++)];
    for (int k = 0; k < 4; ++k)
      d.corners[k] = QVec4(q.corners[k], 1);
    d.colour = QVec4(q.colour.x, q.colour.y, q.colour.z, m_fFadeAlpha);
    d.spriteNumber = q.spriteNumber;
    d.repeatU = q.repeatU;
    d.repeatV = q.repeatV;
  }
}

void CStaticQuadTexture::SortSprites() {
  // An insertion sort: the truncated comparison is not a strict ordering, which
  // this sort tolerates.
  auto lower = [](const SDrawn& a, const SDrawn& b) { return static_cast<int>(a.corners[0].z - b.corners[0].z) < 0; };
  // First corners at heights 0, 0.6 and 1.2 show the problem: neighbours compare equal, yet 0
  // sorts below 1.2. Entries that compare equal to their neighbour are not moved past it.
  for (int i = 1; i < m_iDrawn; ++i) {
    const SDrawn moving = m_Drawn[static_cast<size_t>(i)];
    int j = i;
    for (; j > 0 && lower(moving, m_Drawn[static_cast<size_t>(j - 1)]); --j)
      m_Drawn[static_cast<size_t>(j)] = m_Drawn[static_cast<size_t>(j - 1)];
    m_Drawn[static_cast<size_t>(j)] = moving;
  }
}

void CStaticQuadTexture::GetTexCoords(const SDrawn& quad, QVec2 out[4]) const {
  const SSheetCell whole{{QVec2(0, 0), QVec2(0, 1), QVec2(1, 1), QVec2(1, 0)}};
  // Without a sheet the whole texture serves as one cell, and a repeatU of 3 then makes u run from
  // 0 to 3.
  const SSheetCell& c = m_Cells.empty() ? whole : m_Cells[static_cast<size_t>(quad.spriteNumber)];
  out[0] = c.c[0];
  out[1] = QVec2(c.c[1].x, c.c[1].y * quad.repeatV);
  out[2] = QVec2(c.c[2].x * quad.repeatU, c.c[2].y * quad.repeatV);
  out[3] = QVec2(c.c[3].x * quad.repeatU, c.c[3].y);
}

void CStaticQuadTexture::Draw() {
  m_iFans = 0;
  CQWCamera* camera = CQWCamera::GetCurrent();
  if (m_iDrawn == 0 || !camera)
    return;
  CFrustumClipper clipper;
  clipper.SetFromCamera(*camera);
  SetSpriteDrawStates(m_pTexture, camera->GetViewProjectionMatrix(), true);
  SetBlendAlpha();
  SetZBufferState(true, false);
  for (int i = 0; i < m_iDrawn; ++i) {
    const SDrawn& d = m_Drawn[static_cast<size_t>(i)];
    QVec2 t[4];
    GetTexCoords(d, t);
    const QVec3 k[4] = {QVec3(d.corners[0].x, d.corners[0].y, d.corners[0].z),
                        QVec3(d.corners[1].x, d.corners[1].y, d.corners[1].z),
                        QVec3(d.corners[2].x, d.corners[2].y, d.corners[2].z),
                        QVec3(d.corners[3].x, d.corners[3].y, d.corners[3].z)};
    // The two triangles share the diagonal from corner 0 to corner 2 and are clipped separately,
    // so one quad adds 0, 1 or 2 to m_iFans.
    const QVec3 first[3] = {k[0], k[1], k[2]}, second[3] = {k[2], k[3], k[0]};
    const QVec2 firstUv[3] = {t[0], t[1], t[2]}, secondUv[3] = {t[2], t[3], t[0]};
    m_iFans += DrawClippedTriangle(clipper, first, firstUv, d.colour) > 0;
    m_iFans += DrawClippedTriangle(clipper, second, secondUv, d.colour) > 0;
  }
  SetStage0Texture(nullptr);
}
