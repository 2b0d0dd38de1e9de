// CScorePlayEnd: how a mini-game played from the main menu ends, shared by the
// modes with a hi-score table. The score goes into a copy of the mode's table and
// the three-letter name entry starts on its row; the next confirm stores the table
// in the save data and opens the final screen "forscore"; its choices are 0 save
// the game and stay, 1 play again, 2 leave the mode; any other choice ends the game
// with the mode's own fatal text. The mode owns its state machine and keys; this
// holds the two screens and the table. Main thread only.
#pragma once
#include <memory>
#include <string>

#include "game/CHiScoreScreen.h"

class CFinalScreen;
class CMiniGame;

// Enters `score` into `table`: it takes the first row whose score is not above it,
// the rows below move down one and the fifth drops out. Returns the row, or -1
// when every row is above the score (the table stays as it was).
int InsertHiScore(CHiScoreTable* table, int score);

// Hi-score table `index` (0..6) of the save data as a table; every row "AAA" and 0
// for an index outside.
CHiScoreTable GetSavedHiScoreTable(int index);
void StoreHiScoreTable(int index, const CHiScoreTable& table);

class CScorePlayEnd {
 public:
  // What a confirm on the final screen asks of the mode.
  enum EOutcome { OUTCOME_NONE = 0, OUTCOME_REPLAY = 1, OUTCOME_LEAVE = 2 };

  // The mode and its name (left with LeaveMode(name, 1)), its hi-score table, and
  // the fatal text, source name and line of a choice outside 0..2.
  CScorePlayEnd(CMiniGame* mode, const char* name, int table, const char* fatalText, const char* fatalFile,
                int fatalLine);
  ~CScorePlayEnd();
  CScorePlayEnd(const CScorePlayEnd&) = delete;
  CScorePlayEnd& operator=(const CScorePlayEnd&) = delete;

  // In the mode's Load: the final screen "forscore" and an inactive hi-score screen.
  void Create();
  // In the mode's Unload.
  void Destroy();
  // The score into a copy of the saved table, the hi-score screen on with the table
  // and the name entry on the score's row (none when no row takes it). Returns the row.
  int EnterScore(int score);
  bool IsEnteringName() const;
  // The table as the name entry left it into the save data, and the final screen on.
  void StoreTableAndOpenFinal();
  // The player confirmed (no name being entered): the first confirm stores the table
  // and opens the final screen; then choice 0 saves the game data and stays, 1 asks
  // for a replay (the screens stay until the mode's restart calls Reset, once the
  // screen has faded to white), 2 leaves the mode (hi-score screen off); any other
  // choice is fatal.
  EOutcome Confirm();
  // Acts on a choice as Confirm does once the final screen is on.
  EOutcome Choose(int choice);
  // Both screens off: the mode's restart for a replay.
  void Reset();
  bool IsActive() const;
  void Update(float dt);
  // The final screen, then the hi-score screen.
  void Render();

  CHiScoreScreen* GetHiScoreScreen() const { return m_pHiScore.get(); }
  CFinalScreen* GetFinalScreen() const { return m_pFinal.get(); }
  int GetTableIndex() const { return m_iTable; }

 private:
  CMiniGame* m_pMode;
  std::string m_strMode;
  int m_iTable;
  std::string m_strFatalText;
  std::string m_strFatalFile;
  int m_iFatalLine;
  std::unique_ptr<CFinalScreen> m_pFinal;
  std::unique_ptr<CHiScoreScreen> m_pHiScore;
};
