// The statement path and its pause-and-resume walk.
#include "dialog/CStatetment.h"

#include <utility>

namespace {
const CScriptFileScope* s_pScriptFile = nullptr;
}

CScriptFileScope::CScriptFileScope(std::string file) : m_file(std::move(file)), m_pOuter(s_pScriptFile) {
  // Scopes form a stack through m_pOuter, so they must be destroyed in reverse order of creation.
  s_pScriptFile = this;
}

CScriptFileScope::~CScriptFileScope() { s_pScriptFile = m_pOuter; }

const char* CScriptFileScope::Current() { return s_pScriptFile ? s_pScriptFile->m_file.c_str() : ""; }

void CStatetmentPath::Enter(CStatetment* statetment) {
  if (!m_bResume) {
    m_entries.push_back(statetment);
    m_cursor = std::prev(m_entries.end());
    return;
  }
  if (m_entries.empty())
    return;
  // For a saved chain A, B with the cursor on A, entering A moves it to B. Entering B then runs
  // past the end, so the cursor returns to B and normal mode resumes.
  if (m_cursor == m_entries.end() || ++m_cursor == m_entries.end()) {
    m_cursor = std::prev(m_entries.end());
    m_bResume = false;
  }
}

void CStatetmentPath::Leave() {
  if (!m_bResume) {
    if (m_entries.empty())
      return;
    m_entries.pop_back();
    m_cursor = m_entries.empty() ? m_entries.end() : std::prev(m_entries.end());
    return;
  }
  // Nothing is popped while resuming: the chain must survive the unwinding, which brings the
  // cursor back towards the outermost entry.
  if (m_cursor != m_entries.begin() && m_cursor != m_entries.end())
    --m_cursor;
}

void CStatetmentPath::Clear() {
  m_entries.clear();
  m_cursor = m_entries.end();
  m_bResume = false;
}

CStatetmentPath& GetConversationPath() {
  static CStatetmentPath path;
  return path;
}

CStatetmentPath& GetQuestPath() {
  static CStatetmentPath path;
  return path;
}
