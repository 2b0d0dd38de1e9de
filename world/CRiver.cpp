// The river crossing: loading, the four states, the crossing logic and drawing.
#include "world/CRiver.h"

#include <cmath>

#include "Ostrel_src/CExtSoundManager.h"
#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "resources/qwresource.h"
#include "scene/followcamera.h"
#include "scene/levelloader.h"
#include "scene/obj.h"
#include "scene/qwcamera.h"
#include "scene/staticobj.h"
#include "world/CRiverGirlCommands.h"
#include "world/CStoneGroup.h"
#include "world/path.h"

namespace {

const char kFile[] = "river";
const char kResList[] = "River\\Config\\res.xml";
const char kLevel[] = "River\\Levels\\sector6.blv";
constexpr float kUnitsPerMetre = 39.37f;
constexpr float kPi = 3.14159265f;
const QVec3 kNormalLook(0, 0, 1.1f), kNormalEye(1.0f, 3.26f, 2.23f);
const QVec3 kStoneLook(-0.1f, -1.2f, 0.4f), kStoneEye(2.9f, -3.64f, 1.43f);

float Distance(const QVec3& a, const QVec3& b) {
  const QVec3 d = a - b;
  return Vec3Length(&d);
}

}  // namespace

CRiver::CRiver(bool ownResources) : m_bOwnResources(ownResources), m_pState(&CRiver::UpdatePlaying) {
  MatrixIdentity(&m_mFollow);
}

CRiver::~CRiver() {
  // The level is tested too because Load builds everything even when the resource list fails, and
  // then leaves m_bLoaded false.
  if (m_bLoaded || m_pLevel)
    Unload();
}

std::unique_ptr<CRiverGirlCommands> CRiver::CreateGirl() { return std::make_unique<CCompositeRiverGirlCommands>(); }

bool CRiver::Load() {
  // A failed list does not stop the loading; it only decides the return value and m_bLoaded at the
  // end.
  m_bListLoaded = g_pResManager && g_pResManager->LoadList(kResList);
  m_pLevel = std::make_unique<CEditorLevelLoader>();
  m_pLevel->LoadSectorBlv(kLevel);
  m_pLevel->AddObjectsToGame(this);
  CommitObjects();
  if (m_pCamera)
    SetViewProjection(&m_pCamera->GetViewProjection(), &m_Lights);

  const char* const names[kGroups] = {"group0", "group1", "group2"};
  const int rows[kGroups] = {6, 6, 10};
  // Every group sees the level's dummies before the stones of any group are prepared in the next
  // loop.
  for (int i = 0; i < kGroups; ++i) {
    m_apGroups[i] = std::make_unique<CStoneGroup>(names[i], rows[i]);
    m_pLevel->OfferDummiesToStones(m_apGroups[i].get());
  }
  for (auto& group : m_apGroups)
    group->PrepareStones(this);

  m_pGirl = CreateGirl();
  const QVec3 start(3534.87f, 2069.9f, -126.26f);
  QVec3 d(-0.8901367f, 0.4501953f, 0);
  // The direction is slightly short of unit length (about 0.9975), and the rows of the matrix
  // below are taken straight from it.
  Vec3Normalize(&d, &d);
  QMatrix orientation;
  MatrixIdentity(&orientation);
  // The second row is the facing direction and the first its perpendicular in the ground plane; a
  // direction of (0, 1) would give the identity.
  orientation._11 = d.y;
  orientation._12 = -d.x;
  orientation._21 = d.x;
  orientation._22 = d.y;
  m_pGirl->SetPosition(start);
  m_pGirl->SetOrientation(orientation);
  m_pGirl->SetVisible(false);

  m_pFollow = std::make_unique<CFollowCamera>(kNormalLook, kNormalEye, m_pGirl->GetModelInstance());
  m_Lights.Set(QVec3(0, 0, 0), QVec3(40, 40, 40), QVec3(70, 70, 70));
  // Placed at the origin for now: nothing is drawn until a splash initialises the rings again at
  // its own position and sets m_bWavesOn.
  m_Waves.Init(0, 0, 0, 10, 10, "water_splatter", "water_wave");
  m_bWavesOn = false;
  // These flags mean "already done", so true leaves the splash, sink and stone view timers idle
  // until Failed or RunCrossing arms them.
  m_bSplashFired = true;
  m_bSinkStarted = true;
  m_fSinkRemaining = 0;
  m_bStoneViewDone = true;
  m_Droplets.Init(1, 1, 100, start.x, start.y, start.z, 15.748f, 62.992f, 20, "drop");
  m_Droplets.SetEmitRate(0);
  m_Droplets.SetSpeedRange(10, 15);
  m_pUpala = FindResource<CStereoRes>(CResManager::GROUP_STEREO, "upala");

  m_pState = &CRiver::UpdateInactive;
  m_bLoaded = m_bListLoaded;
  return m_bListLoaded;
}

void CRiver::Unload() {
  // The objects leave the game's lists, and the removal is committed, before the level they came
  // from is cleared.
  RemoveAllObjects();
  CommitObjects();
  for (auto& group : m_apGroups)
    group.reset();
  // The follow camera goes before the girl because it was built with her model instance.
  m_pFollow.reset();
  m_pGirl.reset();
  if (m_pLevel)
    m_pLevel->Clear();
  m_pLevel.reset();
  m_Waves.Release();
  m_Droplets.Release();
  if (m_bListLoaded && g_pResManager)
    g_pResManager->UnloadList(kResList);
  m_bListLoaded = false;
  m_bLoaded = false;
}

// Needs a completed Load, since the girl and the groups are used without a null check.
bool CRiver::Activate() {
  m_bActive = true;
  m_fGameTime = 0;
  m_fFrameTime = 0;
  m_pGirl->SetVisible(true);
  m_pGirl->SetPathMesh(m_pPathMesh);
  m_bWavesOn = false;
  const QVec3 at = m_pGirl->GetPosition();
  CStoneGroup* chosen = nullptr;
  float best = 0;
  for (auto& group : m_apGroups) {
    const float d = group->GetMinEndDistance(at);
    // The first group is taken whatever its distance, so the initial 0 in best does not matter; on
    // a tie the later group wins.
    if (!chosen || d <= best) {
      chosen = group.get();
      best = d;
    }
  }
  chosen->Start(m_pGirl.get(), true);
  NormalView(false);
  // Lets UpdateCommon run its one-time finish step again for this crossing.
  m_bFinishDone = false;
  m_pState = &CRiver::UpdatePlaying;
  return true;
}

void CRiver::Deactivate() {
  m_bActive = false;
  NormalView(true);
  if (m_pGirl) {
    m_pGirl->ClearCommands();
    m_pGirl->SetVisible(false);
  }
  m_pState = &CRiver::UpdateInactive;
  if (CStoneGroup* group = GetActiveGroup())
    group->Stop();
  m_Droplets.SetEmitRate(0);
  // Together with the zero remaining time this cancels a sink whether it is still in its delay or
  // already emitting droplets.
  m_bSinkStarted = true;
  m_fSinkRemaining = 0;
  for (auto& group : m_apGroups)
    if (group)
      group->RiseTraps();
}

void CRiver::Update() { Update(GetFrameTime(), true); }

// The key switch reaches the groups before the state function runs, so it already holds for this
// frame's stone logic.
void CRiver::Update(float dt, bool keys) {
  m_FrameTime.dt = dt;
  m_FrameTime.time += dt;
  for (auto& group : m_apGroups)
    if (group)
      group->SetKeysOn(keys);
  (this->*m_pState)();
}

// The state function pointer is the only record of the state. UpdateCommon also runs inside
// playing and respawn, but means finishing only when it is the pointer itself.
CRiver::EState CRiver::GetState() const {
  if (m_pState == &CRiver::UpdatePlaying)
    return STATE_PLAYING;
  if (m_pState == &CRiver::UpdateRespawn)
    return STATE_RESPAWN;
  if (m_pState == &CRiver::UpdateCommon)
    return STATE_FINISHING;
  return STATE_INACTIVE;
}

CStoneGroup* CRiver::GetActiveGroup() const {
  for (const auto& group : m_apGroups)
    if (group && group->IsActive())
      return group.get();
  return nullptr;
}

// Only the groups and the fader advance here; the girl, the follow camera and the splash timers
// stand still.
void CRiver::UpdateInactive() {
  const float dt = m_FrameTime.dt;
  m_fGameTime += dt;
  m_fFrameTime = dt;
  CFrameTime t{m_fGameTime, dt};
  for (auto& group : m_apGroups)
    if (group)
      group->Update(t, m_pGirl.get());
  m_Fader.Step(dt);
}

// The part shared by playing, respawn and finishing: timers, fader, camera, then the girl. It runs
// before RunCrossing, so the stone logic sees the girl as updated this frame.
void CRiver::UpdateCommon() {
  const float dt = m_FrameTime.dt;
  m_fGameTime += dt;
  m_fFrameTime = dt;

  // Fires once, when the delay set by Failed runs out; the rings are moved to the splash point
  // only now.
  if (!m_bSplashFired) {
    m_fSplashTimer -= dt;
    if (m_fSplashTimer <= 0) {
      m_bSplashFired = true;
      m_Waves.Init(m_vSplashPosition.x, m_vSplashPosition.y, m_vSplashPosition.z, 10, 10, "water_splatter",
                   "water_wave");
      m_Waves.Restart();
      m_bWavesOn = true;
      ++m_iSplashSounds;
      if (m_pUpala && m_pUpala->m_pStereo)
        m_pUpala->m_pStereo->Play(1);
    }
  }

  // The delay and the emission are separate branches, so droplets start at the earliest one frame
  // after the delay ends.
  if (!m_bSinkStarted) {
    m_fSinkDelay -= dt;
    if (m_fSinkDelay <= 0)
      m_bSinkStarted = true;
  } else if (m_fSinkRemaining > 0) {
    m_fSinkRemaining -= dt;
    const QVec3 p = m_pGirl->GetPosition();
    m_Droplets.SetPosition(p.x, p.y, p.z);
    if (m_fSinkRemaining > 0)
      m_Droplets.SetEmitRate(std::cos((m_fSinkDuration - m_fSinkRemaining) / m_fSinkDuration * kPi / 2));
    else
      m_Droplets.SetEmitRate(0);
  }

  if (!m_bStoneViewDone) {
    m_fStoneViewTimer -= dt;
    // The stone offsets were set when the arrows appeared; the follow mode changes only after this
    // delay.
    if (m_fStoneViewTimer <= 0) {
      m_bStoneViewDone = true;
      if (m_pFollow)
        m_pFollow->SetMode(false, CameraPosition());
    }
  }

  m_Fader.Step(dt);
  if (m_pFollow && m_pCamera) {
    // The camera's eye travels in the translation row, so the follow camera can change position
    // and rotation in one matrix.
    m_mFollow = m_pCamera->GetOrientation();
    const QVec3 eye = m_pCamera->GetPosition();
    m_mFollow._41 = eye.x;
    m_mFollow._42 = eye.y;
    m_mFollow._43 = eye.z;
    m_pFollow->Update(&m_mFollow, dt, 0.05f);
    m_pCamera->SetPosition(QVec3(m_mFollow._41, m_mFollow._42, m_mFollow._43));
    QMatrix orientation = m_mFollow;
    orientation._31 = -orientation._31;
    orientation._32 = -orientation._32;
    orientation._33 = -orientation._33;
    // The position has already been handed over by SetPosition, so the orientation goes back
    // without a translation.
    orientation._41 = orientation._42 = orientation._43 = 0;
    m_pCamera->SetOrientation(orientation);
  }

  CFrameTime t{m_fGameTime, dt};
  UpdateGirl(t);

  // In playing and respawn RunCrossing updates the groups; without this test they would be updated
  // twice per frame.
  if (m_pState == &CRiver::UpdateCommon) {
    for (auto& group : m_apGroups)
      group->Update(t, m_pGirl.get());
    // The finish step waits for the girl's queue to run out and happens once; m_bFinishDone keeps
    // the camera from being snapped again every frame while the state lasts.
    if (m_pGirl->IsIdle() && !m_bFinishDone) {
      m_bFinishDone = true;
      NormalView(true);
      if (m_pFollow && m_pCamera)
        m_pFollow->SnapCamera(m_pCamera);
      for (auto& group : m_apGroups)
        group->RiseTraps();
    }
  }
}

void CRiver::UpdatePlaying() {
  UpdateCommon();
  RunCrossing();
}

void CRiver::UpdateRespawn() {
  UpdateCommon();
  RunCrossing();
  // The crossing goes on behind the fade until the fade-out that Failed started has finished; only
  // then is the girl moved, unseen.
  if (m_Fader.GetDirection() != -1 || !m_Fader.IsDone())
    return;
  // Failed leaves its group active, so the group found here is the one whose spawn point is
  // needed.
  CStoneGroup* group = GetActiveGroup();
  if (!group)
    OSTREL_FATAL_AT(kFile, 641, "No active stone group");
  m_pGirl->SetPosition(group->GetEntrySpawnPoint());
  m_pGirl->SnapToGround();
  // Must come before Start, which may queue the walk to the stones; clearing afterwards would drop
  // it.
  m_pGirl->ClearCommands();
  group->RiseTraps();
  group->Start(m_pGirl.get(), true);
  NormalView(false);
  if (m_pFollow && m_pCamera)
    m_pFollow->SnapCamera(m_pCamera);
  m_fFadeDuration = 2.5f;
  m_Fader.SetDuration(m_fFadeDuration);
  m_Fader.StartFadeIn();
  m_bWavesOn = false;
  m_pState = &CRiver::UpdatePlaying;
}

void CRiver::InitActionButton() { OSTREL_FATAL_AT(kFile, __LINE__, "Action button inicialization not implemented"); }

void CRiver::RunCrossing() {
  CStoneGroup* active = GetActiveGroup();
  const CFrameTime t{m_fGameTime, m_fFrameTime};
  if (active) {
    int index = 0;
    // Ends without a bounds test because the active group came from this same array.
    while (m_apGroups[index].get() != active)
      ++index;
    const int result = active->Update(t, m_pGirl.get());
    switch (result) {
      case CStoneGroup::RESULT_COMPLETED:
        AfterStretch(active, index);
        break;
      case CStoneGroup::RESULT_TOO_SLOW:
      case CStoneGroup::RESULT_TRAP:
        Failed(active, result);
        break;
      case CStoneGroup::RESULT_ARROWS_SHOWN:
        if (m_pFollow) {
          m_pFollow->m_vLookOffset = kStoneLook;
          m_pFollow->m_vEyeOffset = kStoneEye;
        }
        m_fStoneViewTimer = 1.5f;
        m_bStoneViewDone = false;
        break;
      case CStoneGroup::RESULT_TURNED:
        NormalView(true);
        break;
      default:
        break;
    }
  }
  // The comparison is with the group that was active at the start of the call. A group started by
  // AfterStretch is therefore updated here in the same frame, and the old one is not updated
  // twice.
  for (auto& group : m_apGroups)
    if (group.get() != active)
      group->Update(t, m_pGirl.get());
}

void CRiver::AfterStretch(CStoneGroup* group, int index) {
  // Read before the group is stopped, together with the direction.
  const QVec3 exitEnd = group->GetExitEnd();
  const bool forward = group->IsForward();
  // Groups 0 and 1 are two stretches of one crossing: leaving 0 forwards leads into 1, leaving 1
  // backwards leads into 0. Every other exit, such as either end of group 2, finishes the
  // crossing.
  if ((index == 0 && forward) || (index == 1 && !forward)) {
    group->Stop();
    m_apGroups[index == 0 ? 1 : 0]->Start(m_pGirl.get(), false);
    JumpToExit(exitEnd);
    return;
  }
  JumpToExit(exitEnd);
  m_pGirl->Move(1.5f);
  group->Stop();
  // Cleared before the state changes, so the finish step runs once the queued jump and move are
  // done.
  m_bFinishDone = false;
  m_pState = &CRiver::UpdateCommon;
}

void CRiver::JumpToExit(const QVec3& exitEnd) {
  QVec3 target = exitEnd;
  float height = 0;
  // A negative result means no ground was found; the target then keeps the height of the exit end.
  if (m_pPathMesh && m_pPathMesh->GetHeight(target, &height) >= 0)
    target.z = height;
  m_pGirl->Turn(0.087f);
  m_pGirl->JumpTo(target);
}

void CRiver::Failed(CStoneGroup* group, int result) {
  const QVec3 at = m_pGirl->GetPosition();
  const QVec3 entry = group->GetEntryEnd(), exit = group->GetExitEnd();
  // The sign of the 2D cross product tells on which side of the line from entry to exit the girl
  // is. With entry (0, 0), exit (0, 10) and the girl at (1, 5) it is 10, so s is 1; a point
  // exactly on the line also gives 1.
  const float cross = (at.x - entry.x) * (exit.y - entry.y) - (at.y - entry.y) * (exit.x - entry.x);
  const float s = cross < 0 ? -1.0f : 1.0f;
  if (result == CStoneGroup::RESULT_TOO_SLOW) {
    m_pGirl->Fall(s < 0);
    const QMatrix o = m_pGirl->GetOrientation();
    const QVec3 away(-o._11, -o._12, -o._13);
    // The splash lies 1.8 m to the girl's side, about 70.9 units, along the first row of her
    // orientation; s picks the side.
    m_vSplashPosition = at + away * (s * 1.8f * kUnitsPerMetre);
    // Shorter than the 1.5 s fade-out, so the splash comes before the screen is dark.
    m_fSplashTimer = 0.7f;
    m_bSplashFired = false;
    m_fFadeDuration = 1.5f;
  } else {
    // The group may have no current stone, in which case the sink gets no reference point.
    m_pGirl->Sink(s < 0, group->GetCurrentStone() ? &group->GetCurrentStone()->m_vPosition : nullptr);
    m_fFadeDuration = 3.0f;
  }
  m_Fader.SetDuration(m_fFadeDuration);
  m_Fader.StartFadeOut();
  // Armed for both kinds of failure: 3 s of delay, then 6 s of droplets.
  m_fSinkDuration = 6;
  m_fSinkRemaining = 6;
  m_fSinkDelay = 3;
  m_bSinkStarted = false;
  if (m_pFollow)
    m_pFollow->SetMode(true, CameraPosition());
  m_pState = &CRiver::UpdateRespawn;
}

// Restores the normal offsets; the follow mode is touched only on request, and then starts from
// the camera's present position.
void CRiver::NormalView(bool behindAtCamera) {
  if (!m_pFollow)
    return;
  m_pFollow->m_vLookOffset = kNormalLook;
  m_pFollow->m_vEyeOffset = kNormalEye;
  if (behindAtCamera)
    m_pFollow->SetMode(true, CameraPosition());
}

QVec3 CRiver::CameraPosition() const { return m_pCamera ? m_pCamera->GetPosition() : QVec3(0, 0, 0); }

void CRiver::PlaceGirl(const QVec3& position, const QMatrix& orientation) {
  if (!m_pGirl)
    return;
  m_pGirl->SetPosition(position);
  m_pGirl->SetOrientation(orientation);
}

// Stays true as long as the state is finishing and the queue is empty; it is Activate or
// Deactivate that ends it.
bool CRiver::IsFinished() const { return m_pState == &CRiver::UpdateCommon && m_pGirl && m_pGirl->IsIdle(); }

void CRiver::GetNearestCancelPoint(QVec3* out, const QVec3& point) const {
  float best = 0;
  bool found = false;
  for (const auto& group : m_apGroups) {
    if (!group)
      continue;
    const QVec3& c = group->GetNearerCancelPoint(point);
    const float d = Distance(c, point);
    // On equal distances the earlier group is kept.
    if (!found || d < best) {
      *out = c;
      best = d;
      found = true;
    }
  }
  // With no groups, as before Load, the point itself comes back, so the output is written in every
  // case.
  if (!found)
    *out = point;
}

void CRiver::UpdateGirl(const CFrameTime& time) {
  if (m_pGirl)
    m_pGirl->Update(time.dt);
}

void CRiver::SubmitObjects() {
  SubmitVisibleObjects(m_pCamera ? &m_pCamera->GetMatrix() : nullptr, kPi / 2, nullptr);
}

void CRiver::SubmitGirl(CSmartRenderer* renderer) {
  if (m_pGirl)
    m_pGirl->Submit(renderer);
}

void CRiver::SetupLights() {
  if (!m_pCamera)
    return;
  const QMatrix* viewProjection = &m_pCamera->GetViewProjection();
  const QVec3 grey(40, 40, 40);
  // Only static objects take these direct light values; the whole list then gets the
  // view-projection and the shared light pair below.
  for (auto* n = m_Objects.GetRenderList().GetNext(nullptr); n; n = n->next)
    if (auto* s = dynamic_cast<CStaticObj*>(n->item))
      s->SetLights(QVec3(0, 0, 0), grey, 1, QVec3(0, 0, 0), grey, 0, QVec3(70, 70, 70));
  SetObjectListViewProjection(m_Objects.GetRenderList(), viewProjection, &m_Lights);
  if (m_pGirl)
    m_pGirl->SetViewProj(viewProjection, &m_Lights);
}

void CRiver::Render() {
  if (!m_pCamera)
    return;
  // Comes first because the matrix, direction and eye read below are passed to everything drawn
  // here.
  m_pCamera->Update();
  const QMatrix& viewProjection = m_pCamera->GetViewProjection();
  QVec3 dir;
  m_pCamera->GetDirection(&dir);
  const QVec3 eye = m_pCamera->GetPosition();
  for (auto& group : m_apGroups)
    if (group)
      group->Render(viewProjection, eye, dir, m_fFrameTime);
  if (m_bWavesOn) {
    // The rings advance here, by the frame time the last Update stored, so they move only when
    // they are drawn.
    m_Waves.UpdateAndRender(viewProjection, eye, eye + dir, m_fFrameTime);
    if (m_bActive)
      m_Waves.RenderWaves();
  }
  // Drawn last, so the fade covers the arrows, jets and rings as well.
  m_Fader.Draw();
}
