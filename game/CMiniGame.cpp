// The game-mode base.
#include "game/CMiniGame.h"

#include <strings.h>

#include "game/CGameLogic.h"

// Keeps a mode's wish to leave alive until the game logic grants it. LeaveMode and LeaveModeTo
// record the names and ask at once; a refused leave stands, and AskLeaveAgain repeats it from the
// record. While one leave is recorded further ones are ignored, until ForgetLeave clears it.
CMiniGame::CMiniGame() = default;

CMiniGame::~CMiniGame() = default;

void CMiniGame::LeaveMode(const char* name, int reason) {
  if (m_bLeaving)
    return;
  m_bLeaving = true;
  m_strLeaveName = name ? name : "";
  m_strLeaveTo.clear();
  m_iLeaveReason = reason;
  m_bLeaveStands = true;
  AskLeaveAgain();
}

void CMiniGame::LeaveModeTo(const char* from, const char* to) {
  if (m_bLeaving)
    return;
  m_bLeaving = true;
  m_strLeaveName = from ? from : "";
  m_strLeaveTo = to ? to : "";
  m_iLeaveReason = 0;
  m_bLeaveStands = true;
  AskLeaveAgain();
}

bool CMiniGame::AskLeaveAgain() {
  if (m_bLeaveStands && g_pGameLogic) {
    // An empty target selects ExitMode, so LeaveModeTo with a null or empty target goes that way
    // too, with reason 0.
    const bool gone = m_strLeaveTo.empty()
                          ? g_pGameLogic->ExitMode(m_strLeaveName.c_str(), m_iLeaveReason)
                          : g_pGameLogic->SwitchMode(m_strLeaveName.c_str(), m_strLeaveTo.c_str());
    if (gone)
      m_bLeaveStands = false;
  }
  return m_bLeaving && !m_bLeaveStands;
}

void CMiniGame::ForgetLeave() {
  m_bLeaving = false;
  m_bLeaveStands = false;
}

const char* GetExitScreenName() {
  // Without a game logic the name is empty, which gives Exit-Wendamor.
  const char* returnMode = g_pGameLogic ? g_pGameLogic->GetReturnMode() : "";
  return strcasecmp(returnMode, "MainMenu") == 0 ? "Exit-MainMenu" : "Exit-Wendamor";
}
