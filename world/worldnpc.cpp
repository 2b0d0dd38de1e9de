/*
 * Animates the villagers of the world and finds the one close enough to talk to. Each villager is
 * a state machine: m_pState points to the method that Update runs every frame, and Talk, Listen,
 * Idle, Greet and TurnToFace switch it. The clips are tracks on one model, so a switch fades the
 * old clip out and starts the new one. StopCurrent picks the clip to fade from m_pState and must
 * therefore run before m_pState changes. The list owns its villagers and passes updates, renames
 * and labels on to them.
 */
#include "world/worldnpc.h"

#include <strings.h>

#include <cmath>
#include <string>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/NPCTable.h"
#include "game/CDressingState.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatRand.h"
#include "scene/animatedobj.h"
#include "scene/qwcamera.h"
#include "scene/smartrender.h"
#include "world/creaturepath.h"

namespace {

// Adds up to a third to the base: with Plat_Rand at 0..32767, a base of 3 gives 3 to 3.99, so
// villagers do not move in step.
float RandomPause(float base) { return base + static_cast<float>(Plat_Rand()) / 32767.0f * base * 0.33f; }

}  // namespace

bool FindNPCIndex(const char* name, int* index) {
  const int i = GetNPCIndex(name);
  if (i < 0)
    return false;
  *index = i;
  return true;
}

float GetNPCMood(int index) { return GetDressingState().GetMood(index); }

// ---------------------------------------------------------------- villager

CWorldNPC::CWorldNPC(CAnimatedObj* object, int index) : m_pObject(object), m_iIndex(index) {
  CModelInstance* model = object->GetModel();
  // Every clip keeps its track: they are switched by pausing and fading.
  model->m_bKeepTracks = 1;
  const std::string base = std::string(kNPCTable[index]) + "_";
  auto clip = [&](const std::string& suffix, bool loop) {
    return AddAnimationTrack(model, (base + suffix).c_str(), loop);
  };
  m_pBreathe = clip("breathe", true);
  m_pWink = clip("wink", false);
  const int idles = index == 7 ? 5 : 3;  // Oli has five idle clips
  for (int i = 1; i <= idles; ++i)
    m_idles.push_back(clip("idle" + std::to_string(i), false));
  m_apDialog[0] = clip("greet", false);
  for (int i = 1; i <= 3; ++i)
    m_apDialog[i] = clip("talk" + std::to_string(i), false);
  model->SetPaused(m_pBreathe, false);
  m_strName = object->m_strName;
}

void CWorldNPC::Update(float dt) {
  (this->*m_pState)(dt);
  ApplyCameraLight();
}

int CWorldNPC::GetDialogState() const {
  if (m_pState == &CWorldNPC::StateListening)
    return STATE_LISTENING;
  if (m_pState == &CWorldNPC::StateTalking)
    return STATE_TALKING;
  if (m_pState == &CWorldNPC::StateGreeting)
    return STATE_GREETING;
  if (m_pState == &CWorldNPC::StateIdle)
    return STATE_IDLE;
  if (m_pState == &CWorldNPC::StateTurning)
    return STATE_TURNING;
  OSTREL_FATAL_AT("worldnpc", 393, "Undefined NPC state");
}

void CWorldNPC::FadeOut(CAnimator* clip) { m_pObject->GetModel()->SetFade(clip, -4, 1); }

void CWorldNPC::ResumeBreathing() {
  CModelInstance* model = m_pObject->GetModel();
  model->SetFade(m_pBreathe, 4, 0);
  model->SetPaused(m_pBreathe, false);
  model->SetTime(m_pBreathe, 0);
}

// The wink runs beside the current body clip and fades nothing. Its timer restarts when the wink
// starts, so the pause includes the clip's own length.
void CWorldNPC::WinkStep(float dt) {
  m_fWinkTimer -= dt;
  if (m_fWinkTimer > 0)
    return;
  CModelInstance* model = m_pObject->GetModel();
  model->SetPaused(m_pWink, false);
  model->SetTime(m_pWink, 0);
  model->SetPhase(m_pWink, 0);
  m_fWinkTimer = RandomPause(m_fWinkBase);
}

void CWorldNPC::StateListening(float dt) { WinkStep(dt); }

void CWorldNPC::StateIdle(float dt) {
  WinkStep(dt);
  CModelInstance* model = m_pObject->GetModel();
  if (m_iIdle < 0) {
    m_fIdleTimer -= dt;
    // The empty test also keeps the modulo below from dividing by zero.
    if (m_fIdleTimer > 0 || m_idles.empty())
      return;
    const int k = Plat_Rand() % static_cast<int>(m_idles.size());
    CAnimator* idle = m_idles[static_cast<size_t>(k)];
    FadeOut(m_pBreathe);
    model->SetFade(idle, 4, 1);
    model->SetPaused(idle, false);
    model->SetTime(idle, 0);
    model->SetPhase(idle, 0);
    m_iIdle = k;
    // Set now but counted down only while m_iIdle is negative, so the pause begins once breathing
    // has resumed.
    m_fIdleTimer = RandomPause(m_fIdleBase);
    return;
  }
  CAnimator* idle = m_idles[static_cast<size_t>(m_iIdle)];
  if (IsTrackFinished(model, idle)) {
    FadeOut(idle);
    m_iIdle = -1;
    ResumeBreathing();
  }
}

void CWorldNPC::StateTalking(float) {
  CModelInstance* model = m_pObject->GetModel();
  if (!IsTrackFinished(model, m_apDialog[m_iTalk]))
    return;
  const int a = Plat_Rand() % 3;
  int next = a + 1;
  // Never repeats the clip just played: after clip 2, a = 1 gives 2 again and is moved on to 3;
  // after clip 3, a = 2 wraps round to 1.
  if (next == m_iTalk)
    next = next == 3 ? 1 : a + 2;
  model->SetPaused(m_apDialog[m_iTalk], true);
  model->SetPaused(m_apDialog[next], false);
  model->SetFade(m_apDialog[next], 1, 1);
  model->SetPhase(m_apDialog[next], 0);
  m_iTalk = next;
}

void CWorldNPC::StateGreeting(float) {
  if (!IsTrackFinished(m_pObject->GetModel(), m_apDialog[0]))
    return;
  // The state is still greeting here, so this fades the greeting clip; breathing then takes over
  // without a call from outside.
  StopCurrent();
  ResumeBreathing();
  m_iIdle = -1;
  m_pState = &CWorldNPC::StateIdle;
}

void CWorldNPC::StateTurning(float dt) {
  float step = TURN_SPEED * dt;
  if (m_fTurn < 0)
    step = -step;
  float angle;
  // m_fTurn is the signed angle still to go. With 0.5 left and steps of 0.2, the frames turn 0.2,
  // 0.2 and then the remaining 0.1, so the villager never overshoots, and the last step enters the
  // idle state.
  if (std::fabs(step) < std::fabs(m_fTurn)) {
    angle = step;
    m_fTurn -= step;
  } else {
    angle = m_fTurn;
    m_fTurn = 0;
    m_pState = &CWorldNPC::StateIdle;
  }
  QMatrix rz;
  MatrixRotationZ(&rz, angle);
  m_pObject->SetRotation(m_pObject->GetModel()->m_mRotation * rz);
}

void CWorldNPC::StopCurrent() {
  switch (GetDialogState()) {
    case STATE_TALKING:
      FadeOut(m_apDialog[m_iTalk]);
      break;
    case STATE_GREETING:
      FadeOut(m_apDialog[0]);
      break;
    case STATE_IDLE:
      // While idle, either an idle clip or breathing is playing, and m_iIdle tells which; it is
      // reset so that the faded clip is not taken for a running one.
      if (m_iIdle >= 0) {
        FadeOut(m_idles[static_cast<size_t>(m_iIdle)]);
        m_iIdle = -1;
      } else {
        FadeOut(m_pBreathe);
      }
      break;
    case STATE_LISTENING:
      FadeOut(m_pBreathe);
      break;
    default:  // turning fades nothing
      break;
  }
}

void CWorldNPC::Talk() {
  if (m_pState == &CWorldNPC::StateTalking)
    return;
  StopCurrent();
  m_pState = &CWorldNPC::StateTalking;
  m_iTalk = Plat_Rand() % 3 + 1;
  CModelInstance* model = m_pObject->GetModel();
  model->SetPaused(m_apDialog[m_iTalk], false);
  model->SetFade(m_apDialog[m_iTalk], 1, 1);
  model->SetPhase(m_apDialog[m_iTalk], 0);
}

void CWorldNPC::Listen() {
  if (m_pState == &CWorldNPC::StateListening)
    return;
  StopCurrent();
  // Must follow StopCurrent, which may just have faded breathing out; in the other order the
  // villager would be left with a fading clip.
  ResumeBreathing();
  m_pState = &CWorldNPC::StateListening;
}

void CWorldNPC::Idle() {
  if (m_pState == &CWorldNPC::StateIdle)
    return;
  StopCurrent();
  ResumeBreathing();
  m_iIdle = -1;
  m_pState = &CWorldNPC::StateIdle;
}

void CWorldNPC::Greet() {
  if (m_pState == &CWorldNPC::StateGreeting)
    return;
  StopCurrent();
  m_pState = &CWorldNPC::StateGreeting;
  CModelInstance* model = m_pObject->GetModel();
  model->SetPaused(m_apDialog[0], false);
  model->SetFade(m_apDialog[0], 1, 1);
  model->SetPhase(m_apDialog[0], 0);
}

void CWorldNPC::TurnToFace(const QVec3& target) {
  CModelInstance* model = m_pObject->GetModel();
  const QVec3 toTarget = target - model->m_vPosition;
  m_fTurn = 0;
  // A target at the villager's feet gives no direction: the facing stays.
  if (Vec3LengthSq(&toTarget) > 1e-12f) {
    QVec3 d;
    Vec3Normalize(&d, &toTarget);
    const QMatrix& m = model->m_mRotation;
    // The model faces along its negative y axis, and its x axis gives the sign. Unrotated, it
    // faces (0,-1,0); a target along +x gives dot 0 and a positive side, so it turns by plus a
    // quarter circle about z.
    const QVec3 forward(-m._21, -m._22, -m._23);
    const QVec3 side(m._11, m._12, m._13);
    float dot = Vec3Dot(&forward, &d);
    // Rounding can push the dot product of unit vectors just past 1, where acos gives no number.
    dot = dot < -1 ? -1 : (dot > 1 ? 1 : dot);
    const float angle = std::acos(dot);
    m_fTurn = Vec3Dot(&side, &d) >= 0 ? angle : -angle;
  }
  if (m_iIdle >= 0) {
    FadeOut(m_idles[static_cast<size_t>(m_iIdle)]);
    m_iIdle = -1;
    ResumeBreathing();
  }
  m_pState = &CWorldNPC::StateTurning;
}

QVec3 CWorldNPC::GetPosition() const { return m_pObject->GetModel()->m_vPosition; }

// A null or unknown name is ignored, so the label and mood lookup keep a name from the table.
void CWorldNPC::SetName(const char* name) {
  int index = 0;
  if (name && FindNPCIndex(name, &index))
    m_strName = name;
}

void CWorldNPC::ApplyCameraLight() {
  CQWCamera* camera = CQWCamera::GetCurrent();
  if (!camera)
    return;
  m_Lights.SetPositions(camera->GetPosition());
  m_Lights.m_vFirstColour = QVec3(51.2f, 51.2f, 51.2f);
  m_Lights.m_vSecondColour = QVec3(76.8f, 76.8f, 76.8f);
  m_pObject->SetViewProjection(&camera->GetViewProjection(), &m_Lights);
}

void CWorldNPC::UpdateLabel(CQWCamera* camera) {
  int index = m_iIndex;
  // A failed lookup leaves index alone, so the villager's own entry supplies the mood.
  FindNPCIndex(m_strName.c_str(), &index);
  const CModel* model = m_pObject->GetModel()->m_pModel;
  const float height = model ? model->m_vBoxMax.z - model->m_vBoxMin.z : 0.0f;
  QVec3 point = GetPosition();
  // A model 70 high puts the label at 56 + 40 = 96 above the villager's position; without a model
  // it is 40.
  point.z += std::fabs(0.8f * height) + 40;
  m_Label.Update(point, m_strName.c_str(), camera, GetNPCMood(index));
}

void CWorldNPC::SubmitLabel(CSmartRenderer* renderer) { renderer->Push(&m_Label); }

// Null for an object that is not animated, has no model or is not named in the table; Add skips
// null, so AddFromObject can be given any object.
CWorldNPC* CreateWorldNPC(CObj* object) {
  auto* animated = dynamic_cast<CAnimatedObj*>(object);
  if (!animated || !animated->GetModel())
    return nullptr;
  int index = 0;
  if (!FindNPCIndex(object->m_strName.c_str(), &index))
    return nullptr;
  return new CWorldNPC(animated, index);
}

// ---------------------------------------------------------------- list

void CWorldNPCList::AddFromObject(CObj* object) { Add(CreateWorldNPC(object)); }

void CWorldNPCList::Add(CWorldNPC* npc) {
  if (npc)
    m_npcs.push_back(npc);
}

const char* CWorldNPCList::Update(float dt, const QVec3& point, const char* skip) {
  for (CWorldNPC* npc : m_npcs)
    npc->Update(dt);
  // A separate pass, because it returns at the first villager in range, and those after it must
  // still be animated. List order decides, not the smallest distance.
  for (CWorldNPC* npc : m_npcs) {
    if (skip && strcasecmp(npc->GetName(), skip) == 0)
      continue;
    const QVec3 d = npc->GetPosition() - point;
    if (Vec3LengthSq(&d) < CWorldNPC::TALK_RADIUS_SQ)
      return npc->GetName();
  }
  return nullptr;
}

CWorldNPC* CWorldNPCList::FindByName(const char* name) const {
  if (!name)
    return nullptr;
  for (CWorldNPC* npc : m_npcs)
    if (strcasecmp(npc->GetName(), name) == 0)
      return npc;
  return nullptr;
}

QVec3 CWorldNPCList::GetNearestPosition(const QVec3& point) const {
  QVec3 best = point;
  float bestSq = 0;
  bool found = false;
  for (CWorldNPC* npc : m_npcs) {
    const QVec3 p = npc->GetPosition();
    const QVec3 d = p - point;
    const float sq = Vec3LengthSq(&d);
    // The found flag accepts the first villager at any distance; an empty list returns the point
    // itself.
    if (!found || sq < bestSq) {
      best = p;
      bestSq = sq;
      found = true;
    }
  }
  return best;
}

void CWorldNPCList::RenameAll(const char* name) {
  for (CWorldNPC* npc : m_npcs)
    npc->SetName(name);
}

void CWorldNPCList::UpdateLabels(CQWCamera* camera) {
  for (CWorldNPC* npc : m_npcs)
    npc->UpdateLabel(camera);
}

void CWorldNPCList::SubmitLabels(CSmartRenderer* renderer) {
  for (CWorldNPC* npc : m_npcs)
    npc->SubmitLabel(renderer);
}

void CWorldNPCList::Clear() {
  // Pointers handed out by FindByName are dead after this.
  for (CWorldNPC* npc : m_npcs)
    delete npc;
  m_npcs.clear();
}
