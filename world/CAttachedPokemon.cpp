// The pet on Luna's back: clips, blink and idle timing, riding a bone, lighting.
#include "world/CAttachedPokemon.h"

#include <cstdio>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "platform/win/PlatRand.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "world/animtracks.h"
#include "world/modelobj.h"

namespace {

// Drives the pet as a set of animation tracks on a single animated model. The two-argument update
// that takes a model runs blinking, idle clips and lighting; PlaceOnBone then copies the pose of
// the bone into the position and rotation of the render object, and Draw submits it.
// m_iCurrentIdle is the switch between breathing (-1) and a playing idle clip. PlaceOnBone reads
// the matrices of the girl's model, so it must run after she has been posed for the frame.
const char kAttachedFile[] = "attachedpokemon";
constexpr float kBoneDrop = 37.3f;

// His render object, which must be animated.
CAnimatedObj* MakeKomi() {
  CObj* object = CreateModelObj("komi", "komi", true);
  if (!object)
    OSTREL_FATAL_AT(kAttachedFile, __LINE__, "Could not find model %s", "komi");
  auto* animated = dynamic_cast<CAnimatedObj*>(object);
  if (!animated) {
    // Nobody owns the object yet, so it is freed before the fatal error is raised.
    delete object;
    OSTREL_FATAL_AT(kAttachedFile, __LINE__, "Model %s is static, an animated model is needed", "komi");
  }
  return animated;
}

float RandomUnit() { return static_cast<float>(Plat_Rand()) / 32767.0f; }

}  // namespace

CAttachedPokemon::CAttachedPokemon(CBone* bone) : CCreature(MakeKomi()), m_pBone(bone) {
  CModelInstance* m = m_pObject->GetModel();
  m_pBreathe = AddPausedAnimTrack(m, "komi_breathe", 1);
  m->SetPaused(m_pBreathe, false);
  m_pEyes = AddPausedAnimTrack(m, "komi_eyes", 0);
  for (int i = 0; i < IDLE_CLIP_COUNT; ++i) {
    char name[32];
    // Clip names count from 1 and array slots from 0: m_apIdle[0] is "komi_idle1" and m_apIdle[6]
    // is "komi_idle7".
    std::snprintf(name, sizeof name, "komi_idle%d", i + 1);
    m_apIdle[i] = AddPausedAnimTrack(m, name, 0);
  }
}

CAttachedPokemon::~CAttachedPokemon() { delete m_pObject; }

void CAttachedPokemon::Update(float, const QVec3&) {}

void CAttachedPokemon::Update(float dt, CModelInstance*) {
  CModelInstance* m = m_pObject->GetModel();
  // Both timers start at 0, so the first update already blinks and starts an idle clip.
  m_fBlinkTimer -= dt;
  if (m_fBlinkTimer <= 0) {
    m->SetPaused(m_pEyes, false);
    m->SetTime(m_pEyes, 0);
    m->SetPhase(m_pEyes, 0);
    m_fBlinkTimer = BLINK_PERIOD + RandomUnit() * BLINK_PERIOD * 0.33f;
  }
  if (m_iCurrentIdle < 0) {
    // The idle timer runs only while no idle clip plays, so the period measures breathing time and
    // not the length of the clip.
    m_fIdleTimer -= dt;
    if (m_fIdleTimer <= 0) {
      m_iCurrentIdle = Plat_Rand() % IDLE_CLIP_COUNT;
      CAnimator* clip = m_apIdle[m_iCurrentIdle];
      m->SetFade(m_pBreathe, -4, 1);
      m->SetFade(clip, 4, 1);
      m->SetPaused(clip, false);
      m->SetTime(clip, 0);
      m->SetPhase(clip, 0);
      m_fIdleTimer = IDLE_PERIOD + RandomUnit() * IDLE_PERIOD * 0.33f;
    }
  } else if (m->GetTimeLeft(m_apIdle[m_iCurrentIdle]) <= 0.0001f) {
    m->SetFade(m_apIdle[m_iCurrentIdle], -4, 1);
    m_iCurrentIdle = -1;
    m->SetFade(m_pBreathe, 4, 0);
    m->SetPaused(m_pBreathe, false);
    m->SetTime(m_pBreathe, 0);
  }
  if (CQWCamera* camera = CQWCamera::GetCurrent()) {
    m_lights.Set(camera->GetPosition(), QVec3(51.2f, 51.2f, 51.2f), QVec3(76.8f, 76.8f, 76.8f));
    m_pObject->SetViewProjection(&camera->GetViewProjection(), &m_lights);
  }
}

void CAttachedPokemon::PlaceOnBone(CModelInstance* girl) {
  if (!m_pBone)
    return;
  // The drop is subtracted in the bone's own space, before the transform, so it follows the bone
  // when she leans or turns.
  QVec3 point(m_pBone->m_vPivot.x, m_pBone->m_vPivot.y, m_pBone->m_vPivot.z - kBoneDrop);
  const QMatrix placed = m_pBone->m_mMatrix * girl->m_mWorld;
  QVec4 p;
  Vec3TransformVec4(&p, &point, &placed);
  QMatrix rotation = m_pBone->m_mMatrix * girl->m_mRotation;
  // Position is set separately from the transformed point; a translation left in this matrix would
  // get into the rotation.
  rotation._41 = rotation._42 = rotation._43 = 0;
  m_pObject->SetPosition(QVec3(p.x, p.y, p.z));
  m_pObject->SetRotation(rotation);
}

void CAttachedPokemon::SetViewProj(const QMatrix* viewProjection) {
  m_pObject->SetViewProjection(viewProjection, &m_lights);
}

void CAttachedPokemon::Draw() { m_pObject->Draw(false, false, 128); }
