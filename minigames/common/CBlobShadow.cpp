/*
 * Draws a textured square on an axis-aligned plane, centred on where a bone of an animated model
 * stands at that moment. Render takes the bone's world position from ComputeBonePosition, builds
 * four corners around it, replaces the plane's own coordinate with the fixed offset and sends the
 * corners as one fan. The model's matrices must already hold this frame's pose, since they are
 * read at draw time.
 */
#include "minigames/common/CBlobShadow.h"

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CVertexShaderManager.h"

// The order matters: the bone matrix poses the pivot within the model, then the instance's world
// matrix places that result in the scene.
QVec3 CBlobShadow::ComputeBonePosition() const {
  QVec3 posed, world;
  Vec3TransformCoord(&posed, &m_pBone->m_vPivot, &m_pBone->m_mMatrix);
  Vec3TransformCoord(&world, &posed, &m_pInstance->m_mWorld);
  return world;
}

void CBlobShadow::Render() {
  if (!m_pViewProj || !m_pTexture || !m_pInstance || !m_pBone)
    return;
  m_vBonePos = ComputeBonePosition();
  m_vCenter = m_vBonePos;
  const float s = m_fSize;
  // Offsets (-s, -s), (-s, +s), (+s, +s), (+s, -s) in the plane's two other axes.
  const float du[4] = {-s, -s, s, s}, dv[4] = {-s, s, s, -s};
  const float uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  QVec3 corners[4];
  for (int i = 0; i < 4; ++i) {
    QVec3 c = m_vCenter;
    // With axis 2, offset 0, half side 2 and the bone at (5, 3, 7), the corners are (3, 0, 5), (3,
    // 0, 9), (7, 0, 9) and (7, 0, 5).
    switch (m_iAxis) {
      case 1:
        c.x = m_fOffset;
        c.y += du[i];
        c.z += dv[i];
        break;
      case 2:
        c.y = m_fOffset;
        c.x += du[i];
        c.z += dv[i];
        break;
      default:
        c.z = m_fOffset;
        c.x += du[i];
        c.y += dv[i];
        break;
    }
    corners[i] = c;
  }
  switch (m_iAxis) {
    case 1:
      m_vCenter.x = m_fOffset;
      break;
    case 2:
      m_vCenter.y = m_fOffset;
      break;
    default:
      m_vCenter.z = m_fOffset;
      break;
  }
  SetBlendAlpha();
  SetZBufferState(true, true);
  SetTransformMatrix(m_pViewProj);
  g_Triangle3D.Begin(m_pTexture, false);
  for (int i = 0; i < 4; ++i)
    g_Triangle3D.AddVertex(uv[i][0], uv[i][1], corners[i].x, corners[i].y, corners[i].z, 128, 128, 128, m_byAlpha);
  // The corners run round the edge of the square, which a fan needs to cover it without crossing
  // itself.
  g_Triangle3D.DrawFan();
}
