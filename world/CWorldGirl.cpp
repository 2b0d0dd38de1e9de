// Luna's world model: her state machine, camera-relative steering, jump and clips.
#include "world/CWorldGirl.h"

#include <algorithm>
#include <cmath>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "world/animtracks.h"
#include "world/path.h"

namespace {

// Drives Luna's model as a state machine: Update calls the handler m_pState points at, and that
// handler moves her, fades clips and picks the next state. Jump and meditation calls only raise
// flags, which StateIdle and StateMove consume on a later frame. The axes are read in StateIdle to
// start walking and in Steer to turn and step. Idle clips run on top of StateIdle, so input can
// still interrupt them. The dialog states replace one another directly, each fading out the clip
// of the state it leaves.
const char kWorldGirlFile[] = "worldgirl";
constexpr float kPi = 3.14159265358979f;
// Axis values below this count as released, so tiny noise neither starts nor keeps up a walk.
constexpr float kReleased = 0.0001f;
const char kFolder[] = "World\\Models\\luna0\\";

// For example, "luna_walk" becomes World\Models\luna0\luna_walk.ban.
std::string ClipPath(const char* name) { return std::string(kFolder) + name + ".ban"; }

}  // namespace

// The position in this list becomes the index into m_apIdle, so IDLE_SIT, IDLE_DRAW and
// IDLE_STANDUP have to keep pointing at the matching names when entries are added or moved.
const char* const CWorldGirl::IDLE_CLIP_NAMES[IDLE_CLIP_COUNT] = {
    "luna_pose1",         "luna_pose2",      "luna_idlelookback", "luna_idlelookdown", "luna_idlelookright",
    "luna_idlelookup",    "luna_fixhair",    "luna_sit",          "luna_draw",         "luna_standup"};
// Entry 0 is the greeting and entries 1 to 3 are the talk clips; Greet, Talk and StateTalk rely on
// that split.
const char* const CWorldGirl::DIALOG_CLIP_NAMES[DIALOG_CLIP_COUNT] = {"greet", "talk1", "talk2", "talk3"};

// Creates the tracks once and keeps their pointers, so the states only resume, rewind and fade
// them. Of the clips added paused, just m_pBreathe is resumed, which matches an idle start.
CWorldGirl::CWorldGirl(const char* modelName) : CBaseWorldChar("WorldGirl", modelName, false) {
  CModelInstance* m = GetModel();
  m->m_bKeepTracks = 1;
  auto clip = [m](const char* name, int loop) { return AddPausedAnimTrack(m, ClipPath(name).c_str(), loop); };
  m_pBreathe = clip("luna_breathe", 1);
  m->SetPaused(m_pBreathe, false);
  m_pBreathe2 = clip("luna_breathe2", 1);
  m_pLookUp = clip("luna_lookup", ANIM_LOOP_FROM_RESOURCE);
  m_pLookDown = clip("luna_lookdown", ANIM_LOOP_FROM_RESOURCE);
  m_pWalk = clip("luna_walk", 1);
  m_pRun = clip("luna_run", 1);
  m_pFastRun = clip("luna_fastrun", 1);
  m_pBigJump = clip("luna_bigjump", 0);
  m_pJump2 = clip("luna_wjump2", 0);
  m_pJump3 = clip("luna_wjump3", 0);
  m_pWink = clip("luna_wink", 0);
  for (int i = 0; i < IDLE_CLIP_COUNT; ++i)
    m_apIdle[i] = clip(IDLE_CLIP_NAMES[i], ANIM_LOOP_FROM_RESOURCE);
  for (int i = 0; i < DIALOG_CLIP_COUNT; ++i)
    m_apDialog[i] = AddNamedAnimTrack(m, "luna", DIALOG_CLIP_NAMES[i], 0);
  m_Jump.SetDuration(0.7f);
  m_vGround = m->m_vPosition;
}

const QVec3& CWorldGirl::GetPos() const { return GetModel()->m_vPosition; }

// Second row of the rotation matrix. Steer steps along its negative, so she walks against this
// vector.
QVec3 CWorldGirl::GetFacing() const {
  const QMatrix& r = GetModel()->m_mRotation;
  return QVec3(r._21, r._22, r._23);
}

// m_bRunChanged is cleared after the handler has run, so a change of pace made between two updates
// is seen by exactly one handler call.
void CWorldGirl::Update(const QVec3& camera, float dt) {
  (this->*m_pState)(camera, dt);
  if (IsTrackFinished(GetModel(), m_pWink))
    GetModel()->SetPaused(m_pWink, true);
  m_bRunChanged = false;
  m_fJumpCooldown -= dt;
}

// The early return matters: raising m_bRunChanged without a real change would make StateMove start
// its cross-fade again.
void CWorldGirl::StartRunning() {
  if (m_bRunning)
    return;
  m_fSpeedFactor = RUN_FACTOR;
  m_bRunning = true;
  m_bRunChanged = true;
}

void CWorldGirl::StopRunning() {
  if (!m_bRunning)
    return;
  m_fSpeedFactor = 1;
  m_bRunning = false;
  m_bRunChanged = true;
}

void CWorldGirl::Restart(CAnimator* clip, float fadeRate, float weight) {
  CModelInstance* m = GetModel();
  m->SetPaused(clip, false);
  m->SetTime(clip, 0);
  m->SetFade(clip, fadeRate, weight);
}

// Follows the fade-in that StateIdle starts from weight 0 at rate 1 / BLEND_TIME. A walk that
// stops halfway through the blend thus fades out from 0.5 instead of popping to full weight.
float CWorldGirl::RunWeight() const { return std::min(1.0f, m_fStateTime / BLEND_TIME); }

// Turns and moves her relative to the camera. Returns true only when the axes are released outside
// a jump; the state is then already StateIdle and the caller must not go on with its own work.
bool CWorldGirl::Steer(const QVec3& camera, float dt, bool inJump) {
  CModelInstance* m = GetModel();
  const float speed = WALK_SPEED * m_fSpeedFactor;
  const QVec3 d = GetFacing();
  const bool released = std::fabs(m_fAxisY) < kReleased && std::fabs(m_fAxisX) < kReleased;
  if (released) {
    // In the air, released axes just mean no movement; the jump clip and the state are left to
    // StateJump.
    if (inJump)
      return false;
    m->SetPaused(m_pBreathe, false);
    const float w = RunWeight();
    m->SetFade(m_pRun, -5, w);
    m->SetFade(m_pFastRun, -5, w);
    m->SetFade(m_pBreathe, 5, 0);
    m_fMovingTime = 0;
    m_fStateTime = 0;
    m_pState = &CWorldGirl::StateIdle;
    return true;
  }
  QVec3 v(m->m_vPosition.x - camera.x, m->m_vPosition.y - camera.y, 0);
  const float length = Vec3Length(&v);
  // With the camera right above her there is no direction to steer by this frame.
  if (!(length > 1e-4f))
    return false;
  v /= length;
  // v points from the camera to her on the ground plane and the second vector is v turned by 90
  // degrees. With v = (0, 1), m_fAxisX = 1 and m_fAxisY = 0 give w = (-1, 0).
  QVec3 w = v * m_fAxisY + QVec3(-v.y, v.x, 0) * m_fAxisX;
  // The test below is written negated so that a NaN length is rejected as well.
  const float wLength = Vec3Length(&w);
  if (!(wLength > 1e-6f))
    return false;
  w /= wLength;
  const float c = Vec3Dot(&d, &w);
  // The sign of the cross product picks the shorter way round. Exactly opposite directions give 0
  // and so 1, which means she still turns.
  const float s = w.x * d.y - w.y * d.x < 0 ? -1.0f : 1.0f;
  if (c <= 0.98f) {
    // Full speed is one turn per second up to c = 0.8, then it eases off: c = 0.9 gives k = 0.5.
    // Above 0.98 she stops turning, which avoids jitter around the target.
    const float k = c <= 0.8f ? 1.0f : 1 - (c - 0.8f) / 0.2f;
    QMatrix turn;
    MatrixRotationZ(&turn, -2 * kPi * s * k * dt);
    SetRotation(m->m_mRotation * turn);
  }
  if (c > 0.75f) {
    // She steps only when roughly facing the wanted way, within about 41 degrees, and otherwise
    // turns on the spot. Speed grows with m_fMovingTime until RUN_UP is reached, so the very first
    // step has length zero.
    const float runUp = std::min(1.0f, m_fMovingTime / RUN_UP);
    QVec3 step = -d * (speed * runUp * dt);
    if (m_pPathMesh)
      m_pPathMesh->SlideMove(m->m_vPosition, &step);
    SetPosition(m->m_vPosition + step);
    m_fMovingTime += dt;
  }
  return false;
}

// Steers first, then consumes one request, a jump before a meditation. Either one changes
// m_pState, which also keeps the run cross-fade below from starting.
void CWorldGirl::StateMove(const QVec3& camera, float dt) {
  if (Steer(camera, dt, false))
    return;
  CModelInstance* m = GetModel();
  if (m_bJumpRequested) {
    const float w = RunWeight();
    if (m_pJumpClip) {
      m->SetPaused(m_pBreathe, true);
      m->SetFade(GetRunClip(), -5, w);
      Restart(m_pJumpClip, 4, 0);
    }
    m_fMovingTime = 0;
    m_fStateTime = 0;
    m_pState = &CWorldGirl::StateJump;
    m_bJumpRequested = false;
    // Steer has moved her since StartJump noted the ground position. Without this refresh
    // StateJump would set her back to the old spot.
    m_vGround = m->m_vPosition;
  } else if (m_bMeditationRequested) {
    m->SetFade(GetRunClip(), -5, RunWeight());
    Restart(m_pLookUp, 1, 1);
    m_fMovingTime = 0;
    m_fStateTime = 0;
    m_pState = &CWorldGirl::StateBoringGame;
    m_bMeditationRequested = false;
  }
  if (m_bRunChanged && m_pState == &CWorldGirl::StateMove) {
    // Cross-fade the two run cycles at the same step phase.
    CAnimator* leaving = m_bRunning ? m_pRun : m_pFastRun;
    CAnimator* entering = GetRunClip();
    // The phase is carried over as a fraction: 0.25 in an entering clip of 0.8 seconds starts it
    // at 0.2. A negative phase is raised to 0.
    const float phase = GetTrackPhase(m, leaving);
    m->SetFade(leaving, -10, 1);
    m->SetPaused(entering, false);
    m->SetFade(entering, 10, 0);
    m->SetTime(entering, GetAnimLength(entering) * std::max(0.0f, phase));
  }
  m_fStateTime += dt;
}

// Also called by the idle clip states, which compare m_pState afterwards to learn whether input
// has taken her elsewhere.
void CWorldGirl::StateIdle(const QVec3& camera, float dt) {
  (void)camera;
  CModelInstance* m = GetModel();
  if (std::fabs(m_fAxisY) > kReleased || std::fabs(m_fAxisX) > kReleased)
    m_fStartHold += dt;
  else
    m_fStartHold = 0;
  // The axes must be held longer than START_DELAY, so a short tap does not set her walking. A jump
  // or meditation requested by then stays flagged and is handled by StateMove.
  if (m_fStartHold > START_DELAY) {
    m->SetFade(m_pBreathe, -3, 1);
    Restart(GetRunClip(), 1 / BLEND_TIME, 0);
    m_fMovingTime = 0;
    m_fStartHold = 0;
    m_fStateTime = 0;
    m_pState = &CWorldGirl::StateMove;
  } else if (m_bJumpRequested) {
    if (m_pJumpClip) {
      m->SetPaused(m_pBreathe, true);
      Restart(m_pJumpClip, 4, 0);
    }
    m_pState = &CWorldGirl::StateJump;
    m_bJumpRequested = false;
  } else if (m_bMeditationRequested) {
    m->SetPaused(m_pBreathe, true);
    Restart(m_pLookUp, 1, 1);
    m_pState = &CWorldGirl::StateBoringGame;
    m_bMeditationRequested = false;
  }
  if (m_pPathMesh) {
    // Keeps her on the path mesh's height while she stands; a negative result leaves the position
    // alone.
    float height = 0;
    if (m_pPathMesh->GetHeight(m->m_vPosition, &height) >= 0)
      SetPosition(QVec3(m->m_vPosition.x, m->m_vPosition.y, height));
  }
}

// Only prepares the timer and raises the request; StateIdle or StateMove makes the actual change.
// Refused during a jump, during the cooldown and while a meditation request is waiting.
void CWorldGirl::StartJump(float height, float delay) {
  (void)height;
  if (m_pState == &CWorldGirl::StateJump || m_bMeditationRequested || m_fJumpCooldown > 0)
    return;
  CModelInstance* m = GetModel();
  m_pJumpClip = m_pBigJump;
  m_Jump.SetDuration(m->GetDuration(m_pJumpClip));
  m->SetTime(m_pJumpClip, 0);
  m_Jump.Start(delay);
  m_vGround = m->m_vPosition;
  m_bJumpRequested = true;
}

// Each frame starts from m_vGround, lets Steer move that point and stores it again, so steering
// adds up across the jump. Past 70 percent progress it hands over to StateMove, which goes on to
// idle if the axes are released.
void CWorldGirl::StateJump(const QVec3& camera, float dt) {
  m_Jump.Advance(dt);
  SetPosition(m_vGround);
  Steer(camera, dt, true);
  m_vGround = GetModel()->m_vPosition;
  // Progress counts only once the timer runs: while the start delay runs down, the
  // remaining time is left over from an earlier jump.
  const float progress = m_Jump.IsPending() ? 0.0f : m_Jump.GetProgress();
  if (progress <= 0.7f)
    return;
  CModelInstance* m = GetModel();
  if (m_pJumpClip)
    m->SetFade(m_pJumpClip, -3, 1);
  CAnimator* run = GetRunClip();
  m->SetPaused(run, false);
  m->SetFade(run, 3, 0);
  // Landings alternate between a quarter and three quarters of the cycle, so she does not come
  // down on the same foot twice in a row. For a run clip of 0.8 seconds that is 0.2 and 0.6.
  m_bLandingFoot = !m_bLandingFoot;
  m->SetTime(run, m->GetDuration(m_pRun) * (m_bLandingFoot ? 0.25f : 0.75f));
  m_Jump.Stop();
  m_fJumpCooldown = JUMP_COOLDOWN;
  m_pState = &CWorldGirl::StateMove;
}

// Ignored outside StateIdle and StateMove, the two states that consume the flag. A waiting jump is
// dropped, since both handlers would otherwise take it first.
void CWorldGirl::RequestBoringGame() {
  if (m_pState != &CWorldGirl::StateIdle && m_pState != &CWorldGirl::StateMove)
    return;
  m_bMeditationRequested = true;
  m_bJumpRequested = false;
}

void CWorldGirl::RequestEndBoringGame() {
  // A request in another state is dropped, so it cannot linger and end the next meditation at
  // once.
  if (m_pState == &CWorldGirl::StateBoringGame)
    m_bMeditationEndRequested = true;
}

void CWorldGirl::StateBoringGame(const QVec3&, float) {
  if (!m_bMeditationEndRequested)
    return;
  GetModel()->SetPaused(m_pLookUp, true);
  CModelInstance* m = GetModel();
  m->SetPaused(m_pLookDown, false);
  m->SetTime(m_pLookDown, 0);
  m_pState = &CWorldGirl::StateEndBoringGame;
  m_bMeditationEndRequested = false;
}

// She is back in StateIdle only after the look-down clip has played out, so movement input has no
// effect until then.
void CWorldGirl::StateEndBoringGame(const QVec3&, float) {
  CModelInstance* m = GetModel();
  if (!IsTrackFinished(m, m_pLookDown))
    return;
  m->SetPaused(m_pLookDown, true);
  m->SetPaused(m_pBreathe, false);
  m->SetFade(m_pBreathe, 1, 1);
  m_pState = &CWorldGirl::StateIdle;
}

bool CWorldGirl::AllIdleClipsFinished() const {
  for (CAnimator* clip : m_apIdle)
    if (!IsTrackFinished(GetModel(), clip))
      return false;
  return true;
}

// Without force the clip is refused unless she is in StateIdle and the earlier idle clips have
// finished. With force those clips are faded out and the state is not checked. An index out of
// range or an empty slot returns false.
bool CWorldGirl::PlayIdleClip(int index, bool force) {
  CModelInstance* m = GetModel();
  if (force) {
    for (CAnimator* clip : m_apIdle)
      if (CAnimationTrack* track = m->FindTrack(clip))
        track->SetFadeRate(-4);
  } else if (!AllIdleClipsFinished() || m_pState != &CWorldGirl::StateIdle) {
    return false;
  }
  if (index < 0 || index >= IDLE_CLIP_COUNT || !m_apIdle[index])
    return false;
  CAnimator* clip = m_apIdle[index];
  // A paused track keeps its clock: resume first, then set the time.
  m->SetPaused(clip, false);
  m->SetTime(clip, 0);
  m->SetPhase(clip, 0);
  m->SetFade(clip, 1, 1);
  m->SetPaused(m_pBreathe, true);
  m->SetPaused(m_pBreathe2, false);
  // The second breathing clip takes over the clock of the first, so the breath continues from the
  // same moment; StateIdleAnim copies it back.
  m->SetTime(m_pBreathe2, m->GetElapsedTime(m_pBreathe));
  m_pState = index == IDLE_SIT ? &CWorldGirl::StateIdleAnimSit : &CWorldGirl::StateIdleAnim;
  return true;
}

void CWorldGirl::StateIdleAnim(const QVec3& camera, float dt) {
  StateIdle(camera, dt);
  CModelInstance* m = GetModel();
  // StateIdle may have changed the state just above, so it is checked again before finishing. The
  // cleanup further down runs for both exits, the natural end and an interruption by input.
  if (m_pState == &CWorldGirl::StateIdleAnim && AllIdleClipsFinished()) {
    m->SetPaused(m_pBreathe2, true);
    // A paused track keeps its clock: resume first, then set the time.
    m->SetPaused(m_pBreathe, false);
    m->SetTime(m_pBreathe, m->GetElapsedTime(m_pBreathe2));
    m_pState = &CWorldGirl::StateIdle;
  }
  if (m_pState != &CWorldGirl::StateIdleAnim) {
    m->SetPaused(m_pBreathe2, true);
    for (CAnimator* clip : m_apIdle)
      m->SetFade(clip, -3, 1);
  }
}

// First link of a chain: sitting, then drawing, then standing up. The last clip plays under
// StateIdleAnim, which waits for it and restores breathing. An interruption pauses the sitting
// clip at once.
void CWorldGirl::StateIdleAnimSit(const QVec3& camera, float dt) {
  StateIdle(camera, dt);
  CModelInstance* m = GetModel();
  if (m_pState != &CWorldGirl::StateIdleAnimSit) {
    m->SetPaused(m_apIdle[IDLE_SIT], true);
    return;
  }
  if (!IsTrackFinished(m, m_apIdle[IDLE_SIT]))
    return;
  m->SetPaused(m_apIdle[IDLE_SIT], true);
  Restart(m_apIdle[IDLE_DRAW], 1, 1);
  m_pState = &CWorldGirl::StateIdleAnimDraw;
}

void CWorldGirl::StateIdleAnimDraw(const QVec3& camera, float dt) {
  StateIdle(camera, dt);
  CModelInstance* m = GetModel();
  if (m_pState != &CWorldGirl::StateIdleAnimDraw) {
    m->SetPaused(m_apIdle[IDLE_DRAW], true);
    return;
  }
  if (!IsTrackFinished(m, m_apIdle[IDLE_DRAW]))
    return;
  m->SetPaused(m_apIdle[IDLE_DRAW], true);
  Restart(m_apIdle[IDLE_STANDUP], 1, 1);
  m_pState = &CWorldGirl::StateIdleAnim;
}

// Brings her to StateIdle from wherever she is and clears the jump, the axes and the running pace,
// so that old input cannot move her again.
void CWorldGirl::StartIdle() {
  CModelInstance* m = GetModel();
  for (CTrackList::Node* n = m->m_tracks.GetHead(); n; n = n->next)
    if (!n->item->m_bStopped)
      n->item->SetFadeRate(-4);
  m_fMovingTime = 0;
  m_pState = &CWorldGirl::StateIdle;
  // The loop above has set breathing to fade out along with the other tracks, so its rate is
  // turned back here. It is rewound only if it was stopped or its weight was negative; otherwise
  // it carries on without a jump.
  if (CAnimationTrack* base = m->FindTrack(m_pBreathe)) {
    const bool restart = base->m_bStopped || base->GetWeight() < 0;
    base->SetPaused(false);
    if (restart) {
      base->SetWeight(0);
      base->SetTime(0);
    }
    base->SetFadeRate(4);
  }
  m_bJumpRequested = false;
  m_Jump.Reset();
  m_fAxisX = m_fAxisY = 0;
  StopRunning();
}

void CWorldGirl::ResetAnimations() {
  for (CTrackList::Node* n = GetModel()->m_tracks.GetHead(); n; n = n->next)
    n->item->SetPhase(0);
}

// Reads m_pState and m_iDialogClip to find the clip to fade, so callers must run it before they
// change either.
void CWorldGirl::FadeOutDialogClip() {
  CModelInstance* m = GetModel();
  if (m_pState == &CWorldGirl::StateTalk)
    m->SetFade(m_apDialog[m_iDialogClip], -4, 1);
  else if (m_pState == &CWorldGirl::StateGreet)
    m->SetFade(m_apDialog[0], -4, 1);
  else if (m_pState == &CWorldGirl::StateIdle || m_pState == &CWorldGirl::StateListen)
    m->SetFade(m_pBreathe, -4, 1);
}

void CWorldGirl::Greet() {
  if (m_pState == &CWorldGirl::StateGreet)
    return;
  FadeOutDialogClip();
  m_pState = &CWorldGirl::StateGreet;
  m_iDialogClip = 0;
  CModelInstance* m = GetModel();
  m->SetPaused(m_apDialog[0], false);
  m->SetFade(m_apDialog[0], 1, 1);
  m->SetPhase(m_apDialog[0], 0);
}

void CWorldGirl::StateGreet(const QVec3&, float) {
  if (GetModel()->GetTimeLeft(m_apDialog[0]) > 0.0001f || m_pState == &CWorldGirl::StateIdle)
    return;
  FadeOutDialogClip();
  StartIdle();
}

void CWorldGirl::Talk(int index) {
  if (m_pState == &CWorldGirl::StateTalk)
    return;
  FadeOutDialogClip();
  m_pState = &CWorldGirl::StateTalk;
  // Clamped and shifted past the greeting: -1 and 0 give clip 1, 2 gives 3, and 5 also gives 3.
  m_iDialogClip = std::clamp(index, 0, 2) + 1;
  CModelInstance* m = GetModel();
  m->SetPaused(m_apDialog[m_iDialogClip], false);
  m->SetFade(m_apDialog[m_iDialogClip], 1, 1);
  m->SetPhase(m_apDialog[m_iDialogClip], 0);
}

void CWorldGirl::StateTalk(const QVec3&, float) {
  CModelInstance* m = GetModel();
  if (m->GetTimeLeft(m_apDialog[m_iDialogClip]) > 0.0001f)
    return;
  m->SetPaused(m_apDialog[m_iDialogClip], true);
  // Cycles through the talk clips 1, 2, 3 and back to 1, since 3 % 3 + 1 is 1. Talking goes on
  // until another call changes the state.
  m_iDialogClip = m_iDialogClip % 3 + 1;
  m->SetPaused(m_apDialog[m_iDialogClip], false);
  m->SetFade(m_apDialog[m_iDialogClip], 1, 1);
  m->SetPhase(m_apDialog[m_iDialogClip], 0);
}

void CWorldGirl::Listen() {
  if (m_pState == &CWorldGirl::StateListen)
    return;
  FadeOutDialogClip();
  // Coming from StateIdle, the fade-out just set on breathing is replaced here by a fade-in from
  // 0.
  Restart(m_pBreathe, 4, 0);
  m_pState = &CWorldGirl::StateListen;
}

void CWorldGirl::StateListen(const QVec3&, float) {}

void CWorldGirl::Idle() {
  if (m_pState == &CWorldGirl::StateIdle)
    return;
  FadeOutDialogClip();
  StartIdle();
}

// Valid only in the four dialog states. Asking while she walks, jumps, meditates or plays an idle
// clip ends in the fatal error.
int CWorldGirl::GetDialogState() const {
  if (m_pState == &CWorldGirl::StateIdle)
    return 3;
  if (m_pState == &CWorldGirl::StateGreet)
    return 2;
  if (m_pState == &CWorldGirl::StateTalk)
    return 1;
  if (m_pState == &CWorldGirl::StateListen)
    return 0;
  OSTREL_FATAL_AT(kWorldGirlFile, 901, "Undefined NPC state");
}

// The sitting and drawing states report the same name as the plain idle clip state, so callers
// cannot tell them apart. A state not in the table gives null.
const char* CWorldGirl::GetStateName() const {
  struct SName {
    State state;
    const char* name;
  };
  static const SName kNames[] = {
      {&CWorldGirl::StateIdle, "Idle"},
      {&CWorldGirl::StateMove, "Move"},
      {&CWorldGirl::StateJump, "Jump"},
      {&CWorldGirl::StateBoringGame, "BoringGame"},
      {&CWorldGirl::StateEndBoringGame, "EndBoringGame"},
      {&CWorldGirl::StateIdleAnim, "IdleAnim"},
      {&CWorldGirl::StateIdleAnimSit, "IdleAnim"},
      {&CWorldGirl::StateIdleAnimDraw, "IdleAnim"},
      {&CWorldGirl::StateTalk, "Talk"},
      {&CWorldGirl::StateListen, "Listen"},
      {&CWorldGirl::StateGreet, "Greet"},
  };
  for (const SName& n : kNames)
    if (n.state == m_pState)
      return n.name;
  return nullptr;
}

// Returns the progress within a single step, or -1 when she is not in StateMove or the clip has no
// length.
float CWorldGirl::GetStepPhase() {
  if (m_pState != &CWorldGirl::StateMove)
    return -1;
  CModelInstance* m = GetModel();
  CAnimator* run = GetRunClip();
  const float duration = m->GetDuration(run);
  if (duration <= 0)
    return -1;
  const float cycles = m->GetElapsedTime(run) / duration;
  const float f = cycles - std::floor(cycles);
  // A run cycle holds two steps, so each half maps to 0 to 1: both 0.25 and 0.75 of the cycle give
  // 0.5.
  return f >= 0.5f ? 2 * (f - 0.5f) : 2 * f;
}
