// The statement path and its pause-and-resume walk.
#include "dialog/CStatetment.h"

void CStatetmentPath::Enter(CStatetment* statetment) {
  if (!m_bResume) {
    m_entries.push_back(statetment);
    m_cursor = std::prev(m_entries.end());
    return;
  }
  if (m_entries.empty())
    return;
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
