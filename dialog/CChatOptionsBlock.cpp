// The options chat statement: answers enabled by their conditions, the chosen
// answer's actions, the options again after answer 1.
#include "dialog/CChatOptionsBlock.h"

#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CDialogManager.h"

namespace {
// The answer that brings the options back once its actions have run.
constexpr int ANSWER_AGAIN = 1;
// The answer that is never offered together with answer 2 or with a quest assigned.
constexpr int ANSWER_EXCLUSIVE = 3;
}  // namespace

CChatOptionsBlock::CChatOptionsBlock(const CXMLTag* element) : CIfBlock(element) {}

std::vector<int> CChatOptionsBlock::MakeFlags() const {
  std::vector<int> flags(static_cast<size_t>(GetConditionsCount()));
  for (int i = 0; i < GetConditionsCount(); ++i) {
    // Each on a path of its own, outside the running script.
    CStatetmentPath local;
    flags[static_cast<size_t>(i)] = GetConditions(i)->Execute(local, 0.0f) ? 1 : 0;
  }
  if (flags.size() > ANSWER_EXCLUSIVE) {
    if (flags[ANSWER_EXCLUSIVE - 1])
      flags[ANSWER_EXCLUSIVE] = 0;
    if (CDialogManager::GetInstance()->HasActiveQuest())
      flags[ANSWER_EXCLUSIVE] = 0;
  }
  return flags;
}

bool CChatOptionsBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  CDialogManager* manager = CDialogManager::GetInstance();
  if (!path.IsResuming()) {
    // Entered twice: the block knows it is resumed once the chat has ended.
    path.Enter(this);
    path.SetResume(true);
    const std::vector<int> flags = MakeFlags();
    manager->PlayChatOptions(flags.data(), static_cast<int>(flags.size()));
    return false;
  }
  bool result = false;
  CStatetment* current = path.GetCurrent();
  if (current == this) {
    path.SetResume(false);
    path.Leave();
    m_iLastChoice = manager->GetChoice();
    if (m_iLastChoice >= 0 && m_iLastChoice < GetActionsCount())
      result = GetActions(m_iLastChoice)->Execute(path, dt);
    else if (GetActionsCount() > 0)
      OSTREL_FATAL_AT("chatoptionsblock", 74, "Invalid dialog call result");
    else
      result = true;
  } else {
    for (int i = 0; i < GetActionsCount(); ++i)
      if (current == GetActions(i)) {
        result = GetActions(i)->Execute(path, dt);
        break;
      }
  }
  if (result && m_iLastChoice == ANSWER_AGAIN && !path.IsResuming()) {
    path.Leave();
    return Execute(path, dt);
  }
  return result;
}
