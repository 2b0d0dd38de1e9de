// Quests and missions. A CQuest is the script of one quest or mission, read from
// "Dialogs\Quests\<name>.xml": entries per NPC, each an If block that either offers
// the quest (a start entry, gated by a difficulty that needs the NPC's mood and the
// opened world sectors) or carries it on (a continue entry). A CQuestList is the
// quests of "Dialogs\QuestList.xml" or the missions of "Dialogs\MissionList.xml"
// with their logs, the one whose script runs and the assigned (active) one.
// Main thread only.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dialog/CConversation.h"

class CIfBlock;
class CQuestLog;

// Difficulties of a start entry.
enum EQuestDifficulty : int {
  QUEST_NONE = 0,
  QUEST_EASY = 1,
  QUEST_MEDIUM = 2,
  QUEST_HARD = 3,
};

// "none", "easy", "medium", "hard" in any letter case; anything else QUEST_NONE.
int ParseQuestDifficulty(const char* text);
// Whether an entry of that difficulty may run for the named NPC: its mood (0..1)
// and the live slot's sector locks. A name that is not one of the twelve villagers
// has no mood: only difficulty none passes for it.
bool PassesDifficultyGate(int difficulty, const char* npc);

class CQuest : public CDialogBlock {
 public:
  struct SEntry {
    int difficulty = QUEST_NONE;
    std::string npc;  // the entry's tag
    bool start = false;
    std::unique_ptr<CIfBlock> block;
  };

  // The chat file of the name, then its quest file; a missing quest file gives a
  // quest without entries.
  explicit CQuest(const char* name);
  ~CQuest() override;

  // False while active; otherwise the first start (continue) entry of the NPC (any
  // letter case) whose If block applies and whose difficulty gate passes becomes
  // current.
  bool TryStart(const char* npc);
  bool TryContinue(const char* npc);
  // The same answers without making an entry current.
  bool CanStart(const char* npc);
  bool CanContinue(const char* npc);
  // The difficulty of the NPC's first start entry, else QUEST_EASY.
  int GetDifficulty(const char* npc) const;

  // An entry is current or the chat plays.
  bool IsActive() override;
  // The playing chat, else the current entry on the quest path (dropped when it
  // finishes).
  void Update(float dt) override;
  // Drops the current entry unless the chat plays.
  void Stop() override;

  int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
  const SEntry& GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }
  // Index of the current entry, -1 when idle.
  int GetCurrentEntry() const { return m_iCurrent; }

 private:
  int FindEntry(const char* npc, bool start);

  std::vector<SEntry> m_entries;
  int m_iCurrent = -1;
};

class CQuestList {
 public:
  CQuestList();
  ~CQuestList();
  CQuestList(const CQuestList&) = delete;
  CQuestList& operator=(const CQuestList&) = delete;

  // Every child of the root "Quests" that has a "Name" becomes a quest with its log,
  // and "<name>.PlayCount" is created with 0 unless it exists. False when the file
  // cannot be read or has no "Quests" root.
  bool Load(const char* listFile);

  int GetCount() const { return static_cast<int>(m_scripts.size()); }
  CDialogBlock* Get(int index) const;
  // The script as a quest (null for another kind of script or outside the list).
  CQuest* GetQuest(int index) const;
  CQuestLog* GetLog(int index) const;
  // Appends a script and its log (may be null; none for the first form), owned
  // from now on.
  void Add(std::unique_ptr<CDialogBlock> script);
  void Add(std::unique_ptr<CDialogBlock> script, std::unique_ptr<CQuestLog> log);
  // Index of the quest of that name (any letter case), -1 when unknown.
  int Find(const char* name) const;

  int GetRunningIndex() const { return m_iRunning; }
  void SetRunningIndex(int index) { m_iRunning = index; }
  CDialogBlock* GetRunning() const { return Get(m_iRunning); }
  // The running (active) script's name, or null.
  const char* GetRunningName() const;
  const char* GetActiveName() const;
  bool IsRunning() const { return GetRunning() != nullptr; }
  // The named quest becomes the running one; false when unknown.
  bool SelectByName(const char* name);

  int GetActiveIndex() const { return m_iActive; }
  void SetActiveIndex(int index) { m_iActive = index; }
  CQuest* GetActive() const { return GetQuest(m_iActive); }
  CQuestLog* GetActiveLog() const { return GetLog(m_iActive); }

  // Runs the running script; when it is no longer active, nothing runs.
  void Update(float dt);
  // Stops the running script.
  void StopRunning();

  // The active quest can go on with the NPC; ContinueActive also makes its entry
  // current and the quest the running one.
  bool CanContinueActive(const char* npc);
  bool ContinueActive(const char* npc);
  // Quest `index` tries to start with the NPC, with the running index set to it
  // for the test ("ThisQuest." names it); on success it stays the running one.
  bool TryStart(const char* npc, int index);
  // The named quest could start with the NPC (false when unknown); nothing changes.
  bool CanStart(const char* npc, const char* questName);
  // The named quest's difficulty with the NPC, QUEST_EASY when unknown.
  int GetDifficulty(const char* npc, const char* questName) const;

 private:
  std::vector<std::unique_ptr<CDialogBlock>> m_scripts;
  std::vector<std::unique_ptr<CQuestLog>> m_logs;
  int m_iRunning = -1;
  int m_iActive = -1;
};
