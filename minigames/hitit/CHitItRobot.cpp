/*
 * Moves the robot through idle, crouch, jump, flight and landing, with clip progress deciding most
 * changes of state. The crouch sets a charge, the jump turns it into height, and a launch during
 * the jump starts a ballistic flight whose sideways drift the keys must hold back. Touchdown turns
 * the flight into a slide, after which the distance is frozen and the robot returns home. m_vAccel
 * and m_vJumpVelocity are shared by these phases, so each phase must set what it needs on entry.
 * The start position, start rotation and marker distance have to be set after Activate, which
 * resets them.
 */
#include "minigames/hitit/CHitItRobot.h"

#include <cmath>

#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "game/CKeySet.h"
#include "minigames/common/CBlobShadow.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "world/modelobj.h"

namespace {

constexpr float kHalfPi = 1.57079633f;
// Fraction of the jump clip spent rising (and as much again falling).
constexpr float kRise = 6.0f / 43.0f;

bool IsDown(CKeyAction* action) { return action && action->IsDown(); }

float Horizontal(const QVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

const char* const CHitItRobot::ANIM_NAMES[ANIM_COUNT] = {"robot_breath", "robot_wait", "robot_wait2", "robot_jump",
                                                         "robot_shake",  "robot_squat", "robot_fly",  "robot_land"};

CHitItRobot::CHitItRobot() {
  MatrixIdentity(&m_mRotation);
  Reset();
}

CHitItRobot::~CHitItRobot() { Unload(); }

void CHitItRobot::PlaySound(CSoundRes* sound) {
  if (sound)
    sound->Play(1, 1.0f);
}

// An early return leaves the resource list loaded and m_bLoaded false; the next Unload releases
// the list. Clips and the shadow are required, but a missing sound is not a failure because
// PlaySound skips null.
bool CHitItRobot::Load() {
  Unload();
  m_bListLoaded = g_pResManager && g_pResManager->LoadList(RES_LIST);
  if (!m_bListLoaded)
    return false;
  if (FindResource<CModelRes>(CResManager::GROUP_MODEL, "robot") &&
      FindResource<CModelRes>(CResManager::GROUP_MODEL, "robot_glass")) {
    m_pBody = new CAnimatedObj("robot", "robot", true);
    m_pGlass = new CAnimatedObj("robot_glass", "robot_glass", true);
  }
  if (!m_pBody || !m_pGlass)
    return false;
  bool clips = true;
  bool loops[ANIM_COUNT] = {};
  for (int i = 0; i < ANIM_COUNT; ++i) {
    CAnimRes* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, ANIM_NAMES[i]);
    m_apAnim[i] = res ? res->m_pAnimator : nullptr;
    loops[i] = res && res->m_bRepeat;
    clips = clips && m_apAnim[i];
  }
  for (CAnimatedObj* model : {m_pBody, m_pGlass}) {
    CClipTable::AddTracks(model->GetModel(), m_apAnim, loops, ANIM_COUNT);
    m_Clips.AddModel(model->GetModel(), m_apAnim);
  }
  // The slow squat gives the player time to choose a charge. The doubled landing speed belongs
  // with the halved clip length in Touchdown, so change the two together.
  m_Clips.SetSpeed(ANIM_SQUAT, 0.2f);
  m_Clips.SetSpeed(ANIM_LAND, 2.0f);
  CTexRes* shadow = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "shadow");
  m_pShadowTexture = shadow ? shadow->m_pTexture : nullptr;
  m_pShadowBone = m_pBody->GetModel()->m_pModel->FindBone(SHADOW_BONE);
  if (m_pShadowTexture && m_pShadowBone) {
    m_pShadow = new CBlobShadow(m_pShadowTexture, m_pBody->GetModel(), m_pShadowBone);
    m_pShadow->SetPlane(0, m_pBody->GetModel()->m_vPosition.z + 0.5f);
    m_pShadow->SetSize(10);
    m_pShadow->SetAlpha(85);
  }
  auto sound = [](const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); };
  m_pPrepareSound = sound("prepare");
  m_pJumpSound = sound("jump");
  m_pHitSound = sound("hit");
  m_pLandSound = sound("land");
  m_bLoaded = clips && m_pShadow;
  return m_bLoaded;
}

// The shadow is deleted before the body because it was built on the body's model and bone.
void CHitItRobot::Unload() {
  delete m_pShadow;
  m_pShadow = nullptr;
  delete m_pBody;
  m_pBody = nullptr;
  delete m_pGlass;
  m_pGlass = nullptr;
  m_Clips.Clear();
  for (CAnimator*& a : m_apAnim)
    a = nullptr;
  m_pShadowTexture = nullptr;
  m_pShadowBone = nullptr;
  m_pPrepareSound = m_pJumpSound = m_pHitSound = m_pLandSound = nullptr;
  if (m_bListLoaded && g_pResManager)
    g_pResManager->UnloadList(RES_LIST);
  m_bListLoaded = false;
  m_bLoaded = false;
}

// The aim point, the marker point and the steer factor survive a reset, but the marker distance
// goes back to 1. Only fields change here; Activate moves the models.
void CHitItRobot::Reset() {
  m_iState = STATE_IDLE;
  m_iAnim = ANIM_BREATH;
  m_vHome = m_vJumpLow = m_vJumpHigh = m_vJumpTarget = QVec3();
  m_vAccel = m_vJumpVelocity = m_vVelocity = m_vAimVelocity = m_vMarkerVelocity = QVec3();
  m_vLaunchPos = m_vSlideStart = m_vSlidePos = m_vSlideVelocity = QVec3();
  m_vFollowPoint = m_vFollowOffset = m_vLookOffset = m_vLaunchGround = QVec3();
  m_vSide = m_vFlightDir = QVec3();
  m_fFlightTime = m_fLandTime = m_fLandDuration = 0;
  m_afSteer[0] = m_afSteer[1] = 0;
  m_fPlanarDistance = 0;
  m_iDistance = m_iHundredths = 0;
  m_fSlideProgress = 0;
  MatrixIdentity(&m_mRotation);
  NewIdleInterval();
  m_fCharge = 1;
  m_iMarkerDistance = 1;
  m_fMarkerLength = 1;
  m_fSpeedFactor = 0;
  m_fWobbleMin = 0;
  m_fWobbleMax = 1;
  m_fShakeAmplitude = 0;
  m_Wobble.SetAmplitude(0);
  m_bInHitZone = false;
  m_bDistanceFinal = true;
}

void CHitItRobot::NewIdleInterval() {
  m_fIdleInterval = m_fIdleMin + (m_fIdleMax - m_fIdleMin) * RandomFloat(0, 1);
  m_fIdleTimer = 0;
}

void CHitItRobot::Activate(CQWCamera* camera, CLightPair* lights) {
  if (!m_bLoaded)
    return;
  Reset();
  const QMatrix* viewProj = camera ? &camera->GetViewProjection() : nullptr;
  for (CAnimatedObj* model : {m_pBody, m_pGlass}) {
    model->SetPosition(m_vHome);
    model->SetRotation(m_mRotation);
    model->SetViewProjection(viewProj, lights);
  }
  m_Clips.Restart(m_iAnim);
  m_pShadow->SetViewProj(viewProj);
  m_pCamera = camera;
}

// The low and high points bound the jump target: from a home at z = 0 they lie at 40 and 130.
void CHitItRobot::SetStartPosition(const QVec3& position) {
  if (m_pBody) {
    PlaceModels(position);
    m_pShadow->SetPlane(0, m_pBody->GetModel()->m_vPosition.z + 0.5f);
  }
  m_vHome = position;
  m_vJumpLow = position + QVec3(0, 0, 40);
  m_vJumpHigh = position + QVec3(0, 0, 130);
}

void CHitItRobot::SetStartRotation(const QMatrix& rotation) {
  if (m_pBody) {
    m_pBody->SetRotation(rotation);
    m_pGlass->SetRotation(rotation);
  }
  m_mRotation = rotation;
}

void CHitItRobot::PlaceModels(const QVec3& position) {
  m_pBody->SetPosition(position);
  m_pGlass->SetPosition(position);
}

// The model's position is the authority once the body exists, so flight, distance and hit tests
// all see where PlaceModels last put it.
QVec3 CHitItRobot::GetPosition() const { return m_pBody ? m_pBody->GetModel()->m_vPosition : m_vHome; }

void CHitItRobot::CrossFadeTo(int anim, bool backwards) {
  m_Clips.CrossFadeTo(m_iAnim, anim, backwards);
  m_iAnim = anim;
}

void CHitItRobot::CutTo(int anim) {
  m_Clips.CutTo(m_iAnim, anim);
  m_iAnim = anim;
}

void CHitItRobot::StartCrouch() {
  if (m_iState != STATE_IDLE || !m_bLoaded)
    return;
  PlaySound(m_pPrepareSound);
  CrossFadeTo(ANIM_SQUAT);
  m_iState = STATE_CROUCHING;
}

// Accepted from a partial crouch too, where m_fCharge holds the squat clip's phase from the last
// update. UpdateJump works out the duration from the same charge, so the charge must not change in
// mid-jump.
void CHitItRobot::Jump() {
  if ((m_iState != STATE_CROUCHING && m_iState != STATE_CROUCHED) || !m_bLoaded)
    return;
  PlaySound(m_pJumpSound);
  CutTo(ANIM_JUMP);
  // A charge of 0.5 puts the target halfway, at 85 above home.
  m_vJumpTarget = m_vJumpLow + (m_vJumpHigh - m_vJumpLow) * m_fCharge;
  const float lasts = 3.5f + 0.5f * m_fCharge;
  // The clip is sped up or slowed down to last 3.5 to 4 seconds, the longer time for the fuller
  // charge.
  m_Clips.SetSpeed(ANIM_JUMP, m_Clips.GetLength(ANIM_JUMP) / lasts);
  const float t = lasts * kRise;
  const QVec3 d = m_vJumpTarget - m_vHome;
  // The pair is chosen so that the speed is zero at time t. At full charge t is 4 * 6/43 = 0.558,
  // the target is 130 up, the starting speed about 180 and the acceleration about -323, which
  // gives a rise of about 50.
  m_vAccel = d / (t * t / 2 - t);
  m_vJumpVelocity = -d / (t / 2 - 1);
  m_iState = STATE_JUMPING;
  m_bInHitZone = false;
}

// Checks only that the robot is jumping; whether it is inside the hit band is for the caller to
// ask through IsInHitZone.
void CHitItRobot::Launch() {
  if (m_iState != STATE_JUMPING || !m_bLoaded)
    return;
  PlaySound(m_pHitSound);
  CrossFadeTo(ANIM_FLY);
  const QVec3 p = GetPosition();
  m_vLaunchPos = p;
  const QVec3 d1 = m_vAimPoint - p;
  const QVec3 d2 = m_vMarkerPoint - p;
  // Both velocities cover the way to their point in five seconds, as 0.2 is 1/5, with 640 added
  // upwards for the arc.
  m_vAimVelocity = d1 * 0.2f + QVec3(0, 0, 640);
  m_vMarkerVelocity = d2 * 0.2f + QVec3(0, 0, 640);
  m_vJumpVelocity = m_vVelocity = m_vMarkerVelocity;
  // Solves d2 = v * 5 + a * 25 / 2 for a. The horizontal parts cancel and leave (0, 0, -256): 640
  // * 5 - 128 * 25 = 0, so an unsteered flight meets the marker after five seconds.
  m_vAccel = (d2 - m_vMarkerVelocity * 5) * 2 * 0.04f;
  m_fFlightTime = 0;
  m_vUp = QVec3(0, 0, 1);
  // A marker straight above the launch point gives no direction: the flight then
  // keeps the robot's facing.
  const QVec3 flat(d2.x, d2.y, 0);
  const float flatLength = Horizontal(flat);
  if (flatLength > 1e-4f) {
    m_vFlightDir = flat / flatLength;
  } else {
    const QVec3 facing(m_mRotation._21, m_mRotation._22, 0);
    const float facingLength = Horizontal(facing);
    m_vFlightDir = facingLength > 1e-4f ? facing / facingLength : QVec3(0, 1, 0);
  }
  // The side axis is horizontal and square to the flight, and steering moves the robot along it
  // and along m_vUp.
  Vec3Cross(&m_vSide, &m_vFlightDir, &m_vUp);
  m_afSteer[0] = m_afSteer[1] = 0;
  m_vLookOffset = QVec3();
  m_fSpeedFactor = 0;
  m_vLaunchGround = QVec3(p.x, p.y, 0);
  m_fMarkerLength = flatLength;
  m_vFollowPoint = p;
  m_iState = STATE_FLYING;
  m_bInHitZone = false;
  m_bDistanceFinal = false;
}

void CHitItRobot::Update(float dt) {
  if (!m_bLoaded)
    return;
  switch (m_iState) {
    case STATE_IDLE:
      UpdateIdle(dt);
      break;
    case STATE_CROUCHING:
      UpdateCrouch();
      break;
    case STATE_JUMPING:
      UpdateJump();
      break;
    case STATE_FLYING:
      UpdateFlight(dt);
      break;
    case STATE_LANDING:
      UpdateLanding(dt);
      break;
    default:
      break;
  }
  m_pShadow->Update();
}

// The timer stands still during a wait clip, so the interval counts breathing time only.
void CHitItRobot::UpdateIdle(float dt) {
  if (m_iAnim == ANIM_WAIT || m_iAnim == ANIM_WAIT2) {
    if (m_Clips.IsFinished(m_iAnim))
      CutTo(ANIM_BREATH);
    return;
  }
  m_fIdleTimer += dt;
  if (m_fIdleTimer >= m_fIdleInterval) {
    NewIdleInterval();
    CrossFadeTo((Plat_Rand() & 1) ? ANIM_WAIT2 : ANIM_WAIT);
  }
}

// The charge follows the squat clip from 0 to 1. At its end the robot shakes in STATE_CROUCHED,
// which has no update of its own and waits for Jump.
void CHitItRobot::UpdateCrouch() {
  m_fCharge = m_Clips.GetPhase(ANIM_SQUAT);
  if (m_Clips.IsFinished(ANIM_SQUAT)) {
    CutTo(ANIM_SHAKE);
    m_fCharge = 1;
    m_iState = STATE_CROUCHED;
  }
}

// The height depends on the clip's phase alone, not on dt. u climbs to 1 at phase 6/43, falls back
// to 0 at 12/43 and stays there, so the fall retraces the rise.
void CHitItRobot::UpdateJump() {
  const float ph = m_Clips.GetPhase(ANIM_JUMP);
  float u = 0;
  if (ph <= kRise)
    u = ph / kRise;
  else if (ph <= 2 * kRise)
    u = 1 - (ph - kRise) / kRise;
  const float lasts = 3.5f + 0.5f * m_fCharge;
  const float s = u * lasts * kRise;
  PlaceModels(m_vHome + m_vJumpVelocity * s + m_vAccel * (s * s / 2));
  const float band = GetPosition().z + 15;
  // The band is a world height, and the robot is inside it while its own z is between 25 and 41. A
  // full jump from z = 0 peaks near 50, so it crosses the band once going up and once coming down.
  m_bInHitZone = band >= 40 && band <= 56;
  if (m_Clips.IsFinished(ANIM_JUMP)) {
    CutTo(ANIM_BREATH);
    m_iState = STATE_IDLE;
    m_bInHitZone = false;
  }
}

void CHitItRobot::UpdateFlight(float dt) {
  m_fFlightTime += dt;
  // The vertical speed comes from the launch velocity and the flight time; m_vVelocity supplies
  // only the horizontal part, which steering changes.
  const float vz = m_vJumpVelocity.z + m_vAccel.z * m_fFlightTime;
  m_vFollowPoint += QVec3(m_vVelocity.x, m_vVelocity.y, vz) * dt + m_vAccel * (dt * dt / 2);

  // With the default step this is 0.015 for each update in which a key is held.
  const float step = m_fSteerStep * 0.01f * 50;
  if (IsDown(g_KeysHitIt.Right))
    m_afSteer[0] -= step;
  else if (IsDown(g_KeysHitIt.Left))
    m_afSteer[0] += step;
  if (IsDown(g_KeysHitIt.Up))
    m_afSteer[1] -= step;
  else if (IsDown(g_KeysHitIt.Down))
    m_afSteer[1] += step;

  // A zero offset has no direction and would divide by zero below, so it gets a small push along
  // both axes.
  if (m_afSteer[0] == 0 && m_afSteer[1] == 0)
    m_afSteer[0] = m_afSteer[1] = 0.01f;
  float length = std::sqrt(m_afSteer[0] * m_afSteer[0] + m_afSteer[1] * m_afSteer[1]);
  // The drift lengthens the offset along its own direction. With a factor of 0.4 it adds 0.006 per
  // update, so (0.3, 0.4) grows from length 0.5 to 0.506; the offset is then held within the unit
  // circle.
  const float grow = m_fSteerFactor * 0.015f;
  m_afSteer[0] += m_afSteer[0] / length * grow;
  m_afSteer[1] += m_afSteer[1] / length * grow;
  length = std::sqrt(m_afSteer[0] * m_afSteer[0] + m_afSteer[1] * m_afSteer[1]);
  if (length > 1) {
    m_afSteer[0] /= length;
    m_afSteer[1] /= length;
  }
  for (float& s : m_afSteer)
    s = s < -1 ? -1 : (s > 1 ? 1 : s);

  // The offset shifts only the models, by up to 37.5. It is not added to the follow point, so it
  // does not build up from frame to frame.
  PlaceModels(m_vFollowPoint + (m_vSide * m_afSteer[0] + m_vUp * m_afSteer[1]) * m_fSteerScale -
              QVec3(0, 0, 15));
  length = std::sqrt(m_afSteer[0] * m_afSteer[0] + m_afSteer[1] * m_afSteer[1]);
  // A centred robot has factor 1 and flies at the marker velocity; at the rim it has factor 0 and
  // the aim velocity. At length 0.5 the velocity is halfway between them and the shake amplitude
  // is sin(45 degrees), about 0.71.
  m_fSpeedFactor = length > 1 ? 0 : 1 - length;
  m_vVelocity = m_vAimVelocity + (m_vMarkerVelocity - m_vAimVelocity) * m_fSpeedFactor;
  m_fShakeAmplitude = m_fWobbleMin + (m_fWobbleMax - m_fWobbleMin) * std::sin((1 - m_fSpeedFactor) * kHalfPi);
  m_Wobble.SetAmplitude(m_fShakeAmplitude);
  m_Wobble.Update(50 * dt);
  if (GetPosition().z <= 5) {
    Touchdown();
    return;
  }
  MeasureDistance();
}

void CHitItRobot::Touchdown() {
  PlaySound(m_pLandSound);
  // The height is zeroed in the models and in the objects that own them, so both copies agree.
  // This comes before the slide start is read, which keeps the slide on the ground.
  m_pBody->GetModel()->m_vPosition.z = 0;
  m_pGlass->GetModel()->m_vPosition.z = 0;
  m_pBody->m_vPosition.z = m_pGlass->m_vPosition.z = 0;
  CrossFadeTo(ANIM_LAND);
  m_vSlideStart = GetPosition();
  // Remembers how far the follow point was from the robot, so that it does not jump when the slide
  // takes over.
  m_vFollowOffset = m_vFollowPoint - m_vSlideStart;
  m_fLandDuration = m_Clips.GetLength(ANIM_LAND) / 2;
  m_vSlideVelocity = QVec3(m_vVelocity.x, m_vVelocity.y, 0);
  // This braking would bring the speed to zero only after 1.25 landing durations; the slide itself
  // is ended earlier, by SLIDE_END_PHASE.
  m_vAccel = -m_vSlideVelocity / (1.25f * m_fLandDuration);
  m_vAccel.z = 0;
  m_fLandTime = 0;
  m_iState = STATE_LANDING;
  MeasureDistance();
}

// The robot slides up to phase 27/85, about 0.32, then stays at m_vSlidePos for the rest of the
// clip.
void CHitItRobot::UpdateLanding(float dt) {
  m_fLandTime += dt;
  const float phase = m_Clips.GetPhase(ANIM_LAND);
  QVec3 position = m_vSlidePos;
  if (phase < SLIDE_END_PHASE) {
    const float t = m_fLandTime;
    position = m_vSlideStart + m_vSlideVelocity * t + m_vAccel * (t * t / 2);
    m_vSlidePos = position;
    m_fSlideProgress = phase / SLIDE_END_PHASE;
    // Comparing with the previous progress plays each bounce once: a step from 0.30 to 0.36
    // crosses 0.33, and the next step no longer does.
    for (float bounce : {0.33f, 0.55f})
      if (m_fLastProgress < bounce && m_fSlideProgress >= bounce)
        PlaySound(m_pLandSound);
  } else {
    m_fSlideProgress = 1;
    if (!m_bDistanceFinal) {
      // Freezing the distance here keeps the result when the robot is put back home below, where a
      // new measurement would read the start position.
      m_bDistanceFinal = true;
      PlaySound(m_pLandSound);
    }
  }
  m_fLastProgress = m_fSlideProgress;
  PlaceModels(position);
  m_vFollowPoint = position + m_vFollowOffset;
  if (m_fLandTime >= m_fLandDuration) {
    CutTo(ANIM_BREATH);
    PlaceModels(m_vHome);
    m_fLandTime = m_fLandDuration;
    m_iState = STATE_IDLE;
    m_fSlideProgress = 0;
  }
  // Follow point plus look offset equals the slide position plus a shrinking share of
  // m_vFollowOffset, so the sum glides onto the robot and reaches it when the landing ends.
  m_vLookOffset = -m_vFollowOffset * (m_fLandDuration > 0 ? m_fLandTime / m_fLandDuration : 1);
  if (!m_bDistanceFinal)
    MeasureDistance();
}

// Scales the ground distance so that the marker's own distance reads as m_iMarkerDistance. With a
// marker distance of 50 at length 1000, a flight of 510 gives 25.5, stored as 25 and 50; both
// parts are cut off, not rounded.
void CHitItRobot::MeasureDistance() {
  const QVec3 p = GetPosition();
  m_fPlanarDistance = Horizontal(QVec3(p.x - m_vLaunchGround.x, p.y - m_vLaunchGround.y, 0));
  // A marker on the launch point measures nothing.
  const float x = m_fMarkerLength > 1e-4f ? m_fPlanarDistance * m_iMarkerDistance / m_fMarkerLength : 0;
  m_iDistance = static_cast<int>(x);
  m_iHundredths = static_cast<int>((x - m_iDistance) * 100);
}

// Returns the fly clip's elapsed time, not m_fFlightTime, and -1 outside the flight.
float CHitItRobot::GetFlightTime() const {
  return m_iState == STATE_FLYING ? m_Clips.GetElapsed(ANIM_FLY) : -1;
}

float CHitItRobot::GetLandingTimeLeft() const {
  return m_iState == STATE_LANDING ? m_Clips.GetTimeLeft(ANIM_LAND) : -1;
}

void CHitItRobot::Render() {
  if (!m_bLoaded)
    return;
  const bool shaking = m_iState == STATE_FLYING;
  const QVec3 at = GetPosition();
  // The wobble is applied for drawing only. Putting the models back afterwards keeps it out of
  // GetPosition, and so out of the touchdown test and the distance.
  if (shaking)
    PlaceModels(at + m_Wobble.m_vOutput);
  m_pBody->Draw(false, false, 128);
  m_pGlass->Draw(true, false, 128);
  if (shaking)
    PlaceModels(at);
  m_pShadow->Render();
}
