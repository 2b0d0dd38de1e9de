// The rival boat: Oli rows it with Ailo aboard, steered by a small state machine
// through the same two strokes the player's keys feed. Its route runs over a ring
// of eight points round the middle of the lake: to the ring point nearest itself,
// along the ring the shorter way to the point nearest its lily, then to the lily.
// Main thread only.
#pragma once
#include <list>
#include <memory>

#include "minigames/boat/CMovingBoat.h"

class CLily;

class CAIMovingBoat : public CMovingBoat {
 public:
  static constexpr int RING_POINTS = 8;
  static constexpr float RING_RADIUS = 1250;
  static constexpr float ARRIVAL = 118.11f;

  CAIMovingBoat(const char* model, const char* oarModel);
  ~CAIMovingBoat() override;

  // A race frame: the boat's step with its steering, then Ailo in his seat.
  void Update(CFrameTime* frame) override;
  void SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) override;
  void ReadInput(float dt) override;
  bool CollectLilies(CLilyField& field, CMiniMap* minimap) override;
  void Reset() override;
  // The rival's knocks make no sound.
  void OnCollision() override {}

  // -1 or +1 to turn towards the target, 0 to row straight at it.
  int ChooseSide();
  bool IsTargetReached() const;
  void SetTargetPoint(const QVec3& point);
  void PlanRingPath(const QVec3& goal);
  void NextWaypoint();
  void ChooseNearestLily(CLilyField& field);
  int NearestRingPoint(const QVec3& position) const;

  const QVec3& GetRingPoint(int i) const { return m_vRing[i]; }
  const std::list<int>& GetPath() const { return m_Path; }
  bool HasTarget() const { return m_bHasTarget; }
  int GetTargetKind() const { return m_iTargetKind; }
  const QVec3& GetTargetPoint() const { return m_vTargetPoint; }
  CLily* GetTargetLily() const { return m_pTargetLily; }
  float GetSteerAngle() const { return m_fSteerAngle; }
  bool IsIdle() const { return m_pfnState == &CAIMovingBoat::StateIdle; }
  bool IsTurning() const { return m_pfnState == &CAIMovingBoat::StateTurn; }
  bool IsMoving() const { return m_pfnState == &CAIMovingBoat::StateMove; }
  CBoatAilo* GetAilo() const { return m_pAilo.get(); }

 private:
  QVec3 TargetPosition() const;
  void StateIdle(float dt);
  void StateTurn(float dt);
  void StateMove(float dt);

  int m_iTargetKind = 0;
  float m_fSteerAngle = 0;
  bool m_bHasTarget = false;
  QVec3 m_vTargetPoint{0, 0, 0};
  CLily* m_pTargetLily = nullptr;
  float m_fArrivalDistance = ARRIVAL;
  std::list<int> m_Path;
  QVec3 m_vRing[RING_POINTS];
  void (CAIMovingBoat::*m_pfnState)(float) = &CAIMovingBoat::StateIdle;
  std::unique_ptr<CBoatAilo> m_pAilo;
};
