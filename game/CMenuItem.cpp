// Layout readers, menu items and pages.
#include "game/CMenuItem.h"

#include <strings.h>

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CGameSounds.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "game/CKeySet.h"
#include "game/MainWindowProc.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

// Turns layout elements of a menu file into screen rectangles and texture windows, and runs the
// items and pages built from them. In a page's Update the selection moves, the page is asked for
// its accept or back result, and then the item animations advance. Render draws the items, records
// which of them the pointer is over and may move the selection there, so clicks tested in Update
// go by the hover flags of the last Render. Moves start from an item already selected, which
// ResetSelection provides.
bool g_bMenuLeftClicked = false;
bool g_bMenuRightClicked = false;

namespace {
std::string g_strMenuFile = "menu file";
constexpr float kLayoutUnit = 384.0f;
// 10 / 384, written out, so it has to change along with kLayoutUnit.
constexpr float kRowGap = 0.0260417f;
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;

// Turns a ParseLayoutWord code into a share of the screen or of the element's own size: start 0,
// center 0.5, end 1.
float Factor(int code) { return static_cast<float>(code) * 0.5f; }
}  // namespace

void SetMenuFileName(const char* name) { g_strMenuFile = name ? name : "menu file"; }
const char* GetMenuFileName() { return g_strMenuFile.c_str(); }

CTexture* FindMenuTexture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

int ParseLayoutWord(const char* text) {
  if (!text)
    return 0;
  if (strcasecmp(text, "start") == 0)
    return 0;
  if (strcasecmp(text, "center") == 0)
    return 1;
  if (strcasecmp(text, "end") == 0)
    return 2;
  // A misspelt word counts as start, without an error.
  return 0;
}

void ReadUVWindow(const CXMLTag* uv, float width, float height, float out[4]) {
  const float wd = uv->GetFloat("Wd", width);
  const float ht = uv->GetFloat("Ht", height);
  // Start and size are divided by the same reference size: StartU 128 of width 512 gives 0.25.
  out[0] = uv->GetFloat("StartU", 0.0f) / width;
  out[1] = uv->GetFloat("StartV", 0.0f) / height;
  out[2] = wd / width;
  out[3] = ht / height;
}

CScreenRect ReadScreenRect(const CXMLTag* uv, const CXMLTag* posX, const CXMLTag* posY, float width, float height) {
  CScreenRect rect;
  const float wd = uv->GetFloat("Wd", width);
  const float ht = uv->GetFloat("Ht", height);
  rect.m_fWidth = uv->GetFloat("U2X", 1.0f) * wd / kLayoutUnit;
  rect.m_fHeight = uv->GetFloat("V2Y", 1.0f) * ht / kLayoutUnit;
  rect.m_fAnchorX = Factor(ParseLayoutWord(posX->GetString("BindToScreen", "")));
  const float ax = Factor(ParseLayoutWord(posX->GetString("Align", "")));
  // Align moves the rectangle back by a share of its own size, so the width has to be known first.
  // With BindToScreen and Align both center, Wd 192, U2X 1 and Offset 0, the anchor is 0.5 and the
  // offset -0.25, which puts the middle of the picture on the anchor.
  rect.m_fOffsetX = posX->GetFloat("Offset", 0.0f) / kLayoutUnit - ax * rect.m_fWidth;
  rect.m_fAnchorY = Factor(ParseLayoutWord(posY->GetString("BindToScreen", "")));
  const float ay = Factor(ParseLayoutWord(posY->GetString("Align", "")));
  rect.m_fOffsetY = posY->GetFloat("Offset", 0.0f) / kLayoutUnit - ay * rect.m_fHeight;
  rect.m_fSizeAnchorX = 0;
  rect.m_fSizeAnchorY = 0;
  return rect;
}

CGuiLayout ReadGuiLayout(const CXMLTag* element, float width, float height) {
  const CXMLTag* uv = element ? element->GetChild("UV") : nullptr;
  const CXMLTag* posX = element ? element->GetChild("PosX") : nullptr;
  const CXMLTag* posY = element ? element->GetChild("PosY") : nullptr;
  // Tested before anything is read, because the readers below use all three without a check.
  if (!uv || !posX || !posY)
    OSTREL_FATAL_AT("menuitem.cpp", 1, "%s: layout element %s lacks UV, PosX or PosY", GetMenuFileName(),
                    element ? element->GetString("ID", "Unknown") : "Unknown");
  CGuiLayout layout;
  float window[4];
  ReadUVWindow(uv, width, height, window);
  layout.u = window[0];
  layout.v = window[1];
  layout.du = window[2];
  layout.dv = window[3];
  layout.rect = ReadScreenRect(uv, posX, posY, width, height);
  return layout;
}

CXMLTag* FindMenuElementById(const CXMLTag* element, const char* id) {
  if (!element || !id)
    return nullptr;
  const auto& children = element->GetChildren();
  // A child without an ID reads as Unknown, so looking for that word finds the first such child.
  for (auto* node = children.GetNext(nullptr); node; node = node->next)
    if (strcasecmp(node->item->GetString("ID", "Unknown"), id) == 0)
      return node->item;
  return nullptr;
}

// ---- CMenuItem

CMenuItem::CMenuItem(const CXMLTag* element) {
  // Comes first because a null element ends here in the fatal error; the reads below use it
  // unchecked.
  m_Layout = ReadGuiLayout(element, 512.0f, 128.0f);
  m_strId = element->GetString("ID", "Unknown");
  m_pMainTexture = FindMenuTexture(element->GetString("MainTex", "Unknown"));
  m_pSelectedTexture = FindMenuTexture(element->GetString("SelTex", "Unknown"));
  Init();
}

CMenuItem::CMenuItem(const char* mainTexture, const char* selectedTexture, const char* id, const CScreenRect& rect,
                     float u, float v, float du, float dv) {
  m_Layout.rect = rect;
  m_Layout.u = u;
  m_Layout.v = v;
  m_Layout.du = du;
  m_Layout.dv = dv;
  m_strId = id ? id : "Unknown";
  m_pMainTexture = FindMenuTexture(mainTexture);
  m_pSelectedTexture = FindMenuTexture(selectedTexture);
  Init();
}

void CMenuItem::Init() {
  m_fTime = 0;
  m_fHighlight = 0.7f;
  m_bPulseUp = true;
  m_eState = STATE_IDLE;
  m_bSelected = false;
  m_bHover = false;
  SetActive(true);
}

void CMenuItem::Update(const CFrameTime* frame) {
  const float dt = frame ? frame->dt : 0.0f;
  switch (m_eState) {
    case STATE_IDLE: StateIdle(dt); break;
    case STATE_FADE_IN: StateFadeIn(dt); break;
    case STATE_PULSE: StatePulse(dt); break;
    case STATE_FADE_OUT: StateFadeOut(dt); break;
  }
}

void CMenuItem::StateIdle(float) { m_fHighlight = 0.7f; }

void CMenuItem::StateFadeIn(float dt) {
  m_fTime -= dt;
  // Render subtracts the highlight from the opacity, so falling from 0.5 to 0 brightens the item
  // while the 0.3 s run down.
  m_fHighlight = m_fTime / 0.3f * 0.5f;
  if (m_fTime <= 0) {
    m_bPulseUp = true;
    // The pulse takes over at 0.3, where its cosine also gives highlight 0, so the brightness does
    // not jump.
    m_fTime = 0.3f;
    m_fHighlight = 0;
    m_eState = STATE_PULSE;
  }
}

// Swings the time between 0 and 0.3 at half speed, 0.6 s each way. What runs past an end is
// reflected: 0.31 becomes 0.29 and the direction turns.
void CMenuItem::StatePulse(float dt) {
  if (m_bPulseUp)
    m_fTime += dt * 0.5f;
  else
    m_fTime -= dt * 0.5f;
  if (m_fTime < 0) {
    m_bPulseUp = true;
    m_fTime = -m_fTime;
  } else if (m_fTime > 0.3f) {
    m_bPulseUp = false;
    m_fTime = 0.6f - m_fTime;
  }
  // The highlight is 0.3 at time 0 and 0 at time 0.3, so an active item's alpha swings between 88
  // and 127.
  m_fHighlight = std::cos(m_fTime / 0.3f * 3.14159265f) * 0.15f + 0.15f;
}

void CMenuItem::StateFadeOut(float dt) {
  m_fTime -= dt;
  m_fHighlight = (1.0f - m_fTime / 0.3f) * 0.7f;
  if (m_fTime <= 0) {
    m_fTime = 0;
    m_eState = STATE_IDLE;
    m_fHighlight = 0.7f;
  }
}

void CMenuItem::Select() {
  if (m_eState != STATE_IDLE && m_eState != STATE_FADE_OUT)
    return;
  m_bSelected = true;
  m_eState = STATE_FADE_IN;
  // Idle time is 0 and gives the full 0.3. With 0.1 of a fade out left, 0.2 of it had passed, and
  // the fade in takes those 0.2 back.
  m_fTime = 0.3f - m_fTime;
}

void CMenuItem::Deselect() {
  if (m_eState != STATE_FADE_IN && m_eState != STATE_PULSE)
    return;
  m_bSelected = false;
  m_eState = STATE_FADE_OUT;
  // A fully lit item, highlight 0, gets the whole 0.3; one caught at highlight 0.3 starts with
  // 0.21 left.
  m_fTime = (1.0f - m_fHighlight) * 0.3f;
}

bool CMenuItem::Render(CMyFont*) {
  const float strength = IsActive() ? 127.0f : 34.0f;
  // An active item at the idle highlight 0.7 gets alpha 38, a fully lit one 127.
  const int alpha = static_cast<int>(strength - strength * m_fHighlight);
  DrawScreenRect(m_pMainTexture, m_Layout.rect, 127, 127, 127, alpha, m_Layout.u, m_Layout.v, m_Layout.du,
                 m_Layout.dv, true, true);
  // Hit testing is part of drawing, so an item that is not drawn keeps its old hover flag.
  m_bHover = IsPointInScreenRect(g_MousePos.x, g_MousePos.y, m_Layout.rect);
  return m_bHover;
}

// ---- CSubMenu

CSubMenu::CSubMenu(const CXMLTag* element, CMenuSound* sounds) : m_pSounds(sounds) {
  m_strId = element ? element->GetString("ID", "Unknown") : "Unknown";
  m_pHeaderTexture = element ? FindMenuTexture(element->GetString("Texture", "Unknown")) : nullptr;
}

CSubMenu::~CSubMenu() {
  // The page owns its items. The node outlives its item here, so the next link stays readable
  // until Clear.
  for (Node* n = m_Items.GetNext(nullptr); n; n = n->next)
    delete n->item;
  m_Items.Clear();
}

CSubMenu::Node* CSubMenu::GetSelected() const {
  for (Node* n = m_Items.GetNext(nullptr); n; n = n->next)
    if (n->item->IsSelected())
      return n;
  return nullptr;
}

// Wraps from the head to the last item. A null or unlisted node also gives the last item, and a
// single item is its own predecessor.
CSubMenu::Node* CSubMenu::GetPrevious(Node* node) const {
  Node* head = m_Items.GetNext(nullptr);
  if (!head)
    return nullptr;
  Node* previous = nullptr;
  for (Node* n = head; n; n = n->next) {
    if (n == node)
      break;
    previous = n;
  }
  if (node == head || !previous) {
    Node* last = head;
    while (last->next)
      last = last->next;
    return last;
  }
  return previous;
}

CSubMenu::Node* CSubMenu::GetNext(Node* node) const {
  if (!node || !node->next)
    return m_Items.GetNext(nullptr);
  return node->next;
}

// Letter case counts here, unlike in FindMenuElementById.
CSubMenu::Node* CSubMenu::FindById(const char* id) const {
  if (!id)
    return nullptr;
  for (Node* n = m_Items.GetNext(nullptr); n; n = n->next)
    if (n->item->GetId() == std::string(id))
      return n;
  return nullptr;
}

void CSubMenu::ResetSelection() {
  Node* head = m_Items.GetNext(nullptr);
  for (Node* n = head; n; n = n->next) {
    // The time goes to 0 first, so that Select on an idle or fading head starts a full fade in.
    n->item->ResetAnimation();
    if (n == head)
      n->item->Select();
    else
      n->item->Deselect();
  }
}

void CSubMenu::PlayMove() {
  if (m_pSounds)
    m_pSounds->PlayNext();
}

void CSubMenu::SelectPrevious() {
  Node* selected = GetSelected();
  Node* previous = GetPrevious(selected);
  if (!selected || !previous)
    return;
  // Deselecting first matters on a page with one item, where both nodes are the same: the other
  // way round nothing would stay selected.
  selected->item->Deselect();
  previous->item->Select();
  PlayMove();
}

void CSubMenu::SelectNext() {
  Node* selected = GetSelected();
  Node* next = GetNext(selected);
  if (!selected || !next)
    return;
  selected->item->Deselect();
  next->item->Select();
  PlayMove();
}

void CSubMenu::Navigate() {
  if (g_bMenuLeftClicked || (g_KeysMenu.Left && g_KeysMenu.Left->IsPressed()))
    SelectPrevious();
  else if (g_bMenuRightClicked || (g_KeysMenu.Right && g_KeysMenu.Right->IsPressed()))
    SelectNext();
  // Cleared whether used or not, so a click moves the selection once at most.
  g_bMenuLeftClicked = false;
  g_bMenuRightClicked = false;
}

bool CSubMenu::IsSelectedItemChosen() const {
  Node* selected = GetSelected();
  if (!selected || !selected->item->IsActive())
    return false;
  if (g_KeysMenu.Select && g_KeysMenu.Select->IsPressed())
    return true;
  return selected->item->IsHovered() && CKeyboard::IsPressed(kLeftButton);
}

int CSubMenu::Update(const CFrameTime* frame) {
  int result = -1;
  if (GetSelected()) {
    Navigate();
    result = OnAccept();
    if (result != -1 && m_pSounds)
      m_pSounds->PlaySelect();
  }
  if ((g_KeysMenu.Escape && g_KeysMenu.Escape->IsPressed()) || CKeyboard::IsPressed(kRightButton)) {
    // Back is asked after accept and replaces its result, so it decides when both come in one
    // frame.
    result = OnBack();
    if (result != -1 && m_pSounds)
      m_pSounds->PlayBack();
  }
  // Runs after navigation, so a newly selected item starts its fade in this same frame.
  for (Node* n = m_Items.GetNext(nullptr); n; n = n->next)
    n->item->Update(frame);
  return result;
}

void CSubMenu::Render(CMyFont* font) {
  Node* selected = GetSelected();
  CMenuItem* selectedItem = selected ? selected->item : nullptr;
  // Only a pointer that moves takes the selection; a resting one leaves the keys'.
  const bool pointerMoved = m_Pointer.Moved();
  CMenuItem* choice = nullptr;
  // Render stands first in the condition so that every item is drawn and hit tested. Among
  // overlapping items the last one under the pointer wins, but the selected item keeps its place
  // when the pointer is over it too.
  for (Node* n = m_Items.GetNext(nullptr); n; n = n->next)
    if (n->item->Render(font) && choice != selectedItem)
      choice = n->item;
  if (pointerMoved && choice && choice != selectedItem) {
    if (selectedItem)
      selectedItem->Deselect();
    choice->Select();
    PlayMove();
  }
}

const char* CSubMenu::GetSelectedId() const {
  Node* selected = GetSelected();
  return selected ? selected->item->GetId() : nullptr;
}

// Makes no move sound, unlike SelectNext; an unknown ID leaves the selection as it was.
void CSubMenu::SelectById(const char* id) {
  Node* selected = GetSelected();
  Node* target = FindById(id);
  if (!selected || !target)
    return;
  selected->item->Deselect();
  target->item->Select();
}

CBetterSubMenu::CBetterSubMenu(const CXMLTag* element, CMenuSound* sounds) : CSubMenu(element, sounds) {
  m_Header = ReadGuiLayout(element ? element->GetChild("Header") : nullptr, 512.0f, 128.0f);
}

void ArrangeItemsInRow(CSubMenu* menu) {
  auto& items = menu->GetItems();
  float total = 0;
  int count = 0;
  for (auto* n = items.GetNext(nullptr); n; n = n->next) {
    total += n->item->m_Layout.rect.m_fWidth;
    ++count;
  }
  if (count == 0)
    return;
  // Half the row lies left of the anchor. Two items 0.5 wide with the 0.026 gap start at -0.513
  // and 0.013.
  float x = -(total + static_cast<float>(count - 1) * kRowGap) / 2.0f;
  for (auto* n = items.GetNext(nullptr); n; n = n->next) {
    n->item->m_Layout.rect.m_fOffsetX = x;
    x += n->item->m_Layout.rect.m_fWidth + kRowGap;
  }
}

bool IsMenuItemClicked(CMenuItem* item) { return item->IsHovered() && CKeyboard::IsPressed(1); }

// Called each frame, it keeps the arrow of a held key lit, as Select ignores a lit item; a click
// lights its arrow until the next call, where Deselect starts the fade out.
void HighlightPageArrows(CMenuItem* left, CMenuItem* right) {
  const bool leftClick = IsMenuItemClicked(left), rightClick = IsMenuItemClicked(right);
  if ((g_KeysMenu.Left && g_KeysMenu.Left->IsDown()) || leftClick)
    left->Select();
  else
    left->Deselect();
  if ((g_KeysMenu.Right && g_KeysMenu.Right->IsDown()) || rightClick)
    right->Select();
  else
    right->Deselect();
}
