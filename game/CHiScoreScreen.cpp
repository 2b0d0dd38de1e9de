// The hi-score table and the screen that shows it and takes a name.
#include "game/CHiScoreScreen.h"

#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CMenuItem.h"
#include "game/CMyFont.h"
#include "game/GameServices.h"
#include "resources/xml.h"

namespace {

// Holds five named scores, converts them to and from their save form, and draws them while a name
// is typed into one row. A caller hands in a table with SetTable and calls BeginNameEntry. Update
// then runs the current state, which edits the letters directly in the screen's own table until
// Select returns it to idle, and GetTable gives back the result. Drawing reads that same table, so
// an edit shows at the next Render. Rows are neither sorted nor shifted here, so their order is
// whatever the caller stored.
constexpr const char* kFile = "hiscorescreen.cpp";
constexpr int kCharacterCount = 36;
constexpr float kRowStep = 22.0f;
// Distance between name letters at 4:3. LayoutTable scales it by the aspect ratio, so 16:9 gives
// 16 * (4/3) / (16/9) = 12.
constexpr float kNamePitch = 16.0f;

// The key set pointers are null once DestroyKeySets has run; a null action simply counts as not
// pressed.
bool Pressed(const CKeyAction* action) { return action && action->IsPressed(); }

// Index of the character in the name set, or -1.
int CharacterIndex(char c) {
  // strchr also finds the terminating zero, so without the test a zero character would give index
  // 36, one past the last letter.
  const char* found = c ? std::strchr(CHiScoreScreen::NAME_CHARACTERS, c) : nullptr;
  return found ? static_cast<int>(found - CHiScoreScreen::NAME_CHARACTERS) : -1;
}

CTexture* RequireTexture(const char* name) {
  CTexture* texture = FindMenuTexture(name);
  if (!texture)
    OSTREL_FATAL_AT(kFile, __LINE__, "Texture %s not found", name);
  return texture;
}

}  // namespace

const char* const CHiScoreScreen::NAME_CHARACTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

// ---- CHiScoreTable ----

CHiScoreTable::CHiScoreTable() {
  for (SEntry& row : m_aRows) {
    std::memcpy(row.name, "AAA", 4);
    row.score = 0;
  }
}

// Negative rows are refused as well as rows above 4.
CHiScoreTable CHiScoreTable::FromSaveBytes(const uint8_t* bytes) {
  CHiScoreTable table;
  if (!bytes)
    return table;
  for (int row = 0; row < ROWS; ++row) {
    const uint8_t* entry = bytes + row * 8;
    const char name[4] = {static_cast<char>(entry[0]), static_cast<char>(entry[1]), static_cast<char>(entry[2]), 0};
    table.SetName(row, name);
    // The bytes are joined as unsigned, lowest first, so that a top byte of 0x80 or more is not
    // shifted into a sign bit. E8 03 00 00 gives 1000.
    const uint32_t score = static_cast<uint32_t>(entry[4]) | (static_cast<uint32_t>(entry[5]) << 8) |
                           (static_cast<uint32_t>(entry[6]) << 16) | (static_cast<uint32_t>(entry[7]) << 24);
    table.SetScore(row, static_cast<int32_t>(score));
  }
  return table;
}

// The inverse of FromSaveBytes. The buffer must have room for SAVE_BYTES, since all five 8-byte
// rows are written.
void CHiScoreTable::ToSaveBytes(uint8_t* bytes) const {
  for (int row = 0; row < ROWS; ++row) {
    uint8_t* entry = bytes + row * 8;
    for (int i = 0; i < 3; ++i)
      entry[i] = static_cast<uint8_t>(m_aRows[row].name[i]);
    entry[3] = 0;
    const auto score = static_cast<uint32_t>(m_aRows[row].score);
    for (int i = 0; i < 4; ++i)
      entry[4 + i] = static_cast<uint8_t>(score >> (8 * i));
  }
}

int CHiScoreTable::GetScore(int row) const { return row >= 0 && row < ROWS ? m_aRows[row].score : 0; }

void CHiScoreTable::SetScore(int row, int score) {
  if (row >= 0 && row < ROWS)
    m_aRows[row].score = score;
}

const CHiScoreTable::SEntry* CHiScoreTable::GetEntry(int row) const {
  return row >= 0 && row < ROWS ? &m_aRows[row] : nullptr;
}

CHiScoreTable::SEntry* CHiScoreTable::GetEntry(int row) { return row >= 0 && row < ROWS ? &m_aRows[row] : nullptr; }

void CHiScoreTable::SetName(int row, const char* name) {
  SEntry* entry = GetEntry(row);
  if (!entry || !name)
    return;
  // At most three letters, the rest of the field zero.
  const size_t length = strnlen(name, 3);
  std::memset(entry->name, 0, sizeof entry->name);
  std::memcpy(entry->name, name, length);
}

// ---- CHiScoreScreen ----

CHiScoreScreen::CHiScoreScreen() {
  m_BoxRect.Init(147, 85, 338, 297);
  m_TableRect.Init(220, 142, 248, 189);
  m_pFont = std::make_unique<CMyFont>("Fonts\\hel2.fnt");
  m_pFont->SetSize(16);
  m_pFont->m_iAlignH = 0;
  m_pFont->m_iAlignV = 0;
  m_pFont->SetColor(128, 128, 128, 128);
  if (m_pFont->m_bShadow)
    m_pFont->m_byShadowAlpha = 128;
  m_pBox = RequireTexture("HiScores_TextBox");
  LoadLayout();
  SetActive(true);
}

CHiScoreScreen::~CHiScoreScreen() = default;

void CHiScoreScreen::LoadLayout() {
  const std::string file =
      std::string("MainMenu\\Config\\menuitems") + CGameData::GetInstance()->GetLanguageSuffix() + ".xml";
  CXMLDocument document;
  if (!document.LoadFile(file.c_str(), true))
    OSTREL_FATAL_AT(kFile, __LINE__, "Could not read file %s", file.c_str());
  SetMenuFileName(file.c_str());
  const CXMLTag* chapters = FindMenuElementById(document.GetTag("Menus"), "Chapters");
  if (!chapters)
    OSTREL_FATAL_AT(kFile, __LINE__, "%s: no menu Chapters for the hi-score header", file.c_str());
  const CGuiLayout header = ReadGuiLayout(chapters->GetChild("Header"), 512.0f, 128.0f);
  m_HeaderRect = header.rect;
  m_afHeaderUV[0] = header.u;
  m_afHeaderUV[1] = header.v;
  m_afHeaderUV[2] = header.du;
  m_afHeaderUV[3] = header.dv;
  m_pHeader = RequireTexture(chapters->GetString("Texture", "Unknown"));
}

// The row is not checked here: SetName ignores one outside the table, and StateNameEntry then
// works on a dummy letter.
void CHiScoreScreen::BeginNameEntry(int row) {
  m_pState = &CHiScoreScreen::StateNameEntry;
  m_iEntryRow = row;
  m_iLetter = 0;
  m_Table.SetName(row, "AAA");
}

void CHiScoreScreen::Update(float dt) {
  // m_pState starts as StateIdle and is only ever set to one of the two states, so it needs no
  // null test.
  if (IsActive())
    (this->*m_pState)(dt);
}

void CHiScoreScreen::StateIdle(float) {}

// m_iLetter stays within 0..2, so the pointer never reaches the terminator in name[3].
char* CHiScoreScreen::CurrentLetter() {
  CHiScoreTable::SEntry* entry = m_Table.GetEntry(m_iEntryRow);
  return entry ? &entry->name[m_iLetter] : nullptr;
}

void CHiScoreScreen::StateNameEntry(float dt) {
  m_fBlinkTimer += dt;
  // At most one toggle per call, and the excess time is dropped: a dt of 0.25 still flips the
  // blink once.
  if (m_fBlinkTimer >= BLINK_PERIOD) {
    m_fBlinkTimer = 0;
    m_bBlink = !m_bBlink;
  }
  // A row outside the table still runs the keys; only its letters are not stored.
  char ignored = 'A';
  char* letter = CurrentLetter();
  if (!letter)
    letter = &ignored;
  const int index = CharacterIndex(*letter);
  // One action per update, the bound keys before typed characters. Adding kCharacterCount keeps
  // the step up from going negative: from 'A' it is (0 + 35) % 36 = 35, which is '9', and Down
  // from '9' wraps to 'A'. A character outside the set becomes 'A'.
  if (Pressed(g_KeysHiScore.Up)) {
    *letter = index < 0 ? 'A' : NAME_CHARACTERS[(index + kCharacterCount - 1) % kCharacterCount];
  } else if (Pressed(g_KeysHiScore.Down)) {
    *letter = index < 0 ? 'A' : NAME_CHARACTERS[(index + 1) % kCharacterCount];
  } else if (Pressed(g_KeysHiScore.Left) || Pressed(g_KeysHiScore.Backspace)) {
    // Backspace moves back like Left and leaves the letter as it was.
    if (m_iLetter > 0)
      --m_iLetter;
  } else if (Pressed(g_KeysHiScore.Right)) {
    if (m_iLetter < 2)
      ++m_iLetter;
  } else if (Pressed(g_KeysHiScore.Select)) {
    m_pState = &CHiScoreScreen::StateIdle;
    m_fBlinkTimer = 0;
  } else {
    // The letters and digits of the main keyboard have their characters as key codes.
    for (int i = 0; i < kCharacterCount; ++i) {
      // The first pressed character in set order wins, so one letter is taken per update.
      if (CKeyboard::IsPressed(NAME_CHARACTERS[i])) {
        *letter = NAME_CHARACTERS[i];
        // The position stops at the third letter, so further typing overwrites that one.
        if (m_iLetter < 2)
          ++m_iLetter;
        break;
      }
    }
  }
}

// The name array has no terminator; callers must use its length of three. Row 0 with "AAA" and
// 1500 gives "1.  ", "AAA" and " ..........01500".
void CHiScoreScreen::GetRowPieces(int row, std::string* number, char name[3], std::string* score) const {
  char text[48];
  std::snprintf(text, sizeof text, "%d.  ", row + 1);
  *number = text;
  const CHiScoreTable::SEntry* entry = m_Table.GetEntry(row);
  for (int k = 0; k < 3; ++k) {
    name[k] = entry ? entry->name[k] : ' ';
    // A short name is padded with blanks, so each row fills its three cells.
    if (name[k] == 0)
      name[k] = ' ';
  }
  if (IsEnteringName() && row == m_iEntryRow && !m_bBlink)
    name[m_iLetter] = ' ';
  std::snprintf(text, sizeof text, " ..........%05d", m_Table.GetScore(row));
  *score = text;
}

std::string CHiScoreScreen::GetRowText(int row) const {
  std::string number, score;
  char name[3];
  GetRowPieces(row, &number, name, &score);
  return number + std::string(name, 3) + score;
}

// Only adds text; resetting the batch beforehand and rendering it afterwards are left to the
// caller, as Render does.
void CHiScoreScreen::LayoutTable(CFontLayout* font) const {
  const float left = m_TableRect.GetLeft2D();
  float y = m_TableRect.GetTop2D();
  for (int row = 0; row < CHiScoreTable::ROWS; ++row, y += kRowStep) {
    std::string number, score;
    char name[3];
    GetRowPieces(row, &number, name, &score);
    font->m_fPenY = y;
    font->m_fPenX = left;
    font->AddText(number.c_str());
    float x = left + font->GetTextWidth(number.c_str());
    // The name's characters stand in cells of a fixed pitch, each centred in its cell.
    // The pitch is one of the 4:3 layout, narrowed on a wider screen as the font and
    // the table's frame are, so that the score stays inside the frame in 16:9 too.
    const float pitch = kNamePitch * (4.0f / 3.0f) / GetAspectRatio();
    font->SetFixedPitch(true, 0);
    for (int k = 0; k < 3; ++k, x += pitch) {
      const char letter[2] = {name[k], 0};
      font->m_fPenX = x;
      font->AddText(letter);
    }
    font->SetFixedPitch(false, 0);
    // x has moved on by three cells, so the score's start does not depend on how wide the letters
    // are.
    font->m_fPenX = x;
    font->AddText(score.c_str());
  }
}

void CHiScoreScreen::Render() {
  if (!IsActive())
    return;
  // Drawn back to front: the box, the header, then the text.
  DrawScreenRect(m_pBox, m_BoxRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  DrawScreenRect(m_pHeader, m_HeaderRect, 128, 128, 128, 128, m_afHeaderUV[0], m_afHeaderUV[1], m_afHeaderUV[2],
                 m_afHeaderUV[3], true, false);
  // Gives 1 at 16:9 and 4/3 at 4:3. It is set before LayoutTable, which measures the row numbers.
  m_pFont->SetWidthMultiplier(16.0f / 9.0f / GetAspectRatio());
  m_pFont->ResetBatch();
  LayoutTable(m_pFont.get());
  m_pFont->Render(false);
}
