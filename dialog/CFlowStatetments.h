// The statements that carry a conversation forward: Show (a chat and the answer's
// statements), Greet (the right opening chat, then a mission or quest that can go
// on here), the quest and mission checks, AssignQuest, AssignMission,
// QuestCompleted and Exit. Effects go through the dialog manager.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "dialog/CActionsBlock.h"
#include "dialog/CMenuItemBlock.h"
#include "dialog/CStatetment.h"

class CXMLTag;

// Plays one chat on the running script and pauses; the block that owns it takes
// over when the path comes back.
class CShowStatetment : public CStatetment {
 public:
  static constexpr int ID_SIZE = 63;
  // Keeps at most 63 characters of the id.
  explicit CShowStatetment(const char* id);
  bool Execute(CStatetmentPath& path, float dt) override;
  const std::string& GetID() const { return m_id; }

 private:
  std::string m_id;
};

// "Show": the chat of "Dialog" and one answer block per "Choice" child.
class CShowBlock : public CStatetment {
 public:
  explicit CShowBlock(const CXMLTag* element);
  ~CShowBlock() override;
  bool Execute(CStatetmentPath& path, float dt) override;
  int GetAnswerCount() const { return static_cast<int>(m_answers.size()); }

 private:
  CShowStatetment m_chat;
  std::vector<std::unique_ptr<CActionsBlock>> m_answers;
};

// "CheckQuests": continues the assigned quest or starts quests with the NPC, and
// comes back after each started quest's script to look for a further one.
class CCheckQuestStatetment : public CStatetment {
 public:
  CCheckQuestStatetment() = default;
  bool Execute(CStatetmentPath& path, float dt) override;
  int GetLastStarted() const { return m_iLast; }

 private:
  int m_iLast = -1;
};

// "CheckMissions": the active mission goes on with the NPC when it can; the check
// lasts at least until the next call.
class CCheckMissionStatetment : public CStatetment {
 public:
  CCheckMissionStatetment() = default;
  bool Execute(CStatetmentPath& path, float dt) override;
};

// "Greet": the Intro chat at the first meeting, else a mission or quest that can
// go on, else LongHi once per sector and FastHi afterwards.
class CGreetBlock : public CStatetment {
 public:
  explicit CGreetBlock(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;
  // A new quest can start here, none was offered by this NPC since the last
  // sector change, and no quest is assigned.
  bool ShouldOfferQuest(const unsigned char* record);

 private:
  CShowStatetment m_intro;
  CShowStatetment m_longHi;
  CShowStatetment m_fastHi;
  CCheckQuestStatetment m_questCheck;
  CCheckMissionStatetment m_missionCheck;
  bool m_bPending = true;
};

// "QuestCompleted".
class CEndQuestStatetment : public CStatetment {
 public:
  CEndQuestStatetment() = default;
  bool Execute(CStatetmentPath& path, float dt) override;
};

// "AssignMission": the mission of "Name" becomes the active one.
class CStartMissionStatetment : public CStatetment {
 public:
  static constexpr int NAME_SIZE = 127;
  explicit CStartMissionStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  std::string m_name;
};

// "AssignQuest": assigns the quest whose script runs and runs its children; with a
// quest already assigned it first asks "InterruptQuest" (answer 0 yes, 1 no).
class CStartQuestStatetment : public CStatetment {
 public:
  explicit CStartQuestStatetment(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  CActionsBlock m_actions;
  CShowStatetment m_interrupt;
};

// "Exit": "exit" ends the conversation, "Return" ends a menu, "Loop" shows the
// enclosing chat or menu again; any other option is exit. A statement and a menu
// item alike.
class CExitMenuBlock : public CMenuItemBlock {
 public:
  enum EMode { MODE_EXIT = 0, MODE_RETURN = 1, MODE_LOOP = 2 };
  explicit CExitMenuBlock(const CXMLTag* element);
  bool Execute(CStatetmentPath& path, float dt) override;
  // A menu item is always available.
  bool IsAvailable(CStatetmentPath&) override { return true; }
  EMode GetMode() const { return m_eMode; }

 private:
  EMode m_eMode = MODE_EXIT;
};
