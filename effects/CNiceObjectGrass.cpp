/*
 * Draws ground-rooted sprites that turn to the camera only about the vertical axis and whose top
 * edge swings sideways. SetSpriteSheet has to come before AddSprite, which reduces the sprite
 * number by the cell count, and Draw does nothing without cells. Each frame Update collects the
 * visible sprites at the front of m_Drawn, SortSprites orders them far to near, and Draw pairs
 * their corners with the corners of their sheet cell. The sine table is shared by all instances
 * and exists only while at least one of them does.
 */
#include "effects/CNiceObjectGrass.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/PrimitiveStates.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/Ostrel.h"
#include "effects/EffectSupport.h"
#include "platform/d3d/PlatDrawState.h"
#include "platform/win/PlatRand.h"

namespace {
const char kNiceObjectGrassFile[] = "CNiceObjectGrass";
}  // namespace

std::vector<float>* CNiceObjectGrass::s_pSineTable = nullptr;
int CNiceObjectGrass::s_iInstances = 0;

CNiceObjectGrass::CNiceObjectGrass(int maxSprites, const char* textureName)
    : m_iMaxSprites(std::max(maxSprites, 0)), m_pTexture(FindEffectTexture(textureName, kNiceObjectGrassFile, __LINE__)) {
  if (s_iInstances++ == 0) {
    s_pSineTable = new std::vector<float>(SINE_ENTRIES);
    // 628 steps of 0.01 radian cover almost exactly 2 pi, so going from entry 627 (about -0.013)
    // back to entry 0 shows no visible jump.
    for (int i = 0; i < SINE_ENTRIES; ++i)
      (*s_pSineTable)[static_cast<size_t>(i)] = std::sin(i / 100.0f);
  }
  m_Sprites.reserve(static_cast<size_t>(m_iMaxSprites));
  m_Drawn.resize(static_cast<size_t>(m_iMaxSprites));
  m_Vertices.resize(static_cast<size_t>(m_iMaxSprites) * 6);
}

CNiceObjectGrass::~CNiceObjectGrass() {
  if (--s_iInstances == 0) {
    delete s_pSineTable;
    s_pSineTable = nullptr;
  }
}

float CNiceObjectGrass::Sine(int index) { return (*s_pSineTable)[static_cast<size_t>(index)]; }
bool CNiceObjectGrass::HasSineTable() { return s_pSineTable != nullptr; }

void CNiceObjectGrass::AddSprite(float x, float y, float z, int width, int height, int spriteNumber, float swing,
                                 float r, float g, float b, float a) {
  if (static_cast<int>(m_Sprites.size()) >= m_iMaxSprites)
    return;
  SSprite s{};
  s.colour = QVec4(r, g, b, a);
  s.position = QVec3(x, y, z);
  s.swing = swing;
  s.swingStep = Plat_Rand() % (SINE_ENTRIES - 1);
  s.width = static_cast<float>(width);
  s.height = static_cast<float>(height);
  s.cell = WrapCell(spriteNumber, GetCellCount());
  m_Sprites.push_back(s);
}

void CNiceObjectGrass::ComputeRadius() {
  m_fRadius = 0;
  for (const SSprite& s : m_Sprites) {
    const QVec3 d = s.position - m_vPosition;
    // A top corner of a sprite at rest is sqrt(width² / 4 + height²) away from the root, so the
    // whole diagonal covers it.
    m_fRadius = std::max(m_fRadius, Vec3Length(&d) + std::sqrt(s.width * s.width + s.height * s.height));
  }
}

void CNiceObjectGrass::GetBoundingSphere(QVec3* centre, float* radius) {
  *centre = m_vPosition;
  *radius = m_fRadius;
}

void CNiceObjectGrass::Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) {
  m_mViewProjection = viewProjection;
  m_fFadeAlpha = 128;
  // Cleared before the test, so an object out of sight leaves nothing for Draw.
  m_iDrawn = 0;
  QVec3 v;
  if (!TestVisibility(eye, target, m_fVisibleDistance, m_fFadeStart, 0.9f, m_fRadius, &m_fFadeAlpha, &v))
    return;
  for (SSprite& s : m_Sprites) {
    QVec3 e;
    if (!InViewCone(eye, v, s.position, m_fViewConeCos, true, &e))
      continue;
    QVec3 side(-e.y, e.x, 0);
    Vec3Normalize(&side, &side);
    // Half the width but the full height, because the position is the middle of the bottom edge.
    const QVec3 w = side * (s.width / 2);
    const QVec3 up(0, 0, s.height);
    const QVec3& p = s.position;
    SDrawn& d = m_Drawn[static_cast<size_t>(m_iDrawn++)];
    d.corners[0] = QVec4(p - w, 1);
    d.corners[1] = QVec4(p + up - w, 1);
    d.corners[2] = QVec4(p + up + w, 1);
    d.corners[3] = QVec4(p + w, 1);
    d.colour = QVec4(s.colour.x, s.colour.y, s.colour.z, m_fFadeAlpha);
    const QVec3 toSprite = p - eye;
    d.distance = Vec3Length(&toSprite);
    d.cell = s.cell;
    if (s.swing != 0) {
      // One step per updated frame, whatever its length; none while paused.
      if (dt > 0.0001f)
        s.swingStep = (s.swingStep + 1) % SINE_ENTRIES;
      // The factor 100 / 2.54 turns metres into inch-long world units: swing 0.1 at sine 1 moves
      // the top by about 3.9 units.
      const QVec3 shift = side * (Sine(s.swingStep) * s.swing * 100 / 2.54f);
      // Corners 1 and 2 are the top ones; the bottom ones stay put, so the quad leans instead of
      // sliding.
      for (int k = 1; k <= 2; ++k) {
        d.corners[k].x += shift.x;
        d.corners[k].y += shift.y;
        d.corners[k].z += shift.z;
      }
    }
  }
}

void CNiceObjectGrass::SortSprites() {
  std::sort(m_Drawn.begin(), m_Drawn.begin() + m_iDrawn,
            [](const SDrawn& a, const SDrawn& b) { return a.distance > b.distance; });
}

void CNiceObjectGrass::Draw() {
  // Without a sheet there is no cell for d.cell to index.
  if (m_iDrawn == 0 || m_Cells.empty())
    return;
  // Corners q0, q1, q2, q3, q0, q2 with the cell corners c2, c3, c0, c1, c2, c0.
  static const int kCorner[6] = {0, 1, 2, 3, 0, 2};
  static const int kCellCorner[6] = {2, 3, 0, 1, 2, 0};
  for (int i = 0; i < m_iDrawn; ++i) {
    const SDrawn& d = m_Drawn[static_cast<size_t>(i)];
    const uint32_t colour = DecorationColour(d.colour);
    const SSheetCell& cell = m_Cells[static_cast<size_t>(d.cell)];
    for (int k = 0; k < 6; ++k) {
      const QVec4& q = d.corners[kCorner[k]];
      const QVec2& uv = cell.c[kCellCorner[k]];
      m_Vertices[static_cast<size_t>(6 * i + k)] = CPrimitiveVertex(uv.x, uv.y, q.x, q.y, q.z, colour);
    }
  }
  SetSpriteDrawStates(m_pTexture, m_mViewProjection, false);
  SetZBufferState(true, true);
  SetDecorationAlphaTest(true, 32);
  g_Engine.pDevice->DrawPrimitiveUP(PLAT_PT_TRIANGLELIST, static_cast<uint32_t>(2 * m_iDrawn), m_Vertices.data(),
                                    sizeof(CPrimitiveVertex));
  // Unbinds the texture and turns the alpha test off again so that later draws do not inherit
  // them.
  SetStage0Texture(nullptr);
  SetDecorationAlphaTest(false, 0);
}
