/*
 * Keeps a fixed-capacity list of sprites that face the camera and rock about the line of sight,
 * and draws the visible ones in one triangle list. Update drops the hidden ones and writes the
 * rest to the front of m_Drawn, with m_iDrawn as their count; SortSprites orders that front part
 * and Draw copies it into vertices, so they run in this order each frame. ComputeRadius must run
 * again after sprites are added or moved, because Update hands its result to the visibility test.
 * All instances share one sway table, built by the first and freed by the last.
 */
#include "effects/CNiceObject3.h"

#include <algorithm>
#include <cmath>

#include "Ostrel_src/Ostrel.h"
#include "effects/DecorationSupport.h"
#include "effects/EffectSupport.h"
#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/win/PlatRand.h"

namespace {
const char kFile[] = "CNiceObject3";
constexpr int kSwayEntries = 5000;
constexpr float kNiceObject3Pi = 3.14159265f;
// This is 100 pi, one full period of SwayOfPhase, so wrapping the phase here causes no jump in the
// angle.
constexpr float kPhaseWrap = 314.15927f;
}  // namespace

std::vector<float>* CNiceObject3::s_pSwayTable = nullptr;
int CNiceObject3::s_iInstances = 0;

CNiceObject3::CNiceObject3(int maxSprites, const char* textureName)
    : m_iMaxSprites(std::max(maxSprites, 0)), m_pTexture(FindEffectTexture(textureName, kFile, 119)) {
  if (s_iInstances++ == 0) {
    s_pSwayTable = new std::vector<float>(kSwayEntries);
    for (int i = 0; i < kSwayEntries; ++i) {
      // Since sin(b) cos(b) is sin(2b) / 2, the table holds one full swing between -pi/16 and
      // pi/16; entry 1250 (b = pi/4) gives about 0.196 radians, or 11.25 degrees.
      const float b = i * kNiceObject3Pi / kSwayEntries;
      (*s_pSwayTable)[static_cast<size_t>(i)] = std::sin(b) * std::cos(b) * kNiceObject3Pi / 8;
    }
  }
  m_Sprites.reserve(static_cast<size_t>(m_iMaxSprites));
  m_Drawn.resize(static_cast<size_t>(m_iMaxSprites));
  // The texture corners are fixed: the six vertices of a sprite are q2, q1, q0, q3,
  // q2, q0 of its corners.
  static const float kUv[6][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 1}};
  // Draw rewrites only position and colour, so these coordinates have to match the corner order of
  // its kCorner table.
  m_Vertices.resize(static_cast<size_t>(m_iMaxSprites) * 6);
  for (size_t i = 0; i < m_Vertices.size(); ++i) {
    m_Vertices[i].u = kUv[i % 6][0];
    m_Vertices[i].v = kUv[i % 6][1];
  }
}

CNiceObject3::~CNiceObject3() {
  if (--s_iInstances == 0) {
    delete s_pSwayTable;
    s_pSwayTable = nullptr;
  }
}

float CNiceObject3::SwayAngle(int index) { return (*s_pSwayTable)[static_cast<size_t>(index)]; }
bool CNiceObject3::HasSwayTable() { return s_pSwayTable != nullptr; }

float CNiceObject3::SwayOfPhase(float phase) {
  constexpr float kTablePi = 3.141593f;
  float x = std::fmod(phase / 100, kTablePi);
  if (x < 0)
    x += kTablePi;
  // A tiny negative remainder plus pi can round to pi itself, which would give index 5000, one
  // past the end.
  const int index = std::min(static_cast<int>(x / kTablePi * kSwayEntries), kSwayEntries - 1);
  return SwayAngle(index);
}

void CNiceObject3::AddSprite(float x, float y, float z, int width, int height, float rotationSpeed, float r,
                             float g, float b, float a) {
  if (static_cast<int>(m_Sprites.size()) >= m_iMaxSprites)
    return;
  const float phase = rotationSpeed != 0 ? static_cast<float>(Plat_Rand() % 313) : 0.0f;
  m_Sprites.push_back({QVec3(x, y, z), phase, rotationSpeed, width, height, QVec4(r, g, b, a)});
}

void CNiceObject3::ComputeRadius() {
  m_fRadius = 0;
  for (const SSprite& s : m_Sprites) {
    const QVec3 d = s.position - m_vPosition;
    // The position is the sprite's centre, so the whole diagonal is a generous bound: a 30 by 40
    // sprite at distance 100 gives 150, while its corners reach 125 at most.
    const float diagonal = std::sqrt(static_cast<float>(s.width) * s.width + static_cast<float>(s.height) * s.height);
    m_fRadius = std::max(m_fRadius, Vec3Length(&d) + diagonal);
  }
}

void CNiceObject3::GetBoundingSphere(QVec3* centre, float* radius) {
  *centre = m_vPosition;
  *radius = m_fRadius;
}

void CNiceObject3::Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) {
  m_mViewProjection = viewProjection;
  m_fFadeAlpha = 128;
  m_iDrawn = 0;
  QVec3 v;
  if (!TestVisibility(eye, target, m_fVisibleDistance, m_fFadeStart, 0.8f, m_fRadius, &m_fFadeAlpha, &v))
    return;
  for (SSprite& s : m_Sprites) {
    QVec3 e;
    if (!InViewCone(eye, v, s.position, m_fViewConeCos, true, &e))
      continue;
    // Speed 2 with dt 0.02 adds 2 to the phase, and a full swing takes 314.16 / 100 = 3.14
    // seconds. Sprites skipped above keep their phase until they are in view again.
    s.phase = std::fmod(s.phase + dt * 50 * s.rotationSpeed, kPhaseWrap);
    if (s.phase < 0)
      s.phase += kPhaseWrap;
    const float a = SwayOfPhase(s.phase);
    QVec3 side(-e.y, e.x, 0);
    Vec3Normalize(&side, &side);
    QMatrix q;
    MatrixRotationAxis(&q, &e, -a);
    const QVec3 up(0, 0, s.height / 2.0f), across = side * (s.width / 2.0f);
    QVec3 h, w;
    Vec3TransformNormal(&h, &up, &q);
    Vec3TransformNormal(&w, &across, &q);
    SDrawn& d = m_Drawn[static_cast<size_t>(m_iDrawn++)];
    const QVec3& p = s.position;
    d.corners[0] = QVec4(p - h - w, 1);
    d.corners[1] = QVec4(p + h - w, 1);
    d.corners[2] = QVec4(p + h + w, 1);
    d.corners[3] = QVec4(p - h + w, 1);
    d.colour = QVec4(s.colour.x, s.colour.y, s.colour.z, m_fFadeAlpha);
    const QVec3 toSprite = p - eye;
    d.distance = Vec3Length(&toSprite);
  }
}

void CNiceObject3::SortSprites() {
  // Only the first m_iDrawn entries belong to this frame. Far sprites go first because Draw blends
  // and also writes depth, so a near one drawn earlier would hide what lies behind its
  // half-transparent pixels.
  std::sort(m_Drawn.begin(), m_Drawn.begin() + m_iDrawn,
            [](const SDrawn& a, const SDrawn& b) { return a.distance > b.distance; });
}

void CNiceObject3::Draw() {
  if (m_iDrawn == 0)
    return;
  static const int kCorner[6] = {2, 1, 0, 3, 2, 0};
  for (int i = 0; i < m_iDrawn; ++i) {
    const SDrawn& d = m_Drawn[static_cast<size_t>(i)];
    const uint32_t colour = DecorationColour(d.colour);
    for (int k = 0; k < 6; ++k) {
      CPrimitiveVertex& out = m_Vertices[static_cast<size_t>(6 * i + k)];
      const QVec4& q = d.corners[kCorner[k]];
      out.x = q.x;
      out.y = q.y;
      out.z = q.z;
      out.color = colour;
    }
  }
  SetSpriteDrawStates(m_pTexture, m_mViewProjection, false);
  SetZBufferState(true, true);
  SetBlendAlpha();
  SetDecorationAlphaTest(true, 0);
  g_Engine.pDevice->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, static_cast<uint32_t>(2 * m_iDrawn), m_Vertices.data(),
                                    sizeof(CPrimitiveVertex));
  SetStage0Texture(nullptr);
  SetDecorationAlphaTest(false, 0);
}
