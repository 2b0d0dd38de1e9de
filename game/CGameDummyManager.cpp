// The trigger dummies.
#include "game/CGameDummyManager.h"

#include <iterator>
#include <strings.h>

#include "dialog/CDialogVars.h"
#include "effects/CTeleportGlow.h"
#include "game/CExecutor.h"
#include "game/CGameLogic.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/CPhraseManager.h"
#include "resources/qwresource.h"
#include "scene/property.h"

// Turns scene objects into proximity triggers and runs the hint-then-Select protocol over them.
// Update polls the dummies in list order, shows the phrase of the first one that triggers, and
// runs its executor on Select. Polling also drives the marker fades and lifts the initial block,
// so IsTriggered is not a pure query. The manager owns the dummies and keeps a raw pointer to the
// current one, so both are reset together.
bool g_bShowSpiritChat = false;

bool IsSpiritTalkEnabled() {
  if (CDialogVars::GetInstance()->GetInt("SpiritTalk.On", 0) == 0)
    return false;
  const char* mode = "";
  if (g_pGameLogic && g_pGameLogic->GetMiniGameManager())
    mode = g_pGameLogic->GetMiniGameManager()->GetCurrentModeName();
  // In "World" the result is the debug switch itself; in "LunaHome" the switch is ignored and the
  // nonzero variable is enough.
  return strcasecmp(mode, "World") != 0 || g_bShowSpiritChat;
}

// ---- CGameDummy ----

CGameDummyManager::CGameDummy::CGameDummy(const QVec3& position, float radius, const char* action,
                                          const char* executor, const CPropertySet& properties)
    : m_vPosition(position),
      m_fRadius(radius),
      m_strAction(action),
      m_pMarker(std::make_unique<CTeleportGlow>(position, 20.0f, true, 1000.0f)) {
  m_pExecutor.reset(CreateExecutor(executor, properties));
  if (const char* sound = properties.GetString("sound", nullptr))
    m_pSound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, sound);
  // Without the block, a dummy created around the heroine's starting point would show its hint on
  // the first poll.
  m_bBlocked = true;
}

// Defined here because the header only forward-declares CExecutor and CTeleportGlow, and
// unique_ptr needs the complete types to delete them.
CGameDummyManager::CGameDummy::~CGameDummy() = default;

bool CGameDummyManager::CGameDummy::IsTriggered(const QVec3& p) {
  const float dx = m_vPosition.x - p.x, dy = m_vPosition.y - p.y, dz = m_vPosition.z - p.z;
  const float d2 = dx * dx + dy * dy + dz * dz;
  // Squared distances avoid a root. The test is strict: with radius 5, a distance of exactly 5
  // gives 25 < 25 and counts as outside. A radius of 0, the default for a missing property,
  // therefore never triggers.
  if (d2 < m_fRadius * m_fRadius) {
    m_pMarker->GetFader().FadeOut();
    return !m_bBlocked;
  }
  m_bBlocked = false;
  m_pMarker->GetFader().FadeIn();
  return false;
}

void CGameDummyManager::CGameDummy::Update(float dt) { m_pMarker->Update(dt); }

void CGameDummyManager::CGameDummy::Render(const QMatrix* camera, const QVec3& eye) {
  m_pMarker->Render(camera, eye, false);
}

// ---- CSpiritTalkDummy ----

bool CGameDummyManager::CSpiritTalkDummy::IsTriggered(const QVec3& heroine) {
  // While spirit talk is off the base test is not reached, so the block and the marker's fade
  // direction stay as they were.
  return IsSpiritTalkEnabled() && CGameDummy::IsTriggered(heroine);
}

void CGameDummyManager::CSpiritTalkDummy::Update(float dt) {
  if (IsSpiritTalkEnabled())
    CGameDummy::Update(dt);
}

void CGameDummyManager::CSpiritTalkDummy::Render(const QMatrix* camera, const QVec3& eye) {
  if (IsSpiritTalkEnabled())
    CGameDummy::Render(camera, eye);
}

// ---- creation ----

bool IsSpiritTalkDummy(const CSceneDummy& object) {
  const CPropertySet& p = *object.properties;
  return strcasecmp(p.GetString("loader", "Unknown"), "game") == 0 &&
         strcasecmp(p.GetString("executor", "Unknown"), "dialog") == 0 &&
         strcasecmp(p.GetString("Dialog", "Unknown"), "spirit") == 0;
}

// The caller owns the returned object; AddFromScene hands it straight to a unique_ptr.
CGameDummyManager::CGameDummy* CreateGameDummy(const CSceneDummy& object) {
  const CPropertySet& p = *object.properties;
  if (strcasecmp(p.GetString("loader", "Unknown"), "game") != 0)
    return nullptr;
  const float radius = p.GetFloat("radius", 0);
  const char* action = p.GetString("action", "Unknown");
  const char* executor = p.GetString("executor", "Unknown");
  if (IsSpiritTalkDummy(object))
    return new CGameDummyManager::CSpiritTalkDummy(object.position, radius, action, executor, p);
  return new CGameDummyManager::CGameDummy(object.position, radius, action, executor, p);
}

// ---- CGameDummyManager ----

void CGameDummyManager::AddFromScene(const CDummyList& objects) {
  for (const CSceneDummy* object : objects)
    if (CGameDummy* dummy = CreateGameDummy(*object))
      m_Dummies.emplace_back(dummy);
  m_pCurrent = nullptr;
  m_bWasInside = false;
}

bool CGameDummyManager::Update(const QVec3& heroine) {
  CGameDummy* triggered = nullptr;
  // The loop stops at the first hit, so where radii overlap the earlier dummy wins, and later ones
  // keep their block and marker state for this frame.
  for (auto& dummy : m_Dummies)
    if (dummy->IsTriggered(heroine)) {
      triggered = dummy.get();
      break;
    }
  // Comparing with m_pCurrent shows the hint once per entry instead of every frame; stepping
  // directly from one radius into another replaces the text.
  if (triggered && triggered != m_pCurrent) {
    m_pCurrent = triggered;
    const char* text = CPhraseManager::GetInstance()->GetPhrase(triggered->GetAction().c_str());
    CHintMessage::GetInstance()->Show(text, false);
  }
  if (!triggered && m_bWasInside) {
    CHintMessage::GetInstance()->Hide();
    // Forgetting the dummy on leaving lets its hint appear again on the next visit.
    m_pCurrent = nullptr;
  }
  m_bWasInside = triggered != nullptr;
  if (g_KeysMenu.Select && g_KeysMenu.Select->IsPressed() && m_pCurrent) {
    CHintMessage::GetInstance()->Hide();
    CExecutor* executor = m_pCurrent->GetExecutor();
    if (!executor)
      return false;
    // m_pCurrent survives the press, so another Select inside the same radius runs the executor
    // again. Run must not clear this manager, because the dummy's sound is read afterwards.
    const bool result = executor->Run();
    if (CSoundRes* sound = m_pCurrent->GetSound())
      sound->Play(1, 1.0f);
    return result;
  }
  return false;
}

void CGameDummyManager::UpdateDummies(float dt) {
  for (auto& dummy : m_Dummies)
    dummy->Update(dt);
}

void CGameDummyManager::RenderDummies(const QMatrix* camera, const QVec3& eye) {
  for (auto& dummy : m_Dummies)
    dummy->Render(camera, eye);
}

void CGameDummyManager::SetSoundVolume(float factor) {
  for (auto& dummy : m_Dummies)
    if (CSoundRes* sound = dummy->GetSound())
      sound->SetVolume(factor);
}

void CGameDummyManager::Clear() {
  m_Dummies.clear();
  // The pointer refers into the list just emptied and would dangle.
  m_pCurrent = nullptr;
  m_bWasInside = false;
}

// The index must lie in 0..GetCount() - 1, as nothing checks it; each call walks the list from its
// start.
CGameDummyManager::CGameDummy* CGameDummyManager::GetDummy(int i) const {
  return std::next(m_Dummies.begin(), i)->get();
}
