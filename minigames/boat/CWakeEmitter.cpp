/*
 * Leaves wake arcs behind a moving point fixed to a boat. Each update derives the point's speed
 * from its last two places, and a timer spaces the arcs, which widen with speed. Anchor must come
 * first and after every jump, since it makes both places equal.
 */
#include "minigames/boat/CWakeEmitter.h"

#include <cmath>

#include "effects/CWakeArcs.h"
#include "world/modelobj.h"

namespace {

constexpr float kWakeEmitterPi = 3.14159265f;
const SWakeColor kInner{140, 226, 243, 25};
const SWakeColor kOuter{89, 186, 231, 5};

}  // namespace

QVec3 CWakeEmitter::WorldPoint(const QVec3& position, const QMatrix& rotation) const {
  QVec3 p;
  // Rotates the offset only; the position is added separately.
  Vec3TransformNormal(&p, &m_vOffset, &rotation);
  return QVec3(p.x + position.x, p.y + position.y, p.z + position.z);
}

void CWakeEmitter::Anchor(const QVec3& position, const QMatrix& rotation) {
  m_vPosition = m_vPrevPosition = WorldPoint(position, rotation);
}

void CWakeEmitter::Update(CWakeArcs& arcs, const QVec3& position, const QMatrix& rotation, float dt) {
  m_vPrevPosition = m_vPosition;
  m_vPosition = WorldPoint(position, rotation);
  // The speed is the step over the frame's time: a paused frame (or the first one)
  // has none, and spawns nothing.
  if (dt <= 0)
    return;
  const QVec3 step(m_vPosition.x - m_vPrevPosition.x, m_vPosition.y - m_vPrevPosition.y,
                   m_vPosition.z - m_vPrevPosition.z);
  m_fSpeed = std::sqrt(step.x * step.x + step.y * step.y + step.z * step.z) / dt;
  // Swings the arc up to 10 degrees either way about z.
  const float turn = RandomFloat(-kWakeEmitterPi / 18, kWakeEmitterPi / 18), c = std::cos(turn), s = std::sin(turn);
  const QVec3 d(rotation._21, rotation._22, rotation._23);
  const QVec3 direction(d.x * c - d.y * s, d.x * s + d.y * c, d.z);
  m_fTimer -= dt;
  // The extra width runs from 0 at the minimum speed to 10 at the maximum and keeps growing beyond
  // it.
  if (m_fSpeed > m_fMinBoatSpeed && m_fTimer <= 0)
    SpawnArc(arcs, direction, 10 * (m_fSpeed - m_fMinBoatSpeed) / (m_fMaxBoatSpeed - m_fMinBoatSpeed));
  // Restarts even when the boat was too slow for an arc.
  if (m_fTimer <= 0)
    m_fTimer = ARC_INTERVAL;
}

void CWakeEmitter::SpawnArc(CWakeArcs& arcs, const QVec3& direction, float t) {
  arcs.SetParams(0.5f, 20, 20, m_fWidth, m_fWidth + t, 3, 3 + t, 2 * kWakeEmitterPi / 3, kInner, kOuter);
  arcs.Spawn(m_vPosition, direction);
}
