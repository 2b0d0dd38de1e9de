// Quest scripts, the difficulty gate and the quest and mission lists.
#include "dialog/CQuest.h"

#include <strings.h>

#include "dialog/CActionsBlock.h"
#include "dialog/CDialogVars.h"
#include "dialog/CQuestLog.h"
#include "dialog/CStatetment.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "resources/xml.h"
#include "world/worldnpc.h"

namespace {

bool SameNameQuest(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// The tag belongs to the document, so it may be used just as long as the document lives.
const CXMLTag* FindRootQuest(const CXMLDocument& document, const char* name) {
  for (auto* node = document.GetTopLevelTags().GetHead(); node; node = node->next)
    if (SameNameQuest(node->item->GetName(), name))
      return node->item;
  return nullptr;
}

// The sectors (1..6) each difficulty needs unlocked.
bool SectorsUnlocked(std::initializer_list<int> sectors) {
  const CSaveSlot& live = CGameData::GetInstance()->GetLiveSlot();
  for (int sector : sectors)
    if (live.IsSectorLocked(sector))
      return false;
  return true;
}

}  // namespace

// The position in kNames is the difficulty number, so its order must match the QUEST_ constants.
// Null or unknown text gives QUEST_NONE, which lets the quest through the gate.
int ParseQuestDifficulty(const char* text) {
  static constexpr const char* kNames[] = {"none", "easy", "medium", "hard"};
  for (int i = 0; i < 4; ++i)
    if (SameNameQuest(text, kNames[i]))
      return i;
  return QUEST_NONE;
}

// Needs both the NPC's mood and a set of open sectors. With a mood of 0.75 and sector 3 locked, a
// medium quest passes when 1, 2, 4 and 5 are open, while a hard one fails on both counts. An
// unknown NPC fails unless the difficulty is QUEST_NONE, which is tested first.
bool PassesDifficultyGate(int difficulty, const char* npc) {
  if (difficulty == QUEST_NONE)
    return true;
  const int index = GetNPCIndex(npc);
  if (index < 0)
    return false;
  const float mood = GetNPCMood(index);
  switch (difficulty) {
    case QUEST_EASY:
      return mood >= 0.5f && SectorsUnlocked({1, 2});
    case QUEST_MEDIUM:
      return mood >= 0.7f && SectorsUnlocked({1, 2, 4, 5});
    case QUEST_HARD:
      return mood >= 0.8f && SectorsUnlocked({1, 2, 3, 4, 5, 6});
    default:
      return true;
  }
}

// ---------------------------------------------------------------- quest

CQuest::CQuest(const char* name) : CDialogBlock(name) {
  m_entries.reserve(10);
  CXMLDocument document;
  const std::string file = std::string("Dialogs\\Quests\\") + GetName() + ".xml";
  // A quest whose file or root tag can't be found still exists but has no entries, so it can
  // neither start nor continue.
  if (!document.LoadFile(file.c_str(), true))
    return;
  const CXMLTag* root = FindRootQuest(document, "Quests");
  if (!root)
    return;
  const CScriptFileScope reading(file);
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next) {
    const CXMLTag* element = node->item;
    SEntry entry;
    entry.npc = element->GetName();
    const CXMLTag* body = element->GetChild("Quest");
    // A Quest child makes an entry that starts the quest, a QuestDialog child one that continues
    // it, and Quest wins if both are there. The difficulty is read for starting entries alone.
    if (body) {
      entry.start = true;
      entry.difficulty = ParseQuestDifficulty(body->GetString("Difficulty", "none"));
    } else if (!(body = element->GetChild("QuestDialog"))) {
      continue;
    }
    entry.block = std::make_unique<CIfBlock>(body);
    m_entries.push_back(std::move(entry));
  }
}

CQuest::~CQuest() = default;

// Takes the first entry in file order that suits the NPC, the kind, its own conditions and the
// gate. A failed entry does not end the search, so several entries for one NPC act as
// alternatives.
int CQuest::FindEntry(const char* npc, bool start) {
  for (size_t i = 0; i < m_entries.size(); ++i) {
    SEntry& entry = m_entries[i];
    if (entry.start != start || !SameNameQuest(entry.npc.c_str(), npc))
      continue;
    if (entry.block->IsApplicable(GetQuestPath()) && PassesDifficultyGate(entry.difficulty, entry.npc.c_str()))
      return static_cast<int>(i);
  }
  return -1;
}

// Just picks the entry; its block runs from the next Update on.
bool CQuest::TryStart(const char* npc) {
  if (IsActive())
    return false;
  m_iCurrent = FindEntry(npc, true);
  return m_iCurrent >= 0;
}

bool CQuest::TryContinue(const char* npc) {
  if (IsActive())
    return false;
  m_iCurrent = FindEntry(npc, false);
  return m_iCurrent >= 0;
}

bool CQuest::CanStart(const char* npc) { return !IsActive() && FindEntry(npc, true) >= 0; }

bool CQuest::CanContinue(const char* npc) { return !IsActive() && FindEntry(npc, false) >= 0; }

int CQuest::GetDifficulty(const char* npc) const {
  for (const SEntry& entry : m_entries)
    if (entry.start && SameNameQuest(entry.npc.c_str(), npc))
      return entry.difficulty;
  return QUEST_EASY;
}

bool CQuest::IsActive() { return m_iCurrent >= 0 || IsChatPlaying(); }

void CQuest::Update(float dt) {
  // A chat holds the quest up: while it plays, the entry's block is not executed. When Execute
  // returns true the entry is over and the index is cleared, which frees the quest for the next
  // start.
  if (IsChatPlaying()) {
    CDialogBlock::Update(dt);
    return;
  }
  if (m_iCurrent >= 0 && m_entries[static_cast<size_t>(m_iCurrent)].block->Execute(GetQuestPath(), dt))
    m_iCurrent = -1;
}

void CQuest::Stop() {
  if (!IsChatPlaying())
    m_iCurrent = -1;
}

// ---------------------------------------------------------------- list

CQuestList::CQuestList() {
  m_scripts.reserve(40);
  m_logs.reserve(40);
}

CQuestList::~CQuestList() = default;

bool CQuestList::Load(const char* listFile) {
  CXMLDocument document;
  if (!document.LoadFile(listFile, true))
    return false;
  const CXMLTag* root = FindRootQuest(document, "Quests");
  if (!root)
    return false;
  CDialogVars* vars = CDialogVars::GetInstance();
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next) {
    const char* name = node->item->GetString("Name", nullptr);
    if (!name)
      continue;
    Add(std::make_unique<CQuest>(name), std::make_unique<CQuestLog>(name));
    const std::string count = std::string(name) + ".PlayCount";
    // Set just when missing, so a count already in the variables is not put back to 0.
    if (!vars->HasInt(count.c_str()))
      vars->SetInt(count.c_str(), 0);
  }
  return true;
}

CDialogBlock* CQuestList::Get(int index) const {
  return index >= 0 && index < GetCount() ? m_scripts[static_cast<size_t>(index)].get() : nullptr;
}

// The list can also hold dialog blocks that are not quests; for these, as for an index out of
// range, the result is null.
CQuest* CQuestList::GetQuest(int index) const { return dynamic_cast<CQuest*>(Get(index)); }

CQuestLog* CQuestList::GetLog(int index) const {
  return index >= 0 && index < GetCount() ? m_logs[static_cast<size_t>(index)].get() : nullptr;
}

void CQuestList::Add(std::unique_ptr<CDialogBlock> script) { Add(std::move(script), nullptr); }

// Scripts and logs share one index, so a script without a log still adds a null entry.
void CQuestList::Add(std::unique_ptr<CDialogBlock> script, std::unique_ptr<CQuestLog> log) {
  m_scripts.push_back(std::move(script));
  m_logs.push_back(std::move(log));
}

int CQuestList::Find(const char* name) const {
  for (size_t i = 0; i < m_scripts.size(); ++i)
    if (SameNameQuest(m_scripts[i]->GetName(), name))
      return static_cast<int>(i);
  return -1;
}

const char* CQuestList::GetRunningName() const {
  CDialogBlock* running = GetRunning();
  return running ? running->GetName() : nullptr;
}

const char* CQuestList::GetActiveName() const {
  CDialogBlock* active = Get(m_iActive);
  return active ? active->GetName() : nullptr;
}

bool CQuestList::SelectByName(const char* name) {
  const int index = Find(name);
  if (index < 0)
    return false;
  m_iRunning = index;
  return true;
}

void CQuestList::Update(float dt) {
  CDialogBlock* running = GetRunning();
  if (!running)
    return;
  running->Update(dt);
  if (!running->IsActive())
    m_iRunning = -1;
}

// Leaves m_iRunning set; the next Update clears it once the script reports that it is no longer
// active.
void CQuestList::StopRunning() {
  if (CDialogBlock* running = GetRunning())
    running->Stop();
}

bool CQuestList::CanContinueActive(const char* npc) {
  CQuest* quest = GetActive();
  return quest && quest->CanContinue(npc);
}

bool CQuestList::ContinueActive(const char* npc) {
  CQuest* quest = GetActive();
  if (!quest || !quest->TryContinue(npc))
    return false;
  m_iRunning = m_iActive;
  return true;
}

bool CQuestList::TryStart(const char* npc, int index) {
  CQuest* quest = GetQuest(index);
  if (!quest)
    return false;
  // The quest counts as the running one while its conditions are tested. If it can't start,
  // nothing is left running, even if another script was before.
  m_iRunning = index;
  const bool started = quest->TryStart(npc);
  m_iRunning = started ? index : -1;
  return started;
}

bool CQuestList::CanStart(const char* npc, const char* questName) {
  const int index = Find(questName);
  CQuest* quest = GetQuest(index);
  if (!quest)
    return false;
  // The index is set for the test as in TryStart, but this is a mere question, so the former one
  // is put back afterwards.
  const int running = m_iRunning;
  m_iRunning = index;
  const bool can = quest->CanStart(npc);
  m_iRunning = running;
  return can;
}

int CQuestList::GetDifficulty(const char* npc, const char* questName) const {
  CQuest* quest = GetQuest(Find(questName));
  return quest ? quest->GetDifficulty(npc) : QUEST_EASY;
}
