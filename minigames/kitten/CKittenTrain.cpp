// The kitten game's train: the path track, sides, stops, energy and recharging.
#include "minigames/kitten/CKittenTrain.h"

#include <algorithm>
#include <cmath>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "effects/CSmokeFx.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "minigames/kitten/CKittenLevel.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "world/modelobj.h"

namespace {

// Drives the train round the track by playing a path clip on a dummy model and copying two of its
// bones to the car and the van. Update steps the state from start to running, stopping and
// stopped, asks the level to turn the rail centre, and runs the energy down or up. The clip's
// phase is the one source for side, lap time and time to the centre, so they all stand still when
// the clip is frozen. Render places the cars, so the positions that Update and other callers read
// are those of the last Render.
CAnimator* FindAnimator(const char* name) {
  CAnimRes* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, name);
  return res ? res->m_pAnimator : nullptr;
}

CSoundRes* FindSound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }

void PlaySoundKittenTrain(CSoundRes* sound) {
  if (sound)
    sound->Play(1, 1.0f);
}

// Brings a time into 0 up to the length; fmod keeps the sign, so -1 with a length of 24 becomes
// 23. Before the first start the length is 0 and the time passes through unchanged.
float Wrap(float t, float length) {
  if (length <= 0)
    return t;
  t = std::fmod(t, length);
  return t < 0 ? t + length : t;
}

}  // namespace

CKittenTrain::CKittenTrain(CKittenLevel* level) : m_pLevel(level) {
  m_pCar = new CAnimatedObj("train", "train", true);
  m_pWheelAnim = FindAnimator("train");
  if (m_pWheelAnim)
    m_pCar->GetModel()->AddTrack(m_pWheelAnim, 1, 0, true, PLAY_FORWARD);
  m_pVan = new CAnimatedObj("van", "van", true);
  m_pPath = new CAnimatedObj("dummy_train", "dummy_train", true);
  m_pPathAnim = FindAnimator("dummy_train");
  CModel* path = m_pPath->GetModel()->m_pModel;
  m_pBoneCar = path->FindBone("Box01");
  m_pBoneVan = path->FindBone("Box02");
  // Gives both cars a valid place before the first Render.
  PlaceCars();

  m_pSmoke = new CSmokeFx(300, 3, 0, 0, 25, 0, 0, 0, "smoke", 3, 3);
  m_pSmoke->SetEmitRate(0);
  m_apDamageSmoke[0] = new CSmokeFx(100, 3, 10, 0, 25, -10, 0, 0, "smoke_black", 3, 3);
  m_apDamageSmoke[1] = new CSmokeFx(100, 3, -10, 0, 25, 10, 0, 0, "smoke_black", 3, 3);
  for (CSmokeFx* smoke : m_apDamageSmoke)
    smoke->SetEmitRate(0);

  m_pSndEnergyOut = FindSound("EnergyOut");
  m_pSndEnergyGain = FindSound("EnergyGain");
  m_pSndEnergyFull = FindSound("EnergyFull");
  m_Gesture.Clear();
  // A key that is not bound is left out of the crank.
  for (CKeyAction* key : {g_KeysKitten.Recharge1, g_KeysKitten.Recharge2, g_KeysKitten.Recharge3})
    if (key)
      m_Crank.AddKey(key);
}

CKittenTrain::~CKittenTrain() {
  delete m_pSmoke;
  delete m_apDamageSmoke[0];
  delete m_apDamageSmoke[1];
  delete m_pPath;
  delete m_pVan;
  delete m_pCar;
}

void CKittenTrain::Reset() {
  m_iState = STATE_START;
  m_fPathSpeed = 1;
  CModelInstance* car = m_pCar->GetModel();
  if (m_pWheelAnim) {
    car->SetPlayMode(m_pWheelAnim, PLAY_FORWARD);
    car->SetSpeed(m_pWheelAnim, 1);
    car->SetPhase(m_pWheelAnim, 0);
  }
  if (m_pPathAnim)
    m_pPath->GetModel()->RemoveTrack(m_pPathAnim);
  m_fLapTime = 0;
  m_pSmoke->SetEmitRate(0);
  m_apDamageSmoke[0]->SetEmitRate(0);
  m_apDamageSmoke[1]->SetEmitRate(0);
  m_fEnergy = 1;
  m_iSide = m_iPrevSide = SIDE_LEFT;
  m_bDamaged = false;
  m_bDraining = false;
  m_fDrainElapsed = 0;
  m_bApproachHandled = false;
  m_bRunDryBlocked = false;
  m_bEnergyFree = true;
  m_fStopElapsed = m_fStopTime = 0;
  m_Gesture.Clear();
  m_MouseSpin.SetTurns(0);
}

// Reset removes the track, so the phase counts as 0 until the start state has added it again.
float CKittenTrain::GetPathPhase() const {
  if (!m_pPathAnim || !m_pPath->GetModel()->FindTrack(m_pPathAnim))
    return 0;
  return m_pPath->GetModel()->GetPhase(m_pPathAnim);
}

// The track's own position, not the clock since it started: a stopped train's lap
// stands still with it.
float CKittenTrain::GetLapTime() const { return GetPathPhase() * m_fLapTime; }

// The track crosses the centre twice a lap, and this counts to the next crossing. After the second
// one it turns negative until the lap wraps, which callers must expect: a throw then counts as a
// miss.
float CKittenTrain::GetTimeToCentre() const {
  const float t = Wrap(GetLapTime(), m_fLapTime);
  return t < FIRST_CROSSING ? FIRST_CROSSING - t : SECOND_CROSSING - t;
}

float CKittenTrain::GetLapPosition() const { return Wrap(GetLapTime() - LAP_OFFSET, m_fLapTime); }

float CKittenTrain::GetPathSpeed() const {
  return m_pPathAnim ? m_pPath->GetModel()->GetSpeed(m_pPathAnim) : -1;
}

float CKittenTrain::GetWheelSpeed() const {
  return m_pWheelAnim ? m_pCar->GetModel()->GetSpeed(m_pWheelAnim) : -1;
}

QVec3 CKittenTrain::GetVanPosition() const { return m_pVan->m_vPosition; }
QMatrix CKittenTrain::GetVanMatrix() const { return m_pVan->m_mRotation; }

// Maps the phase in percent to a side: 20 is right, 70 is left, and the gaps around 0 and 50 are
// the centre. The previous side changes only together with the side.
void CKittenTrain::TrackSide() {
  if (!m_pPathAnim || !m_pPath->GetModel()->FindTrack(m_pPathAnim))
    return;
  const float x = 100 * GetPathPhase();
  int side = SIDE_CENTRE;
  if (x >= 4 && x <= 42)
    side = SIDE_RIGHT;
  else if (x >= 55 && x <= 90)
    side = SIDE_LEFT;
  if (side != m_iSide) {
    m_iPrevSide = m_iSide;
    m_iSide = side;
  }
}

void CKittenTrain::Update(const CFrameTime& time) {
  m_fTime = time.time;
  m_fDelta = time.dt;
  TrackSide();
  m_Crank.Update(time.dt);
  CModelInstance* path = m_pPath->GetModel();
  CModelInstance* car = m_pCar->GetModel();
  switch (m_iState) {
    case STATE_START:
      if (m_pPathAnim) {
        path->AddTrack(m_pPathAnim, 0, 1, true, PLAY_FORWARD);
        m_fPathSpeed = PATH_SPEED;
        path->SetSpeed(m_pPathAnim, m_fPathSpeed);
        path->SetPaused(m_pPathAnim, false);
        path->SetTime(m_pPathAnim, 0);
        path->SetPhase(m_pPathAnim, 0);
        // The lap length is known only from here on, as Reset sets it to 0.
        m_fLapTime = path->GetDuration(m_pPathAnim);
      }
      m_iState = STATE_STARTING;
      break;
    case STATE_STARTING:
      m_iState = STATE_RUNNING;
      break;
    case STATE_RUNNING: {
      // Repeated on each update until the signal for the train's side is green. On the centre
      // itself nothing is asked, so the rail does not turn under the train on this account.
      if (GetTimeToCentre() < 5 && m_pLevel) {
        if ((m_iSide == SIDE_LEFT && !m_pLevel->IsLeftGreen()) || (m_iSide == SIDE_RIGHT && !m_pLevel->IsRightGreen()))
          m_pLevel->RequestRotate();
      }
      const QVec3 offset(-8, 7, 15);
      QVec3 turned;
      Vec3TransformNormal(&turned, &offset, &m_pCar->m_mRotation);
      // The offset is turned with the car so that the smoke follows it through the bends; the
      // height is fixed and not taken from the offset.
      m_pSmoke->SetPosition(m_pCar->m_vPosition.x + turned.x, m_pCar->m_vPosition.y + turned.y, 20);
      // Puffs instead of an even stream: the rate swings between 0.1 and 0.6.
      m_pSmoke->SetEmitRate((std::sin(10 * m_fTime) + 1) * 0.25f + 0.1f);
      if (!m_bEnergyFree && !m_bRunDryBlocked)
        RandomRunDry();
      break;
    }
    case STATE_STOPPING: {
      m_fStopElapsed += time.dt;
      float f;
      // Also catches a stop time of 0 before the division below could be reached.
      if (m_fStopElapsed >= m_fStopTime) {
        m_fStopElapsed = m_fStopTime;
        if (m_pPathAnim)
          path->SetPlayMode(m_pPathAnim, PLAY_FROZEN);
        if (m_pWheelAnim)
          car->SetPlayMode(m_pWheelAnim, PLAY_FROZEN);
        m_iState = STATE_STOPPED;
        f = 0.99f;
      } else {
        f = m_fStopElapsed / m_fStopTime;
      }
      // Slows evenly down to a hundredth of the speed, while freezing the clip does the actual
      // halt. In a stop of 2 seconds, 1.5 seconds in, the factor is 0.25. m_fPathSpeed itself is
      // not changed, so Resume can restore it.
      const float slow = std::max(1 - f, 0.01f);
      if (m_pPathAnim)
        path->SetSpeed(m_pPathAnim, m_fPathSpeed * slow);
      if (m_pWheelAnim)
        car->SetSpeed(m_pWheelAnim, slow);
      break;
    }
    case STATE_STOPPED:
      m_pSmoke->SetEmitRate(0);
      if (m_bDamaged) {
        const QMatrix& r = m_pCar->m_mRotation;
        QVec3 base;
        Vec3TransformNormal(&base, &m_vTrainSmokeOffset, &r);
        base = base + m_pCar->m_vPosition;
        // Opposite directions in the car's own axes, so that the two plumes leave on either side
        // of it.
        const QVec3 directions[2] = {QVec3(-1, -1, 0), QVec3(1, 1, 0)};
        for (int i = 0; i < 2; ++i) {
          QVec3 unit, d;
          Vec3Normalize(&unit, &directions[i]);
          Vec3TransformNormal(&d, &unit, &r);
          const QVec3 at = base + d;
          m_apDamageSmoke[i]->SetPosition(at.x, at.y, at.z);
          m_apDamageSmoke[i]->SetEmitRate(0.8f);
          m_apDamageSmoke[i]->SetVelocity(20 * d.x, 20 * d.y, 25);
          // Points against the velocity, so the smoke slows as it spreads.
          m_apDamageSmoke[i]->SetAcceleration(-10 * d.x, -10 * d.y, -10 * d.z);
        }
      }
      if (!m_bEnergyFree && m_fEnergy < 1)
        Recharge();
      break;
  }
  // Runs beside the states. While it lasts the energy is recomputed from the drain clock, so any
  // other change to it would be lost; recharging starts only once the train has stopped.
  if (m_bDraining) {
    m_fDrainElapsed += time.dt;
    if (m_fDrainElapsed >= m_fDrainTime) {
      m_fDrainElapsed = m_fDrainTime;
      m_bDraining = false;
    }
    m_fEnergy = 1 - m_fDrainElapsed / m_fDrainTime;
  }
}

void CKittenTrain::RandomRunDry() {
  const float t = GetTimeToCentre();
  // Rearms beyond 6 and triggers below 5; the gap and the flag together give one decision for each
  // approach.
  if (t > 6)
    m_bApproachHandled = false;
  if (t < 5 && !m_bApproachHandled) {
    // Never twice in a row without a dry one: at least every second approach.
    const bool dry = !m_bRanDryLast || RandomFloat(0, 1) > 0.5f;
    // Remembers this approach for the next one: after a dry one the chance is about half, after
    // one that was not dry the next is certain to be.
    m_bRanDryLast = dry;
    m_bApproachHandled = true;
    if (dry)
      RunDry();
  }
}

void CKittenTrain::Recharge() {
  if (!m_bRechargeEnabled)
    return;
  m_Gesture.AddDelta(0, 0);
  // The spin is not read while a change of mode is pending.
  if (!g_pGameLogic || !*g_pGameLogic->GetPendingMode())
    m_MouseSpin.Update();
  float turns = 2 * m_MouseSpin.GetTurns();
  // Cleared after each reading, so the next update counts only new turns.
  m_MouseSpin.SetTurns(0);
  if (turns > 0)
    turns = 0;  // only the counting direction recharges
  // The turns are zero or negative here, so this adds energy: a reading of -1 is doubled to -2 and
  // gives 0.06.
  const float energy = m_fEnergy - turns * 0.03f;
  if (energy >= 1) {
    if (m_fEnergy < 1)
      PlaySoundKittenTrain(m_pSndEnergyFull);
    // Must come before Resume, which refuses a train whose energy is too low.
    m_fEnergy = 1;
    if (IsStopped())
      Resume();
    return;
  }
  const int fifth = static_cast<int>(m_fEnergy / 0.2f);
  m_fEnergy = energy;
  // Sounds once for each fifth passed: from 0.39 to 0.41 the whole part goes from 1 to 2.
  if (static_cast<int>(m_fEnergy / 0.2f) > fifth)
    PlaySoundKittenTrain(m_pSndEnergyGain);
}

void CKittenTrain::Stop(float seconds) {
  m_iState = STATE_STOPPING;
  m_fStopTime = seconds;
  m_fStopElapsed = 0;
}

// Does nothing while energy counts and is below FULL, so a caller cannot rely on the train moving
// afterwards. The play modes are set again because the stop froze both clips.
void CKittenTrain::Resume(float) {
  if (!m_bEnergyFree && m_fEnergy < FULL)
    return;
  CModelInstance* path = m_pPath->GetModel();
  CModelInstance* car = m_pCar->GetModel();
  if (m_pPathAnim) {
    path->SetPlayMode(m_pPathAnim, PLAY_FORWARD);
    path->SetSpeed(m_pPathAnim, m_fPathSpeed);
  }
  if (m_pWheelAnim) {
    car->SetPlayMode(m_pWheelAnim, PLAY_FORWARD);
    car->SetSpeed(m_pWheelAnim, 1);
  }
  // A train that has not started yet starts by itself.
  if (m_iState != STATE_START && m_iState != STATE_STARTING)
    m_iState = STATE_RUNNING;
}

// Stopping and draining get the same length and start together, so the train halts as its energy
// reaches 0. From here on energy counts: the train has to be recharged to go on, and later
// approaches may run dry by themselves.
void CKittenTrain::RunDry() {
  m_fStopTime = m_fDrainTime;
  m_bDraining = true;
  m_fDrainElapsed = 0;
  // Keeps the same approach from running dry again once the train has been recharged.
  m_bApproachHandled = true;
  m_fStopElapsed = 0;
  m_bEnergyFree = false;
  m_iState = STATE_STOPPING;
  PlaySoundKittenTrain(m_pSndEnergyOut);
}

// Stops within half a second; the black smoke starts only when the train stands.
void CKittenTrain::Damage() {
  m_bDamaged = true;
  m_fStopTime = 0.5f;
  m_iState = STATE_STOPPING;
  m_fStopElapsed = 0;
}

// Turns the smoke off here because the stopped state only turns it on. The train stays where it is
// until Resume.
void CKittenTrain::Repaired() {
  m_bDamaged = false;
  m_apDamageSmoke[0]->SetEmitRate(0);
  m_apDamageSmoke[1]->SetEmitRate(0);
}

// Carries the bone's pivot through the bone's matrix and then the path's rotation and translation
// to get the car's place.
void CKittenTrain::PlaceCar(CBone* bone, CAnimatedObj* car) const {
  if (!bone)
    return;
  QMatrix translation, world;
  const QVec3& at = m_pPath->m_vPosition;
  MatrixTranslation(&translation, at.x, at.y, at.z);
  MatrixMultiply(&world, &m_pPath->m_mRotation, &translation);
  QVec3 local, p;
  Vec3TransformCoord(&local, &bone->m_vPivot, &bone->m_mMatrix);
  Vec3TransformCoord(&p, &local, &world);
  // Makes up for the 100 units PlaceCars sinks the path model by.
  p.z += 100;
  car->SetPosition(p);
  QMatrix turn, boneTurn, inner, orientation;
  // A quarter turn and 0.15 radians more, applied before the bone's own rotation.
  MatrixRotationZ(&turn, -1.7207963f);
  boneTurn = bone->m_mMatrix;
  // Clears the translation, since only the rotation may go into the car's orientation.
  boneTurn._41 = boneTurn._42 = boneTurn._43 = 0;
  MatrixMultiply(&inner, &turn, &boneTurn);
  MatrixMultiply(&orientation, &m_pPath->m_mRotation, &inner);
  car->SetRotation(orientation);
}

void CKittenTrain::PlaceCars() {
  QVec3 at = m_pPath->m_vPosition;
  at.z = -100;
  m_pPath->SetPosition(at);
  // Poses the bones for the current phase; without it PlaceCar would read those of an earlier
  // frame.
  m_pPath->GetModel()->Update();
  PlaceCar(m_pBoneCar, m_pCar);
  PlaceCar(m_pBoneVan, m_pVan);
  QVec3 p = m_pCar->m_vPosition;
  // PlaceCar sets the position afresh each time, so these height corrections do not add up over
  // the frames.
  p.z -= 7.8f;
  m_pCar->SetPosition(p);
  p = m_pVan->m_vPosition;
  p.z -= 1.5f;
  m_pVan->SetPosition(p);
}

void CKittenTrain::Render(CQWCamera* camera, CLightPair* lights) {
  if (!camera)
    return;
  PlaceCars();
  const QMatrix& viewProjection = camera->GetViewProjection();
  for (CAnimatedObj* object : {m_pPath, m_pCar, m_pVan}) {
    object->SetViewProjection(&viewProjection, lights);
    object->Draw(false, false, 128);
  }
  QVec3 target;
  camera->GetTargetPoint(&target);
  CSmartRenderer* renderer = CSmartRenderer::GetInstance();
  for (CSmokeFx* smoke : {m_pSmoke, m_apDamageSmoke[0], m_apDamageSmoke[1]}) {
    // Uses the time step stored by Update, so the smoke moves on with each Render.
    smoke->Update(camera->GetPosition(), target, viewProjection, m_fDelta);
    renderer->Push(smoke);
  }
}
