// The five best scores of a mini-game: CHiScoreTable is the 40-byte record the save
// data keeps seven of; CHiScoreScreen draws a table in a framed box under the
// "Chapters" header of the main menu and lets the player type a three-character
// name into a row with the "HiScore" keys. Main thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Common/Debug/VarManager/CActivator.h"
#include "Common/Render/Primitives/ScreenRect.h"

class CMyFont;
class CFontLayout;
class CTexture;

// Five rows, best first; every name three characters and a zero.
class CHiScoreTable {
 public:
  static constexpr int ROWS = 5;
  // Bytes of a table in the save data: per row three characters and a zero, then
  // the score as 32 bits little-endian.
  static constexpr int SAVE_BYTES = 40;
  struct SEntry {
    char name[4];
    int32_t score;
  };

  // Every name "AAA", every score 0.
  CHiScoreTable();
  // From the save data's bytes (SAVE_BYTES); the default table for null.
  static CHiScoreTable FromSaveBytes(const uint8_t* bytes);
  void ToSaveBytes(uint8_t* bytes) const;

  // Rows outside 0..4 read 0 (GetScore), null (GetEntry) and ignore writes.
  int GetScore(int row) const;
  void SetScore(int row, int score);
  const SEntry* GetEntry(int row) const;
  SEntry* GetEntry(int row);
  // Copies three characters of `name` (fewer when it is shorter).
  void SetName(int row, const char* name);

 private:
  SEntry m_aRows[ROWS];
};
static_assert(sizeof(CHiScoreTable) == 40, "the save data stores the table as 40 bytes");

class CHiScoreScreen : public CActivator {
 public:
  static constexpr float BLINK_PERIOD = 0.1f;
  // The characters a name is made of, in the order Up and Down step through.
  static const char* const NAME_CHARACTERS;

  // Reads the header from the main menu's "Chapters" entry and finds the box and
  // header textures in the Texture group; a missing menu file, entry or texture is
  // fatal, naming it. Active when built.
  CHiScoreScreen();
  ~CHiScoreScreen() override;

  void SetTable(const CHiScoreTable& table) { m_Table = table; }
  const CHiScoreTable& GetTable() const { return m_Table; }
  // Starts the name entry on the row at its first letter, the name reset to "AAA".
  void BeginNameEntry(int row);
  bool IsEnteringName() const { return m_pState == &CHiScoreScreen::StateNameEntry; }
  // When active, runs the state once.
  void Update(float dt);
  void Render();

  // The text of a row as it is drawn now: "%d.  ", the three name characters (the
  // blinking one as a blank) and " ..........%05d".
  std::string GetRowText(int row) const;
  // Adds the table's text to the font's batch at the table's place.
  void LayoutTable(CFontLayout* font) const;

  int GetEntryRow() const { return m_iEntryRow; }
  int GetLetterPosition() const { return m_iLetter; }
  bool IsBlinkOn() const { return m_bBlink; }
  CTexture* GetBoxTexture() const { return m_pBox; }
  CTexture* GetHeaderTexture() const { return m_pHeader; }
  const CScreenRect& GetHeaderRect() const { return m_HeaderRect; }
  const float* GetHeaderWindow() const { return m_afHeaderUV; }
  const CScreenRect& GetBoxRect() const { return m_BoxRect; }
  const CScreenRect& GetTableRect() const { return m_TableRect; }
  CMyFont* GetFont() const { return m_pFont.get(); }

 private:
  using State = void (CHiScoreScreen::*)(float);
  void LoadLayout();
  void StateIdle(float dt);
  void StateNameEntry(float dt);
  // The three pieces of a row: number, name (with the blank), score.
  void GetRowPieces(int row, std::string* number, char name[3], std::string* score) const;
  char* CurrentLetter();

  CHiScoreTable m_Table;
  CScreenRect m_BoxRect;
  CScreenRect m_HeaderRect;
  float m_afHeaderUV[4] = {0, 0, 1, 1};
  CScreenRect m_TableRect;
  std::unique_ptr<CMyFont> m_pFont;
  CTexture* m_pBox = nullptr;
  CTexture* m_pHeader = nullptr;
  int m_iEntryRow = 0;
  int m_iLetter = 0;
  float m_fBlinkTimer = 0;
  bool m_bBlink = true;
  State m_pState = &CHiScoreScreen::StateIdle;
};
