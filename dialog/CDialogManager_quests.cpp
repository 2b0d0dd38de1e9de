// The dialog manager's quest and mission operations: the checks that start or
// continue a quest or mission script from a conversation, assigning, completing
// and abandoning quests, and the notices of the global log.
#include <strings.h>

#include "Common/Debug/VarManager/CDebugConsole.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CChatFile.h"
#include "dialog/CDialogController.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "dialog/CInventoryData.h"
#include "dialog/CInventoryItem.h"
#include "dialog/CQuestLog.h"
#include "dialog/CQuestLogWindow.h"
#include "game/CGameData.h"
#include "game/CSaveSlot.h"
#include "world/minimap.h"

// Starts, continues, assigns and ends quests and missions for the running conversation. The
// running index names the quest whose script plays now, the active index the one Luna has taken
// on: CheckQuests sets a script running, AssignQuest copies the running index to the active one,
// and CompleteQuest or AbandonQuest sets it to -1. The checks take the NPC's name from the
// conversation and stop with a fatal error outside one. The log window may be absent, in which
// case only the quest state changes.
const char* CDialogManager::QuestCheckNPC(int line) const {
  const char* name = GetConversationName();
  if (!name)
    OSTREL_FATAL_AT("dialogmanager", line, "Checking quest for %s NPC not in conversation",
                    m_pNPC ? m_pNPC->GetName() : "none");
  return name;
}

void CDialogManager::ShowQuestLog(CQuestLog* log) {
  if (m_pQuestLog)
    m_pQuestLog->GetQuestPage().SetLog(log, &m_pQuestLog->GetNotifications());
}

void CDialogManager::SetQuestSounds(std::unique_ptr<CChatSound> accepted, std::unique_ptr<CChatSound> completed) {
  m_pQuestAccepted = std::move(accepted);
  m_pQuestCompleted = std::move(completed);
}

// With `after` at -1 the assigned quest is tried first, then the search starts at index 0; with 2
// the assigned quest is not tried and the search starts at 3. When the assigned quest goes on, the
// negative `after` itself is returned, so the caller sees no new index.
int CDialogManager::CheckQuests(int after) {
  if (m_quests.IsRunning())
    OSTREL_FATAL_AT("dialogmanager", 647, "Starting new quest check while quest still active");
  const char* npc = QuestCheckNPC(604);
  if (after < 0 && m_quests.ContinueActive(npc))
    return after;
  const uint8_t* record = GetCurrentNPCRecord();
  const bool offered = record && record[NPC_QUEST_OFFERED];
  // Two separate limits apply. m_bQuestAssigned lasts until the next conversation starts, while
  // the offered flag belongs to the villager and lasts until ResetNPCRecords. A conversation
  // without a record is held back only by the first.
  if (m_bQuestAssigned || offered || m_quests.GetCount() == 0)
    return -1;
  for (int i = after + 1 > 0 ? after + 1 : 0; i < m_quests.GetCount(); ++i) {
    if (i == m_quests.GetActiveIndex())
      continue;
    if (m_quests.TryStart(npc, i)) {
      // The flag is set as soon as the script starts, whether or not the quest is then accepted,
      // so this villager offers no second one until the flag is cleared.
      if (uint8_t* writable = GetCurrentNPCRecord())
        writable[NPC_QUEST_OFFERED] = 1;
      return i;
    }
  }
  return -1;
}

// Missions are only continued here, never searched for a new one. A mission already running is a
// quiet return, not a fatal error as in CheckQuests.
void CDialogManager::CheckMissions() {
  if (m_missions.IsRunning())
    return;
  const char* npc = QuestCheckNPC(584);
  GetDebugConsole()->Printf("Checking mission for continue");
  if (m_missions.ContinueActive(npc))
    GetDebugConsole()->Printf("Continued mission");
}

bool CDialogManager::CanContinueQuest() {
  if (m_quests.IsRunning())
    OSTREL_FATAL_AT("dialogmanager", 498, "Starting quest continue check while quest still active");
  return m_quests.CanContinueActive(QuestCheckNPC(491));
}

bool CDialogManager::CanContinueMission() {
  if (m_missions.IsRunning())
    OSTREL_FATAL_AT("dialogmanager", 478, "Starting mission continue check while quest still active");
  return m_missions.CanContinueActive(QuestCheckNPC(472));
}

// Only asks and starts nothing. It does not look at the offered flag or m_bQuestAssigned, so it
// can be true where CheckQuests would return -1.
bool CDialogManager::HasNewQuest() {
  if (m_quests.IsRunning())
    OSTREL_FATAL_AT("dialogmanager", 537, "Starting new quest check while quest still active");
  const char* npc = QuestCheckNPC(522);
  for (int i = 0; i < m_quests.GetCount(); ++i) {
    if (i != m_quests.GetActiveIndex() && m_quests.CanStart(npc, m_quests.Get(i)->GetName()))
      return true;
  }
  return false;
}

void CDialogManager::AssignQuest() {
  if (!m_quests.IsRunning())
    OSTREL_FATAL_AT("dialogmanager", 851, "No active quest to assign");
  // Applies only when a different quest is being replaced; assigning the same quest again skips
  // the refresh.
  if (HasActiveQuest() && m_quests.GetActiveIndex() != m_quests.GetRunningIndex())
    CDialogVars::GetInstance()->RefreshInventory();
  // The active index must change first, because GetActiveLog below has to return the new quest's
  // log.
  m_quests.SetActiveIndex(m_quests.GetRunningIndex());
  m_bQuestAssigned = true;
  ShowQuestLog(m_quests.GetActiveLog());
  if (m_pQuestAccepted)
    m_pQuestAccepted->Play();
}

void CDialogManager::AssignMission(const char* name) {
  const int index = m_missions.Find(name);
  if (index < 0)
    return;
  m_missions.SetActiveIndex(index);
  if (m_pQuestLog)
    m_pQuestLog->GetMissionPage().SetLog(m_missions.GetActiveLog(), &m_pQuestLog->GetNotifications());
}

void CDialogManager::CompleteQuest() {
  // Remembered now because the index is cleared before the notice is sent.
  const bool completed = HasActiveQuest();
  if (completed) {
    CDialogVars* vars = CDialogVars::GetInstance();
    // The name must be read while the quest is still active. A quest named "Fish" counts in
    // "Fish.PlayCount", which a missing variable starts at 0, so the first completion stores 1.
    const std::string count = std::string(m_quests.GetActiveName()) + ".PlayCount";
    vars->SetInt(count.c_str(), vars->GetInt(count.c_str(), 0) + 1);
    vars->RefreshInventory();
    CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
    live.SetInt(CSaveSlot::OFS_QUESTS_COMPLETED, live.GetInt(CSaveSlot::OFS_QUESTS_COMPLETED) + 1);
    RefreshQuestLog();
  }
  m_quests.SetActiveIndex(-1);
  ShowQuestLog(nullptr);
  if (!completed)
    return;
  // The global log is made by Load, so completing an assigned quest before Load is fatal. Without
  // an assigned quest this point is not reached.
  CQuestObjective* objective = m_pGlobalLog ? m_pGlobalLog->FindObjective("Quest.Completed") : nullptr;
  if (!objective)
    OSTREL_FATAL_AT("dialogmanager", 696, "Completed quest objective not found");
  if (m_pQuestLog)
    m_pQuestLog->AddNotification(objective, m_pQuestCompleted.get());
}

// Unlike CompleteQuest, this counts nothing and shows no notice.
void CDialogManager::AbandonQuest() {
  m_quests.SetActiveIndex(-1);
  ShowQuestLog(nullptr);
  GetMiniMapMarks()->ClearAll(1);
  GetLunaInventory()->RemoveItemsOfType(ITEM_QUEST);
}

// Without an active name, or with a null argument, the answer is false.
bool CDialogManager::IsActiveQuest(const char* name) const {
  const char* active = m_quests.GetActiveName();
  return active && name && strcasecmp(active, name) == 0;
}

int CDialogManager::GetQuestDifficulty(const char* npc, const char* questName) const {
  return m_quests.GetDifficulty(npc, questName);
}

// The caller supplies the NPC, so unlike HasNewQuest this needs no running conversation.
bool CDialogManager::CanStartQuest(const char* npc, const char* questName) {
  return m_quests.CanStart(npc, questName);
}

void CDialogManager::ShowBonusImageObjective() {
  CQuestObjective* objective = m_pGlobalLog ? m_pGlobalLog->FindObjective("Bonus.Image") : nullptr;
  if (!objective)
    OSTREL_FATAL_AT("dialogmanager", 667, "Bonus image objective not found");
  if (m_pQuestLog)
    m_pQuestLog->AddNotification(objective, nullptr);
}
