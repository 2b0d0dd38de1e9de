// A lost rabbit: its clips, its idle hops, its flight from Luna, the way into the
// cage and back out, and the hop sound heard from the camera.
#include "minigames/rabbits/CRabbit.h"

#include <cmath>

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "minigames/common/CBlobShadow.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "world/modelobj.h"
#include "world/path.h"

namespace {

const char kRabbitFile[] = "Rabbit";
constexpr float kRabbitPi = 3.14159265358979f;
constexpr float kRabbitTwoPi = 2 * kRabbitPi;
constexpr float kRabbitInchesPerMetre = 39.37f;
constexpr int kFreePointTries = 1000;
constexpr int kIdleChecks = 101;

// Shared by all rabbits and found by LoadRabbitSounds. While they are null the play functions stay
// silent.
CSoundRes* g_pJumpSound = nullptr;
CSoundRes* g_pEnterCageSound = nullptr;

float Distance2DSq(const QVec3& a, const QVec3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

bool Same(const QVec3& a, const QVec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The direction in the ground plane at unit length. A vector with no horizontal part comes back as
// zero instead of being divided by 0.
QVec3 Flat(QVec3 v) {
  v.z = 0;
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 0 ? v * (1 / length) : v;
}

float Dot(const QVec3& a, const QVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Relies on the three jump clips being consecutive in the enum.
bool IsHop(int anim) { return anim >= CRabbit::ANIM_JUMP1 && anim <= CRabbit::ANIM_JUMP3; }

}  // namespace

bool LoadRabbitSounds() {
  g_pJumpSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "Jump");
  g_pEnterCageSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "EnterCage");
  return g_pJumpSound && g_pEnterCageSound;
}

void ReleaseRabbitSounds() { g_pJumpSound = g_pEnterCageSound = nullptr; }

void PlayEnterCageSound() {
  if (g_pEnterCageSound)
    g_pEnterCageSound->Play(1, 1.0f);
}

CSoundRes* GetRabbitJumpSound() { return g_pJumpSound; }

// Indexed by the ANIM_ constants, so the order must match theirs. Range tests elsewhere, such as
// ANIM_PREPARE to ANIM_JUMP3, rely on the same order.
const char* const CRabbit::ANIM_NAMES[ANIM_COUNT] = {
    "rabbit_idle1", "rabbit_idle2", "rabbit_idle3", "rabbit_jump_prepares",
    "rabbit_jump1", "rabbit_jump2", "rabbit_jump3", "rabbit_sits"};

CRabbit::CRabbit() {
  MatrixIdentity(&m_mInitialRotation);
  Reset();
}

CRabbit::~CRabbit() { Unload(); }

// Adds each clip that is found to the model as a paused track at time 0, so that playing one later
// only has to rewind and unpause it. A missing clip does not end the loop, but the rabbit then
// counts as not loaded.
bool CRabbit::Load() {
  Unload();
  if (FindResource<CModelRes>(CResManager::GROUP_MODEL, "rabbit")) {
    m_pModel = new CAnimatedObj("LostRabbits", "rabbit", true);
    m_pModel->m_fVisibleDistance = -1;  // never faded by distance
  }
  bool clips = true;
  for (int i = 0; i < ANIM_COUNT; ++i) {
    CAnimRes* clip = FindResource<CAnimRes>(CResManager::GROUP_ANIM, ANIM_NAMES[i]);
    m_apAnims[i] = clip ? clip->m_pAnimator : nullptr;
    clips = clips && clip;
    if (!clip || !m_pModel)
      continue;
    CModelInstance* model = m_pModel->GetModel();
    model->AddTrack(clip->m_pAnimator, 1, 1, clip->m_bRepeat, PLAY_FORWARD);
    model->SetPaused(clip->m_pAnimator, true);
    model->SetTime(clip->m_pAnimator, 0);
    model->SetPhase(clip->m_pAnimator, 0);
    // The crouch and the hops run at speed 2; a scare raises the crouch to 4 in ReactToLuna.
    if (i >= ANIM_PREPARE && i <= ANIM_JUMP3)
      model->SetSpeed(clip->m_pAnimator, 2);
  }
  CTexRes* shadow = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "shadow");
  m_pShadowTexture = shadow ? shadow->m_pTexture : nullptr;
  if (m_pModel) {
    CModelInstance* model = m_pModel->GetModel();
    model->m_bKeepTracks = 1;
    m_pShadowBone = model->m_pModel->FindBone(SHADOW_BONE);
    if (m_pShadowTexture && m_pShadowBone) {
      m_pShadow = new CBlobShadow(m_pShadowTexture, model, m_pShadowBone);
      m_pShadow->SetPlane(0, model->m_vPosition.z + 0.5f);
      m_pShadow->SetSize(7);
      m_pShadow->SetAlpha(85);
    }
  }
  m_bLoaded = m_pModel && clips && m_pShadowTexture && m_pShadowBone;
  return m_bLoaded;
}

// The shadow is deleted before the model because it was built on the model and one of its bones.
void CRabbit::Unload() {
  delete m_pShadow;
  m_pShadow = nullptr;
  delete m_pModel;
  m_pModel = nullptr;
  for (CAnimator*& anim : m_apAnims)
    anim = nullptr;
  m_pShadowTexture = nullptr;
  m_pShadowBone = nullptr;
  m_bLoaded = false;
}

// Runs in the constructor and again in every Activate. It clears the house, the safety points, the
// other rabbits, Luna's position and the scare distance, so these have to be set after Activate,
// not before.
void CRabbit::Reset() {
  m_eState = STATE_IDLE;
  m_eCurrentAnim = RandomIdleAnim();
  m_vPosition = m_vJumpStart = m_vJumpTarget = QVec3(0, 0, 0);
  MatrixIdentity(&m_mInitialRotation);
  m_fCurrentAngle = m_fJumpAngle = 0;
  m_bSafe = m_bCaged = m_bFastPrepare = m_bLunaAtHouse = m_bSelected = false;
  m_vHousePos = QVec3(0, 0, 0);
  m_fHouseRadius = 50;
  m_byAlpha = 128;
  m_fIdleInterval = m_fIdleMin + (m_fIdleMax - m_fIdleMin) * RandomFloat(0, 1);
  m_fIdleTimer = m_fLeaveTimer = m_fJumpTime = 0;
  m_iJumpsLeft = 1;
  m_fJumpDistance = m_fBaseJumpDistance;
  for (QVec3& p : m_avSafetyPos)
    p = QVec3(0, 0, 0);
  for (QVec3& p : m_avOthers)
    p = QVec3(0, 0, 0);
  // The stage on the way into the cage: -1 is the house centre, 0 to 2 are the safety points and 3
  // is the cage place.
  m_iCurrentSafetyPosNr = -1;
  m_vLunaPos = QVec3(0, 0, 0);
  m_fScareDistance = 0;
  m_fLeaveInterval = m_fLeaveMin + (m_fLeaveMax - m_fLeaveMin) * RandomFloat(0, 1);
}

void CRabbit::Activate(CQWCamera* camera, CLightPair* lights) {
  if (!m_bLoaded)
    return;
  Reset();
  m_pCamera = camera;
  m_pModel->SetPosition(m_vPosition);
  m_pModel->SetRotation(m_mInitialRotation);
  const QMatrix* viewProjection = camera ? &camera->GetViewProjection() : nullptr;
  m_pModel->SetViewProjection(viewProjection, lights);
  CModelInstance* model = m_pModel->GetModel();
  for (int i = 0; i < ANIM_COUNT; ++i)
    if (i != m_eCurrentAnim)
      model->SetPaused(m_apAnims[i], true);
  model->SetPaused(m_apAnims[m_eCurrentAnim], false);
  model->SetTime(m_apAnims[m_eCurrentAnim], 0);
  model->SetPhase(m_apAnims[m_eCurrentAnim], 0);
  model->SetFade(m_apAnims[m_eCurrentAnim], 1, 1);
  // A scare may have left the crouch at speed 4, and Reset clears m_bFastPrepare without touching
  // the model's speed.
  SetAnimSpeed(ANIM_PREPARE, 2);
  if (m_pShadow)
    m_pShadow->SetViewProj(viewProjection);
}

// Moves the model, the shadow plane and m_vPosition together; setting only one of them would part
// the rabbit from its shadow or from the distance tests.
void CRabbit::SetPosition(const QVec3& position) {
  if (m_pModel)
    m_pModel->SetPosition(position);
  if (m_pShadow)
    m_pShadow->SetPlane(0, position.z + 0.5f);
  m_vPosition = position;
}

QVec3 CRabbit::ModelPosition() const { return m_pModel ? m_pModel->GetModel()->m_vPosition : m_vPosition; }

// ---------------------------------------------------------------- clips

int CRabbit::RandomIdleAnim() {
  const float r = RandomFloat(0, 1);
  // Two clips come up 40% of the time each and the third 20%; RandomJumpAnim splits its clips the
  // same way.
  return r < 0.4f ? ANIM_IDLE1 : r < 0.8f ? ANIM_IDLE2 : ANIM_IDLE3;
}

int CRabbit::RandomJumpAnim() {
  const float r = RandomFloat(0, 1);
  return r < 0.4f ? ANIM_JUMP1 : r < 0.8f ? ANIM_JUMP2 : ANIM_JUMP3;
}

// Cross-fades to a clip: the new one rises from 0 while the old one falls from 1 at the same rate.
// Asking for the current clip does not rewind it, unlike PlayAnim.
void CRabbit::BlendToAnim(int anim) {
  if (!m_pModel)
    return;
  CModelInstance* model = m_pModel->GetModel();
  if (anim == m_eCurrentAnim) {
    model->SetPlayMode(m_apAnims[anim], PLAY_FORWARD);
    return;
  }
  model->SetPaused(m_apAnims[anim], false);
  model->SetTime(m_apAnims[anim], 0);
  model->SetPhase(m_apAnims[anim], 0);
  model->SetFade(m_apAnims[anim], 5, 0);
  model->SetPlayMode(m_apAnims[anim], PLAY_FORWARD);
  model->SetFade(m_apAnims[m_eCurrentAnim], -5, 1);
  m_eCurrentAnim = anim;
}

// Cuts to a clip without a fade and rewinds it even when it is already the current one, which
// UpdateIdleAnim needs when it draws the same idle clip twice running.
void CRabbit::PlayAnim(int anim) {
  if (!m_pModel)
    return;
  CModelInstance* model = m_pModel->GetModel();
  if (anim != m_eCurrentAnim)
    model->SetPaused(m_apAnims[m_eCurrentAnim], true);
  model->SetTime(m_apAnims[anim], 0);
  model->SetPhase(m_apAnims[anim], 0);
  model->SetFade(m_apAnims[anim], 1, 1);
  model->SetPlayMode(m_apAnims[anim], PLAY_FORWARD);
  model->SetPaused(m_apAnims[anim], false);
  m_eCurrentAnim = anim;
}

// A missing model or an index out of range counts as finished, so a caller waiting for the end is
// not held up.
bool CRabbit::IsAnimFinished(int anim) const {
  if (!m_pModel || anim < 0 || anim >= ANIM_COUNT)
    return true;
  return m_pModel->GetModel()->GetTimeLeft(m_apAnims[anim]) < 0.0001f;
}

void CRabbit::SetAnimSpeed(int anim, float speed) {
  if (m_pModel)
    m_pModel->GetModel()->SetSpeed(m_apAnims[anim], speed);
}

float CRabbit::GetAnimSpeed(int anim) const {
  return m_pModel && anim >= 0 && anim < ANIM_COUNT ? m_pModel->GetModel()->GetSpeed(m_apAnims[anim]) : -1;
}

void CRabbit::UpdateIdleAnim() {
  if (m_eState == STATE_JUMP)
    return;
  if (m_eCurrentAnim <= ANIM_IDLE3 && IsAnimFinished(m_eCurrentAnim))
    PlayAnim(RandomIdleAnim());
}

// ---------------------------------------------------------------- geometry

QVec3 CRabbit::PointAtHeading(const QVec3& from, float heading) const {
  // Heading 0 points along +y and grows counterclockwise: with a jump distance of 10, heading 0
  // moves by (0, 10) and pi / 2 by (-10, 0). The height is left as it was and must be taken from
  // the path mesh.
  return QVec3(from.x - m_fJumpDistance * std::sin(heading), from.y + m_fJumpDistance * std::cos(heading), from.z);
}

// The inverse of PointAtHeading, in the range from 0 up to but not including 2 pi. A target
// straight along -x gives pi / 2 and one along +x gives 3 pi / 2; two equal points give 0.
float CRabbit::HeadingTo(const QVec3& from, const QVec3& to) {
  QVec3 d = to - from;
  const float length = std::sqrt(Dot(d, d));
  if (length == 0)
    return 0;
  d = d * (1 / length);
  // Rounding can push a unit vector's y just past 1, where acos would return NaN.
  float h = std::acos(std::fmax(-1.0f, std::fmin(1.0f, d.y)));
  if (d.x > 0)
    h = kRabbitTwoPi - h;
  if (h >= kRabbitTwoPi)
    h -= kRabbitTwoPi;
  return h;
}

// Tries the given heading first, then up to 1000 random ones, until a point lies on the path mesh.
// *heading changes only when a random one succeeds. Failure is reported by returning from itself,
// which is why callers compare the result with Same.
QVec3 CRabbit::FindFreePoint(const QVec3& from, float* heading) const {
  float height = 0;
  QVec3 p = PointAtHeading(from, *heading);
  if (m_pPathMesh && m_pPathMesh->GetHeight(p, &height) >= 0) {
    p.z = height;
    return p;
  }
  for (int i = 0; i < kFreePointTries && m_pPathMesh; ++i) {
    const float h = kRabbitTwoPi * RandomFloat(0, 1);
    p = PointAtHeading(from, h);
    if (m_pPathMesh->GetHeight(p, &height) >= 0) {
      p.z = height;
      *heading = h;
      return p;
    }
  }
  return from;
}

bool CRabbit::IsNearLuna(const QVec3& point) const {
  // Heights are ignored, and a point exactly at the scare distance still counts as near.
  return Distance2DSq(point, m_vLunaPos) <= m_fScareDistance * m_fScareDistance;
}

bool CRabbit::IsNearOtherRabbit(const QVec3& point) const {
  // The list leaves out this rabbit, so it holds one entry fewer than there are rabbits.
  for (int i = 0; i < m_iRabbitCount - 1 && i < MAX_OTHERS; ++i)
    if (Distance2DSq(point, m_avOthers[i]) <= m_fOtherClearance * m_fOtherClearance)
      return true;
  return false;
}

QVec3 CRabbit::GetJumpPosition() const {
  const float length = m_pModel ? m_pModel->GetModel()->GetDuration(m_apAnims[m_eCurrentAnim]) : -1;
  const float p = length > 0 ? m_fJumpTime / length : 1;
  // The whole way is covered in the first 70% of the clip: at p = 0.35 the rabbit is halfway. For
  // the rest it stays where it last got to while the landing plays out.
  if (p <= 0.7f)
    return m_vJumpStart + (m_vJumpTarget - m_vJumpStart) * (p / 0.7f);
  return m_vPosition;
}

void CRabbit::Face(float heading) {
  if (!m_pModel)
    return;
  QMatrix rotation;
  // The model is turned half a circle against the heading, so that it looks where it hops.
  MatrixRotationZ(&rotation, heading + kRabbitPi);
  m_pModel->SetRotation(rotation);
}

// Turns the body from the current angle to the jump angle as the crouch plays, the shorter way
// round. m_fCurrentAngle keeps the starting angle throughout, and is set only once the crouch is
// over.
void CRabbit::TurnWhilePreparing() {
  if (m_eCurrentAnim != ANIM_PREPARE || !m_pModel)
    return;
  const float f = std::fmax(0.0f, std::fmin(1.0f, m_pModel->GetModel()->GetPhase(m_apAnims[ANIM_PREPARE])));
  const float c = m_fCurrentAngle, j = m_fJumpAngle;
  float facing;
  if (c <= j)
    facing = j - c <= kRabbitPi ? c + (j - c) * f : c - (kRabbitTwoPi - (j - c)) * f;
  else
    facing = c - j <= kRabbitPi ? c - (c - j) * f : c + (kRabbitTwoPi - (c - j)) * f;
  Face(facing);
}

// ---------------------------------------------------------------- hops

void CRabbit::StartJump(int count, float heading, const QVec3& target) {
  // Only an idle rabbit can start, so a call during a crouch or hop changes nothing.
  if (m_eState != STATE_IDLE)
    return;
  m_eState = STATE_JUMP;
  BlendToAnim(ANIM_PREPARE);
  m_fJumpTime = 0;
  m_iJumpsLeft = count;
  m_fJumpAngle = heading;
  m_vJumpStart = ModelPosition();
  m_vJumpTarget = target;
}

// Goes straight into the next hop without a crouch, its heading at most half of spread to either
// side of the last: a spread of pi / 2 allows 45 degrees each way. If that point is off the mesh
// the series ends and the rabbit sits down.
void CRabbit::NextJump(float spread) {
  if (m_eState != STATE_JUMP)
    return;
  const float h = m_fJumpAngle + spread * RandomFloat(0, 1) - spread / 2;
  QVec3 p = PointAtHeading(m_vPosition, h);
  float height = 0;
  if (!m_pPathMesh || m_pPathMesh->GetHeight(p, &height) < 0) {
    m_iJumpsLeft = 0;
    PlayAnim(ANIM_SITS);
    return;
  }
  p.z = height;
  m_fJumpTime = 0;
  m_fJumpAngle = h;
  m_vJumpStart = ModelPosition();
  m_vJumpTarget = p;
  PlayAnim(RandomJumpAnim());
  Face(h);
  m_fCurrentAngle = h;
}

void CRabbit::JumpToNextSafety() {
  if (m_eState != STATE_JUMP_TO_SAFETY)
    return;
  // The height comes from the target itself; no mesh test is made on the way through the house.
  const QVec3 target = m_iCurrentSafetyPosNr < 0    ? m_vHousePos
                       : m_iCurrentSafetyPosNr >= 3 ? m_vCagePos
                                                    : m_avSafetyPos[m_iCurrentSafetyPosNr];
  m_vJumpStart = ModelPosition();
  m_vJumpTarget = target;
  m_fJumpAngle = HeadingTo(m_vJumpStart, target);
  m_fJumpTime = 0;
  PlayAnim(RandomJumpAnim());
  Face(m_fJumpAngle);
  m_fCurrentAngle = m_fJumpAngle;
}

// Picks the hop one stage back towards the meadow: from the cage (3) to safety point 2, from point
// 0 to the house centre, and from the centre to a free point outside the house. It leaves
// m_iCurrentSafetyPosNr as it is; the caller steps it down after success.
bool CRabbit::PickHopBack() {
  if (m_eState != STATE_LEAVING)
    return false;
  QVec3 target;
  if (m_iCurrentSafetyPosNr < 0) {
    float h = kRabbitTwoPi * RandomFloat(0, 1);
    target = FindFreePoint(m_vPosition, &h);
    const float radiusSq = m_fHouseRadius * m_fHouseRadius;
    // A point still inside the house radius is redrawn with the scared jump distance; after 100
    // points in all the attempt is given up.
    for (int tries = 0; Distance2DSq(target, m_vHousePos) <= radiusSq; ++tries) {
      if (tries == 99)
        return false;
      m_fJumpDistance = m_fScaredFactor * m_fBaseJumpDistance;
      target = FindFreePoint(m_vPosition, &h);
    }
    m_fJumpDistance = m_fBaseJumpDistance;
    if (Same(target, m_vPosition))
      return false;
    // The last hop out is an ordinary one. CheckHouse left m_iJumpsLeft at 0, so the rabbit sits
    // down after this single hop, and UpdateJump then clears m_bSafe.
    m_eState = STATE_JUMP;
  } else {
    target = m_iCurrentSafetyPosNr == 0 ? m_vHousePos : m_avSafetyPos[m_iCurrentSafetyPosNr - 1];
  }
  m_vJumpStart = ModelPosition();
  m_vJumpTarget = target;
  m_fJumpAngle = HeadingTo(m_vJumpStart, target);
  m_fJumpTime = 0;
  BlendToAnim(ANIM_PREPARE);
  return true;
}

void CRabbit::UpdateHop(float dt) {
  m_fJumpTime += dt;
  SetPosition(GetJumpPosition());
}

// ---------------------------------------------------------------- states

void CRabbit::Update(float dt) {
  if (!m_bLoaded)
    return;
  switch (m_eState) {
    case STATE_IDLE:
      UpdateIdleAnim();
      UpdateIdle(dt);
      break;
    case STATE_JUMP:
      UpdateJump(dt);
      break;
    case STATE_JUMP_TO_SAFETY:
      UpdateJumpToSafety(dt);
      break;
    case STATE_LEAVING:
      // Luna coming to the house turns a leaving rabbit round. The stage number already names the
      // place it was heading for, so it goes there first and then on to the cage.
      if (m_bLunaAtHouse) {
        m_eState = STATE_JUMP_TO_SAFETY;
        JumpToNextSafety();
      } else {
        UpdateLeaving(dt);
      }
      break;
    case STATE_IN_CAGE:
      UpdateSitting(dt);
      break;
    default:
      break;
  }
  // Both tests come after the state's own step, so they see this frame's position and can override
  // the state it chose. CheckHouse comes last: entering the house wins over fleeing.
  ReactToLuna();
  CheckHouse();
}

void CRabbit::UpdateIdle(float dt) {
  m_fIdleTimer += dt;
  if (m_fIdleTimer < m_fIdleInterval)
    return;
  // A series of 1 to 6 hops.
  const int count = Plat_Rand() % 6 + 1;
  float h = kRabbitTwoPi * RandomFloat(0, 1);
  QVec3 p = FindFreePoint(m_vPosition, &h);
  // With no free point the timer stays expired, so the search is repeated next frame.
  if (Same(p, m_vPosition))
    return;
  for (int i = 0; i < kIdleChecks; ++i) {
    if (!IsNearLuna(p) && !IsNearOtherRabbit(p)) {
      StartJump(count, h, p);
      break;
    }
    p = FindFreePoint(m_vPosition, &h);
    if (Same(p, m_vPosition))
      return;
  }
  // Reached after a start, and also when none of the 101 points was far enough from Luna and the
  // other rabbits; such a rabbit waits another full interval.
  m_fIdleTimer = 0;
  m_fIdleInterval = m_fIdleMin + (m_fIdleMax - m_fIdleMin) * RandomFloat(0, 1);
}

void CRabbit::UpdateJump(float dt) {
  switch (m_eCurrentAnim) {
    case ANIM_PREPARE:
      TurnWhilePreparing();
      if (IsAnimFinished(ANIM_PREPARE)) {
        PlayAnim(RandomJumpAnim());
        // Counts the first hop. With a count of 3 the crouch leaves 2, the first landing 1 and the
        // second 0, and the third landing ends in sitting: three hops.
        --m_iJumpsLeft;
        m_fCurrentAngle = m_fJumpAngle;
      }
      break;
    case ANIM_JUMP1:
    case ANIM_JUMP2:
    case ANIM_JUMP3:
      UpdateHop(dt);
      if (IsAnimFinished(m_eCurrentAnim)) {
        PlayJumpSound();
        if (m_iJumpsLeft <= 0) {
          PlayAnim(ANIM_SITS);
          // From here on Luna can frighten the rabbit again and the house can take it in, also
          // after a hop out of the house.
          m_bSafe = false;
        } else {
          --m_iJumpsLeft;
          NextJump(kRabbitPi / 2);
        }
      }
      break;
    case ANIM_SITS:
      if (IsAnimFinished(ANIM_SITS)) {
        PlayAnim(RandomIdleAnim());
        m_eState = STATE_IDLE;
      }
      break;
    default:
      OSTREL_FATAL_AT(kRabbitFile, 985, "wrong rabbit animation in jump state!");
  }
}

void CRabbit::UpdateJumpToSafety(float dt) {
  switch (m_eCurrentAnim) {
    case ANIM_PREPARE:
      TurnWhilePreparing();
      if (IsAnimFinished(ANIM_PREPARE))
        JumpToNextSafety();
      break;
    case ANIM_IDLE1:
    case ANIM_IDLE2:
    case ANIM_IDLE3:
      // A rabbit found sitting inside the house (set down there, not hopped in)
      // hops on as one that had crouched there would.
      JumpToNextSafety();
      break;
    case ANIM_JUMP1:
    case ANIM_JUMP2:
    case ANIM_JUMP3:
      UpdateHop(dt);
      if (IsAnimFinished(m_eCurrentAnim)) {
        // The cage counts from the landing, before the sitting clip has played out.
        if (m_iCurrentSafetyPosNr >= 3) {
          PlayAnim(ANIM_SITS);
          m_bCaged = true;
        } else {
          // A rabbit that crossed the house radius in mid-hop finishes that hop and steps from -1
          // to 0, so it heads for the first safety point. One caught crouching goes to the house
          // centre first.
          ++m_iCurrentSafetyPosNr;
          JumpToNextSafety();
        }
      }
      break;
    case ANIM_SITS:
      if (!IsAnimFinished(ANIM_SITS))
        break;
      if (m_iCurrentSafetyPosNr < 3) {  // sat down in the house, short of its cage place
        JumpToNextSafety();
        break;
      }
      PlayAnim(RandomIdleAnim());
      m_fLeaveTimer = 0;
      m_eState = STATE_IN_CAGE;
      break;
    default:
      OSTREL_FATAL_AT(kRabbitFile, 1038, "wrong rabbit animation in jump to safety state!");
  }
}

void CRabbit::UpdateSitting(float dt) {
  UpdateIdleAnim();
  UpdateLeaveTimer(dt);
}

// Used both in the cage and on the way out. The timer keeps running while Luna is at the house, so
// a rabbit whose time is up leaves in the first update after she has gone.
void CRabbit::UpdateLeaveTimer(float dt) {
  m_fLeaveTimer += dt;
  if (m_fLeaveTimer < m_fLeaveInterval || m_bLunaAtHouse)
    return;
  // Noted before the state is overwritten. PickHopBack works only in STATE_LEAVING and may itself
  // change the state to STATE_JUMP.
  const bool leaving = m_eState == STATE_LEAVING;
  m_eState = STATE_LEAVING;
  // The timer is not reset on failure, so the next update tries again.
  if (!PickHopBack())
    return;
  m_fLeaveTimer = 0;
  --m_iCurrentSafetyPosNr;
  m_fLeaveInterval = m_fLeaveMin + (m_fLeaveMax - m_fLeaveMin) * RandomFloat(0, 1);
  // Leaving the cage takes the stage from 3 to 2, then 1, then 0, and only the hop towards point 0
  // ends the caged state. Until then the rabbit still counts as caged.
  if (leaving && m_iCurrentSafetyPosNr < 1)
    m_bCaged = false;
}

// One hop per interval: crouch, hop, sit, then idle clips until the leave timer picks the next
// stage.
void CRabbit::UpdateLeaving(float dt) {
  UpdateIdleAnim();
  switch (m_eCurrentAnim) {
    case ANIM_PREPARE:
      TurnWhilePreparing();
      if (IsAnimFinished(ANIM_PREPARE)) {
        m_fCurrentAngle = m_fJumpAngle;
        PlayAnim(RandomJumpAnim());
      }
      break;
    case ANIM_JUMP1:
    case ANIM_JUMP2:
    case ANIM_JUMP3:
      UpdateHop(dt);
      if (IsAnimFinished(m_eCurrentAnim))
        PlayAnim(ANIM_SITS);
      break;
    case ANIM_SITS:
      if (IsAnimFinished(ANIM_SITS))
        PlayAnim(RandomIdleAnim());
      break;
    default:
      break;
  }
  UpdateLeaveTimer(dt);
}

// Frightens a rabbit that is not yet safe. In mid-hop it only extends or redirects the series at a
// landing; otherwise it looks for a point away from Luna and starts a fast crouch.
void CRabbit::ReactToLuna() {
  if (m_bSafe)
    return;
  if (!IsNearLuna(m_vPosition)) {
    m_fJumpDistance = m_fBaseJumpDistance;
    // A crouch or hop under way keeps its fast setting; the speed drops back to 2 only once it is
    // over.
    if (m_bFastPrepare && !(m_eCurrentAnim >= ANIM_PREPARE && m_eCurrentAnim <= ANIM_JUMP3)) {
      SetAnimSpeed(ANIM_PREPARE, 2);
      m_bFastPrepare = false;
    }
    return;
  }
  m_fJumpDistance = m_fScaredFactor * m_fBaseJumpDistance;
  const QVec3 d = m_vPosition - m_vLunaPos;
  const float distance = std::sqrt(Dot(d, d));
  const float flee = HeadingTo(m_vLunaPos, m_vPosition);
  float spread = kRabbitPi / 4;
  // Away from Luna, give or take pi / 8.
  float h = flee + spread * RandomFloat(0, 1) - spread / 2;
  if (IsHop(m_eCurrentAnim)) {
    if (IsAnimFinished(m_eCurrentAnim)) {
      PlayJumpSound();
      // A series that has run out is renewed with 3 more hops.
      m_iJumpsLeft = m_iJumpsLeft <= 0 ? 3 : m_iJumpsLeft - 1;
      m_fJumpAngle = h;
      // No spread, because h already holds the random part.
      NextJump(0);
      SetAnimSpeed(ANIM_PREPARE, 4);
      m_bFastPrepare = true;
    }
    return;
  }
  // StartJump accepts only an idle rabbit, so one sitting down is made idle first.
  if (m_eCurrentAnim == ANIM_SITS)
    m_eState = STATE_IDLE;
  // Enough hops to cover the present distance to Luna again, plus one: at distance 50 with hops of
  // 20, ceil(2.5) + 1 = 4.
  const int count = static_cast<int>(std::ceil(distance / m_fJumpDistance)) + 1;
  QVec3 p = PointAtHeading(m_vPosition, h);
  for (int i = 0;; ++i) {
    float height = 0;
    if (m_pPathMesh && m_pPathMesh->GetHeight(p, &height) >= 0) {
      p.z = height;
      if (!IsNearLuna(p) && !IsNearOtherRabbit(p))
        break;
    }
    // After 100 failed tries the fan widens from pi / 4 to pi / 2. After about 200, any direction
    // on the mesh will do, even one near Luna or another rabbit; if there is none, the rabbit
    // stays put until the next update.
    if (i >= 100)
      spread = kRabbitPi / 2;
    if (i > 200) {
      p = FindFreePoint(m_vPosition, &h);
      if (Same(p, m_vPosition))
        return;
      break;
    }
    h = flee + spread * RandomFloat(0, 1) - spread / 2;
    p = PointAtHeading(m_vPosition, h);
  }
  SetAnimSpeed(ANIM_PREPARE, 4);
  m_bFastPrepare = true;
  // Has no effect while a crouch is already running, but the speed set above still hurries that
  // crouch along.
  StartJump(count, h, p);
}

void CRabbit::CheckHouse() {
  // m_bSafe lets this run once per entry; running it each frame would keep resetting the stage to
  // -1.
  if (m_bSafe || Distance2DSq(m_vPosition, m_vHousePos) > m_fHouseRadius * m_fHouseRadius)
    return;
  m_bSafe = true;
  m_iJumpsLeft = 0;
  m_iCurrentSafetyPosNr = -1;
  m_eState = STATE_JUMP_TO_SAFETY;
  SetAnimSpeed(ANIM_PREPARE, 2);
  m_fJumpDistance = m_fBaseJumpDistance;
}

// ---------------------------------------------------------------- sound and drawing

bool CRabbit::GetJumpSoundLevels(float* left, float* right) const {
  if (!m_pCamera)
    return false;
  QVec3 d = m_pCamera->GetPosition() - m_vPosition;
  const float distance = std::sqrt(Dot(d, d));
  if (distance > 0.0001f)
    d = d * (1 / distance);
  const QVec3 u = Flat(d);
  // Full volume up to 9 metres, then falling with the square root of the distance: at 36 metres 3
  // / 6 = 0.5. At distance 0 the division gives infinity, which the limit turns into 1.
  const float falloff = std::fmin(3 / std::sqrt(distance / kRabbitInchesPerMetre), 1.0f);
  QVec3 forward, side;
  m_pCamera->GetDirection(&forward);
  m_pCamera->GetRight(&side);
  // u points from the rabbit to the camera, so the minus sign makes the gain positive for a rabbit
  // in front; one behind the camera is not heard.
  const float gain = -Dot(u, Flat(forward)) * falloff;
  // Written as a negation so that a NaN gain is rejected too.
  if (!(gain >= 0.1f))
    return false;
  const float sideLength = std::sqrt(Dot(side, side));
  const QVec3 r = sideLength > 0 ? side * (1 / sideLength) : side;
  // Straight ahead k is 1 and both sides get the full gain. Fully to the right k is 2, leaving 0
  // on the left; fully to the left k is 0 and the right is silent.
  const float k = 1 - Dot(r, u);
  *left = gain * std::fmin(2 - k, 1.0f);
  *right = gain * std::fmin(k, 1.0f);
  return true;
}

void CRabbit::PlayJumpSound() {
  float left = 0, right = 0;
  if (g_pJumpSound && g_pJumpSound->m_pSound && GetJumpSoundLevels(&left, &right))
    g_pJumpSound->m_pSound->Play(1, left, right, 44100);
}

void CRabbit::Render(CMyFont*) {
  if (!m_bLoaded)
    return;
  m_pModel->SetAlpha(m_byAlpha);
  m_pModel->Draw(false, false, 128);
  // Tested after Draw, so that a model that is not visible leaves no shadow behind.
  if (m_pModel->m_bVisible && m_pShadow) {
    m_pShadow->SetAlpha(m_byAlpha);
    m_pShadow->Render();
  }
}
