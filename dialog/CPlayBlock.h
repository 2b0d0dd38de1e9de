// The Play block: a script starts a mini-game or battle, waits while that mode
// runs, then goes on with its Won or Lost statements by the score the game left in
// the script variable named after it. RestartGame asks for the same game once more
// after the branch has finished.
#pragma once
#include <memory>
#include <string>

#include "dialog/CStatetment.h"

class CActionsBlock;
class CGameExecutor;
class CXMLTag;

// Captures the game into the live slot and runs the game executor, then pauses;
// the block that owns it takes over when the path comes back.
class CPlayStatetment : public CStatetment {
 public:
  CPlayStatetment(const char* game, int level);
  ~CPlayStatetment() override;
  bool Execute(CStatetmentPath& path, float dt) override;

 private:
  std::unique_ptr<CGameExecutor> m_pExecutor;
};

// "Play": MiniGame, MinScore, Level, Interrupt; "Won" and "Lost" children.
class CPlayBlock : public CStatetment {
 public:
  explicit CPlayBlock(const CXMLTag* element);
  ~CPlayBlock() override;
  // A score below MinScore takes Lost, else Won; a missing branch is empty.
  bool Execute(CStatetmentPath& path, float dt) override;

  const std::string& GetGame() const { return m_game; }

 private:
  std::string m_game;
  int m_iMinScore;
  int m_iLevel;
  bool m_bInterrupt;
  CPlayStatetment m_play;
  std::unique_ptr<CActionsBlock> m_pWon;
  std::unique_ptr<CActionsBlock> m_pLost;
};

// "RestartGame": the Play block whose branch this ends starts its game again.
class CRestartGameStatetment : public CStatetment {
 public:
  CRestartGameStatetment() = default;
  bool Execute(CStatetmentPath& path, float dt) override;
};
