// CArrow: one arrow of the archery game. It flies on a straight line from Luna's
// hand to the point the mode computed, in segments of one flight time each: a hit
// stops on the target after one segment; a miss reports its arrival as it passes
// the target after one segment and flies on, stopping after a second one at twice
// the distance. The arrow never turns: it keeps the rotation the mode gives it and
// stays where its flight ended until the mode moves it. Main thread only.
#pragma once
#include "platform/d3d/PlatMath.h"
#include "scene/animatedobj.h"

class CArrow : public CAnimatedObjWithAmbient {
 public:
  // Model "arrow" from the resources, its clip "Arrow" playing; ambient 128.
  CArrow();
  ~CArrow() override;
  CArrow(const CArrow&) = delete;
  CArrow& operator=(const CArrow&) = delete;

  void SetNocked(bool nocked) { m_bNocked = nocked; }
  bool IsNocked() const { return m_bNocked; }
  bool IsFlying() const { return m_bFlying; }
  bool HasArrived() const { return m_bArrived; }
  // The start of the next flight; the arrow is put there.
  void SetStart(const QVec3& point);
  // Nothing unless nocked and still.
  void Launch(const QVec3& target, bool hit);
  void Update(float dt);
  const QVec3& GetPosition() const { return m_vPosition; }
  const QVec3& GetStart() const { return m_vSegmentStart; }
  float GetFlightFraction() const { return m_fFraction; }
  // Where the flight ends (the target point for a hit, twice as far for a miss).
  const QVec3& GetFinalEnd() const { return m_vFinalEnd; }
  using CAnimatedObj::GetPosition;

 private:
  float m_fFlightTime = 1.0f;
  float m_fElapsed = 0;
  QVec3 m_vPosition{0, 0, 0};
  QVec3 m_vPrevPosition{0, 0, 0};
  QVec3 m_vSegmentStart{0, 0, 0};
  QVec3 m_vSegmentEnd{0, 0, 0};
  QVec3 m_vFinalEnd{0, 0, 0};
  bool m_bArrived = false;
  bool m_bHit = false;
  bool m_bFlying = false;
  bool m_bNocked = false;
  float m_fFraction = 0;
};
