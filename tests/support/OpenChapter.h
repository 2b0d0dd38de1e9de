// A mini-game's chapter opened on the chapter page for a scope, as once the game
// has been entered from the world; its lock put back as it was at the scope's end
// (the sample save keeps most chapters locked). Header only.
#pragma once
#include <cstdint>

#include "game/CGameData.h"

class COpenChapter {
 public:
  explicit COpenChapter(const char* name) : m_szName(name), m_uLock(CGameData::GetInstance()->GetGameLock(name)) {
    CGameData::GetInstance()->SetGameLock(name, 0);
  }
  ~COpenChapter() { CGameData::GetInstance()->SetGameLock(m_szName, m_uLock); }
  COpenChapter(const COpenChapter&) = delete;
  COpenChapter& operator=(const COpenChapter&) = delete;

 private:
  const char* m_szName;
  uint8_t m_uLock;
};
