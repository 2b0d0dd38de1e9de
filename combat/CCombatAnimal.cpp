/*
 * Plays a fighter's clips through a state machine. The constructor gives the model a track for
 * every clip it finds and leaves only the breathing one running. The commands (attack pose,
 * attack, reaction, rejoicing, looking around, back to idle) start a clip and set the state, and
 * the update moves on when that clip has finished or an idle wait has run out. Attack is accepted
 * only after TakeAttackPose, React and Rejoice only while breathing or in an idle variation. Clips
 * change through CrossFadeTo or SwitchTo, which keep m_iCurrent in step.
 */
#include "combat/CCombatAnimal.h"

#include <cstring>

#include "Ostrel_src/CAnimator_Keyframed.h"
#include "Ostrel_src/CModel.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"

namespace {

const char kCombatAnimalFile[] = "combatanimal";

// A missing bone is reported as a fatal error here, because BonePoint later uses the bones without
// a check.
CBone* FindBoneOrDie(CModelInstance* instance, const std::string& bone) {
  CModel* model = instance->m_pModel;
  CBone* found = model->FindBone(bone.c_str());
  if (!found)
    OSTREL_FATAL_AT(kCombatAnimalFile, __LINE__, "Bone %s not found in model %s", bone.c_str(), model->GetName());
  return found;
}

int BoneIndex(CModelInstance* instance, CBone* bone) {
  CModel* model = instance->m_pModel;
  for (int i = 0; i < model->GetBoneCount(); ++i)
    if (model->GetBone(i) == bone)
      return i;
  return -1;
}

CTexture* ShadowTexture() {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "shadow");
  return res ? res->m_pTexture : nullptr;
}

// Divides by 32767 as the largest random value, so both 0 and 1 can come out.
float RandomFraction() { return static_cast<float>(Plat_Rand() / 32767.0); }

}  // namespace

// The order must match the CLIP_ constants, since the constructor stores the clip named by entry i
// at index i. Each entry is appended to the set name with an underscore, so "breath" is looked up
// as the set name plus "_breath".
const char* const CCombatAnimal::CLIP_NAMES[CLIP_COUNT] = {
    "blink",         "breath",           "looks_around",       "jumps",          "attack_prepares",
    "attack_breath", "attack_waits",     "attack_fast",        "attack_strong",  "attack_mega",
    "defence_prepares", "defence_successful", "defence_failed", "defence_falls", "breath_lying",
    "rejoice_prepare", "rejoice",
};

// Members are initialised in the order the header declares them, whatever the order here: the bone
// names have to come before the bones, and the body bone before the shadow. An empty or null hand
// bone falls back to the body bone.
CCombatAnimal::CCombatAnimal(const char* setName, const char* modelName, const char* bodyBone, const char* handBone)
    : CAnimatedObjWithAmbient("Animals", modelName),
      m_strSetName(setName),
      m_strBodyBone(bodyBone),
      m_strHandBone(handBone && *handBone ? handBone : bodyBone),
      m_pBodyBone(FindBoneOrDie(m_pMainModel, m_strBodyBone)),
      m_pHandBone(FindBoneOrDie(m_pMainModel, m_strHandBone)),
      m_Shadow(ShadowTexture(), m_pMainModel, m_pBodyBone) {
  m_iBodyBone = BoneIndex(m_pMainModel, m_pBodyBone);
  m_iHandBone = BoneIndex(m_pMainModel, m_pHandBone);
  m_Shadow.SetSize(20);
  // Tracks that fade out stay in the list so that every clip keeps its track.
  m_pMainModel->m_bKeepTracks = 1;

  CAnimRes* base = FindResource<CAnimRes>(CResManager::GROUP_ANIM, setName);
  if (base) {
    m_pBaseClip = base->m_pAnimator;
    m_pMainModel->Play(m_pBaseClip, 1, 1, base->m_bRepeat, PLAY_FORWARD);
  }
  for (int i = 0; i < CLIP_COUNT; ++i) {
    const std::string name = m_strSetName + "_" + CLIP_NAMES[i];
    CAnimRes* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, name.c_str());
    // A set may lack a clip. Its entry then gets no track, and CrossFadeTo and SwitchTo check for
    // null before they touch it.
    if (!res)
      continue;
    m_apClips[i] = res->m_pAnimator;
    m_pMainModel->AddTrack(res->m_pAnimator, 1, 1, res->m_bRepeat, PLAY_FORWARD);
    m_pMainModel->SetPaused(res->m_pAnimator, true);
    // The fast attack plays at twice its rate; the loaded animation is changed once.
    if (i == CLIP_ATTACK_FAST && !res->m_bRateDoubled) {
      // The flag sits on the resource rather than on the fighter, so a second fighter with the
      // same set finds it raised. A clip of 15 frames a second stays at 30 instead of going to 60.
      res->m_pAnimator->m_fFramesPerSecond *= 2;
      res->m_bRateDoubled = true;
    }
  }
  // The base clip was started before the others and is halted here, which leaves breathing as the
  // one clip to be released below.
  if (m_pBaseClip)
    m_pMainModel->SetPaused(m_pBaseClip, true);
  m_iCurrent = CLIP_BREATH;
  if (Current()) {
    m_pMainModel->SetTime(Current(), 0);
    m_pMainModel->SetPaused(Current(), false);
  }
  if (CSoundRes* critical = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "Critical"))
    m_pCritical = critical;
  // The range has to be set before NewIdleWait draws from it. A random fraction of 0.5 gives a
  // wait of 7.5.
  m_fIdleMin = 5;
  m_fIdleMax = 10;
  NewIdleWait();
  m_iState = STATE_BREATHING;
  m_iReactionCode = 1;
  m_bAttackPose = false;
}

CCombatAnimal::~CCombatAnimal() = default;

void CCombatAnimal::NewIdleWait() {
  m_fIdleWait = m_fIdleMin + (m_fIdleMax - m_fIdleMin) * RandomFraction();
  m_fIdleStart = Ostrel_GetTime();
}

bool CCombatAnimal::CurrentFinished() { return IsTrackFinished(m_pMainModel, Current()); }

// The old track is faded out but not paused, so both run during the blend. If the clip is already
// the current one, it is not faded out but starts again from its beginning.
void CCombatAnimal::CrossFadeTo(int clip) {
  CAnimator* next = m_apClips[clip];
  CAnimator* current = Current();
  if (current && current != next)
    m_pMainModel->SetFade(current, -5, 1);
  if (next) {
    m_pMainModel->SetTime(next, 0);
    m_pMainModel->SetPaused(next, false);
    m_pMainModel->SetFade(next, 5, 0);
  }
  m_iCurrent = clip;
}

// A hard cut without a blend. The fade is set again because an earlier CrossFadeTo may have left
// this track faded out, as happens to breathing when a blink starts. The current track is paused
// first, so that switching to the same clip still leaves it running.
void CCombatAnimal::SwitchTo(int clip, int playMode) {
  if (CAnimator* current = Current())
    m_pMainModel->SetPaused(current, true);
  if (CAnimator* next = m_apClips[clip]) {
    m_pMainModel->SetTime(next, 0);
    m_pMainModel->SetFade(next, 1, 1);
    m_pMainModel->SetPlayMode(next, playMode);
    m_pMainModel->SetPaused(next, false);
  }
  m_iCurrent = clip;
}

void CCombatAnimal::Update(CFrameTime* frameTime) {
  CAnimatedObjWithAmbient::Update(frameTime);
  UpdateAnimation();
}

void CCombatAnimal::UpdateAnimation() {
  const float now = Ostrel_GetTime();
  switch (m_iState) {
    case STATE_BREATHING:
      if (now - m_fIdleStart >= m_fIdleWait) {
        // The clock restarts as the variation begins and is not touched when it ends, so the
        // variation's own length counts towards the next wait. With a wait of 7 and a variation of
        // 2, breathing lasts 5.
        NewIdleWait();
        static const int kIdle[3] = {CLIP_BLINK, CLIP_LOOKS_AROUND, CLIP_JUMPS};
        m_iLastIdle = kIdle[Plat_Rand() % 3];
        CrossFadeTo(m_iLastIdle);
        m_iState = STATE_IDLE_VARIATION;
      }
      break;
    case STATE_IDLE_VARIATION:
      if (CurrentFinished()) {
        SwitchTo(CLIP_BREATH, PLAY_FORWARD);
        m_iState = STATE_BREATHING;
      }
      break;
    case STATE_ATTACK_PREPARING:
      if (CurrentFinished()) {
        SwitchTo(CLIP_ATTACK_BREATH, PLAY_FORWARD);
        m_iState = STATE_ATTACK_BREATHING;
        // Only the start is renewed here. The length of the wait is the one drawn last.
        m_fIdleStart = now;
      }
      break;
    case STATE_ATTACK_BREATHING:
      if (now - m_fIdleStart >= m_fIdleWait) {
        NewIdleWait();
        CrossFadeTo(CLIP_ATTACK_WAITS);
        m_iState = STATE_ATTACK_WAITING;
      }
      break;
    case STATE_ATTACK_WAITING:
      if (CurrentFinished()) {
        SwitchTo(CLIP_ATTACK_BREATH, PLAY_FORWARD);
        m_iState = STATE_ATTACK_BREATHING;
      }
      break;
    case STATE_ATTACKING:
      if (CurrentFinished()) {
        SwitchTo(CLIP_BREATH, PLAY_FORWARD);
        m_iState = STATE_BREATHING;
        m_fIdleStart = now;
        m_bAttackPose = false;
      }
      break;
    case STATE_DEFENCE_PREPARING:
      if (CurrentFinished()) {
        // Codes 3 and 4 play the failed defence, 5 the fall, 0 blends back to breathing, and the
        // rest, 1 and 2 among them, play the successful defence. Codes 2 and 4 also sound the
        // critical hit.
        switch (m_iReactionCode) {
          case 0:
            CrossFadeTo(CLIP_BREATH);
            break;
          case 3:
          case 4:
            SwitchTo(CLIP_DEFENCE_FAILED, PLAY_FORWARD);
            break;
          case 5:
            SwitchTo(CLIP_DEFENCE_FALLS, PLAY_FORWARD);
            break;
          default:
            SwitchTo(CLIP_DEFENCE_SUCCESSFUL, PLAY_FORWARD);
            break;
        }
        // The sounds wait until the preparing clip is over, so they start together with the
        // reaction and not with the call to React.
        if (m_pReactionSound)
          m_pReactionSound->Play(1, 1.0f);
        if ((m_iReactionCode == 2 || m_iReactionCode == 4) && m_pCritical)
          m_pCritical->Play(1, 1.0f);
        m_iState = STATE_REACTING;
      }
      break;
    case STATE_REACTING:
      if (CurrentFinished()) {
        if (m_iReactionCode == 5) {
          // A fallen fighter stays down: the update has no case for STATE_LYING, and React and
          // Rejoice refuse it.
          SwitchTo(CLIP_BREATH_LYING, PLAY_FORWARD);
          m_iState = STATE_LYING;
        } else {
          SwitchTo(CLIP_BREATH, PLAY_FORWARD);
          m_iState = STATE_BREATHING;
        }
        m_fIdleStart = now;
      }
      break;
    case STATE_REJOICE_PREPARING:
      if (CurrentFinished()) {
        SwitchTo(CLIP_REJOICE, PLAY_FORWARD);
        m_iState = STATE_REJOICING;
      }
      break;
    default:
      break;
  }
}

void CCombatAnimal::TakeAttackPose() {
  // The flag makes repeated calls harmless to the running pose. It is cleared when an attack has
  // finished or by BackToIdle.
  if (m_bAttackPose)
    return;
  CrossFadeTo(CLIP_ATTACK_PREPARES);
  m_iState = STATE_ATTACK_PREPARING;
  m_bAttackPose = true;
}

void CCombatAnimal::Attack(int kind) {
  // The range test relies on the preparing, breathing and waiting attack states being neighbours
  // in the enumeration, with nothing else between them.
  if (m_iState < STATE_ATTACK_PREPARING || m_iState > STATE_ATTACK_WAITING)
    return;
  // Fast, strong and mega follow each other in clip order, so kind 2 picks the mega attack.
  if (kind >= 0 && kind <= 2)
    CrossFadeTo(CLIP_ATTACK_FAST + kind);
  m_iState = STATE_ATTACKING;
}

void CCombatAnimal::React(int code, CSoundRes* sound) {
  if (m_iState != STATE_BREATHING && m_iState != STATE_IDLE_VARIATION)
    return;
  CrossFadeTo(CLIP_DEFENCE_PREPARES);
  // The code and the sound are only stored here. UpdateAnimation uses them once the preparing clip
  // has finished, and the sound may be null.
  m_iReactionCode = code;
  m_pReactionSound = sound;
  m_iState = STATE_DEFENCE_PREPARING;
}

void CCombatAnimal::Rejoice() {
  if (m_iState != STATE_BREATHING && m_iState != STATE_IDLE_VARIATION)
    return;
  CrossFadeTo(CLIP_REJOICE_PREPARE);
  m_iState = STATE_REJOICE_PREPARING;
}

void CCombatAnimal::LookAround() {
  NewIdleWait();
  SwitchTo(CLIP_LOOKS_AROUND, PLAY_FORWARD);
  m_iState = STATE_IDLE_VARIATION;
}

void CCombatAnimal::BackToIdle() {
  // The flag is still set during an attack, so this also breaks off one that is under way.
  if (!m_bAttackPose)
    return;
  CrossFadeTo(CLIP_BREATH);
  m_iState = STATE_BREATHING;
  m_fIdleStart = Ostrel_GetTime();
  m_bAttackPose = false;
}

QVec3 CCombatAnimal::BonePoint(CBone* bone) const {
  // The pivot goes through the bone's matrix into the model's space and then through the model's
  // world matrix.
  QVec3 posed, world;
  Vec3TransformCoord(&posed, &bone->m_vPivot, &bone->m_mMatrix);
  Vec3TransformCoord(&world, &posed, &m_pMainModel->m_mWorld);
  return world;
}

void CCombatAnimal::Draw(bool, bool, uint8_t) {
  CAnimatedObjWithAmbient::Draw(false, false, 128);
  m_Shadow.Render();
  // The hand point is taken once per Draw, so between draws it keeps the place of the last one.
  m_vHandPoint = BonePoint(m_pHandBone);
}

void CCombatAnimal::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  CAnimatedObjWithAmbient::SetViewProjection(viewProjection, lights);
  m_Shadow.SetViewProj(viewProjection);
  // The shadow plane lies 1.5 above the model's height at the time of this call, so a fighter that
  // changes height needs the call again.
  m_Shadow.SetPlane(0, m_pMainModel->m_vPosition.z + 1.5f);
}
