// A point fixed to a moving object (a boat's stern, a girl's hand in the water)
// that leaves wake arcs on the water as it moves: the faster, the wider. Main thread only.
#pragma once
#include "platform/d3d/PlatMath.h"

class CWakeArcs;

class CWakeEmitter {
 public:
  static constexpr float ARC_INTERVAL = 0.04f;

  void SetOffset(const QVec3& offset) { m_vOffset = offset; }
  void SetWidth(float width) { m_fWidth = width; }
  // Puts the point at the object's pose without a move (no speed next frame).
  void Anchor(const QVec3& position, const QMatrix& rotation);
  // Follows the object; at more than 25 units a second an arc every 0.04 s, along
  // the object's facing axis turned by up to 10 degrees either way. Nothing at dt 0.
  void Update(CWakeArcs& arcs, const QVec3& position, const QMatrix& rotation, float dt);
  void SpawnArc(CWakeArcs& arcs, const QVec3& direction, float t);

  const QVec3& GetPosition() const { return m_vPosition; }
  float GetSpeed() const { return m_fSpeed; }

 private:
  QVec3 WorldPoint(const QVec3& position, const QMatrix& rotation) const;

  QVec3 m_vOffset{0, 0, 0};
  QVec3 m_vPosition{0, 0, 0};
  QVec3 m_vPrevPosition{0, 0, 0};
  float m_fMinBoatSpeed = 25;
  float m_fMaxBoatSpeed = 200;
  float m_fTimer = 0;
  float m_fWidth = 9;
  float m_fSpeed = 0;
};
