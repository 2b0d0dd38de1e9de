/*
 * Flies butterflies along weaving legs between random spots around given points, and draws the
 * visible ones as a single triangle strip. Points have to be added before butterflies are created,
 * because ChooseLeg takes both ends of a leg from them. Update moves every butterfly but stores
 * wing corners only for those in view, packed at the front of m_Drawn and counted by m_iDrawn.
 * Draw reads just those entries, with the matrix saved by the same Update.
 */
#include "effects/CButterFly.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/CGPSprite.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"

namespace {
constexpr float kPi = 3.14159265f;
float Random01() { return static_cast<float>(Plat_Rand()) / 32767; }
QVec3 Xyz(const QVec4& v) { return QVec3(v.x, v.y, v.z); }
}  // namespace

// A butterfly takes 6 strip vertices, plus 2 joining ones for every butterfly after the first: 3
// of them need 6 + 8 + 8 = 22 = 8 * 3 - 2.
CButterFly::CButterFly(const char* textureName, int count, const QVec4& colour)
    : m_pTexture(FindEffectTexture(textureName, "CButterFly", __LINE__)),
      m_vColour(colour),
      m_iStripCapacity(8 * count - 2),
      m_pBatch(std::make_unique<CGPTri3D>(m_pTexture, m_iStripCapacity, 1)),
      m_fOwnConeCos(std::cos(0.6872234f)) {
  m_Drawn.resize(static_cast<size_t>(std::max(count, 0)));
}

CButterFly::~CButterFly() = default;

// Precomputes 400 offsets on a sphere, so SAMPLES must be no smaller. theta goes round in steps of
// 18 degrees and phi down from the top in steps of 9: i = 5, j = 10 is entry 110, (0, radius, 0).
// For j = 0 all 20 entries are the top point, which is therefore picked more often than others.
void CButterFly::AddPoint(float x, float y, float z, float radius) {
  SPoint p;
  p.position = QVec3(x, y, z);
  p.samples.resize(SAMPLES);
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) {
      const float theta = i * 2 * kPi / 20, phi = j * kPi / 20;
      p.samples[static_cast<size_t>(i * 20 + j)] = QVec3(radius * std::cos(theta) * std::sin(phi),
                                                         radius * std::sin(theta) * std::sin(phi),
                                                         radius * std::cos(phi));
    }
  m_Points.push_back(std::move(p));
}

// Needs at least one point, since the index is taken modulo their number; ChooseLeg returns early
// when there are none.
QVec3 CButterFly::RandomSpot() const {
  const SPoint& p = m_Points[static_cast<size_t>(Plat_Rand()) % m_Points.size()];
  return p.samples[static_cast<size_t>(Plat_Rand() % SAMPLES)] + p.position;
}

void CButterFly::CreateButterflies(int count) {
  m_Butterflies.assign(static_cast<size_t>(std::max(count, 0)), SButterfly{});
  // Update may store one entry per butterfly, so there must be room for all of them in view at
  // once.
  if (static_cast<int>(m_Drawn.size()) < count)
    m_Drawn.resize(static_cast<size_t>(count));
  for (SButterfly& b : m_Butterflies) {
    b.started = false;
    ChooseLeg(&b);
  }
}

void CButterFly::ChooseLeg(SButterfly* b) {
  b->time = 0;
  if (m_Points.empty())
    return;
  if (b->started) {
    // The next leg begins where the last one ended, so the flight has no jumps. Flap and body
    // sizes are drawn only once, for the first leg.
    b->start = b->end;
  } else {
    b->flapSpeed = (Plat_Rand() & 1) ? FLAP_SPEED : -FLAP_SPEED;
    b->start = RandomSpot();
    b->started = true;
    b->wingSize = 10 + 5 * Random01();
    b->bodyLength = 7 + 3 * Random01();
    b->flapAngle = -1 + 2 * Random01();
  }
  // A leg of no length would last no time: another end is drawn at once.
  for (int attempt = 0; attempt < 8; ++attempt) {
    b->end = RandomSpot();
    b->direction = b->end - b->start;
    b->length = Vec3Length(&b->direction);
    if (b->length > 0)
      break;
  }
  Vec3Normalize(&b->direction, &b->direction);
  b->duration = b->length / SPEED;
}

// Adds a figure of eight across the straight leg: sin k along n, and sin k cos k, at twice the
// frequency, along h. h has no vertical part and shortens on steep legs, which narrows the
// sideways swing.
QVec3 CButterFly::PositionOnLeg(const SButterfly& b, float t) {
  const QVec3& d = b.direction;
  const QVec3 h(d.y, -d.x, 0);
  QVec3 n;
  Vec3Cross(&n, &h, &d);
  Vec3Normalize(&n, &n);
  // 31.4 is close to 10 pi, so a leg of any length has five loops and the offset is about 0 at
  // both ends, where legs meet.
  const float k = 31.4f * t;
  return b.start + d * (t * b.length) + n * (7 * std::sin(k)) + h * (7 * std::sin(k) * std::cos(k));
}

void CButterFly::Update(const QVec3& eye, const QVec3& target, const QMatrix& viewProjection, float dt) {
  m_mViewProjection = viewProjection;
  QVec3 v = target - eye;
  Vec3Normalize(&v, &v);
  m_iDrawn = 0;
  for (SButterfly& b : m_Butterflies) {
    b.time += dt;
    // A leg of no length yields 2, which is past the end and makes the next lines choose another.
    float t = b.duration > 0 ? b.time / b.duration : 2.0f;
    if (t > 1) {
      ChooseLeg(&b);
      t = 0;
    }
    const QVec3 p = PositionOnLeg(b, t);
    const QVec3 toButterfly = p - eye;
    // Out of view, a butterfly still travels, but its wings stand still because the flap comes
    // after this test.
    if (Vec3Length(&toButterfly) > m_fVisibleDistance || !InViewCone(eye, v, p, m_fOwnConeCos, false))
      continue;
    b.flapAngle += b.flapSpeed * dt;
    // Clamping before the reversal matters: an angle left outside the limit after a long frame
    // could reverse again on a shorter one and stick there.
    if (b.flapAngle > MAX_FLAP) {
      b.flapAngle = MAX_FLAP;
      b.flapSpeed = -b.flapSpeed;
    } else if (b.flapAngle < -MAX_FLAP) {
      b.flapAngle = -MAX_FLAP;
      b.flapSpeed = -b.flapSpeed;
    }
    const QVec3& d = b.direction;
    const QVec3 body = QVec3(d.x, d.y, d.z / 2) * b.bodyLength;
    const QVec3 wing = QVec3(d.y, -d.x, 0) * (b.wingSize / 2);
    QMatrix turn;
    QVec3 left, right;
    // left is turned the opposite way and subtracted from the centre below, so both wing tips rise
    // and fall together.
    MatrixRotationAxis(&turn, &body, -b.flapAngle);
    Vec3TransformNormal(&left, &wing, &turn);
    MatrixRotationAxis(&turn, &body, b.flapAngle);
    Vec3TransformNormal(&right, &wing, &turn);
    // Entries 4 and 5 are not written; Draw picks the six used ones through kSlot.
    QVec4* out = m_Drawn[static_cast<size_t>(m_iDrawn++)].v;
    out[0] = QVec4(p - left - body, 1);
    out[1] = QVec4(p - left + body, 1);
    out[3] = QVec4(p - body, 1);
    out[2] = QVec4(p + body, 1);
    out[7] = QVec4(p + right - body, 1);
    out[6] = QVec4(p + right + body, 1);
  }
}

void CButterFly::Draw() {
  if (m_iDrawn == 0)
    return;
  SetTransformMatrix(&m_mViewProjection);
  SetBlendAlpha();
  m_pBatch->Begin();
  const int r = static_cast<int>(m_vColour.x), g = static_cast<int>(m_vColour.y), b = static_cast<int>(m_vColour.z),
            a = static_cast<int>(m_vColour.w);
  // Strip order: left edge, body line, right edge. u is 0 at the tips and 1 on the body, so both
  // wings show the same picture, mirrored.
  static const int kSlot[6] = {0, 1, 3, 2, 7, 6};
  static const float kUv[6][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {0, 1}, {0, 0}};
  for (int i = 0; i < m_iDrawn; ++i) {
    const QVec4* v = m_Drawn[static_cast<size_t>(i)].v;
    if (i > 0) {
      // Two joining vertices: the previous V6 and this V0 (degenerate triangles).
      const QVec3 previous = Xyz(m_Drawn[static_cast<size_t>(i - 1)].v[6]);
      m_pBatch->AddVertex(0, 0, previous.x, previous.y, previous.z, r, g, b, a);
      m_pBatch->AddVertex(0, 0, v[0].x, v[0].y, v[0].z, r, g, b, a);
    }
    for (int k = 0; k < 6; ++k) {
      const QVec4& q = v[kSlot[k]];
      m_pBatch->AddVertex(kUv[k][0], kUv[k][1], q.x, q.y, q.z, r, g, b, a);
    }
  }
  m_pBatch->End(true);
}
