/*
 * Simulates drifting seeds and draws them as tilted quads that face the eye. Load reads the
 * settings and release points once. After that, Update moves the existing seeds and rebuilds their
 * quads, removes the landed ones and then tries to release one more; Render sends the stored
 * vertices to the shared triangle batch. Alpha links the two halves: the update writes it into the
 * vertices, and a seed with alpha 0 is skipped when drawing. The manager owns its emitters and
 * passes both calls on to them.
 */
#include "effects/CDandelion.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CVertexShaderManager.h"
#include "effects/EffectSupport.h"
#include "platform/win/PlatRand.h"
#include "scene/MathHelpers.h"
#include "scene/property.h"

namespace {
constexpr float kDandelionPi = 3.1415927f;
// Below this frame time the sideways speed cannot be measured (a paused game).
constexpr float kMinTiltDt = 0.0001f;

float Random01Dandelion() { return static_cast<float>(Plat_Rand()) / QW_RAND_MAX; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

bool CDandelionEmitter::Load(const CDummyGroup& group) {
  if (group.size() < 2 || m_bLoaded)
    return false;
  const CSceneDummy* header = nullptr;
  // The loop does not stop at a match, so the last matching dummy becomes the header. An earlier
  // match then counts as a release point.
  for (const CSceneDummy* d : group)
    if (PropertyNameEquals(d->properties->GetString("Loader", "Unknown"), "dandelion"))
      header = d;
  if (!header)
    return false;
  const CPropertySet* p = header->properties;
  // A missing texture leaves the emitter without one: it then draws nothing.
  m_pTexture = FindEffectTextureOrNull(p->GetString("texture", "birds"));
  m_iCount = static_cast<int>(p->GetFloat("count", 0));
  m_fSize = p->GetFloat("size", 20);
  m_fHorizontalSpeed = p->GetFloat("horspeed", 19.685f);
  m_fVerticalSpeed = p->GetFloat("vertspeed", 7.874f);
  m_vGround = header->position;
  m_bLoaded = true;
  float meanZ = 0;
  for (const CSceneDummy* d : group)
    if (d != header) {
      m_releasePoints.push_back(d->position);
      meanZ += d->position.z;
    }
  meanZ /= static_cast<float>(m_releasePoints.size());
  // Spreads the releases over one fall from the average release height. With points 787.4 above
  // the ground, a speed of 7.874 and a count of 9, the fall takes 100 seconds and the interval is
  // 10.
  m_fReleaseInterval = ((meanZ - m_vGround.z) / m_fVerticalSpeed) / static_cast<float>(m_iCount + 1);
  return true;
}

// The wind is normalized so that the horizontal speed is the true drift speed: 19.685 moves a seed
// about 13.92 per second along x and along y. The corners of a new seed all lie at the origin, so
// its quad has no area until its first update.
void CDandelionEmitter::Release(const QVec3& point) {
  SSeed s;
  s.position = s.previous = point;
  s.wind = QVec3(1, 1, 0);
  Vec3Normalize(s.wind);
  s.size = m_fSize;
  s.ground = m_vGround.z;
  s.horizontalSpeed = m_fHorizontalSpeed;
  s.verticalSpeed = m_fVerticalSpeed;
  for (float& phase : s.phase)
    phase = Random01Dandelion() * kDandelionPi;
  m_seeds.push_back(s);
}

void CDandelionEmitter::BuildQuad(SSeed* s, const QVec3& drawn, const QVec3& eye, float dt) {
  const QVec3 toSeed = drawn - eye;
  const float dist = Vec3Length(&toSeed);
  const QVec3 d = toSeed * (1 / dist);
  const float aboveGround = drawn.z - s->ground;
  QVec3 r(-d.y, d.x, 0);
  Vec3Normalize(r);
  QVec3 u;
  Vec3Cross(d, u, r);
  const float w = s->size / 2, h = 1.33f * s->size / 2;
  const QVec3 corners[4] = {u * h - r * w, u * h + r * w, -u * h - r * w, -u * h + r * w};
  if (dt >= kMinTiltDt) {
    const QVec3 moved = drawn - s->previous;
    const float sideways = (moved.x * r.x + moved.y * r.y) / dt;
    // Drifting sideways at the seed's own horizontal speed asks for half of kMaxTilt, and twice
    // that speed or more for the full angle. The tilt then closes a tenth of the gap per call, so
    // it eases in instead of snapping.
    const float target = std::clamp(sideways * kMaxTilt / (2 * s->horizontalSpeed), -kMaxTilt, kMaxTilt);
    s->tilt = 0.9f * s->tilt + 0.1f * target;
  }
  QMatrix rotation;
  MatrixRotationAxis(&rotation, &d, -s->tilt);
  // Must follow the tilt step above, which measures the motion against the old value.
  s->previous = drawn;
  s->age += dt;
  // Four fades multiply: 5 to 15 units above the ground, 900 to 1000 from the eye, 0 to 20 from
  // the eye, and the first half second of age. A seed 10 above the ground with the other factors
  // at 1 gets 63.5, stored as 63.
  const float alpha = 127 * Clamp01((aboveGround - 5) / 10) * (1 - Clamp01((dist - 900) / 100)) *
                      Clamp01(dist / 20) * Clamp01(2 * s->age);
  const auto a = static_cast<uint8_t>(static_cast<int>(alpha));
  for (int i = 0; i < 4; ++i) {
    QVec3 c;
    Vec3TransformCoord(&c, &corners[i], &rotation);
    c = c + drawn;
    SVertex& v = s->vertices[i];
    v.position[0] = c.x;
    v.position[1] = c.y;
    v.position[2] = c.z;
    v.position[3] = 1;
    v.a = a;
  }
}

void CDandelionEmitter::UpdateSeed(SSeed* s, float dt, const QVec3& eye) {
  const QVec3 toEye = s->position - eye;
  // A seed out of range is frozen, not removed: it neither moves nor ages, yet still counts
  // towards m_iCount.
  if (Vec3LengthSq(&toEye) > kFarSq) {
    for (SVertex& v : s->vertices)
      v.a = 0;
    return;
  }
  s->position.x += dt * s->horizontalSpeed * s->wind.x;
  s->position.y += dt * s->horizontalSpeed * s->wind.y;
  s->position.z -= dt * s->verticalSpeed;
  s->phase[0] += 0.3f * dt;
  s->phase[1] += 0.3f * dt;
  s->phase[2] += 0.7f * dt;
  s->wobble = QVec3(50 * TableSin(s->phase[0]), 50 * TableSin(s->phase[1]), 20 * TableSin(s->phase[2]));
  BuildQuad(s, s->position + s->wobble, eye, dt);
}

void CDandelionEmitter::TryRelease(float dt, const QVec3& eye) {
  // The timer keeps falling while the emitter is full, so a free place is filled at once if the
  // interval has already passed. It starts at 0, which lets the first update release a seed.
  m_fReleaseTimer -= dt;
  if (m_fReleaseTimer > 0 || static_cast<int>(m_seeds.size()) >= m_iCount)
    return;
  // Restarted before the distance test, so a point too far from the eye uses up the attempt and
  // the next one waits a full interval.
  m_fReleaseTimer = m_fReleaseInterval;
  const QVec3& point = m_releasePoints[static_cast<size_t>(Plat_Rand()) % m_releasePoints.size()];
  const QVec3 toEye = eye - point;
  if (Vec3LengthSq(&toEye) >= kFarSq)
    return;
  Release(point);
}

void CDandelionEmitter::Update(float dt, const QVec3& eye) {
  for (SSeed& s : m_seeds)
    UpdateSeed(&s, dt, eye);
  // Uses the drawn height, wobble included. The ground fade reaches 0 at the same 5 units, so
  // seeds vanish without a pop.
  m_seeds.remove_if([](const SSeed& s) { return s.wobble.z + s.position.z - s.ground <= 5; });
  TryRelease(dt, eye);
}

void CDandelionEmitter::Render(const QMatrix& viewProjection) {
  if (m_seeds.empty() || !m_pTexture)
    return;
  SetTransformMatrix(&viewProjection);
  g_Triangle3D.Begin(m_pTexture, false);
  static const int kOrder[6] = {0, 1, 2, 2, 1, 3};
  for (const SSeed& s : m_seeds) {
    if (s.vertices[0].a == 0)
      continue;
    for (int k : kOrder) {
      const SVertex& v = s.vertices[k];
      g_Triangle3D.AddVertex(v.u, v.v, v.position, v.r, v.g, v.b, v.a);
    }
  }
  SetAlphaTest(false, 0);
  SetZBufferState(true, false);
  SetBlendAlpha();
  g_Triangle3D.DrawList();
}

// ---------------------------------------------------------------- manager

CDandelionManager::~CDandelionManager() {
  for (CDandelionEmitter* e : m_emitters)
    delete e;
}

bool CDandelionManager::AddFromObject(CDummyGroup* group) {
  auto* emitter = new CDandelionEmitter;
  // The emitter joins the list only after a successful load; until then this method must delete it
  // itself.
  if (!emitter->Load(*group)) {
    delete emitter;
    return false;
  }
  m_emitters.push_back(emitter);
  return true;
}

void CDandelionManager::Update(float dt, const QVec3& eye) {
  for (CDandelionEmitter* e : m_emitters)
    e->Update(dt, eye);
}

void CDandelionManager::Render(const QMatrix& viewProjection) {
  for (CDandelionEmitter* e : m_emitters)
    e->Render(viewProjection);
}
