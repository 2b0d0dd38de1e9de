// The chapter and tutorial lists of the main menu.
#include "game/CSubMenuGames.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CGameData.h"
#include "game/CGameLogic.h"
#include "game/CHiScoreScreen.h"
#include "game/CKeySet.h"
#include "game/CMiniGameManager.h"
#include "game/MainWindowProc.h"
#include "resources/xml.h"

namespace {
constexpr int kLeftButton = 1;

// Both arrows share this rectangle and differ only in the horizontal offset from the middle
// anchor: the left one spans -0.8333 to -0.7083, the right one 0.6667 to 0.7917.
CScreenRect ArrowRect(float offsetX) {
  CScreenRect rect;
  rect.m_fAnchorX = 0.5f;
  rect.m_fAnchorY = 0.0f;
  rect.m_fOffsetX = offsetX;
  rect.m_fOffsetY = 1.6375f;
  rect.m_fWidth = 0.125f;
  rect.m_fHeight = 0.125f;
  return rect;
}

// A null action counts as not held, so the arrows work without a bound key.
bool IsHeld(const CKeyAction* action) { return action && action->IsDown(); }

// Matched without regard to case. Dropping the "DressingLuna" entry does not take that mode away,
// since the "Dressing1" chapter starts it.
const char* const kDroppedChapters[4] = {"Meditation", "River", "DressingLuna", "CombatInWorld"};

}  // namespace

// ---- entries

bool CChapterItem::Render(CMyFont*) {
  // Remembered on every draw, selected or not, because GetHintType asks for it later through
  // IsEnabled; until the first draw it is false.
  m_bEnabled = IsActive();
  if (IsSelected()) {
    const int s = IsActive() ? 128 : 64;
    DrawScreenRect(GetMainTexture(), m_Layout.rect, s, s, s, s, m_Layout.u, m_Layout.v, m_Layout.du, m_Layout.dv, true,
                   true);
    // Hover is tested only while the entry is selected, so an entry that loses the selection keeps
    // the hover flag of its last draw.
    SetHovered(IsPointInScreenRect(g_MousePos.x, g_MousePos.y, m_Layout.rect));
  }
  return false;
}

CTutorialItem::CTutorialItem(const CXMLTag* element) : CChapterItem(element) { FindTextures(); }

CTutorialItem::CTutorialItem(const char* texture, const char* id, const CScreenRect& rect, float u, float v, float du,
                             float dv)
    : CChapterItem(texture, texture, id, rect, u, v, du, dv) {
  FindTextures();
}

// Builds the picture's name from GetId, for example "Tutorial_Boat" for "Boat", so the base
// constructor must have set the ID before this runs.
void CTutorialItem::FindTextures() {
  m_pPicture = FindMenuTexture((std::string("Tutorial_") + GetId()).c_str());
  m_pLocked = FindMenuTexture("Locked");
  m_pBorders = FindMenuTexture("Cloudy_Borders");
}

bool CTutorialItem::Render(CMyFont* font) {
  // The base draws the entry's own texture first and refreshes the enabled and hover flags; the
  // picture below then goes on top of it.
  CChapterItem::Render(font);
  if (!IsSelected())
    return false;
  CScreenRect full;
  full.m_fAnchorX = full.m_fAnchorY = 0.5f;
  // An offset of -0.5 with a size of 1 centres the picture on the anchor.
  full.m_fOffsetX = full.m_fOffsetY = -0.5f;
  full.m_fWidth = full.m_fHeight = 1.0f;
  if (IsActive()) {
    DrawScreenRect(m_pPicture, full, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  } else {
    // The placard is centred too but smaller, 0.9 with an offset of -0.45, which leaves 0.05 on
    // each side. The borders are drawn after it, at full size, so they lie over its edge.
    CScreenRect locked = full;
    locked.m_fOffsetX = locked.m_fOffsetY = -0.45f;
    locked.m_fWidth = locked.m_fHeight = 0.9f;
    DrawScreenRect(m_pLocked, locked, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
    DrawScreenRect(m_pBorders, full, 128, 128, 128, 128, 0, 0, 1, 1, true, true);
  }
  return false;
}

// The caller owns the new entry. The page takes a creator object because a virtual call from the
// base constructor would not reach an override in the derived page.
CChapterItem* CChapterItemCreator::Create(const CXMLTag* element, bool active) const {
  auto* item = new CChapterItem(element);
  item->SetActive(active);
  return item;
}

CChapterItem* CChapterItemCreator::Create(const char* texture, const char* id, const CScreenRect& rect, float u,
                                          float v, float du, float dv, bool active) const {
  // The one texture serves as both the main and the selected picture.
  auto* item = new CChapterItem(texture, texture, id, rect, u, v, du, dv);
  item->SetActive(active);
  return item;
}

CChapterItem* CTutorialItemCreator::Create(const CXMLTag* element, bool active) const {
  auto* item = new CTutorialItem(element);
  item->SetActive(active);
  return item;
}

CChapterItem* CTutorialItemCreator::Create(const char* texture, const char* id, const CScreenRect& rect, float u,
                                           float v, float du, float dv, bool active) const {
  auto* item = new CTutorialItem(texture, id, rect, u, v, du, dv);
  item->SetActive(active);
  return item;
}

// ---- the page with arrows

CSubMenuGames::CSubMenuGames(const CXMLTag* element, CMenuSound* sounds, const CChapterItemCreator& creator)
    : CBetterSubMenu(element, sounds) {
  m_pLeft = new CMenuItem("arrow1", "arrow2", "larrow", ArrowRect(-0.8333333f), 0, 0, 1, 1);
  // Same textures as the left arrow, mirrored: the window starts at u = 1 and runs back by -1.
  m_pRight = new CMenuItem("arrow1", "arrow2", "rarrow", ArrowRect(0.6666667f), 1, 0, -1, 1);
  const auto& children = element->GetChildren();
  for (auto* node = children.GetNext(nullptr); node; node = node->next) {
    if (strcasecmp(node->item->GetName(), "Item") != 0)
      continue;
    // The entry is active while it may be selected and is turned inactive right after; the derived
    // constructors then set the real state from the save data.
    CChapterItem* item = creator.Create(node->item, true);
    if (strcasecmp(item->GetId(), "Boat") == 0)
      item->Select();
    item->SetActive(false);
    // Each entry goes in at the front, so the list holds them in the reverse of the order in which
    // this loop visits them.
    m_Items.PushFront(item);
  }
}

CSubMenuGames::~CSubMenuGames() {
  // The arrows are not in m_Items, so the page deletes them itself.
  delete m_pLeft;
  delete m_pRight;
}

int CSubMenuGames::Update(const CFrameTime* frame) {
  // Uses the hover flag as it stood before the arrows' own update further down.
  const bool leftClick = m_pLeft->IsHovered() && CKeyboard::IsPressed(kLeftButton);
  const bool rightClick = m_pRight->IsHovered() && CKeyboard::IsPressed(kLeftButton);
  const bool leftHeld = IsHeld(g_KeysMenu.Left);
  const bool rightHeld = IsHeld(g_KeysMenu.Right);
  if (leftHeld || leftClick)
    m_pLeft->Select();
  else
    m_pLeft->Deselect();
  if (rightHeld || rightClick)
    m_pRight->Select();
  else
    m_pRight->Deselect();
  // A click counts like the key, but not again while the key already moves.
  g_bMenuLeftClicked = leftClick && !leftHeld;
  // Both flags are written anew on every update, so a click counts for one update only, and they
  // are set before CSubMenu::Update runs. With the key held and the arrow clicked together, the
  // flag stays false and the key alone counts.
  g_bMenuRightClicked = rightClick && !rightHeld;
  m_pLeft->Update(frame);
  m_pRight->Update(frame);
  return CSubMenu::Update(frame);
}

void CSubMenuGames::Render(CMyFont* font) {
  m_pLeft->Render(font);
  m_pRight->Render(font);
  CSubMenu::Render(font);
}

int CSubMenuGames::GetHintType() {
  Node* selected = GetSelected();
  if (!selected)
    return 0;
  // The cast holds because every entry in this list came from a creator, which returns a
  // CChapterItem. The answer is the state at the last draw.
  return static_cast<CChapterItem*>(selected->item)->IsEnabled() ? 3 : 2;
}

// ---- chapters

const char* GetChapterMode(const char* id) {
  // Compared with exact case, unlike the tag names and dropped IDs. The result points to a
  // constant here and not to the caller's string, so it outlives the entry.
  static const char* const kSameName[] = {"Dressing2", "Invent", "LabClean", "Kitten",    "Rabbits",
                                          "Labyrinth", "Dance",  "Boat",     "HitIt",     "ArrowWorld"};
  if (!id)
    return nullptr;
  if (std::strcmp(id, "Dressing1") == 0)
    return "DressingLuna";
  for (const char* name : kSameName)
    if (std::strcmp(id, name) == 0)
      return name;
  return nullptr;
}

int GetHiScoreGameIndex(const char* id) {
  // The position is the index handed to GetHiScoreTable, so reordering the names would show a game
  // another game's scores. "HitIt" gives 5, "Dance" gives -1.
  static const char* const kGames[7] = {"Invent", "LabClean", "Kitten", "Rabbits", "Boat", "HitIt", "ArrowWorld"};
  if (!id)
    return -1;
  for (int i = 0; i < 7; ++i)
    if (std::strcmp(id, kGames[i]) == 0)
      return i;
  return -1;
}

CSubMenuChapters::CSubMenuChapters(CMenuSound* sounds, const CXMLTag* element)
    : CSubMenuGames(element, sounds, CChapterItemCreator()) {
  // The base constructor has already made all entries, so the unwanted ones are taken out again.
  // "Boat", which the base selects, is not among them.
  for (const char* dropped : kDroppedChapters) {
    for (Node* n = m_Items.GetNext(nullptr); n; n = n->next)
      if (strcasecmp(n->item->GetId(), dropped) == 0) {
        CMenuItem* item = n->item;
        // Out of the list before the delete, so that no node points to a dead entry. The break
        // then leaves the walk, whose current node is gone; one entry is dropped per name.
        m_Items.Remove(item);
        delete item;
        break;
      }
  }
  CGameData* data = CGameData::GetInstance();
  for (Node* n = m_Items.GetNext(nullptr); n; n = n->next)
    n->item->SetActive(data->GetGameLock(n->item->GetId()) == 0);
  // Must exist before ShowSelectedTable, which uses it without a check.
  m_pHiScores = std::make_unique<CHiScoreScreen>();
  ShowSelectedTable();
}

// Defined here and not in the header, where CHiScoreScreen is only declared: unique_ptr needs the
// complete type to delete it.
CSubMenuChapters::~CSubMenuChapters() = default;

// Called at construction and at the end of every update, so the table follows the selection and
// the save data. No selection or an unlisted chapter such as "Dance" gives -1 and hides it.
void CSubMenuChapters::ShowSelectedTable() {
  const int index = GetHiScoreGameIndex(GetSelectedId());
  // A chapter without a table of its own shows none, rather than the one before it.
  m_pHiScores->SetActive(index >= 0);
  if (index >= 0)
    m_pHiScores->SetTable(CHiScoreTable::FromSaveBytes(CGameData::GetInstance()->GetHiScoreTable(index)));
}

int CSubMenuChapters::Update(const CFrameTime* frame) {
  m_pHiScores->Update(frame ? frame->dt : 0.0f);
  const int result = CSubMenuGames::Update(frame);
  // -1 stays on the page and -2 follows a started mode; both keep the selection. Any other result
  // leaves for another page, and the selection starts over. The table is chosen after this, so it
  // matches the entry selected in the end.
  if (result != -1 && result != -2)
    ResetSelection();
  ShowSelectedTable();
  return result;
}

void CSubMenuChapters::Render(CMyFont* font) {
  CSubMenuGames::Render(font);
  if (m_pHiScores->IsActive())
    m_pHiScores->Render();
  else
    // A chapter without a table keeps the page's header where the table's frame
    // draws it, so the page does not lose its name from one chapter to the next.
    DrawScreenRect(m_pHeaderTexture, m_Header.rect, 128, 128, 128, 128, m_Header.u, m_Header.v, m_Header.du,
                   m_Header.dv, true, false);
}

int CSubMenuChapters::OnAccept() {
  if (!IsSelectedItemChosen())
    return -1;
  // Null for an ID that GetChapterMode does not list; the test below checks this before the name
  // reaches IsRegistered.
  const char* mode = GetChapterMode(GetSelectedId());
  // "Dressing2" and "Dance" are chapter IDs without a game of their own.
  if (!mode || !g_pGameLogic || !g_pGameLogic->GetMiniGameManager()->IsRegistered(mode))
    return -1;
  // A refused switch gives -1, so the player stays on the page.
  return g_pGameLogic->SwitchMode("MainMenu", mode) ? -2 : -1;
}

// ---- tutorials

CSubMenuTutorials::CSubMenuTutorials(CMenuSound* sounds, const CXMLTag* element)
    : CSubMenuGames(element, sounds, CTutorialItemCreator()) {
  CGameData* data = CGameData::GetInstance();
  // Only the active state changes: "Boat" stays selected even when its tutorial is unseen, and
  // then shows the locked placard.
  for (Node* n = m_Items.GetNext(nullptr); n; n = n->next)
    n->item->SetActive(data->IsTutorialSeen(n->item->GetId()));
}

void CSubMenuTutorials::Render(CMyFont* font) {
  CSubMenuGames::Render(font);
  // Drawn after the entries, so that the large picture cannot cover the header.
  DrawScreenRect(m_pHeaderTexture, m_Header.rect, 127, 127, 127, 127, m_Header.u, m_Header.v, m_Header.du,
                 m_Header.dv, true, false);
}

int CSubMenuTutorials::OnAccept() {
  // An entry that was not chosen, or an ID without a tutorial, stays on the page. Past this test
  // the result is -2, with or without game logic.
  if (!IsSelectedItemChosen() || !IsModeWithTutorial(GetSelectedId()))
    return -1;
  if (g_pGameLogic) {
    g_pGameLogic->SwitchMode("MainMenu", "MainMenu");
    g_pGameLogic->GetMiniGameManager()->RequestTutorial(GetSelectedId());
  }
  return -2;
}
