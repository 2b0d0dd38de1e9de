// The character gallery of the main menu.
#include "game/CSubMenuCharacters.h"

#include <strings.h>

#include <string>

#include "Common/Render/Primitives/Quad2D.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/GameServices.h"
#include "resources/xml.h"

namespace {

// Shows one character record at a time and pages through a fixed ring of positions. The
// constructor builds the two arrows and reads the records from the XML file for the current
// language. Each Update highlights the arrows, lets Navigate change the index, then updates the
// arrows and the base page. Render looks up the record at that index and draws its pictures and
// text, then the arrows and header, which appear even when the position is empty.
CScreenRect LayoutRect(float x, float y, float w, float h) {
  CScreenRect rect;
  rect.Init(x, y, w, h);
  return rect;
}

// A key action that isn't set counts as not pressed.
bool IsPressed(const CKeyAction* action) { return action && action->IsPressed(); }
}  // namespace

CSubMenuCharacters::CSubMenuCharacters(CMenuSound* sounds, const CXMLTag* element) : CBetterSubMenu(element, sounds) {
  m_pLeft = std::make_unique<CMenuItem>("arrow1", "arrow2", "larrow", LayoutRect(41, 252, 32, 32), 0, 0, 1, 1);
  // Both arrows use the same textures. The right one starts at 1 and runs by -1 across the width,
  // which mirrors the image.
  m_pRight = std::make_unique<CMenuItem>("arrow1", "arrow2", "rarrow", LayoutRect(586, 252, 32, 32), 1, 0, -1, 1);
  ReadFile();
}

CSubMenuCharacters::~CSubMenuCharacters() = default;

void CSubMenuCharacters::ReadFile() {
  const std::string file =
      std::string("MainMenu\\Config\\characters") + CGameData::GetInstance()->GetLanguageSuffix() + ".xml";
  CXMLDocument document;
  const CXMLTag* root = document.LoadFile(file.c_str(), true) ? document.GetTag("Characters") : nullptr;
  if (!root)
    return;
  SetMenuFileName(file.c_str());
  int count = 0;
  for (auto* node = root->GetChildren().GetNext(nullptr); node && count < CHARACTER_COUNT; node = node->next) {
    const CXMLTag* tag = node->item;
    // Skipped elements don't advance the count, so records are packed from position 0. A file with
    // five characters leaves positions 5 to 12 null.
    if (strcasecmp(tag->GetName(), "Character") != 0)
      continue;
    auto character = std::make_unique<SCharacter>();
    // The position argument 0 matters: it makes the last argument an upper limit. With only a
    // pointer and a length, assign would copy that many characters even from a shorter string.
    character->name.assign(tag->GetString("Name", "Unknown"), 0, NAME_LENGTH);
    character->portrait = FindMenuTexture(tag->GetString("Texture", "Unknown"));
    const CXMLTag* item = tag->GetChild("Item");
    character->itemLayout = ReadGuiLayout(item, 512.0f, 128.0f);
    character->item = FindMenuTexture(item->GetString("MainTex", "Unknown"));
    character->portraitRect = LayoutRect(54, 85, 230, 378);
    character->textRect = LayoutRect(272, 191, 318, 152);
    // The description is optional. Each child's "Text" is a phrase key, and lines without a child
    // stay empty.
    if (const CXMLTag* description = tag->GetChild("Description")) {
      int line = 0;
      for (auto* child = description->GetChildren().GetNext(nullptr); child && line < LINE_COUNT;
           child = child->next)
        character->lines[line++].assign(
            CPhraseManager::GetInstance()->GetPhrase(child->item->GetString("Text", "Unknown")), 0, LINE_LENGTH);
    }
    m_apCharacters[count++] = std::move(character);
  }
}

// Returns null both for an index out of range and for an empty position, so callers need just one
// test.
const CSubMenuCharacters::SCharacter* CSubMenuCharacters::GetCharacter(int index) const {
  return index >= 0 && index < CHARACTER_COUNT ? m_apCharacters[index].get() : nullptr;
}

void CSubMenuCharacters::Navigate() {
  // Both arrows are asked before the key tests, since the short circuit of the conditions below
  // would otherwise skip the call. Left wins if both directions are active.
  const bool leftClick = IsMenuItemClicked(m_pLeft.get());
  const bool rightClick = IsMenuItemClicked(m_pRight.get());
  if (IsPressed(g_KeysMenu.Left) || leftClick) {
    --m_iIndex;
    PlayMove();
  } else if (IsPressed(g_KeysMenu.Right) || rightClick) {
    ++m_iIndex;
    PlayMove();
  }
  // Wraps over all 13 positions, filled or not: 13 becomes 0 and -1 becomes 12.
  if (m_iIndex > CHARACTER_COUNT - 1)
    m_iIndex = 0;
  else if (m_iIndex < 0)
    m_iIndex = CHARACTER_COUNT - 1;
}

int CSubMenuCharacters::Update(const CFrameTime* frame) {
  HighlightPageArrows(m_pLeft.get(), m_pRight.get());
  Navigate();
  m_pLeft->Update(frame);
  m_pRight->Update(frame);
  const int result = CSubMenu::Update(frame);
  // Any result but -1 and -2 resets the selection before it is passed on.
  if (result != -1 && result != -2)
    ResetSelection();
  return result;
}

void CSubMenuCharacters::GetTextOrigin(const CScreenRect& rect, float* x, float* y) {
  // Offsets count in half screen heights, so the horizontal one is divided by twice the aspect
  // ratio to get a share of the width. With anchor 0.5, offset 1 and aspect 1.3333, x is 0.375 *
  // 512 + 2048 - 8 = 2232.
  const float aspect = GetAspectRatio();
  *x = ((rect.m_fOffsetX / (2.0f * aspect) + rect.m_fAnchorX) - 0.5f) * 512.0f + 2048.0f - 8.0f;
  *y = ((rect.m_fOffsetY * 0.5f + rect.m_fAnchorY) - 0.5f) * 256.0f + 2048.0f;
}

void CSubMenuCharacters::Render(CMyFont* font) {
  // A position without a record shows no character.
  if (const SCharacter* c = GetCharacter(m_iIndex)) {
    const CGuiLayout& item = c->itemLayout;
    DrawScreenRect(c->item, item.rect, 128, 128, 128, 128, item.u, item.v, item.du, item.dv, true, false);
    DrawScreenRect(c->portrait, c->portraitRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
    // Without a font the pictures are still drawn and just the description is left out.
    if (font) {
      font->ResetBatch();
      font->m_iAlignH = 0;
      font->m_iAlignV = 0;
      font->SetSize(14.0f);
      font->SetColor(128, 128, 128, 128);
      GetTextOrigin(c->textRect, &font->m_fPenX, &font->m_fPenY);
      // One print for all lines: each print starts at the pen, so lines printed one
      // by one would all land on the first line.
      std::string text;
      // Empty lines add their line break too, so a blank line in the middle keeps its height.
      for (const std::string& line : c->lines)
        text += line + "\n";
      font->Printf("%s", text.c_str());
      font->Render(false);
    }
  }
  m_pLeft->Render(font);
  m_pRight->Render(font);
  DrawScreenRect(m_pHeaderTexture, m_Header.rect, 127, 127, 127, 127, m_Header.u, m_Header.v, m_Header.du,
                 m_Header.dv, true, false);
  CSubMenu::Render(font);
}
