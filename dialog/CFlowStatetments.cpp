// Show, Greet, the quest and mission checks, quest and mission assignment,
// quest completion and Exit.
#include "dialog/CFlowStatetments.h"

#include <strings.h>

#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"
#include "resources/xml.h"

namespace {

// Runs the statements of a conversation as resumable steps. Execute returns true when a statement
// is done; false with the path's resume flag set is a pause, and false with the flag clear is a
// loop exit that makes a Show play its chat again. When the conversation goes on, Execute runs
// again from the top, and a block finds where it stopped by comparing the path's current statement
// with its own children. A block must therefore clear the flag before it starts a fresh child, or
// that child would believe it is being resumed. Chats, choices, quests and missions are handled by
// the dialog manager.
CDialogManager* Manager() { return CDialogManager::GetInstance(); }

// The record of the NPC in conversation; a conversation without one (not a
// villager's) reads all clear and its writes go nowhere.
unsigned char* CurrentRecord(unsigned char* blank) {
  // The caller supplies at least NPC_FLAG_COUNT bytes; they are cleared just when they are the
  // ones returned.
  unsigned char* record = Manager()->GetCurrentNPCRecord();
  if (record)
    return record;
  for (int i = 0; i < CDialogManager::NPC_FLAG_COUNT; ++i)
    blank[i] = 0;
  return blank;
}

}  // namespace

// ---------------------------------------------------------------- Show

CShowStatetment::CShowStatetment(const char* id) : m_id(id ? id : "") {
  if (m_id.size() > ID_SIZE)
    m_id.resize(ID_SIZE);
}

bool CShowStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  // Set but not cleared here: the owning block recognises this chat as the current statement, then
  // clears the flag and leaves it.
  path.SetResume(true);
  Manager()->PlayChat(m_id.c_str());
  return false;
}

CShowBlock::CShowBlock(const CXMLTag* element) : m_chat(element->GetString("Dialog", "Unknown")) {
  m_answers.reserve(5);
  // The order of the "Choice" children is the answer number that GetChoice is matched against.
  // Other children are ignored, and the 5 above is a reservation, not a limit.
  for (auto* node = element->GetChildren().GetHead(); node; node = node->next)
    if (strcasecmp(node->item->GetName(), "Choice") == 0)
      m_answers.push_back(std::make_unique<CActionsBlock>(node->item));
}

CShowBlock::~CShowBlock() = default;

bool CShowBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  if (!path.IsResuming())
    return m_chat.Execute(path, dt);
  CStatetment* current = path.GetCurrent();
  if (current == &m_chat) {
    // The chat is over. The flag goes down first so that the chosen answer starts at its
    // beginning.
    path.SetResume(false);
    path.Leave();
    const int answer = Manager()->GetChoice();
    // With two choices, 0 and 1 are valid. A chat without choices has no valid answer and simply
    // ends the Show.
    if (answer < 0 || answer >= GetAnswerCount()) {
      if (!m_answers.empty())
        OSTREL_FATAL_AT("showblock", 68, "Invalid dialog call result");
      return true;
    }
    const bool result = m_answers[static_cast<size_t>(answer)]->Execute(path, dt);
    if (!result && !path.IsResuming()) {
      // The answer stopped (an Exit in loop mode): the chat again.
      path.Leave();
      // The flag is clear at this point, so the call takes the first-run branch and plays the
      // chat.
      return Execute(path, dt);
    }
    return result;
  }
  // The pause lay inside an answer. The flag stays set, so that block goes on at the child where
  // it stopped.
  for (const auto& answer : m_answers)
    if (current == answer.get())
      return answer->Execute(path, dt);
  return false;
}

// ---------------------------------------------------------------- checks

bool CCheckQuestStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  if (!path.IsResuming()) {
    // -1 starts the search; a result below 0 means that no further quest was started. The pause
    // follows either way, so the check takes at least two calls.
    m_iLast = Manager()->CheckQuests(-1);
    path.Enter(this);
    path.SetResume(true);
    return false;
  }
  if (m_iLast < 0) {
    path.SetResume(false);
    path.Leave();
    return true;
  }
  // The flag stays set and the result is judged on the next call. If the first check gives 2 and
  // this one -1, the call after it ends the statement.
  m_iLast = Manager()->CheckQuests(m_iLast);
  return false;
}

bool CCheckMissionStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  if (!path.IsResuming()) {
    // The outcome is not looked at: the first call pauses and the second finishes, whether or not
    // a mission went on.
    Manager()->CheckMissions();
    path.Enter(this);
    path.SetResume(true);
    return false;
  }
  path.SetResume(false);
  path.Leave();
  return true;
}

// ---------------------------------------------------------------- Greet

CGreetBlock::CGreetBlock(const CXMLTag* element)
    : m_intro(element->GetString("Intro", "Unknown")),
      m_longHi(element->GetString("LongHi", "Unknown")),
      m_fastHi(element->GetString("FastHi", "Unknown")) {}

bool CGreetBlock::ShouldOfferQuest(const unsigned char* record) {
  CDialogManager* manager = Manager();
  // Reads the offered mark without setting it; the greeting does not set it either.
  return manager->HasNewQuest() && !record[CDialogManager::NPC_QUEST_OFFERED] && !manager->HasActiveQuest();
}

bool CGreetBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  CDialogManager* manager = Manager();
  unsigned char blank[CDialogManager::NPC_FLAG_COUNT];
  unsigned char* record = CurrentRecord(blank);
  // A resumed pass finds NPC_GREETED already set by the first one and picks the fast chat, so the
  // test for a finished hello below accepts both chats.
  CShowStatetment& hello = record[CDialogManager::NPC_GREETED] ? m_fastHi : m_longHi;

  if (!path.IsResuming()) {
    m_bPending = true;
    bool result;
    // Order of precedence: introduction, running mission, quest, plain hello. Without an NPC
    // record the marks go into the local array and are lost, so the introduction plays again next
    // time.
    if (!record[CDialogManager::NPC_INTRODUCED]) {
      result = m_intro.Execute(path, dt);
      record[CDialogManager::NPC_INTRODUCED] = 1;
    } else if (manager->CanContinueMission()) {
      result = m_missionCheck.Execute(path, dt);
      m_bPending = false;
    } else if (ShouldOfferQuest(record) || manager->CanContinueQuest()) {
      result = m_questCheck.Execute(path, dt);
    } else {
      result = hello.Execute(path, dt);
    }
    record[CDialogManager::NPC_GREETED] = 1;
    return result;
  }

  CStatetment* current = path.GetCurrent();
  if (current == &m_intro) {
    // The introduction has been heard; a mission check follows, and when that ends a quest may
    // still come.
    path.SetResume(false);
    path.Leave();
    m_bPending = false;
    return m_missionCheck.Execute(path, dt);
  }
  if (current == &m_longHi || current == &m_fastHi) {
    path.SetResume(false);
    path.Leave();
    return true;
  }
  if (current == &m_missionCheck) {
    if (!m_missionCheck.Execute(path, dt))
      return false;
    if (ShouldOfferQuest(record) || manager->CanContinueQuest())
      return m_questCheck.Execute(path, dt);
    // Both places that start the mission check clear m_bPending, so the greeting ends here without
    // a hello chat.
    if (!m_bPending) {
      m_bPending = true;
      return true;
    }
    return hello.Execute(path, dt);
  }
  if (current == &m_questCheck)
    return m_questCheck.Execute(path, dt);
  // The current statement is none of the greeting's own: give up the pause and count the greeting
  // as done.
  path.SetResume(false);
  path.Leave();
  return true;
}

// ---------------------------------------------------------------- quests

bool CEndQuestStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  Manager()->CompleteQuest();
  return true;
}

CStartMissionStatetment::CStartMissionStatetment(const CXMLTag* element)
    : m_name(element->GetString("Name", "Unknown")) {
  // Two mission names must differ within their first 127 characters to be told apart.
  if (m_name.size() > NAME_SIZE)
    m_name.resize(NAME_SIZE);
}

bool CStartMissionStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  Manager()->AssignMission(m_name.c_str());
  return true;
}

CStartQuestStatetment::CStartQuestStatetment(const CXMLTag* element)
    : m_actions(element), m_interrupt("InterruptQuest") {}

bool CStartQuestStatetment::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  CDialogManager* manager = Manager();
  if (!path.IsResuming()) {
    if (manager->HasActiveQuest())
      return m_interrupt.Execute(path, dt);
    // Assigned before the children run, so they already see the quest as active.
    manager->AssignQuest();
    return m_actions.Execute(path, dt);
  }
  // Any pause other than the question lies among the children, which resume by themselves.
  if (path.GetCurrent() != &m_interrupt)
    return m_actions.Execute(path, dt);
  path.SetResume(false);
  path.Leave();
  // Answer 0 assigns the new quest although another is active, then runs the children; 1 keeps the
  // old quest, skips the children and lets the script go on.
  switch (manager->GetChoice()) {
    case 0:
      manager->AssignQuest();
      return m_actions.Execute(path, dt);
    case 1:
      return true;
    default:
      OSTREL_FATAL_AT("startqueststatetment", 49, "Invalid dialog result when asking to interrupt quest");
  }
}

// ---------------------------------------------------------------- Exit

CExitMenuBlock::CExitMenuBlock(const CXMLTag* element) {
  const char* option = element->GetString("Option", "exit");
  // The comparison ignores case; a missing or unknown option keeps the member's default,
  // MODE_EXIT.
  if (strcasecmp(option, "Return") == 0)
    m_eMode = MODE_RETURN;
  else if (strcasecmp(option, "Loop") == 0)
    m_eMode = MODE_LOOP;
}

bool CExitMenuBlock::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  switch (m_eMode) {
    case MODE_RETURN:
      path.SetResume(false);
      return true;
    case MODE_LOOP:
      // A clear flag with a false result is the signal CShowBlock tests for before it repeats its
      // chat.
      path.SetResume(false);
      return false;
    default:
      // This just files the request with the manager; the statement itself reports that it is
      // finished.
      Manager()->RequestInterrupt();
      return true;
  }
}
