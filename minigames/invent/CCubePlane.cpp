/*
 * Turns cube faces into textured triangles. Two moving sets of texture coordinates live in one
 * file-wide record, so all faces swirl in step: UpdateWaveUV advances it and drawing reads it. A
 * face needs its corners set before its normal, centre and sort distance mean anything.
 * CCubeBatch::Draw then gathers the faces of a queue into a single batch.
 */
#include "minigames/invent/CCubePlane.h"

#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "resources/qwresource.h"
#include "scene/smartrender.h"

namespace {

constexpr float kCubePlanePi = 3.14159265358979f;

const int kTints[4][3] = {{73, 82, 117}, {102, 91, 126}, {115, 94, 127}, {128, 117, 125}};

// The swirl: three phases and two sets of corner coordinates.
struct SWave {
  float a = 0, b = 0, c = 0;
  float uv[2][4][2] = {};
};
SWave g_Wave;

// One subtraction is enough while a step stays under a full turn; at 0.6 pi per second that holds
// for deltas up to about 3.3 seconds.
float Wrap(float phase) { return phase > 2 * kCubePlanePi ? phase - 2 * kCubePlanePi : phase; }

// Corners sit a quarter turn apart on a circle of radius 0.5, whose middle itself circles (0.5,
// 0.5) at radius 0.15. The second set adds pi to that drift, so the middles stay opposite: at
// phase 0 corner 0 has u 1.15 in the first set and 0.85 in the second.
void FillWaveSets() {
  for (int i = 0; i < 4; ++i) {
    const float q = static_cast<float>(i) * kCubePlanePi / 2;
    g_Wave.uv[0][i][0] = 0.5f * std::cos(g_Wave.a + q) + 0.5f + 0.15f * std::cos(g_Wave.c);
    g_Wave.uv[0][i][1] = 0.5f * std::sin(g_Wave.a + q) + 0.5f + 0.15f * std::sin(g_Wave.c);
    g_Wave.uv[1][i][0] = 0.5f * std::cos(g_Wave.b + q) + 0.5f + 0.15f * std::cos(g_Wave.c + kCubePlanePi);
    g_Wave.uv[1][i][1] = 0.5f * std::sin(g_Wave.b + q) + 0.5f + 0.15f * std::sin(g_Wave.c + kCubePlanePi);
  }
}


// The sets match phase 0 before the first frame.
struct SWaveStart {
  SWaveStart() { FillWaveSets(); }
} g_WaveStart;

}  // namespace

void UpdateWaveUV(float delta) {
  g_Wave.a = Wrap(g_Wave.a + 0.4f * kCubePlanePi * delta);
  g_Wave.b = Wrap(g_Wave.b + 0.4f * kCubePlanePi * delta);
  g_Wave.c = Wrap(g_Wave.c + 0.6f * kCubePlanePi * delta);
  FillWaveSets();
}

void ResetWaveUV() {
  g_Wave = SWave();
  FillWaveSets();
}

void GetWaveUV(int set, int corner, float* u, float* v) {
  // Any set other than 2 reads the first table, and the mask keeps the corner within 0..3.
  const int s = set == 2 ? 1 : 0;
  *u = g_Wave.uv[s][corner & 3][0];
  *v = g_Wave.uv[s][corner & 3][1];
}

CCubePlane::CCubePlane(const char* textureName, int colorKind)
    : CBaseRenderObj(1),
      m_pTexture(FindResource<CTexRes>(CResManager::GROUP_TEXTURE, textureName)),
      m_iColorKind(colorKind) {
  m_iSortKey = -1;
}

void CCubePlane::SetCorner(int index, const QVec3& position, uint8_t alpha) {
  if (index < 0 || index > 3)
    return;
  m_avCorners[index] = position;
  m_abyCornerAlpha[index] = alpha;
  // DrawToBatch uses this one value for the whole face, so the last corner set decides it; Render
  // reads the per-corner values.
  m_byAlpha = alpha;
}

// The order of the corners decides which side is outward, through the cross product of edges 0-1
// and 0-3. With the camera at (0, 0, 10) and a face at the origin with normal (0, 0, 1), the view
// direction is (0, 0, -1) and the dot product -1: front-facing.
void CCubePlane::UpdateNormal(const QVec3& cameraPosition) {
  const QVec3 e1 = m_avCorners[1] - m_avCorners[0];
  const QVec3 e3 = m_avCorners[3] - m_avCorners[0];
  QVec3 n;
  Vec3Cross(&n, &e1, &e3);
  Vec3Normalize(&m_vNormal, &n);
  const QVec3 centre = m_avCorners[0] + (m_avCorners[2] - m_avCorners[0]) * 0.5f;
  QVec3 view = centre - cameraPosition, dir;
  Vec3Normalize(&dir, &view);
  m_bFrontFacing = !(Vec3Dot(&m_vNormal, &dir) > 0);
}

QVec3 CCubePlane::GetCentre() const { return (m_avCorners[0] + m_avCorners[2]) * 0.5f; }

QVec3 CCubePlane::GetSharedEdgeMidpoint(const CCubePlane& other) const {
  QVec3 sum(0, 0, 0);
  // The comparison is exact, so a rounding difference between the two faces would drop a shared
  // corner.
  for (const QVec3& mine : m_avCorners)
    for (const QVec3& theirs : other.m_avCorners)
      if (mine.x == theirs.x && mine.y == theirs.y && mine.z == theirs.z) {
        sum = sum + mine;
        break;
      }
  // Two shared corners make this their midpoint; with none the result is the origin.
  return sum * 0.5f;
}

int CCubePlane::GetSortKey(float distanceSq, float minimum, float maximum) {
  // A queue whose faces are all at one distance has no range: every key is 1000.
  if (!(maximum > minimum))
    return 1000;
  // Keys run from 1000 to 1999: with a range of 100 to 300, distance 200 gives 1499.5, cut to
  // 1499.
  return static_cast<int>((distanceSq - minimum) / (maximum - minimum) * 999 + 1000);
}

float CCubePlane::GetDistanceSq(const QVec3& point) {
  const QVec3 d = GetCentre() - point;
  return Vec3LengthSq(&d);
}

void CCubePlane::GetTint(int kind, int* r, int* g, int* b) {
  const int k = kind < 0 || kind > 3 ? 0 : kind;
  *r = kTints[k][0];
  *g = kTints[k][1];
  *b = kTints[k][2];
}

void CCubePlane::GetLayerUV(int layer, int corner, float* u, float* v) const {
  if (layer == 0) {
    // The v axis is flipped: with the default window corners 0 and 1 get v 1, corners 2 and 3 get
    // 0.9532.
    const bool right = corner == 1 || corner == 2, bottom = corner == 2 || corner == 3;
    *u = right ? m_fU + m_fDU : m_fU;
    *v = bottom ? 1 - (m_fV + m_fDV) : 1 - m_fV;
    return;
  }
  GetWaveUV(layer, corner, u, v);
}

void CCubePlane::DrawToBatch(CGPTri3D* batch, int layer) {
  int r, g, b;
  GetTint(m_iColorKind, &r, &g, &b);
  static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int corner : kOrder) {
    float u, v;
    GetLayerUV(layer, corner, &u, &v);
    const QVec3& p = m_avCorners[corner];
    const float position[4] = {p.x, p.y, p.z, 1};
    batch->AddVertex(u, v, position, r, g, b, m_byAlpha);
  }
}

void CCubePlane::DrawAllLayers(CGPTri3D* batch) {
  for (int layer = 2; layer >= 0; --layer)
    DrawToBatch(batch, layer);
}

void CCubePlane::Render(CRenderer* renderer) {
  // A face on its own: alpha blending, no depth test, depth written, each corner
  // with its own alpha.
  CTexture* texture = m_pTexture ? m_pTexture->m_pTexture : nullptr;
  SetBlendAlpha();
  SetZBufferState(false, true);
  g_Triangle3D.Begin(texture, true);
  int r, g, b;
  GetTint(m_iColorKind, &r, &g, &b);
  static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (int layer = 2; layer >= 0; --layer)
    for (int corner : kOrder) {
      float u, v;
      GetLayerUV(layer, corner, &u, &v);
      const QVec3& p = m_avCorners[corner];
      g_Triangle3D.AddVertex(u, v, p.x, p.y, p.z, r, g, b, m_abyCornerAlpha[corner]);
    }
  g_Triangle3D.DrawList();
}

CCubeBatch::CCubeBatch() : m_pBatch(new CGPTri3D(nullptr, MAX_VERTICES, 0)) {}

CCubeBatch::~CCubeBatch() { delete m_pBatch; }

int CCubeBatch::GetVertexCount() const { return m_pBatch->GetVertexCount(); }

void CCubeBatch::Draw(CSmartRenderer* queue, CTexture* texture, const QMatrix& viewProjection) {
  if (!queue || queue->GetCount() == 0)
    return;
  SetTransformMatrix(&viewProjection);
  m_pBatch->SetTexture(texture);
  m_pBatch->Begin();
  // Queue items of another class give null from the cast and are skipped.
  for (int i = 0; i < queue->GetCount(); ++i)
    if (auto* face = dynamic_cast<CCubePlane*>(queue->GetItem(i)))
      face->DrawAllLayers(m_pBatch);
  m_pBatch->End(true);
}
