// Actions, Conditions and If blocks.
#include "dialog/CActionsBlock.h"

#include <strings.h>

#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CLineStatetment.h"
#include "dialog/CXMLFactory.h"
#include "resources/xml.h"

namespace {

// Builds block statements from script tags, runs them and frees them. Constructors recurse down
// the tag tree under a depth count; execution walks the resulting tree along a path object, and a
// child that returns false stops the children after it. When a path resumes, a block goes to the
// child on the saved chain, matched by address, instead of starting over. Destruction moves the
// children of nested blocks into one flat list, so the stack does not grow with the nesting.
bool IsNamed(const CXMLTag* tag, const char* name) { return strcasecmp(tag->GetName(), name) == 0; }

int g_iActionsDepth = 0;  // Actions blocks being built, one inside the other

// Counts one level of Actions blocks while one is built.
class CDepthGuard {
 public:
  // An If between two Actions blocks adds no level itself; only its Actions and Else blocks count.
  // The 257th open level is fatal.
  CDepthGuard() {
    if (++g_iActionsDepth > CActionsBlock::MAX_DEPTH)
      OSTREL_FATAL_AT("actionsblock", 18, "Statements nested more than %d deep in %s", CActionsBlock::MAX_DEPTH,
                      *CScriptFileScope::Current() ? CScriptFileScope::Current() : "a script");
  }
  ~CDepthGuard() { --g_iActionsDepth; }
  CDepthGuard(const CDepthGuard&) = delete;
  CDepthGuard& operator=(const CDepthGuard&) = delete;
};

// Frees the statements, taking nested Actions and If blocks apart first.
void FreeFlat(CStatetmentList pending) {
  // The popped block is emptied before it is freed at the end of the round, so its own destructor
  // finds no children and goes no deeper.
  while (!pending.empty()) {
    std::unique_ptr<CStatetment> statetment = std::move(pending.back());
    pending.pop_back();
    if (auto* actions = dynamic_cast<CActionsBlock*>(statetment.get()))
      actions->TakeChildren(&pending);
    else if (auto* block = dynamic_cast<CIfBlock*>(statetment.get()))
      block->TakeChildren(&pending);
  }
}

// Runs the children in order and stops at the first false. While the path resumes,
// the children before the one on the saved chain are skipped.
template <class TChildren>
bool RunInOrder(const TChildren& children, CStatetmentPath& path, float dt, bool result) {
  for (const auto& child : children) {
    if (path.IsResuming() && path.GetCurrent() != child.get())
      continue;
    result = child->Execute(path, dt);
    if (!result)
      break;
  }
  return result;
}

}  // namespace

CActionsBlock::CActionsBlock(const CXMLTag* element) {
  // Must be a named local: it has to live until all children are built, as the guard of each
  // nested block adds to the same count.
  const CDepthGuard depth;
  m_children.reserve(6);
  if (!element)
    return;
  for (auto* node = element->GetChildren().GetHead(); node; node = node->next) {
    CStatetment* child = CreateStatetmentFromXML(node->item);
    if (!child)
      OSTREL_FATAL_AT("actionsblock", 18, "Could not produce statetment from tag");
    m_children.emplace_back(child);
  }
}

CActionsBlock::~CActionsBlock() {
  CStatetmentList children;
  TakeChildren(&children);
  FreeFlat(std::move(children));
}

void CActionsBlock::TakeChildren(CStatetmentList* out) {
  for (auto& child : m_children)
    out->push_back(std::move(child));
  m_children.clear();
}

bool CActionsBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  // The last argument is the answer when no child runs: true for an empty block, false when a
  // resuming path matches none of the children.
  return RunInOrder(m_children, path, dt, m_children.empty());
}

CConditionsBlock::CConditionsBlock(const CXMLTag* element) {
  m_tests.reserve(5);
  for (auto* node = element->GetChildren().GetHead(); node; node = node->next) {
    if (IsNamed(node->item, "Test"))
      m_tests.push_back(std::make_unique<CTestStatetment>(node->item));
  }
}

CConditionsBlock::~CConditionsBlock() = default;

bool CConditionsBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  return RunInOrder(m_tests, path, dt, true);
}

CIfBlock::CIfBlock(const CXMLTag* element) {
  m_conditions.reserve(5);
  m_actions.reserve(5);
  // The two kinds are counted apart: Conditions, Conditions, Actions pairs the Actions with the
  // first Conditions and leaves the second with an empty branch.
  for (auto* node = element->GetChildren().GetHead(); node; node = node->next) {
    if (IsNamed(node->item, "Conditions"))
      m_conditions.push_back(std::make_unique<CConditionsBlock>(node->item));
    else if (IsNamed(node->item, "Actions"))
      m_actions.push_back(std::make_unique<CActionsBlock>(node->item));
  }
  if (const CXMLTag* other = element->GetChild("Else"))
    m_else = std::make_unique<CActionsBlock>(other);
}

CIfBlock::~CIfBlock() {
  CStatetmentList children;
  TakeChildren(&children);
  FreeFlat(std::move(children));
}

void CIfBlock::TakeChildren(CStatetmentList* out) {
  for (auto& conditions : m_conditions)
    out->push_back(std::move(conditions));
  for (auto& actions : m_actions)
    out->push_back(std::move(actions));
  if (m_else)
    out->push_back(std::move(m_else));
  m_conditions.clear();
  m_actions.clear();
}

bool CIfBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  // The branch chosen earlier goes on without testing the Conditions again, even if they no longer
  // hold. If the chain names no branch, the block reports itself finished.
  if (path.IsResuming()) {
    CStatetment* current = path.GetCurrent();
    for (const auto& actions : m_actions) {
      if (current == actions.get())
        return actions->Execute(path, dt);
    }
    if (m_else && current == m_else.get())
      return m_else->Execute(path, dt);
    return true;
  }
  for (size_t i = 0; i < m_conditions.size(); ++i) {
    if (m_conditions[i]->Execute(path, dt))
      return i < m_actions.size() ? m_actions[i]->Execute(path, dt) : true;
  }
  return m_else ? m_else->Execute(path, dt) : true;
}

bool CIfBlock::IsApplicable(CStatetmentPath& path) {
  if (m_else)
    return true;
  for (const auto& conditions : m_conditions) {
    if (conditions->Execute(path, 0.0f))
      return true;
  }
  return false;
}
