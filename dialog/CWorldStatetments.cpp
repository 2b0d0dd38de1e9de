// The world and effect statements.
#include "dialog/CWorldStatetments.h"

#include <strings.h>

#include <cmath>
#include <cstdio>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CScriptHost.h"
#include "game/CExecutor.h"
#include "game/CGameData.h"
#include "game/CMiniGame.h"
#include "game/CSaveSlot.h"
#include "resources/qwresource.h"
#include "resources/xml.h"
#include "world/minimap.h"

namespace {

// Drops the fraction towards zero: 2.9 becomes 2 and -0.5 becomes 0.
int ReadInt(const CXMLTag* element, const char* name, float defaultValue) {
  return static_cast<int>(std::trunc(element->GetFloat(name, defaultValue)));
}

std::string ReadName(const CXMLTag* element, const char* name, const char* defaultValue, size_t size) {
  std::string text = element->GetString(name, defaultValue);
  if (text.size() > size)
    text.resize(size);
  return text;
}

// The text of a required attribute; fatal at load when the element lacks it.
std::string RequireName(const CXMLTag* element, const char* name, size_t size) {
  // The null default tells a missing attribute from an empty one. An empty text is accepted.
  const char* text = element->GetString(name, nullptr);
  if (!text)
    OSTREL_FATAL_AT("worldstatetments", __LINE__, "Statetment %s needs its %s", element->GetName(), name);
  return ReadName(element, name, text, size);
}

CSaveSlot& LiveSlot() { return CGameData::GetInstance()->GetLiveSlot(); }

}  // namespace

// ---------------------------------------------------------------- timed effects

bool CEffectStatetment::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  if (!path.IsResuming()) {
    StartEffect();
    // Enters itself a second time, so the saved chain holds this statement twice. On the next call
    // the scope above then lands on the first of the two positions below the caller without
    // passing the end, and the resume flag is still set when it is tested.
    path.Enter(this);
    path.SetResume(true);
    return false;
  }
  // Time counts only from the first resumed call, not from the one that started the effect. With a
  // delay of 1 and steps of 0.4, the sums 0.4 and 0.8 keep waiting and 1.2 finishes.
  m_fElapsed += dt;
  if (m_fElapsed < m_fDelay)
    return false;
  // Reset so that the same statement can run again with its full delay.
  m_fElapsed = 0.0f;
  // The flag must be cleared first: only in normal mode does Leave remove an entry. This call
  // removes the extra entry, and the scope removes the other.
  path.SetResume(false);
  path.Leave();
  return true;
}

CCameraShakeStatetment::CCameraShakeStatetment(const CXMLTag* element)
    : CEffectStatetment(element->GetFloat("Delay", 0)), m_fDuration(element->GetFloat("Duration", 0)) {}

void CCameraShakeStatetment::StartEffect() {
  // Without a loaded world or home nothing shakes, but the script still waits out the delay.
  if (CPrimaryGame* game = GetScriptHost()->GetPrimaryGame())
    game->ShakeCamera(m_fDuration);
}

CFadeStatetment::CFadeStatetment(const CXMLTag* element)
    : CEffectStatetment(element->GetFloat("Delay", 0)),
      m_fDuration(element->GetFloat("Duration", 0)),
      m_bFadeIn(strcasecmp(element->GetString("Direction", "in"), "out") != 0) {}

void CFadeStatetment::StartEffect() {
  CScreenFader& fader = CDialogManager::GetInstance()->GetScreenFader();
  // The duration must reach the fader before the fade starts. Zero or less leaves the fader's own
  // value in place.
  if (m_fDuration > 0)
    fader.SetDuration(m_fDuration);
  if (m_bFadeIn)
    fader.StartFadeIn();
  else
    fader.StartFadeOut();
}

CTVOffStatetment::CTVOffStatetment(const CXMLTag* element) : CEffectStatetment(element->GetFloat("Delay", 0)) {}

void CTVOffStatetment::StartEffect() {
  CScriptHost* host = GetScriptHost();
  if (host->HasWorld())
    host->StartTVOff();
}

// ---------------------------------------------------------------- one-step statements

CBonusUnlockStatetment::CBonusUnlockStatetment(const CXMLTag* element) : m_iID(ReadInt(element, "ID", 0)) {}

bool CBonusUnlockStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  // The objective is notified for every ID. The range test below guards only the lock.
  CDialogManager::GetInstance()->ShowBonusImageObjective();
  if (m_iID >= 0 && m_iID < CGameData::BONUS_LOCK_COUNT)
    CGameData::GetInstance()->ClearBonusLock(m_iID);
  return true;
}

// The statement owns the executor, so it still exists when the mode switch takes place after the
// frame.
CExitGameStatetment::CExitGameStatetment() : m_pExecutor(std::make_unique<CGameExecutor>("MainMenu", 0)) {}

CExitGameStatetment::~CExitGameStatetment() = default;

bool CExitGameStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  CScriptHost* host = GetScriptHost();
  host->RunGame(*m_pExecutor);
  if (host->HasWorld())
    host->ExitToMainMenu();
  std::printf("exit to main menu prepare\n");
  std::fflush(stdout);
  return true;
}

// A missing or unrecognised option keeps bits 0 and the set direction, so Execute then calls
// SetMark with 0.
CMapStatetment::CMapStatetment(const CXMLTag* element) : m_id(ReadName(element, "ID", "Unknown", ID_SIZE)) {
  const char* option = element->GetString("Option", "Empty");
  if (strcasecmp(option, "Quest") == 0) {
    m_iBits = 1;
  } else if (strcasecmp(option, "Mission") == 0) {
    m_iBits = 2;
  } else if (strcasecmp(option, "ClearQuest") == 0) {
    m_iBits = 1;
    m_bSet = false;
  } else if (strcasecmp(option, "ClearMission") == 0) {
    m_iBits = 2;
    m_bSet = false;
  }
}

bool CMapStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  if (m_bSet)
    GetMiniMapMarks()->SetMark(m_id.c_str(), m_iBits);
  else
    GetMiniMapMarks()->ClearMark(m_id.c_str(), m_iBits);
  return true;
}

CPlasmaBallSwitchStatetment::CPlasmaBallSwitchStatetment(const CXMLTag* element)
    : m_bOn(element->GetBool("On", true)) {}

bool CPlasmaBallSwitchStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  GetScriptHost()->SetPlasmaBallsEnabled(m_bOn);
  return true;
}

CPokemonSkillIncreaseStatetment::CPokemonSkillIncreaseStatetment(const CXMLTag* element)
    : m_skill(RequireName(element, "Skill", 63)) {}

bool CPokemonSkillIncreaseStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  const int difficulty = LiveSlot().GetInt(CSaveSlot::OFS_DIFFICULTY);
  // Difficulty 0 raises by 3, 1 by 2 and anything else by 1, so a skill of 4 on difficulty 1
  // becomes 6. The cost below is one point in each case.
  const int raise = difficulty == 0 ? 3 : difficulty == 1 ? 2 : 1;
  CDialogVars* vars = CDialogVars::GetInstance();
  const std::string skill = "Komi." + m_skill;
  vars->SetInt(skill.c_str(), vars->GetInt(skill.c_str(), 0) + raise);
  vars->SetInt("Komi.SkillPoints", vars->GetInt("Komi.SkillPoints", 0) - 1);
  vars->ImportPetData();
  vars->ExportPetData();
  return true;
}

// Scripts count sectors from 1 and the host from 0. A missing ID becomes -1, which Execute
// rejects.
CSectorLockStatetment::CSectorLockStatetment(const CXMLTag* element)
    : m_iIndex(ReadInt(element, "ID", 0) - 1), m_bLock(element->GetBool("Lock", true)) {}

bool CSectorLockStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  if (m_iIndex < 0 || m_iIndex > 5) {
    GetDebugConsole()->Printf("Sector %d is not a sector, ignored", m_iIndex + 1);
    // Reports the step as finished, so a wrong ID does not hold up the rest of the script.
    return true;
  }
  CScriptHost* host = GetScriptHost();
  if (host->HasWorld())
    host->SetSectorLock(m_iIndex, m_bLock);
  return true;
}

CShowBoringGameStatetment::CShowBoringGameStatetment(const CXMLTag* element)
    : m_bVisible(element->GetBool("Visible", true)) {}

bool CShowBoringGameStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  LiveSlot().SetByte(CSaveSlot::OFS_EVIL_PARROTS, m_bVisible ? 1 : 0);
  return true;
}

CShowPokemonStatetment::CShowPokemonStatetment(const CXMLTag* element)
    : m_bVisible(element->GetBool("Visible", true)) {}

bool CShowPokemonStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  LiveSlot().SetByte(CSaveSlot::OFS_PET_OWNED, m_bVisible ? 1 : 0);
  return true;
}

bool CShowStatsStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  CScriptHost* host = GetScriptHost();
  if (!path.IsResuming()) {
    // Without a world there is no screen to wait for, so the statement finishes before any pause
    // is set up.
    if (!host->HasWorld())
      return true;
    host->ShowStatistics();
    // The second entry keeps the resume flag set through the next scope, as in the timed effects,
    // and is removed by the Leave at the end.
    path.Enter(this);
    path.SetResume(true);
    return false;
  }
  if (!host->HasWorld())
    OSTREL_FATAL_AT("showstatsstatetment", 32, "World not found");
  // Returning with the flag still set keeps the saved chain, so the next call comes back to this
  // test.
  if (host->IsStatisticsShown())
    return false;
  path.SetResume(false);
  path.Leave();
  return true;
}

CShowVendorsStatetment::CShowVendorsStatetment(const CXMLTag* element)
    : m_bShow(element->GetBool("Show", false)), m_item(ReadName(element, "Item", "Unknown", ITEM_SIZE)) {}

bool CShowVendorsStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  CNPCInventoryTable* table = CNPCInventoryTable::GetInstance();
  // Only traders that hold the item now are touched. With Show false their marks become 0, while
  // the marks of the others keep their values.
  for (int i = 0; i < NPC_COUNT; ++i) {
    CNPCInventoryData* stock = table->Find(kNPCTable[i]);
    if (stock && stock->GetCount(m_item.c_str()) > 0)
      CDialogVars::GetInstance()->SetInt((std::string("MiniMap.") + kNPCTable[i]).c_str(), m_bShow ? 1 : 0);
  }
  return true;
}

CSoundStatetment::CSoundStatetment(const CXMLTag* element) : m_name(RequireName(element, "Name", 63)) {}

bool CSoundStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  // The lookup happens on each run, and a null result is passed over silently.
  if (CSoundRes* sound = FindResource<CSoundRes>(CResManager::GROUP_SOUND, m_name.c_str()))
    sound->Play(1, 1.0f);
  return true;
}

bool CTradeStatetment::Execute(CStatetmentPath& path, float) {
  // Must be read before the scope opens. This statement enters the path only once, so on a resumed
  // call the scope reaches the end of the chain and clears the flag.
  const bool resumed = path.IsResuming();
  CStatetmentPath::CScope scope(path, this);
  CScriptHost* host = GetScriptHost();
  if (resumed) {
    if (host->IsInventoryOpen()) {
      // Entering has just cleared the flag, so it is set again. Otherwise the scope would remove
      // the entry and the script would start from its top.
      path.SetResume(true);
      return false;
    }
    // Runs once, after the screen has closed. The flag is already clear here, so the scope removes
    // the entry by itself.
    CDialogVars::GetInstance()->ExportInventory();
    return true;
  }
  path.SetResume(true);
  const char* npc = CDialogManager::GetInstance()->GetConversationName();
  // Comes before the screen opens, as the counterpart of the export made after it closes.
  CDialogVars::GetInstance()->ImportInventory();
  // Without a primary game no screen is opened, yet the script still pauses, and the next call
  // asks the host whether one is open.
  if (CPrimaryGame* game = host->GetPrimaryGame())
    game->OpenInventory(npc);
  return false;
}
