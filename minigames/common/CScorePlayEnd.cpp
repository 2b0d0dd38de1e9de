// The end of a game played for the hi-score table.
#include "minigames/common/CScorePlayEnd.h"

#include <cstring>

#include "Ostrel_src/Ostrel_Error.h"
#include "game/CFinalScreen.h"
#include "game/CGameData.h"
#include "game/CMiniGame.h"

// Takes a finished game's score through the hi-score table, the name entry and the final choice.
// EnterScore puts the score into a copy of the saved table and hands that copy to the hi-score
// screen; the save data changes only when StoreTableAndOpenFinal writes the screen's table back.
// Create must run before EnterScore or Confirm, which use the screens without a null test, while
// Reset, Update and Render also work without them.
int InsertHiScore(CHiScoreTable* table, int score) {
  int row = 0;
  // The table must be sorted from high to low. A tie stops the search, so a new 300 in 500, 400,
  // 300, 200, 100 takes row 2 above the old 300, and the 100 is lost.
  while (row < CHiScoreTable::ROWS && table->GetScore(row) > score)
    ++row;
  if (row == CHiScoreTable::ROWS)
    return -1;
  // The rows below move down one; the fifth drops out.
  for (int below = CHiScoreTable::ROWS - 1; below > row; --below)
    *table->GetEntry(below) = *table->GetEntry(below - 1);
  // The old entry of this row has already been copied one row down, unless this is the last row,
  // so its score can be overwritten.
  table->SetScore(row, score);
  return row;
}

CHiScoreTable GetSavedHiScoreTable(int index) { return CHiScoreTable::FromSaveBytes(CGameData::GetInstance()->GetHiScoreTable(index)); }

void StoreHiScoreTable(int index, const CHiScoreTable& table) {
  uint8_t bytes[CHiScoreTable::SAVE_BYTES];
  table.ToSaveBytes(bytes);
  CGameData::GetInstance()->SetHiScoreTable(index, bytes);
}

CScorePlayEnd::CScorePlayEnd(CMiniGame* mode, const char* name, int table, const char* fatalText,
                             const char* fatalFile, int fatalLine)
    : m_pMode(mode),
      m_strMode(name),
      m_iTable(table),
      m_strFatalText(fatalText),
      m_strFatalFile(fatalFile),
      m_iFatalLine(fatalLine) {}

CScorePlayEnd::~CScorePlayEnd() = default;

void CScorePlayEnd::Create() {
  m_pFinal = std::make_unique<CFinalScreen>("forscore");
  m_pHiScore = std::make_unique<CHiScoreScreen>();
  m_pHiScore->SetActive(false);
}

void CScorePlayEnd::Destroy() {
  m_pFinal.reset();
  m_pHiScore.reset();
}

int CScorePlayEnd::EnterScore(int score) {
  CHiScoreTable table = GetSavedHiScoreTable(m_iTable);
  const int row = InsertHiScore(&table, score);
  m_pHiScore->SetActive(true);
  m_pHiScore->SetTable(table);
  // With row -1 the table is still shown, only without a name entry.
  if (row >= 0)
    m_pHiScore->BeginNameEntry(row);
  return row;
}

bool CScorePlayEnd::IsEnteringName() const { return m_pHiScore && m_pHiScore->IsEnteringName(); }

void CScorePlayEnd::StoreTableAndOpenFinal() {
  StoreHiScoreTable(m_iTable, m_pHiScore->GetTable());
  m_pFinal->SetActive(true);
}

CScorePlayEnd::EOutcome CScorePlayEnd::Confirm() {
  // Whether the final screen is active tells the first confirm from the later ones, so no separate
  // step counter is kept.
  if (!m_pFinal->IsActive()) {
    StoreTableAndOpenFinal();
    return OUTCOME_NONE;
  }
  return Choose(m_pFinal->GetSelectedChoice());
}

CScorePlayEnd::EOutcome CScorePlayEnd::Choose(int choice) {
  switch (choice) {
    case 0:
      // The new table is already in the game data when the choice comes through Confirm, so this
      // save includes it.
      CGameData::GetInstance()->Save();
      return OUTCOME_NONE;
    case 1:
      return OUTCOME_REPLAY;
    case 2:
      m_pHiScore->SetActive(false);
      m_pMode->LeaveMode(m_strMode.c_str(), 1);
      return OUTCOME_LEAVE;
    default:
      OSTREL_FATAL_AT(m_strFatalFile.c_str(), m_iFatalLine, "%s", m_strFatalText.c_str());
  }
}

void CScorePlayEnd::Reset() {
  if (m_pFinal)
    m_pFinal->SetActive(false);
  if (m_pHiScore)
    m_pHiScore->SetActive(false);
}

bool CScorePlayEnd::IsActive() const { return (m_pHiScore && m_pHiScore->IsActive()) || (m_pFinal && m_pFinal->IsActive()); }

void CScorePlayEnd::Update(float dt) {
  // The hi-score screen is updated whenever it exists, the final screen only while it is active.
  if (m_pHiScore)
    m_pHiScore->Update(dt);
  if (m_pFinal && m_pFinal->IsActive())
    m_pFinal->Update(dt);
}

void CScorePlayEnd::Render() {
  // Drawn first, so the hi-score screen comes out over it when both are active.
  if (m_pFinal && m_pFinal->IsActive())
    m_pFinal->Render();
  if (m_pHiScore && m_pHiScore->IsActive())
    m_pHiScore->Render();
}
