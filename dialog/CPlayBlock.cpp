// The Play block, its play statement and RestartGame.
#include "dialog/CPlayBlock.h"

#include <cmath>

#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CActionsBlock.h"
#include "dialog/CDialogManager.h"
#include "dialog/CScriptHost.h"
#include "game/CExecutor.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "resources/xml.h"

namespace {

// The fraction is dropped toward zero, so 2.9 reads as 2 and -2.9 as -2; a missing attribute reads
// as 0.
int ReadInt(const CXMLTag* element, const char* name) {
  return static_cast<int>(std::trunc(element->GetFloat(name, 0)));
}

std::unique_ptr<CActionsBlock> ReadBranch(const CXMLTag* element, const char* name) {
  const CXMLTag* branch = element->GetChild(name);
  return branch ? std::make_unique<CActionsBlock>(branch) : nullptr;
}

}  // namespace

CPlayStatetment::CPlayStatetment(const char* game, int level)
    : m_pExecutor(std::make_unique<CGameExecutor>(game, level)) {}

CPlayStatetment::~CPlayStatetment() = default;

bool CPlayStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  // On resuming, the game has already been launched, so it must not start again; the owning block
  // moves the path on.
  if (path.IsResuming())
    return false;
  path.SetResume(true);
  CGameData::GetInstance()->CaptureState(CGameData::CAPTURE_ALL);
  GetScriptHost()->RunGame(*m_pExecutor);
  return false;
}

// m_play is built from m_game and m_iLevel, so those two must stay declared ahead of it in the
// class.
CPlayBlock::CPlayBlock(const CXMLTag* element)
    : m_game(element->GetString("MiniGame", "Unknown")),
      m_iMinScore(ReadInt(element, "MinScore")),
      m_iLevel(ReadInt(element, "Level")),
      m_bInterrupt(element->GetBool("Interrupt", false)),
      m_play(m_game.c_str(), m_iLevel),
      m_pWon(ReadBranch(element, "Won")),
      m_pLost(ReadBranch(element, "Lost")) {}

CPlayBlock::~CPlayBlock() = default;

bool CPlayBlock::Execute(CStatetmentPath& path, float dt) {
  CStatetmentPath::CScope scope(path, this);
  CDialogManager* manager = CDialogManager::GetInstance();
  if (!path.IsResuming()) {
    const bool result = m_play.Execute(path, dt);
    if (m_bInterrupt && !result && path.IsResuming()) {
      // The conversation (or quest script) ends as the game starts.
      path.SetResume(false);
      path.Leave();
      manager->StopScripts();
      return true;
    }
    return result;
  }
  // The statement on the path tells where the script stopped: at m_play the score is judged, while
  // a branch that paused halfway goes on without reading the score again.
  CStatetment* current = path.GetCurrent();
  CActionsBlock* branch = nullptr;
  if (current == &m_play) {
    path.SetResume(false);
    path.Leave();
    const int score = CGameResults::GetInstance()->GetResult(m_game.c_str());
    // With MinScore 10, a score of 10 wins and 9 loses.
    branch = score < m_iMinScore ? m_pLost.get() : m_pWon.get();
  } else if (m_pWon && current == m_pWon.get()) {
    branch = m_pWon.get();
  } else if (m_pLost && current == m_pLost.get()) {
    branch = m_pLost.get();
  } else {
    OSTREL_FATAL_AT("playblock", __LINE__, "Could not continue play block execution");
  }
  bool result = branch ? branch->Execute(path, dt) : true;
  // A replay waits until the branch is done and not paused. Clearing the request first means that
  // one RestartGame gives one more game; m_play then returns false, which keeps this block waiting
  // for the new score.
  if (result && manager->IsReplayRequested() && !path.IsResuming()) {
    manager->SetReplayRequested(false);
    result = m_play.Execute(path, dt);
  }
  return result;
}

bool CRestartGameStatetment::Execute(CStatetmentPath& path, float) {
  CStatetmentPath::CScope scope(path, this);
  CDialogManager::GetInstance()->SetReplayRequested(true);
  return true;
}
