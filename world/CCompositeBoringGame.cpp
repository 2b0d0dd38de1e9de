// Meditation spots and their manager.
#include "world/CCompositeBoringGame.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "Ostrel_src/CModelInstance.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogVars.h"
#include "effects/CMagicChargeFx.h"
#include "effects/CTeleportGlow.h"
#include "game/CGameData.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMiniGame.h"
#include "game/CPhraseManager.h"
#include "game/CSaveSlot.h"
#include "platform/win/PlatRand.h"
#include "scene/animatedobj.h"
#include "scene/mouseinput.h"
#include "scene/property.h"
#include "scene/smartrender.h"
#include "world/CCollectables.h"
#include "world/animtracks.h"
#include "world/path.h"

namespace {

// Runs the meditation spots from the first approach to the reward. Each spot is a small state
// machine held in a member function pointer: idle, scared, flying off, dropping, then idle again
// but inactive. The manager finds the spot in range, reports a start to its caller, and feeds the
// panel's fill and speed to the charge effect. The caller switches the panel with
// SetMeditationMode and ends a round through GiveBonus or ReturnCharge, both of which need a
// chosen spot. A dropped prop passes to CCollectables as a pickup, though its spot still owns it.
const char kFile[] = "compositeboringgame";
constexpr float kPi = 3.1415927f;
const char* const kIdleClipNames[CBoringGameObj::kIdleClips] = {"varna_idle", "varna_lookaround", "varna_tail",
                                                                "varna_voice"};

// The one name serves as both object name and model name. The figure is turned half a circle about
// the vertical axis.
std::unique_ptr<CAnimatedObj> MakeFigure(const char* name) {
  auto figure = std::make_unique<CAnimatedObj>(name, name, true);
  figure->GetModel()->m_bKeepTracks = 1;
  QMatrix turn;
  MatrixRotationZ(&turn, kPi);
  figure->SetRotation(turn);
  return figure;
}

}  // namespace

// ---- one spot ----

CBoringGameObj::CBoringGameObj(const QVec3& spot)
    : m_pGlow(std::make_unique<CTeleportGlow>(spot, 15.0f, true, 1000.0f)),
      m_pCrow(MakeFigure("varna")),
      m_pProp(MakeFigure("chimodanas")),
      m_vSpot(spot),
      m_vTarget(spot) {
  CModelInstance* crow = m_pCrow->GetModel();
  m_pScared = AddPausedAnimTrack(crow, "varna_scared", 0);
  for (int i = 0; i < kIdleClips; ++i)
    m_apIdle[i] = AddPausedAnimTrack(crow, kIdleClipNames[i], 0);
  // One idle clip has to be running from the start, since StateCrowIdle watches its remaining time
  // to decide when to change.
  crow->SetPaused(m_apIdle[0], false);
  m_pPropClip = AddPausedAnimTrack(m_pProp->GetModel(), "chimodanas", 1);
  m_pProp->GetModel()->SetPaused(m_pPropClip, false);
  PlaceFigures(kHeight);
}

// CCollectables holds a bare pointer to the prop, which dies with this object, so the entry has to
// go first.
CBoringGameObj::~CBoringGameObj() {
  // A prop lying as a pickup goes with its spot.
  if (m_bPropHandedOver)
    CCollectables::GetInstance()->Remove(m_pProp.get());
}

void CBoringGameObj::PlaceFigures(float height) {
  const QVec3 above(m_vSpot.x, m_vSpot.y, m_vSpot.z + height);
  m_pCrow->SetPosition(above);
  m_pProp->SetPosition(above);
}

QVec3 CBoringGameObj::GetCrowPosition() const {
  QVec3 p;
  m_pCrow->GetPosition(&p);
  return p;
}

QVec3 CBoringGameObj::GetPropPosition() const {
  QVec3 p;
  m_pProp->GetPosition(&p);
  return p;
}

// Activating rewinds the spot: idle state, both figures back in the air, prop clip running.
// Deactivating changes only the base class flag and leaves figures and state as they are.
void CBoringGameObj::SetActive(bool active) {
  CActivator::SetActive(active);
  if (!active)
    return;
  m_pState = &CBoringGameObj::StateCrowIdle;
  PlaceFigures(kHeight);
  m_pProp->GetModel()->SetPaused(m_pPropClip, false);
  m_vTarget = m_vSpot;
}

// Derived by comparing the state pointer. A spot that has finished its drop reports idle too, so
// IsActive is needed to tell the two apart.
CBoringGameObj::EState CBoringGameObj::GetState() const {
  if (m_pState == &CBoringGameObj::StateCrowScared)
    return STATE_SCARED;
  if (m_pState == &CBoringGameObj::StateCrowFlyOff)
    return STATE_FLY_OFF;
  if (m_pState == &CBoringGameObj::StateCrowDrop)
    return STATE_DROP;
  return STATE_IDLE;
}

void CBoringGameObj::Update(float dt) { (this->*m_pState)(dt); }

void CBoringGameObj::UpdateGlow(float dt) { m_pGlow->Update(dt); }

void CBoringGameObj::StateCrowIdle(float dt) {
  CModelInstance* crow = m_pCrow->GetModel();
  // The clip changes one step early, as soon as the time left would not outlast this dt.
  if (crow->GetTimeLeft(m_apIdle[m_iIdleClip]) > dt)
    return;
  crow->SetPaused(m_apIdle[m_iIdleClip], true);
  // The draw may pick the same clip again; the rewind below then replays it. The prop's clip
  // restarts along with the crow's.
  m_iIdleClip = Plat_Rand() % kIdleClips;
  crow->SetTime(m_apIdle[m_iIdleClip], 0);
  crow->SetPaused(m_apIdle[m_iIdleClip], false);
  m_pProp->GetModel()->SetTime(m_pPropClip, 0);
}

void CBoringGameObj::StartScare(const CPathMesh* mesh, const QVec3& luna) {
  m_fTimer = kScareTime;
  m_pState = &CBoringGameObj::StateCrowScared;
  // Without a mesh the prop comes down at the spot itself. With one, the landing point is asked
  // for from the spot and Luna's position, and its height is replaced only if the mesh reports a
  // ground height there.
  QVec3 target = m_vSpot;
  if (mesh) {
    mesh->FindStandingPoint(&target, m_vSpot, luna);
    float ground;
    if (mesh->GetHeight(target, &ground) != -1)
      target.z = ground;
  }
  m_vTarget = target;
}

void CBoringGameObj::StateCrowScared(float dt) {
  m_fTimer -= dt;
  // The crow goes on idling until the scare time is over. This may change m_iIdleClip, so the fade
  // below has to read it afterwards.
  StateCrowIdle(dt);
  if (m_fTimer > 0)
    return;
  // One timer serves all the timed states; each state loads it for the next one on leaving.
  m_fTimer = kFlyTime;
  CModelInstance* crow = m_pCrow->GetModel();
  crow->SetFade(m_apIdle[m_iIdleClip], -4, 1);
  crow->SetTime(m_pScared, 0);
  crow->SetPaused(m_pScared, false);
  crow->SetFade(m_pScared, 4, 0);
  m_pProp->GetModel()->SetFade(m_pPropClip, -1, 1);
  m_pState = &CBoringGameObj::StateCrowFlyOff;
}

void CBoringGameObj::StateCrowFlyOff(float dt) {
  m_fTimer -= dt;
  // The crow flies along its facing axis (the model's +y, turned with it).
  const QMatrix& r = m_pCrow->GetModel()->m_mRotation;
  const QVec3 facing(r._21, r._22, r._23);
  m_pCrow->SetPosition(GetCrowPosition() + facing * (kCrowSpeed * dt));
  // d is the share of the way still to go, from the spot in the air (1) to the target (0). It is 1
  // with 0.7 s left and about 0.42 when the timer reaches 0, so the prop is still above the ground
  // when this state ends.
  const float d = std::max(0.0f, (0.5f + m_fTimer) / 1.2f);
  m_pProp->SetPosition(QVec3(m_vTarget.x + d * (m_vSpot.x - m_vTarget.x), m_vTarget.y + d * (m_vSpot.y - m_vTarget.y),
                             m_vTarget.z + d * kHeight));
  if (m_fTimer > 0)
    return;
  m_fTimer = kDropTime;
  m_pState = &CBoringGameObj::StateCrowDrop;
}

void CBoringGameObj::StateCrowDrop(float dt) {
  m_fTimer -= dt;
  // The crow now climbs straight up, no longer along its facing axis.
  m_pCrow->SetPosition(GetCrowPosition() + QVec3(0, 0, kCrowSpeed * dt));
  // The same blend as in the fly-off, now without the 0.5 s offset. The height never sinks below
  // 5.5 above the target, which keeps the prop off the ground point.
  const float a = m_fTimer / 1.2f;
  m_pProp->SetPosition(QVec3(m_vTarget.x + a * (m_vSpot.x - m_vTarget.x), m_vTarget.y + a * (m_vSpot.y - m_vTarget.y),
                             m_vTarget.z + std::max(a * kHeight, 5.5f)));
  if (m_fTimer > 0)
    return;
  SetActive(false);
  m_pState = &CBoringGameObj::StateCrowIdle;
  const QVec3 crow(m_vSpot.x, m_vSpot.y, m_vSpot.z + kHeight);
  // Only the crow goes back to its perch; the prop stays where it landed, to be picked up there.
  m_pCrow->SetPosition(crow);
  CDialogVars* vars = CDialogVars::GetInstance();
  // The count is read before it is raised and is shared by all spots: rounds with 0 to 3 earlier
  // wins drop a crystal, and from the fifth win on it is an energy potion.
  const int won = vars->GetInt("Crystal.Count", 0);
  CCollectables::GetInstance()->Add(m_pProp.get(), won < 4 ? "crystal" : "lunaenergypotion");
  m_bPropHandedOver = true;
  vars->SetInt("Crystal.Count", won + 1);
  CModelInstance* model = m_pCrow->GetModel();
  model->SetPaused(m_pScared, true);
  model->SetTime(m_apIdle[0], 0);
  model->SetPaused(m_apIdle[0], false);
  model->SetFade(m_apIdle[0], 1, 1);
  // Must match the clip just started, because StateCrowIdle measures the time left on the clip
  // with this index.
  m_iIdleClip = 0;
}

// ---- the manager ----

CCompositeBoringGame::CCompositeBoringGame(const CDummyList& objects)
    : m_pCharge(std::make_unique<CMagicChargeFx>()) {
  // The comparison ignores case, and an object without a "Loader" property reads as "Unknown" and
  // is skipped.
  for (const CSceneDummy* object : objects)
    if (strcasecmp(object->properties->GetString("Loader", "Unknown"), "Meditation") == 0) {
      m_Spots.push_back(std::make_unique<CBoringGameObj>(object->position));
      m_Spots.back()->SetActive(true);
    }
  m_Panel.LoadTextures();
}

CCompositeBoringGame::~CCompositeBoringGame() = default;

bool CCompositeBoringGame::SpotsSwitchedOn() {
  return CGameData::GetInstance()->GetLiveSlot().GetByte(CSaveSlot::OFS_EVIL_PARROTS) != 0;
}

// Returns the first active spot in range in list order, not the nearest, or -1. Height counts in
// the distance here.
int CCompositeBoringGame::FindSpotInRange(const QVec3& p) const {
  for (size_t i = 0; i < m_Spots.size(); ++i) {
    const CBoringGameObj& spot = *m_Spots[i];
    if (!spot.IsActive())
      continue;
    const QVec3& s = spot.GetSpot();
    const float dx = s.x - p.x, dy = s.y - p.y, dz = s.z - p.z;
    if (dx * dx + dy * dy + dz * dz < kStartRangeSquared)
      return static_cast<int>(i);
  }
  return -1;
}

bool CCompositeBoringGame::TryStart(const QVec3& luna) {
  const int found = FindSpotInRange(luna);
  if (found < 0) {
    // Hint and glow change only on entering or leaving range, not on each frame. The spot that was
    // left is not remembered, so all glows fade in again.
    if (m_bHintShown) {
      CHintMessage::GetInstance()->Hide();
      m_bHintShown = false;
      for (auto& spot : m_Spots)
        spot->GetGlow()->GetFader().FadeIn();
    }
  } else if (!m_bHintShown) {
    CHintMessage::GetInstance()->Show(CPhraseManager::GetInstance()->GetPhrase("magicsplash"), true);
    m_bHintShown = true;
    m_Spots[static_cast<size_t>(found)]->GetGlow()->GetFader().FadeOut();
  }
  if (found < 0 || !g_KeysWorld.Action || !g_KeysWorld.Action->IsPressed())
    return false;
  m_iActiveSpot = found;
  m_pCharge->SetTarget(m_Spots[static_cast<size_t>(found)]->GetCrowPosition());
  return true;
}

int CCompositeBoringGame::Update(float dt, const QVec3& luna, const QVec3& camera, const QVec3& view,
                                 bool startAllowed) {
  // Read before anything else runs. A start does not open the panel here; the caller sees
  // RESULT_STARTED and calls SetMeditationMode.
  const bool panelWasActive = m_Panel.IsActive();
  if (!SpotsSwitchedOn())
    return panelWasActive ? RESULT_MEDITATING : RESULT_IDLE;
  int result = panelWasActive ? RESULT_MEDITATING : RESULT_IDLE;
  if (!panelWasActive && startAllowed && TryStart(luna))
    result = RESULT_STARTED;
  // An inactive or undecided panel leaves the result as it was; a win or loss replaces it and is
  // reported again on each update until the panel is stopped.
  const int panel = m_Panel.Update(dt);
  if (panel == CBoringPanel::RESULT_LUNA)
    result = RESULT_WON;
  else if (panel == CBoringPanel::RESULT_RIVAL)
    result = RESULT_LOST;
  for (auto& spot : m_Spots) {
    spot->Update(dt);
    spot->UpdateGlow(dt);
  }
  // Skipped while the panel is closed, so the charge keeps its last progress and is not
  // overwritten by an old fill.
  if (panelWasActive)
    m_pCharge->SetProgress(m_Panel.GetLuna().GetFill());
  m_pCharge->SetOrbitSpeed(m_Panel.GetLuna().GetSpeed() * 50.0f);
  m_pCharge->Update(dt, camera, view);
  return result;
}

// Start resets both bars, so each entry begins a new round. The mouse delta is reset on leaving as
// well as on entering.
void CCompositeBoringGame::SetMeditationMode(bool on) {
  if (on)
    m_Panel.Start();
  else
    m_Panel.Stop();
  CMouseDelta::GetInstance()->Reset();
}

// Chooses a spot without the key press or the hint. With none in range the earlier choice stays.
void CCompositeBoringGame::SelectSpot(const QVec3& position) {
  const int found = FindSpotInRange(position);
  if (found < 0)
    return;
  m_iActiveSpot = found;
  m_pCharge->SetTarget(m_Spots[static_cast<size_t>(found)]->GetCrowPosition());
}

void CCompositeBoringGame::ReturnCharge() {
  if (m_iActiveSpot < 0)
    OSTREL_FATAL_AT(kFile, 505, "Could not take active bonus, because there is none");
  m_pCharge->SetTarget(m_Spots[static_cast<size_t>(m_iActiveSpot)]->GetCrowPosition());
  // Clearing the choice makes a second ReturnCharge or GiveBonus fatal until a spot is chosen
  // again.
  m_iActiveSpot = -1;
}

void CCompositeBoringGame::GiveBonus(const CPathMesh* mesh, const QVec3& luna) {
  if (m_iActiveSpot < 0)
    OSTREL_FATAL_AT(kFile, 489, "Could not take active bonus, because there is none");
  // The index is used before it is cleared; the scare then plays on through the regular updates.
  m_Spots[static_cast<size_t>(m_iActiveSpot)]->StartScare(mesh, luna);
  m_iActiveSpot = -1;
  m_pCharge->Discharge();
}

void CCompositeBoringGame::StopGame() { m_pCharge->Release(); }

void CCompositeBoringGame::Render(CSmartRenderer* renderer, const QMatrix* view, const CFrustum* frustum) {
  if (!SpotsSwitchedOn())
    return;
  for (auto& spot : m_Spots) {
    if (!spot->IsActive())
      continue;
    // With neither view nor frustum given, culling is skipped and both figures are pushed. An
    // inactive spot pushes nothing; its dropped prop is drawn by CCollectables instead.
    for (CAnimatedObj* figure : {spot->GetCrow(), spot->GetProp()})
      if ((!view && !frustum) || IsObjectInView(figure, view, kViewCone, frustum))
        renderer->Push(figure);
  }
}

void CCompositeBoringGame::SetViewProjection(const QMatrix* viewProjection, CLightPair* lights) {
  // Inactive spots are included, since their dropped prop may still be drawn as a pickup and
  // CCollectables sets no matrix on it.
  for (auto& spot : m_Spots) {
    spot->GetCrow()->SetViewProjection(viewProjection, lights);
    spot->GetProp()->SetViewProjection(viewProjection, lights);
  }
}

void CCompositeBoringGame::RenderEffects(const QMatrix& viewProjection, const QVec3& eye) {
  if (!SpotsSwitchedOn())
    return;
  // The panel is drawn before the charge effect and the glows, which therefore come on top of it
  // in draw order.
  if (m_Panel.IsActive())
    m_Panel.Draw();
  m_pCharge->Render(viewProjection);
  for (auto& spot : m_Spots)
    if (spot->IsActive())
      spot->GetGlow()->Render(nullptr, eye, false);
}
