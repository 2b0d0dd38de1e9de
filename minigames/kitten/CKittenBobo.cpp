// Bobo and the kitten: their animations, states and jumps.
#include "minigames/kitten/CKittenBobo.h"

#include <cmath>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CGameData.h"
#include "minigames/kitten/CKittenPillows.h"
#include "minigames/kitten/CKittenSounds.h"
#include "minigames/kitten/CKittenTrain.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/animatedobj.h"
#include "world/modelobj.h"

namespace {

// Two state machines, stepped by their Update methods, drive two keyframed models whose clips are
// all added as paused tracks up front and then blended by fading weights. Bobo goes from taking a
// pillow through standing to a happy or sulky reaction and back to taking, and tells the pillows
// object when one is appearing and when it is ready. The kitten idles, waits for the train's lap
// position, jumps to the van, rides, then jumps to Bobo and switches him to catching. Some
// transitions, such as the kitten's from idling to waiting, are not made in Update and have to
// come from the caller.
const char kBoboFile[] = "kittenbobo";
constexpr float kKittenBoboPi = 3.14159265f;

// The layer animations play over a remembered base.
int g_iBoboBaseAnim = CKittenBobo::LEGS;
// Counts idle clip changes to space out the kitten's sounds. It is shared by all instances and
// Reset leaves it running, so the rhythm carries over into the next game.
int g_iCatIdleCount = 0;

// These clips are added on top of a base clip that keeps playing, so starting one must not fade
// the base out.
bool IsLayer(int anim) { return anim == CKittenBobo::LEGS_DELTA || anim == CKittenBobo::LOOK_AROUND_DELTA; }

// The model keeps the tracks that fade out, so that every clip can be played again.
CAnimatedObj* MakeModel(const char* name) {
  CObj* object = CreateModelObj(name, name, true);
  auto* animated = dynamic_cast<CAnimatedObj*>(object);
  // A model of another kind is deleted here and null is returned, which both constructors treat as
  // fatal.
  if (!animated)
    delete object;
  else
    animated->GetModel()->m_bKeepTracks = 1;
  return animated;
}

// Every animation gets a paused track: weight change 1 a second, full weight, its
// own loop flag, forward.
template <int N>
void AddPausedTracks(CAnimatedObj* model, const char* const (&names)[N], CAnimator* (&anims)[N]) {
  for (int i = 0; i < N; ++i) {
    CAnimRes* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, names[i]);
    anims[i] = res ? res->m_pAnimator : nullptr;
    // A missing clip leaves a null entry. The helpers below skip null clips, so the character
    // simply plays nothing for that index.
    if (!anims[i] || !model)
      continue;
    model->GetModel()->AddTrack(anims[i], 1, 1, res->m_bRepeat, PLAY_FORWARD);
    model->GetModel()->SetPaused(anims[i], true);
  }
}

// Rewound, unpaused and fading in from 0 at `rate` a second.
void StartFadingIn(CAnimatedObj* model, CAnimator* anim, float rate) {
  if (!model || !anim)
    return;
  CModelInstance* m = model->GetModel();
  m->SetPaused(anim, false);
  m->SetTime(anim, 0);
  // The weight climbs from 0 to 1 in 0.2 seconds at rate 5 and in 1 second at rate 1.
  m->SetFade(anim, rate, 0);
}

// The rate is passed as a positive number and negated here, so that the weight falls.
void FadeOut(CAnimatedObj* model, CAnimator* anim, float rate) {
  if (model && anim)
    model->GetModel()->SetFade(anim, -rate, -1);
}

void Pause(CAnimatedObj* model, CAnimator* anim) {
  if (model && anim)
    model->GetModel()->SetPaused(anim, true);
}

void PlayPair(CKittenSounds* sounds, int pair) {
  if (sounds)
    sounds->Play(pair);
}

QMatrix RotationZ(float angle) {
  QMatrix m;
  MatrixRotationZ(&m, angle);
  return m;
}

}  // namespace

// ---- Bobo ----

const char* const CKittenBobo::ANIM_NAMES[ANIM_COUNT] = {
    "bobo_drop_pillow", "bobo_greetz",           "bobo_happy",      "bobo_legs",        "bobo_legs_delta",
    "bobo_look_around", "bobo_look_around_delta", "bobo_pissed_off", "bobo_take_pillow", "bobo_catch"};

int CKittenBobo::GetBaseAnim() { return g_iBoboBaseAnim; }

// Bobo owns his model but only borrows the pillows and sounds, either of which may be null. He
// starts in the legs clip; a missing model or hand bone is fatal, because HoldPillow reads both
// without a check.
CKittenBobo::CKittenBobo(CKittenPillows* pillows, CKittenSounds* sounds) : m_pPillows(pillows), m_pSounds(sounds) {
  m_pModel = MakeModel("bobo");
  if (!m_pModel)
    OSTREL_FATAL_AT(kBoboFile, 40, "Could not find model %s", "bobo");
  AddPausedTracks(m_pModel, ANIM_NAMES, m_apAnims);
  if (m_apAnims[LEGS]) {
    CModelInstance* m = m_pModel->GetModel();
    m->SetPaused(m_apAnims[LEGS], false);
    m->SetTime(m_apAnims[LEGS], 0);
    m->SetFade(m_apAnims[LEGS], 1, 0);
  }
  m_iAnim = LEGS;
  m_pHandBone = m_pModel->GetModel()->m_pModel->FindBone(GetHandBoneName());
  if (!m_pHandBone)
    OSTREL_FATAL_AT(kBoboFile, 63, "Can't find hand bone");
  // Kept so that Reset can undo the rotation built up in the TURNING state.
  m_mStartOrientation = m_pModel->m_mRotation;
  // In his place from the start: the held pillow is placed from his hand before he
  // is first drawn.
  m_pModel->SetPosition(m_vPos);
}

CKittenBobo::~CKittenBobo() { delete m_pModel; }

const char* CKittenBobo::GetHandBoneName() const {
  // The name has to match a bone in the loaded skeleton, otherwise the constructor stops with a
  // fatal error.
  return CGameData::GetInstance()->GetLanguageIndex() == 5 ? "__BONE__Bip02 R Hand" : "__BONE__Bip01 R Hand";
}

QVec3 CKittenBobo::GetPosition() const { return m_pModel->m_vPosition; }

// Switches clips while keeping track of the base under a layer. Example: from TAKE_PILLOW to
// LOOK_AROUND_DELTA, the first becomes the base and plays on; moving to LEGS_DELTA pauses the old
// layer and keeps that base; moving to DROP_PILLOW pauses LEGS_DELTA and fades out both the
// layer's base and nothing else, while the drop fades in.
void CKittenBobo::PlayAnim(int index) {
  const int current = m_iAnim;
  if (current == LEGS_DELTA)
    Pause(m_pModel, m_apAnims[current]);
  else if (current != LOOK_AROUND_DELTA && IsLayer(index))
    g_iBoboBaseAnim = current;
  else if (current == LOOK_AROUND_DELTA)
    Pause(m_pModel, m_apAnims[current]);
  else
    FadeOut(m_pModel, m_apAnims[current], 5);
  // Leaving the layers for a full clip has to fade the remembered base too, or it would go on
  // blending with the new clip.
  if (!IsLayer(index) && IsLayer(current))
    FadeOut(m_pModel, m_apAnims[g_iBoboBaseAnim], 5);
  StartFadingIn(m_pModel, m_apAnims[index], 5);
  m_iAnim = index;
}

// A missing clip counts as done, so a state waiting for it moves on instead of hanging.
bool CKittenBobo::IsAnimDone(int index) const {
  CAnimator* anim = m_apAnims[index];
  if (!anim)
    return true;
  CModelInstance* m = m_pModel->GetModel();
  const float elapsed = m->GetElapsedTime(anim);
  return elapsed < 0 || elapsed > m->GetDuration(anim);
}

// Clearing m_bLookAround keeps Update from replacing the new state's clip with the legs when that
// clip ends. States without a case, such as TAKE, only change m_iState and act on the next Update.
void CKittenBobo::SetState(int state) {
  m_bLookAround = false;
  m_iState = state;
  switch (state) {
    case DROPPING:
      PlayAnim(DROP_PILLOW);
      break;
    case GREETING:
      PlayAnim(GREETZ);
      break;
    case HAPPY_STATE:
      PlayAnim(HAPPY);
      // Delays the sound to about half a second into the clip; m_bSoundPlayed then limits it to
      // one play per reaction.
      m_fTimer = 0.5f;
      m_bSoundPlayed = false;
      break;
    case SULKY:
      PlayAnim(PISSED_OFF);
      m_fTimer = 0.5f;
      m_bSoundPlayed = false;
      break;
    case CATCHING:
      PlayAnim(CATCH);
      break;
    default:
      break;
  }
}

// The pillow is set to APPEARING here and to READY only when HOLDING ends, once the clip has
// finished.
void CKittenBobo::TakePillow() {
  PlayAnim(TAKE_PILLOW);
  if (m_pPillows)
    m_pPillows->SetState(CKittenPillows::APPEARING);
  m_iState = HOLDING;
}

// The pillow in his hand. The model is posed for the hand without stepping its
// fades: drawing steps them, once a frame.
void CKittenBobo::HoldPillow() {
  m_pModel->GetModel()->Pose();
  QMatrix translation, world;
  const QVec3& at = m_pModel->m_vPosition;
  MatrixTranslation(&translation, at.x, at.y, at.z);
  MatrixMultiply(&world, &m_pModel->m_mRotation, &translation);
  // The offset is added in the bone's own space, so it follows the hand. The bone matrix then
  // takes the point to model space, and the model's rotation and translation take it to the world.
  const QVec3 local = m_pHandBone->m_vPivot + m_vPillowOffset;
  QVec3 posed, position;
  Vec3TransformCoord(&posed, &local, &m_pHandBone->m_mMatrix);
  Vec3TransformCoord(&position, &posed, &world);
  QMatrix turn, bone = m_pHandBone->m_mMatrix, orientation;
  // Position is handed over separately, so the bone's translation is removed to leave a pure
  // orientation.
  bone._41 = bone._42 = bone._43 = 0;
  MatrixRotationX(&turn, kKittenBoboPi / 2);
  MatrixMultiply(&orientation, &turn, &bone);
  if (m_pPillows)
    m_pPillows->SetHeldTransform(position, orientation);
}

// With a ready pillow the delta clips play over the current base, so the base pose is kept;
// otherwise the full clips replace it.
void CKittenBobo::StartLayerOrPose(bool lookAround) {
  const bool ready = m_pPillows && m_pPillows->GetState() == CKittenPillows::READY;
  if (lookAround)
    PlayAnim(ready ? LOOK_AROUND_DELTA : LOOK_AROUND);
  else
    PlayAnim(ready ? LEGS_DELTA : LEGS);
}

void CKittenBobo::Update(const CFrameTime& time) {
  const float dt = time.dt;
  switch (m_iState) {
    case STANDING:
      m_fIdleTimer -= dt;
      break;
    case GREETING:
      if (IsAnimDone(GREETZ)) {
        // DROPPING has no case in this switch, so he stands in the legs clip until SetState is
        // called.
        m_iState = DROPPING;
        PlayAnim(LEGS);
      }
      break;
    case TAKE:
      TakePillow();
      break;
    case HOLDING:
      HoldPillow();
      if (IsAnimDone(TAKE_PILLOW)) {
        m_iState = STANDING;
        if (m_pPillows)
          m_pPillows->SetState(CKittenPillows::READY);
      }
      break;
    case HAPPY_STATE:
      if (m_fTimer <= 0 && !m_bSoundPlayed) {
        PlayPair(m_pSounds, CKittenSounds::HAPPY);
        m_bSoundPlayed = true;
      }
      if (IsAnimDone(HAPPY)) {
        // A full van ends the cycle with a turn; otherwise he takes the next pillow.
        if (m_pPillows && m_pPillows->IsFull()) {
          m_iState = TURNING;
          m_fTimer = 1;
        } else {
          TakePillow();
        }
      }
      break;
    case SULKY:
      if (m_fTimer <= 0 && !m_bSoundPlayed) {
        PlayPair(m_pSounds, CKittenSounds::PISSED_OFF);
        m_bSoundPlayed = true;
      }
      if (IsAnimDone(PISSED_OFF))
        TakePillow();
      break;
    case TURNING:
      if (m_fTimer > 0) {
        // With the timer set to 1 second, this turns him by about -0.2 pi, or 36 degrees, whatever
        // the frame rate.
        const QMatrix turn = RotationZ(-0.2f * kKittenBoboPi * dt);
        QMatrix rotation;
        MatrixMultiply(&rotation, &m_pModel->m_mRotation, &turn);
        m_pModel->SetRotation(rotation);
      }
      break;
    default:
      break;
  }
  // The timer is shared by the reaction and turning states and counts down after the switch, so a
  // value set above already loses this frame's dt.
  if (m_fTimer > 0)
    m_fTimer -= dt;
  if (m_bLookAround) {
    if (IsAnimDone(m_iAnim)) {
      StartLayerOrPose(false);
      m_bLookAround = false;
    }
  } else if (m_iState == STANDING && m_fIdleTimer < 0) {
    // The idle timer runs only in STANDING, so he looks around only between pillows. The flag
    // stays set until the clip is done, and then the legs return.
    StartLayerOrPose(true);
    m_bLookAround = true;
    m_fIdleTimer = RandomFloat(4, 7);
  }
}

void CKittenBobo::Draw(const QMatrix* viewProjection, CLightPair* lights) {
  m_pModel->SetPosition(m_vPos);
  m_pModel->SetViewProjection(viewProjection, lights);
  m_pModel->Draw(false, false, 128);
}

// A layer is paused at once and its base faded, as in PlayAnim. m_iState and m_fTimer keep their
// values here.
void CKittenBobo::Reset() {
  m_fIdleTimer = 5;
  m_bLookAround = false;
  m_bSoundPlayed = false;
  const int current = m_iAnim;
  if (IsLayer(current)) {
    Pause(m_pModel, m_apAnims[current]);
    FadeOut(m_pModel, m_apAnims[g_iBoboBaseAnim], 5);
  } else {
    FadeOut(m_pModel, m_apAnims[current], 5);
  }
  StartFadingIn(m_pModel, m_apAnims[LEGS], 5);
  m_iAnim = LEGS;
  m_pModel->SetRotation(m_mStartOrientation);
  m_pModel->SetPosition(m_vPos);
}

// ---- The kitten ----

const char* const CKittenCat::ANIM_NAMES[ANIM_COUNT] = {"cat_idle1", "cat_idle2", "cat_idle3", "cat_jump"};

int CKittenCat::GetIdleCount() { return g_iCatIdleCount; }

CKittenCat::CKittenCat(CKittenTrain* train, CKittenPillows* pillows, CKittenBobo* bobo, CKittenSounds* sounds)
    : m_pTrain(train), m_pPillows(pillows), m_pBobo(bobo), m_pSounds(sounds) {
  m_pModel = MakeModel("cat");
  if (!m_pModel)
    OSTREL_FATAL_AT("kittencat", 44, "Could not find model %s", "cat");
  m_pModel->GetModel()->m_vScale = QVec3(1.5f, 1.5f, 1.5f);
  AddPausedTracks(m_pModel, ANIM_NAMES, m_apAnims);
  StartFadingIn(m_pModel, m_apAnims[IDLE1], 5);
  m_iAnim = IDLE1;
  m_fIdleTimer = 1 + RandomFloatMax(2);
  if (m_apAnims[JUMP])
    m_pModel->GetModel()->SetSpeed(m_apAnims[JUMP], JUMP_SPEED);
  m_pSndJump = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "KittenJump");
  Place(m_vTowerPos);
}

CKittenCat::~CKittenCat() { delete m_pModel; }

QVec3 CKittenCat::GetPosition() const { return m_pModel->m_vPosition; }

void CKittenCat::PlayAnim(int index) {
  // The fade-out comes first because the random idle may pick the clip already playing; the
  // fade-in must then be the last order it gets.
  FadeOut(m_pModel, m_apAnims[m_iAnim], 1);
  StartFadingIn(m_pModel, m_apAnims[index], 1);
  m_iAnim = index;
}

void CKittenCat::Place(const QVec3& position) { m_pModel->SetPosition(position); }

// A spot offset from the van, with the height taken from the pillow stack instead of the van.
// Without a train or pillows, zeros stand in.
QVec3 CKittenCat::RidePosition() const {
  QVec3 p = m_pTrain ? m_pTrain->GetVanPosition() : QVec3(0, 0, 0);
  p.x += 15;
  p.y += 10;
  p.z = m_pPillows ? m_pPillows->GetStackTop() : 0;
  return p;
}

void CKittenCat::Update(const CFrameTime& time) {
  const float dt = time.dt;
  if (m_fTimer > 0)
    m_fTimer -= dt;
  switch (m_iState) {
    case IDLE:
      // Restores the start point for the jump down, since the jump up overwrites m_vFrom.
      m_vFrom = m_vTowerPos;
      Place(m_vTowerPos);
      m_pModel->SetRotation(RotationZ(m_fRot));
      m_fIdleTimer -= dt;
      if (m_fIdleTimer < 0) {
        // The count is tested before it is raised, so the sound comes with the second, fifth and
        // eighth changes, and so on.
        if (g_iCatIdleCount % 3 == 1)
          PlayPair(m_pSounds, CKittenSounds::CAT);
        ++g_iCatIdleCount;
        // Relies on the three idle clips being indices 0 to 2, ahead of the jump clip.
        const int k = Plat_Rand() % 3;
        const float length = m_apAnims[k] ? GetAnimLength(m_apAnims[k]) : 1.0f;
        // A 2 second clip gives a wait of 2.5 to 5 seconds, so the clip can finish before the next
        // is chosen.
        m_fIdleTimer = length + 0.5f + RandomFloat(0, 2.5f);
        PlayAnim(k);
      }
      break;
    case WAITING: {
      const float lap = m_pTrain ? m_pTrain->GetLapPosition() : 0;
      // The jump needs the lap position to be seen below 10 first and then above 11. If waiting
      // starts at 14, the kitten lets the train come round again rather than jumping late.
      if (m_bArmed && lap > 11) {
        m_iState = PREPARING;
        PlayAnim(JUMP);
        m_fTimer = m_fPrepareJumpTime;
        m_bArmed = false;
      } else if (!m_bArmed && lap < 10) {
        m_bArmed = true;
      }
      break;
    }
    case PREPARING:
      if (m_fTimer <= 0) {
        m_iState = JUMPING_DOWN;
        m_fTimer = m_fJumpDownTime;
        if (m_pSndJump)
          m_pSndJump->Play(1, 1.0f);
      }
      break;
    case JUMPING_DOWN: {
      // Runs from 0 to 1; clamping the timer keeps the last frame from overshooting the landing
      // point.
      const float a = (m_fJumpDownTime - std::fmax(m_fTimer, 0.0f)) / m_fJumpDownTime;
      const float h = std::sin(a * kKittenBoboPi);
      const QVec3 land(m_vLandPos.x, m_vLandPos.y, m_pPillows ? m_pPillows->GetStackTop() : 0);
      QVec3 p = m_vFrom * (1 - a) + land * a;
      if (a >= 0.9f) {
        // The last tenth bends the path onto the van where it really is.
        const float b = (a - 0.9f) / 0.1f;
        // At a = 0.95, b is 0.5 and the two paths count equally. At a = 1 only the ride position
        // is left, so RIDING takes over without a jerk.
        p = p * (1 - b) + RidePosition() * b;
      }
      // The arc is a half sine: 15 units up at mid-jump and back to none at landing.
      p.z += 15 * h;
      Place(p);
      if (m_fTimer <= 0) {
        m_iState = RIDING;
        m_fTimer = m_fRideTime;
      }
      break;
    }
    case RIDING:
      Place(RidePosition());
      if (m_fTimer <= 0) {
        // This length must match the 0.7 used in JUMPING_UP, or the path would not start at the
        // van.
        m_fTimer = 0.7f;
        m_iState = JUMPING_UP;
        m_bCatchPending = true;
        m_vFrom = RidePosition();
        // The target is fixed once, at take-off, and is not updated during the jump.
        m_vTo = (m_pBobo ? m_pBobo->GetPosition() : QVec3(0, 0, 0)) + m_vJumpUpCorrection;
        if (m_pSndJump)
          m_pSndJump->Play(1, 1.0f);
      }
      break;
    case JUMPING_UP: {
      const float e = (0.7f - std::fmax(m_fTimer, 0.0f)) / 0.7f;
      QVec3 p = m_vFrom * (1 - e) + m_vTo * e;
      // A quarter sine, so the lift is still growing at the end and the kitten finishes 15 units
      // above m_vTo.
      p.z += 15 * std::sin(e * kKittenBoboPi / 2);
      Place(p);
      if (m_fTimer < 0.8f && m_bCatchPending) {
        if (m_pBobo)
          m_pBobo->SetState(CKittenBobo::CATCHING);
        // Makes the catch a single call; repeating it would restart Bobo's clip on every update.
        m_bCatchPending = false;
      }
      if (m_fTimer <= 0)
        m_iState = CAUGHT;
      break;
    }
    default:
      break;
  }
}

void CKittenCat::Draw(const QMatrix* viewProjection, CLightPair* lights) {
  m_pModel->SetViewProjection(viewProjection, lights);
  m_pModel->Draw(false, false, 128);
}

void CKittenCat::Reset() {
  m_fRot = 0.3f;
  m_iState = IDLE;
  m_bArmed = false;
  m_bCatchPending = false;
  m_fTimer = 0;
  // Pausing must come before the fade-in, because the current clip may itself be IDLE1 and has to
  // end up running.
  Pause(m_pModel, m_apAnims[m_iAnim]);
  StartFadingIn(m_pModel, m_apAnims[IDLE1], 5);
  m_iAnim = IDLE1;
  m_fIdleTimer = 1 + RandomFloatMax(2);
  Place(m_vTowerPos);
  m_pModel->SetRotation(RotationZ(m_fRot));
}
