/*
 * Steers the rival boat by feeding strokes to the simulation it shares with its base class.
 * ReadInput runs the current state: idle picks a manoeuvre from ChooseSide, and turn or move holds
 * it until both strokes have ended. Targets come from CollectLilies, which advances along the
 * planned ring path or, when the target lily is gone, picks another lily and plans a new path. The
 * link between the two is m_bHasTarget: clearing it on arrival is what asks for the next waypoint.
 */
#include "minigames/boat/CAIMovingBoat.h"

#include <cmath>
#include <cstdlib>

#include "game/CFrameTime.h"
#include "minigames/boat/CLily.h"
#include "world/gesture.h"

namespace {

constexpr float kAIMovingBoatPi = 3.14159265f;

float DistanceSq(const QVec3& a, const QVec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

QVec3 LilyPosition(const CLily* lily) {
  QVec3 p;
  return *lily->GetModel()->GetPosition(&p);
}

}  // namespace

CAIMovingBoat::CAIMovingBoat(const char* model, const char* oarModel)
    : CMovingBoat(model, "oli", oarModel, true), m_pAilo(std::make_unique<CBoatAilo>()) {
  // The points lie 45 degrees apart in the z = 0 plane: index 0 is (1250, 0, 0) and index 2 is (0,
  // 1250, 0).
  for (int i = 0; i < RING_POINTS; ++i)
    m_vRing[i] = QVec3(RING_RADIUS * std::cos(i * kAIMovingBoatPi / 4), RING_RADIUS * std::sin(i * kAIMovingBoatPi / 4), 0);
}

CAIMovingBoat::~CAIMovingBoat() = default;

void CAIMovingBoat::Update(CFrameTime* frame) {
  Simulate(frame, true);
  m_pAilo->Update(frame->dt, IsMoving());
  m_pAilo->SetPosition(m_pMainModel->m_vPosition);
  m_pAilo->SetRotation(m_pMainModel->m_mRotation);
}

void CAIMovingBoat::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  CMovingBoat::SetViewProjection(viewProjection, lights);
  m_pAilo->SetViewProjection(viewProjection, lights);
}

QVec3 CAIMovingBoat::TargetPosition() const {
  if (!m_bHasTarget)
    return QVec3(0, 0, 0);
  if (m_iTargetKind == 0)
    return m_pTargetLily ? LilyPosition(m_pTargetLily) : QVec3(0, 0, 0);
  return m_vTargetPoint;
}

bool CAIMovingBoat::IsTargetReached() const {
  if (!m_bHasTarget)
    return false;
  // Ring points only guide the route, so they count as reached from 1.5 times as far: about 177
  // units instead of 118.
  const float reach = m_fArrivalDistance * (m_iTargetKind == 1 ? 1.5f : 1.0f);
  return DistanceSq(GetBoatPosition(), TargetPosition()) < reach * reach;
}

void CAIMovingBoat::SetTargetPoint(const QVec3& point) {
  m_iTargetKind = 1;
  m_vTargetPoint = point;
  // Set before the test, because IsTargetReached answers false without a target. A point already
  // within reach leaves the boat with no target.
  m_bHasTarget = true;
  m_bHasTarget = !IsTargetReached();
}

void CAIMovingBoat::Reset() {
  CMovingBoat::Reset();
  m_bHasTarget = false;
}

void CAIMovingBoat::ReadInput(float dt) {
  (this->*m_pfnState)(dt);
  if (IsTargetReached())
    m_bHasTarget = false;
}

int CAIMovingBoat::ChooseSide() {
  const QVec3 target = TargetPosition(), boat = GetBoatPosition();
  const QVec3 v(target.x - boat.x, target.y - boat.y, target.z - boat.z);
  const float d = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  const QVec3 u = d > 0 ? QVec3(v.x / d, v.y / d, v.z / d) : QVec3(0, 0, 0);
  const QVec3 facing = GetFacing();
  // The facing turned by 90 degrees in the xy plane; it gives the angle its sign.
  const QVec3 reference(-facing.y, facing.x, facing.z);
  float angle = SignedAngle(u, facing, reference);
  // Brings the angle into the range up to pi, so 200 degrees becomes -160 and the sign names the
  // side.
  if (angle > kAIMovingBoatPi)
    angle -= 2 * kAIMovingBoatPi;
  m_fSteerAngle = angle;
  // Rowing straight needs an angle within 18 degrees of pi and more than about 472 units to go. At
  // 170 degrees the gap is 10, so a distant target gives 0; nearer targets always get a turn.
  if (d > 4 * m_fArrivalDistance && kAIMovingBoatPi - std::fabs(angle) < kAIMovingBoatPi / 10)
    return 0;
  return angle < 0 ? -1 : 1;
}

void CAIMovingBoat::StateIdle(float dt) {
  if (!m_bHasTarget) {
    FeedStrokes(dt, 0, 0);
    return;
  }
  const int side = ChooseSide();
  if (side > 0) {
    FeedStrokes(dt, -1, 0);
    m_pfnState = &CAIMovingBoat::StateTurn;
  } else if (side < 0) {
    FeedStrokes(dt, 0, -1);
    m_pfnState = &CAIMovingBoat::StateTurn;
  } else {
    FeedStrokes(dt, -1, -1);
    m_pfnState = &CAIMovingBoat::StateMove;
  }
}

void CAIMovingBoat::StateTurn(float dt) {
  float left = 0, right = 0;
  // Prolongs whichever stroke is already running and ignores the sign of the answer; a change of
  // side waits until the stroke ends and idle chooses again.
  if (ChooseSide() != 0) {
    if (m_LeftStroke.IsBusy())
      left = -1;
    else if (m_RightStroke.IsBusy())
      right = -1;
  }
  if (!m_LeftStroke.IsBusy() && !m_RightStroke.IsBusy())
    m_pfnState = &CAIMovingBoat::StateIdle;
  FeedStrokes(dt, left, right);
}

void CAIMovingBoat::StateMove(float dt) {
  if (!m_LeftStroke.IsBusy() && !m_RightStroke.IsBusy()) {
    FeedStrokes(dt, 0, 0);
    m_pfnState = &CAIMovingBoat::StateIdle;
    return;
  }
  FeedStrokes(dt, -0.7f, -0.7f);
}

bool CAIMovingBoat::CollectLilies(CLilyField& field, CMiniMap* minimap) {
  const int before = m_iLilies;
  const bool picked = CMovingBoat::CollectLilies(field, minimap);
  // Nothing to plan while the target stands and this boat's own count has not changed.
  if (m_bHasTarget && m_iLilies == before)
    return picked;
  if (m_pTargetLily && m_pTargetLily->IsActive())
    NextWaypoint();
  else
    ChooseNearestLily(field);
  return picked;
}

void CAIMovingBoat::ChooseNearestLily(CLilyField& field) {
  if (field.CountActive() == 0)
    return;
  m_pTargetLily = field.FindNearest(GetBoatPosition(), nullptr);
  PlanRingPath(LilyPosition(m_pTargetLily));
  NextWaypoint();
}

int CAIMovingBoat::NearestRingPoint(const QVec3& position) const {
  int best = 0;
  for (int i = 1; i < RING_POINTS; ++i)
    if (DistanceSq(m_vRing[i], position) < DistanceSq(m_vRing[best], position))
      best = i;
  return best;
}

void CAIMovingBoat::PlanRingPath(const QVec3& goal) {
  const int a = NearestRingPoint(GetBoatPosition()), b = NearestRingPoint(goal);
  m_Path.clear();
  int step = b < a ? -1 : 1;
  // More than four steps apart means the other way round is shorter: from 1 to 6 the path becomes
  // 1, 0, 7, 6. Adding RING_POINTS before the modulo keeps the index from going negative. Both
  // ends are stored, so equal ends give one entry.
  if (std::abs(b - a) > 4)
    step = -step;
  for (int c = a; c != b; c = (c + step + RING_POINTS) % RING_POINTS)
    m_Path.push_back(c);
  m_Path.push_back(b);
}

void CAIMovingBoat::NextWaypoint() {
  // The lily is the default target; a ring point taken from the path below replaces it.
  m_iTargetKind = 0;
  m_bHasTarget = m_pTargetLily != nullptr;
  m_bHasTarget = m_bHasTarget && !IsTargetReached();
  if (m_Path.empty())
    return;
  const int w = m_Path.front();
  m_Path.pop_front();
  if (!m_Path.empty()) {
    SetTargetPoint(m_vRing[w]);
    return;
  }
  const QVec3 boat = GetBoatPosition();
  // The last ring point is skipped when the lily is at least as near, which avoids a detour.
  if (m_pTargetLily && DistanceSq(boat, m_vRing[w]) < DistanceSq(boat, LilyPosition(m_pTargetLily)))
    SetTargetPoint(m_vRing[w]);
}
