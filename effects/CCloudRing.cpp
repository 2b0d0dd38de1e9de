/*
 * Circles a set of cloud quads around a centre point and draws them as one alpha-blended triangle
 * list. The constructor sizes the cloud, corner and vertex arrays together and randomizes the
 * clouds. Update turns the clouds into world-space corners and keeps a copy of the view-projection
 * matrix; Render expands those corners into six vertices per cloud and submits them. Render
 * therefore shows the state of the last Update and draws nothing before the first one.
 */
#include "effects/CCloudRing.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/EngineColor.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "Ostrel_src/Ostrel.h"
#include "effects/EffectSupport.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/d3d/VertexFormat.h"
#include "platform/win/PlatRand.h"
#include "scene/MathHelpers.h"

namespace {
const char kCloudRingFile[] = ".\\effects\\CCloudRing";
constexpr float kCloudRingTwoPi = 6.2831855f;

float UniformCloudRing(float a, float b) { return a + static_cast<float>(Plat_Rand()) * (b - a) / 32767; }
}  // namespace

// A negative count becomes 0 before the cast to size_t, which would otherwise turn it into a huge
// size.
CCloudRing::CCloudRing(int count, const char* textureName)
    : m_pTexture(FindEffectTexture(textureName, kCloudRingFile, __LINE__)),
      m_Clouds(static_cast<size_t>(std::max(count, 0))),
      m_Built(m_Clouds.size()),
      m_Vertices(m_Clouds.size() * 6) {
  Randomize();
}

void CCloudRing::Randomize() {
  for (SCloud& c : m_Clouds) {
    c.angle = UniformCloudRing(0, kCloudRingTwoPi);
    c.speed = UniformCloudRing(0.01f, 0.02f);
    c.r = static_cast<uint8_t>(UniformCloudRing(127, 128));
    c.g = static_cast<uint8_t>(UniformCloudRing(127, 128));
    c.b = static_cast<uint8_t>(UniformCloudRing(127, 128));
    c.a = 128;
    c.height = UniformCloudRing(0, 1400);
    // The radius depends on the height just drawn: 700 gives 200 + 4800 * 0.5 = 2600. Update reads
    // both fields, so code that changes one must keep the other in step.
    c.radius = RadiusAt(c.height);
  }
}

void CCloudRing::Update(const QVec3& eye, const QVec3& target, const QMatrix* viewProjection, const QVec3& centre,
                        float dt) {
  m_mViewProjection = *viewProjection;
  m_iBuilt = 0;
  QVec3 v = target - eye;
  Vec3Normalize(v);
  // r has no z part, so the clouds stay level. One pair of axes serves the whole ring, which
  // leaves the quads parallel to one another.
  QVec3 r(-v.y, v.x, 0);
  Vec3Normalize(r);
  QVec3 u;
  Vec3Cross(v, u, r);
  Vec3Normalize(u);
  for (size_t i = 0; i < m_Clouds.size(); ++i) {
    SCloud& c = m_Clouds[i];
    // Angle 0 lies on the +y side of the centre. The corners use the angle from before this step's
    // move.
    const QVec3 p(centre.x + std::sin(c.angle) * c.radius, centre.y + std::cos(c.angle) * c.radius,
                  centre.z + c.height);
    c.angle += c.speed * dt;
    if (c.angle > kCloudRingTwoPi)
      c.angle -= kCloudRingTwoPi;
    else if (c.angle < -kCloudRingTwoPi)
      c.angle = kCloudRingTwoPi;
    const QVec3 up = u * c.halfHeight, right = r * c.halfWidth;
    SBuilt& b = m_Built[i];
    b.corners[0] = QVec4(p - up - right, 1);
    b.corners[1] = QVec4(p + up - right, 1);
    b.corners[2] = QVec4(p + up + right, 1);
    b.corners[3] = QVec4(p - up + right, 1);
    b.r = c.r;
    b.g = c.g;
    b.b = c.b;
    b.a = c.a;
    ++m_iBuilt;
  }
}

void CCloudRing::Render() {
  if (m_iBuilt == 0)
    return;
  static const int kOrder[6] = {0, 1, 2, 3, 0, 2};
  static const float kUv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  for (int i = 0; i < m_iBuilt; ++i) {
    const SBuilt& b = m_Built[static_cast<size_t>(i)];
    const uint32_t color = PackEngineColor(b.r, b.g, b.b, b.a);
    for (int k = 0; k < 6; ++k) {
      const QVec4& q = b.corners[kOrder[k]];
      m_Vertices[static_cast<size_t>(6 * i + k)] =
          CPrimitiveVertex(kUv[kOrder[k]][0], kUv[kOrder[k]][1], q.x, q.y, q.z, color);
    }
  }
  CPlatDevice* device = g_Engine.pDevice;
  SetSpriteDrawStates(m_pTexture, m_mViewProjection, false);
  // Clouds are hidden by nearer geometry but write no depth, so their transparent parts cannot
  // block later drawing.
  SetZBufferState(true, false);
  SetBlendAlpha();
  device->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, static_cast<uint32_t>(2 * m_iBuilt), m_Vertices.data(),
                          sizeof(CPrimitiveVertex));
  SetStage0Texture(nullptr);
}
