/*
 * Animates the two boats' passengers by pausing, unpausing and rewinding tracks that their models
 * hold from construction. Luna's seven parts act as one: a state function queues a clip in
 * m_pNextAnim, and UpdateAnimation moves every part to it, so StepState has to run before
 * UpdateAnimation for a choice to take effect in the same frame. Ailo has no queue; his two states
 * restart clips directly when a timer runs out or a curse ends.
 */
#include "minigames/boat/CBoatPassengers.h"

#include <string>

#include "Ostrel_src/OstrelTimer.h"
#include "game/CFrameTime.h"
#include "platform/win/PlatRand.h"
#include "resources/qwresource.h"
#include "scene/smartrender.h"
#include "world/ClothReaders.h"
#include "world/modelobj.h"

namespace {

CAnimRes* FindClip(const char* name) {
  auto* res = FindResource<CAnimRes>(CResManager::GROUP_ANIM, name);
  return res && res->m_pAnimator ? res : nullptr;
}

}  // namespace

// ---- CBoatGirl ----

CBoatGirl::CBoatGirl(const char* modelFile, CAnimRes* const* anims, int count)
    : CCameraLitAnimatedObj("BoatGirl", modelFile, false) {
  m_bNoMipFilter = true;
  CModelInstance* model = GetModel();
  model->m_bKeepTracks = 1;
  // Two slots of the table name "bga_applause"; the FindTrack test keeps that clip from getting a
  // second track. The tracks start paused, and UpdateAnimation picks the one to run.
  for (int i = 0; i < count; ++i)
    if (anims[i] && !model->FindTrack(anims[i]->m_pAnimator)) {
      model->AddTrack(anims[i]->m_pAnimator, 1, 1, anims[i]->m_bRepeat, PLAY_FORWARD);
      model->SetPaused(anims[i]->m_pAnimator, true);
    }
}

CBoatGirl::~CBoatGirl() = default;

// ---- CCompositeBoatGirl ----

const char* const CCompositeBoatGirl::ANIM_NAMES[ANIM_COUNT] = {
    "bga_breathe",      "bga_leanforward",      "bga_turnleft",    "bga_turnright1",   "bga_turnright2",
    "bga_turnright3",   "bga_lookatwater",      "bga_applause",    "bga_fixhair",      "bga_wow",
    "bga_applause",     "bga_startapplause",    "bga_cycleapplause", "bga_moveright",  "bga_lookatwaterright",
    "bga_touchwater",   "bga_untouchwater",     "bga_sitright",    "bga_moveleft"};

CCompositeBoatGirl::CApplauseEventHandler::CApplauseEventHandler()
    : m_pSndClap(FindResource<CSoundRes>(CResManager::GROUP_SOUND, "clap")) {}

void CCompositeBoatGirl::CApplauseEventHandler::OnAnimationEvent(CAnimationTrack* /*track*/, int id) {
  if (id == 1 && m_pSndClap)
    m_pSndClap->Play(1, 1.0f);
}

CCompositeBoatGirl::CCompositeBoatGirl() = default;

CCompositeBoatGirl::~CCompositeBoatGirl() { Unload(); }

bool CCompositeBoatGirl::LoadParts() {
  std::string files[PARTS];
  std::string problem;
  if (!ReadClothModelFiles(files, &problem))
    return false;
  for (int i = 0; i < ANIM_COUNT; ++i)
    m_pAnims[i] = FindClip(ANIM_NAMES[i]);
  for (int i = 0; i < PARTS; ++i)
    m_pParts[i] = new CBoatGirl(files[i].c_str(), m_pAnims, ANIM_COUNT);
  return true;
}

void CCompositeBoatGirl::Load() {
  if (m_bLoaded)
    return;
  // Without her parts she has no hand to anchor and nothing to play: she stays
  // unloaded and her boat reports the failure.
  if (!LoadParts())
    return;
  for (int part = 0; part < 4; ++part) {
    const SClothChoice c = GetClothChoice(part);
    BuildClothTextures(part, c.style, c.blend, c.colour);
  }
  m_pCurrentAnim = m_pNextAnim = m_pAnims[BREATHE];
  if (m_pCurrentAnim)
    for (CBoatGirl* part : m_pParts)
      part->GetModel()->SetPaused(m_pCurrentAnim->m_pAnimator, false);
  m_pApplause = new CApplauseEventHandler;
  // Only the first part gets the handler: all seven play the same clip, and seven handlers would
  // sound each clap seven times.
  m_pParts[0]->GetModel()->m_pEventHandler = m_pApplause;
  m_iLiliesSeen = 0;
  m_fIdleTimer = 4.1f + 3 * RandomFloat(0, 1);
  // AnchorHand does nothing while m_bLoaded is false, so the flag has to be set before the hand is
  // anchored.
  m_bLoaded = true;
  m_HandWake.SetOffset(QVec3(-30, 45, 0));
  AnchorHand();
  m_HandWake.SetWidth(2);
}

void CCompositeBoatGirl::Unload() {
  if (!m_bLoaded)
    return;
  // The parts go before the handler, since the first part's model still points at it.
  for (CBoatGirl*& part : m_pParts) {
    delete part;
    part = nullptr;
  }
  for (CAnimRes*& anim : m_pAnims)
    anim = nullptr;
  m_pCurrentAnim = m_pNextAnim = nullptr;
  delete m_pApplause;
  m_pApplause = nullptr;
  m_fIdleTimer = 0;
  m_bLoaded = false;
}

void CCompositeBoatGirl::AnchorHand() {
  if (m_bLoaded)
    m_HandWake.Anchor(m_pParts[0]->GetModel()->m_vPosition, m_pParts[0]->GetModel()->m_mRotation);
}

void CCompositeBoatGirl::StepState(CFrameTime* frame, int lilies) {
  if (m_bLoaded)
    (this->*m_pfnState)(frame, lilies);
}

void CCompositeBoatGirl::StateSitLeft(CFrameTime* frame, int lilies) {
  if (!m_pNextAnim) {
    CAnimRes* current = m_pCurrentAnim;
    if (Is(current, TURN_RIGHT1)) {
      Queue(TURN_RIGHT2);
    } else if (Is(current, TURN_RIGHT2)) {
      // Counts down once per playing of the clip. With m_iTurnRepeats at 3 the values go 2, 1, 0,
      // so TURN_RIGHT2 plays three times before TURN_RIGHT3 ends the turn.
      --m_iTurnRepeats;
      Queue(m_iTurnRepeats != 0 ? TURN_RIGHT2 : TURN_RIGHT3);
    } else if (m_fIdleTimer > 0 || Plat_Rand() % 101 <= 67) {
      Queue(BREATHE);
    } else {
      // The 69 remainders are shared out by the limits below: 5 lean forward, 15 turn left, 26
      // turn right, 6 look at the water, 7 fix her hair and 10 move right. A draw of 30, for
      // example, fails c <= 19, passes c <= 45 and starts a right turn.
      const int c = Plat_Rand() % 69;
      m_fIdleTimer = 4.1f + 3 * RandomFloat(0, 1);
      int choice = BREATHE;
      if (c <= 4) {
        choice = LEAN_FORWARD;
      } else if (c <= 19) {
        choice = TURN_LEFT;
      } else if (c <= 45) {
        choice = TURN_RIGHT1;
        m_iTurnRepeats = RandomInt(1, 9);
      } else if (c <= 51) {
        choice = LOOK_AT_WATER;
      } else if (c <= 58) {
        choice = FIX_HAIR;
      } else {
        choice = MOVE_RIGHT;
        m_pfnState = &CCompositeBoatGirl::StateSitRight;
      }
      Queue(Is(current, choice) ? BREATHE : choice);
    }
  }
  if (m_fIdleTimer > 0)
    m_fIdleTimer -= frame->dt;
  // While a forced switch is pending the new count is left unseen, so the lily is noticed on a
  // later call, once UpdateAnimation has cleared m_bSwitchNow.
  if (lilies != m_iLiliesSeen && !m_bSwitchNow) {
    CAnimRes* current = m_pCurrentAnim;
    if (Is(current, BREATHE)) {
      Queue(APPLAUSE);
      m_bSwitchNow = true;
      m_fIdleTimer += 2.4f;
    } else if (Is(current, TURN_RIGHT2)) {
      Queue(APPLAUSE);
      m_bSwitchNow = true;
    } else if (Is(current, FIX_HAIR) || Is(current, TURN_RIGHT1) || Is(current, APPLAUSE) ||
               Is(current, APPLAUSE2)) {
      // busy: no reaction to this lily
    } else {
      Queue(APPLAUSE2);
    }
    m_iLiliesSeen = lilies;
  }
}

// Runs the visit to the right side as a chain: move right, look at the water, then 61 of 101
// remainders sit at once and the rest touch and untouch the water first, then sit and move left.
// Lilies picked meanwhile are marked as seen and get no applause.
void CCompositeBoatGirl::StateSitRight(CFrameTime* frame, int lilies) {
  if (!m_pNextAnim) {
    CAnimRes* current = m_pCurrentAnim;
    if (Is(current, MOVE_RIGHT)) {
      Queue(LOOK_AT_WATER_RIGHT);
    } else if (Is(current, LOOK_AT_WATER_RIGHT)) {
      Queue(Plat_Rand() % 101 <= 60 ? SIT_RIGHT : TOUCH_WATER);
    } else if (Is(current, TOUCH_WATER)) {
      Queue(UNTOUCH_WATER);
    } else if (Is(current, UNTOUCH_WATER)) {
      Queue(SIT_RIGHT);
    } else if (Is(current, SIT_RIGHT)) {
      Queue(MOVE_LEFT);
    } else {
      // MOVE_LEFT ends here, and so does a clip outside the chain, such as an applause that
      // replaced the queued MOVE_RIGHT in StateSitLeft. Either way she is back in the left-hand
      // state.
      Queue(BREATHE);
      m_pfnState = &CCompositeBoatGirl::StateSitLeft;
    }
  }
  if (m_fIdleTimer > 0)
    m_fIdleTimer -= frame->dt;
  m_iLiliesSeen = lilies;
}

// The queue is empty again only after START_APPLAUSE has begun, so that clip plays once before
// CYCLE_APPLAUSE follows and is queued anew each time.
void CCompositeBoatGirl::StateApplaud(CFrameTime* /*frame*/, int lilies) {
  if (!m_pNextAnim)
    Queue(CYCLE_APPLAUSE);
  m_iLiliesSeen = lilies;
}

void CCompositeBoatGirl::UpdateAnimation(CFrameTime* frame) {
  if (!m_bLoaded || !m_pNextAnim || !m_pCurrentAnim)
    return;
  CAnimator* current = m_pCurrentAnim->m_pAnimator;
  CModelInstance* first = m_pParts[0]->GetModel();
  // Looks one frame ahead so that the switch comes before the clip runs past its end: at 1.97 of
  // 2.0 with dt 0.04, 2.01 >= 2.0 counts as ending.
  const bool ending = first->GetElapsedTime(current) + frame->dt >= current->GetLength();
  if (!ending && !m_bSwitchNow)
    return;
  CAnimator* next = m_pNextAnim->m_pAnimator;
  for (CBoatGirl* part : m_pParts) {
    CModelInstance* model = part->GetModel();
    // Pausing the old track first matters when a clip follows itself, as BREATHE often does: the
    // later calls then unpause and rewind the same track.
    model->SetPaused(current, true);
    // A forced switch cuts in mid-clip, so the old track fades out from 1 while the new one fades
    // in from 0; a clip that ended hands over at full weight.
    if (m_bSwitchNow)
      model->SetFade(current, -4, 1);
    model->SetPaused(next, false);
    model->SetTime(next, 0);
    model->SetPhase(next, 0);
    if (m_bSwitchNow)
      model->SetFade(next, 4, 0);
    else
      model->SetFade(next, 1, 1);
  }
  m_pCurrentAnim = m_pNextAnim;
  m_pNextAnim = nullptr;
  m_bSwitchNow = false;
}

void CCompositeBoatGirl::StartApplause() {
  m_pfnState = &CCompositeBoatGirl::StateApplaud;
  Queue(START_APPLAUSE);
  m_bSwitchNow = false;
}

void CCompositeBoatGirl::Reset() {
  m_pfnState = &CCompositeBoatGirl::StateSitLeft;
  m_iLiliesSeen = 0;
  m_pNextAnim = nullptr;
  // With the queue empty UpdateAnimation returns early and keeps this flag, so the first clip
  // StateSitLeft queues cuts off the running one.
  m_bSwitchNow = true;
}

bool CCompositeBoatGirl::IsHandInWater() const {
  if (!m_bLoaded || !m_pCurrentAnim)
    return false;
  CModelInstance* first = m_pParts[0]->GetModel();
  const float phase = first->GetPhase(m_pCurrentAnim->m_pAnimator);
  return (Is(m_pCurrentAnim, TOUCH_WATER) && phase > 0.7f) || (Is(m_pCurrentAnim, UNTOUCH_WATER) && phase < 0.2f);
}

void CCompositeBoatGirl::UpdateHandWake(CWakeArcs& arcs, float dt) {
  if (!m_bLoaded)
    return;
  CModelInstance* first = m_pParts[0]->GetModel();
  if (IsHandInWater())
    m_HandWake.Update(arcs, first->m_vPosition, first->m_mRotation, dt);
  else
    AnchorHand();
}

void CCompositeBoatGirl::SetPosition(const QVec3& position) {
  if (m_bLoaded)
    for (CBoatGirl* part : m_pParts)
      part->SetPosition(position);
}

void CCompositeBoatGirl::SetRotation(const QMatrix& rotation) {
  if (m_bLoaded)
    for (CBoatGirl* part : m_pParts)
      part->SetRotation(rotation);
}

void CCompositeBoatGirl::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  if (m_bLoaded)
    for (CBoatGirl* part : m_pParts)
      part->SetViewProjection(viewProjection, lights);
}

void CCompositeBoatGirl::SubmitParts(CSmartRenderer* renderer) {
  if (m_bLoaded)
    for (CBoatGirl* part : m_pParts)
      renderer->Push(part);
}

// ---- CBoatAilo ----

CBoatAilo::CBoatAilo() : CCameraLitAnimatedObj("Ailo", "ailo", true) {
  auto clip = [](const char* name) {
    CAnimRes* res = FindClip(name);
    return res ? res->m_pAnimator : nullptr;
  };
  m_pIdleAnim = clip("ailo_idle");
  m_pTurnAnims[0] = clip("ailo_turnleft");
  m_pTurnAnims[1] = clip("ailo_turnright");
  m_pCurseAnims[0] = clip("ailo_curse1");
  m_pCurseAnims[1] = clip("ailo_curse2");
  CModelInstance* model = GetModel();
  model->m_bKeepTracks = 1;
  const char* names[5] = {"ailo_idle", "ailo_turnleft", "ailo_turnright", "ailo_curse1", "ailo_curse2"};
  for (int i = 0; i < 5; ++i) {
    CAnimRes* res = FindClip(names[i]);
    if (!res)
      continue;
    model->AddTrack(res->m_pAnimator, 1, 1, res->m_bRepeat, PLAY_FORWARD);
    if (i > 0)
      model->SetPaused(res->m_pAnimator, true);
  }
}

CBoatAilo::~CBoatAilo() = default;

void CBoatAilo::Update(float dt, bool moving) { (this->*m_pfnState)(dt, moving); }

void CBoatAilo::Restart(CAnimator* clip) {
  CModelInstance* model = GetModel();
  model->SetPaused(clip, false);
  model->SetTime(clip, 0);
  model->SetFade(clip, 1, 1);
}

void CBoatAilo::StateWatch(float dt, bool moving) {
  m_fTurnTimer -= dt;
  if (m_fTurnTimer < 0) {
    m_fTurnTimer = m_fTurnInterval * (1 + 0.25f * RandomFloat(0, 1));
    GetModel()->SetPaused(m_pTurnAnims[0], true);
    GetModel()->SetPaused(m_pTurnAnims[1], true);
    Restart(m_pTurnAnims[Plat_Rand() % 2]);
  }
  // Only the timer for the boat's present way of moving runs, and the other keeps its remaining
  // time. A new wait is the interval plus up to a quarter: 7 to 8.75 while moving, 20 to 25
  // otherwise.
  float& timer = moving ? m_fMoveCurseTimer : m_fIdleCurseTimer;
  timer -= dt;
  if (timer < 0) {
    timer = (moving ? m_fMoveCurseInterval : m_fIdleCurseInterval) * (1 + 0.25f * RandomFloat(0, 1));
    m_iCurse = moving ? 0 : 1;
    GetModel()->SetPaused(m_pIdleAnim, true);
    Restart(m_pCurseAnims[m_iCurse]);
    m_pfnState = &CBoatAilo::StateCurse;
  }
}

// Neither the turn timer nor the curse timers run here, so a curse delays them by its own length.
void CBoatAilo::StateCurse(float /*dt*/, bool /*moving*/) {
  CAnimator* curse = m_pCurseAnims[m_iCurse];
  if (!IsTrackFinished(GetModel(), curse))
    return;
  GetModel()->SetPaused(curse, true);
  Restart(m_pIdleAnim);
  m_pfnState = &CBoatAilo::StateWatch;
}
