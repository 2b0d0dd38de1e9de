// The pause screen and its controller.
#include "game/CPauseScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/ScreenRect.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CChatFile.h"
#include "game/CExitScreen.h"
#include "game/CFinalScreen.h"
#include "game/CHintMessage.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/CPhraseManager.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "game/MousePointer.h"
#include "game/PauseBackdrop.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {

// Builds a pause menu from an XML file and turns keys and mouse into a result for the owning mode.
// Loading reads the file twice, first for the contents and the choice list, then for the key rows,
// whose codes come from the buttons ini. Each update runs the state held in a member pointer,
// either the menu or the exit question. Drawing also takes part in the control flow: it finds the
// choice under the pointer and may make it current in the list, and the next menu update adopts
// that as the selection. The pause must be loaded before its screen, list or exit screen can be
// used.
constexpr const char* kPauseScreenFile = "pausegui";
constexpr int kMouseLeft = 0x01;

CTexture* FindTexture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}

void ReadVector(const CXMLTag* tag, const char* name, float out[3]) {
  QVec3 v;
  tag->GetVec3(&v, name, QVec3(0, 0, 0));
  out[0] = v.x;
  out[1] = v.y;
  out[2] = v.z;
}

// The top-level element of exactly that name.
const CXMLTag* FindTopLevel(const CXMLDocument& document, const char* name) {
  for (auto* node = document.GetTopLevelTags().GetHead(); node; node = node->next)
    if (strcmp(node->item->GetName(), name) == 0)
      return node->item;
  return nullptr;
}

// The texture is laid with v = 1 at y0 and v = 0 at y1. A null texture draws nothing, so callers
// need not check for one.
void DrawSprite(CTexture* texture, float x0, float y0, float x1, float y1, int alpha) {
  if (!texture)
    return;
  g_Sprite2D.Begin(texture, false);
  g_Sprite2D.AddPoint(0.0f, 1.0f, x0, y0, 1.0f, 128, 128, 128, alpha);
  g_Sprite2D.AddPoint(1.0f, 0.0f, x1, y1, 1.0f, 128, 128, 128, alpha);
  g_Sprite2D.Draw();
}

// Both edges count as inside. The order is x0, x1, y0, y1, unlike the corner pairs of DrawSprite.
bool MouseIn(float x0, float x1, float y0, float y1) {
  const float x = PixelToVirtualX(g_MousePos.x), y = PixelToVirtualY(g_MousePos.y);
  return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// An action that is null counts as not pressed.
bool PressedPauseScreen(const CKeyAction* action) { return action && action->IsPressed(); }

}  // namespace

// ---- CPauseScreen ----

std::string CPauseScreen::GetKeyPictureName(int code) {
  static const struct {
    int code;
    const char* name;
  } kNames[] = {{1, "Mouse_2"},   {2, "Mouse_3"}, {8, "BackSpace"}, {9, "Tab"},     {13, "Enter"},
                {16, "Shift"},    {17, "Ctrl"},   {18, "Alt"},      {20, "CapsLock"}, {27, "Esc"},
                {32, "Space"},    {33, "PgUp"},   {34, "PgDwn"},    {35, "End"},      {36, "Home"},
                {37, "Left"},     {38, "Up"},     {39, "Right"},    {40, "Down"},     {45, "Insert"},
                {46, "Delete"},   {47, "Slash_Back"}, {92, "Slash"}};
  for (const auto& entry : kNames)
    if (entry.code == code)
      return entry.name;
  // Number pad codes: 96 gives "KeyNum0" and 105 gives "KeyNum9". Lower-case ASCII letters would
  // fall in this range too, so the code has to be a virtual-key code and not a character.
  if (code >= 96 && code <= 105)
    return "KeyNum" + std::to_string(code - 96);
  // For digits and letters the virtual-key code equals the upper-case ASCII character, so 65 gives
  // "KeyA".
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
    return std::string("Key") + static_cast<char>(code);
  return "";
}

// A code without a name and a name without a loaded texture both end at "Undefined". The result
// can still be null, which DrawBindRows skips.
CTexture* CPauseScreen::FindKeyPicture(int code) {
  const std::string name = GetKeyPictureName(code);
  CTexture* texture = name.empty() ? nullptr : FindTexture(name.c_str());
  return texture ? texture : FindTexture("Undefined");
}

CPauseScreen::CPauseScreen(const char* pauseFile) {
  const char* file = pauseFile ? pauseFile : "";
  {
    CXMLDocument document;
    if (!document.LoadFile(file, true))
      OSTREL_FATAL_AT(kPauseScreenFile, 768, "\nCould not find pause file %s", file);
    if (const CXMLTag* texts = FindTopLevel(document, "texts"))
      for (auto* node = texts->GetChildren().GetHead(); node; node = node->next) {
        if (strcmp(node->item->GetName(), "text") != 0)
          continue;
        SText text;
        text.phrase = node->item->GetString("text", "Unknown");
        CPhraseManager::GetInstance()->GetPhrase(text.phrase.c_str());  // must exist
        ReadVector(node->item, "pos", text.pos);
        m_texts.push_back(text);
      }
    if (const CXMLTag* lines = FindTopLevel(document, "lines"))
      for (auto* node = lines->GetChildren().GetHead(); node; node = node->next) {
        if (strcmp(node->item->GetName(), "line") != 0)
          continue;
        SLine line;
        ReadVector(node->item, "start", line.start);
        ReadVector(node->item, "end", line.end);
        m_lines.push_back(line);
      }
    if (const CXMLTag* hints = FindTopLevel(document, "hints"))
      for (auto* node = hints->GetChildren().GetHead(); node; node = node->next)
        if (strcmp(node->item->GetName(), "hint") == 0)
          m_hints.push_back({node->item->GetString("text1", "Unknown"), node->item->GetString("text2", " ")});
    const CXMLTag* choices = FindTopLevel(document, "choices");
    if (!choices)
      OSTREL_FATAL_AT(kPauseScreenFile, 763, "\nCould not find choice description in pause file %s", file);
    // At most 63 characters are kept, and this copy is what the set is looked up by below, so a
    // longer ID would be searched for in its cut form. The copy is also needed because the
    // document is gone by then.
    snprintf(m_szChoicesId, sizeof(m_szChoicesId), "%s", choices->GetString("ID", "Unknown"));
  }
  m_pList = ReadFinalChoiceList(m_szChoicesId, CHOICES_POSITION);
  // Without its set the pause would count and draw a list that does not exist.
  if (!m_pList)
    OSTREL_FATAL_AT(kPauseScreenFile, __LINE__, "\nCould not find choice set %s of pause file %s", m_szChoicesId, file);
  m_pFont = std::make_unique<CMyFont>("Fonts\\hel.fnt");
  m_pTitle = FindTexture("paused");
  m_pArrow = FindTexture("pause_arrow");
  m_pDot = FindTexture("Dot");
  m_pBar = FindTexture("Bar");
  m_pCursor = FindTexture("Cursor");
  ReadBinds(file);
}

CPauseScreen::~CPauseScreen() = default;

// Makes one row per child of "Binds", in file order. The element's name decides where its pictures
// come from; a file without "Binds" simply gives no rows.
void CPauseScreen::ReadBinds(const char* pauseFile) {
  CXMLDocument document;
  if (!document.LoadFile(pauseFile, true))
    OSTREL_FATAL_AT(kPauseScreenFile, 768, "\nCould not find pause file %s", pauseFile);
  CIniFile ini(g_ButtonsIni.GetPath());
  if (const CXMLTag* game = FindTopLevel(document, "Game"))
    ini.SetSection(game->GetString("Name", ""));
  const CXMLTag* binds = FindTopLevel(document, "Binds");
  if (!binds)
    return;
  m_rows.reserve(5);
  for (auto* node = binds->GetChildren().GetHead(); node; node = node->next) {
    const char* name = node->item->GetName();
    SBindRow row;
    row.description = CPhraseManager::GetInstance()->GetPhrase(node->item->GetString("BindDescription", "Unknown"));
    if (strcmp(name, "TextOnly") == 0) {
      row.kind = 0;
    } else if (strncmp(name, "Coded_", 6) == 0) {
      // The element name is itself the texture name, and the ini is not asked. The row counts one
      // picture even when the texture is missing.
      row.kind = 1;
      row.pictures[0] = FindTexture(name);
    } else {
      // Reads the ini keys name1 to name4 and stops at the first code below 1. With Jump1 = 32,
      // Jump2 = 0 and Jump3 = 65 the row shows "Space" alone. The kind is both the count so far
      // and the next free slot, so a binding without codes ends up as a text-only row.
      for (int k = 1; k <= MAX_PICTURES; ++k) {
        const int code = ini.GetInt((std::string(name) + std::to_string(k)).c_str(), 0);
        if (code < 1)
          break;
        row.pictures[row.kind++] = FindKeyPicture(code);
      }
    }
    if (m_rows.size() == m_rows.capacity())
      m_rows.reserve(m_rows.size() + 5);
    m_rows.push_back(row);
  }
}

// With ten rows of 23.33 units the knob at 1980 puts the first row at 1980; at 2120 it moves up by
// three rows to 1910, which brings the tenth row to 2120. Three rows do not scroll and start at
// 2050 - 23.33 = 2026.67.
float CPauseScreen::GetFirstRowY() const {
  const float h = GetRowHeight();
  if (IsScrollable())
    return LIST_TOP - static_cast<float>(GetRowCount() - VISIBLE_ROWS) * h * (m_fScroll - LIST_TOP) /
                          (LIST_BOTTOM - LIST_TOP);
  // Centred on the list: the row lines, not the rows' tops, are spread evenly about
  // its middle, so that seven rows fill it from top to bottom as a scrolled list
  // does. Centring the tops (2048 - h x rows / 2) put the first of seven rows more
  // than its fade above the top, and it was never drawn.
  return (LIST_TOP + LIST_BOTTOM) / 2.0f - h * static_cast<float>(GetRowCount() - 1) / 2.0f;
}

// A press anywhere in the list area starts the drag, not only one on the knob, and the knob jumps
// to the pointer at once. The drag then goes on outside the area until the button is up.
void CPauseScreen::UpdateDragging() {
  if (!IsScrollable())
    return;
  if (CKeyboard::IsPressed(kMouseLeft) && MouseIn(1792.0f, 2304.0f, LIST_TOP, LIST_BOTTOM))
    m_bDragging = true;
  if (!CKeyboard::IsDown(kMouseLeft))
    m_bDragging = false;
  // The clamp keeps the scroll between the list's ends, the range for which GetFirstRowY keeps the
  // first and last rows reachable without running past them.
  if (m_bDragging)
    m_fScroll = std::clamp(PixelToVirtualY(g_MousePos.y), LIST_TOP, LIST_BOTTOM);
}

// Does more than draw: it advances the choice list's clock, imposes the given selection on the
// list and records the hovered choice. The controller reads both the list's current choice and the
// hovered one in its next update.
void CPauseScreen::Render(int selection) {
  // The font's batch starts empty every frame: what it held is drawn already.
  m_pFont->ResetBatch();
  DrawPauseBackdrop();
  // Title.
  CScreenRect title;
  title.m_fAnchorX = 0.5f;
  title.m_fAnchorY = 0.0f;
  // The offset is minus half the width (0.96453905 / 2), which centres the title on its anchor.
  title.m_fOffsetX = -0.48226953f;
  title.m_fOffsetY = 0.0859375f;
  title.m_fWidth = 0.96453905f;
  title.m_fHeight = 0.21484375f;
  if (m_pTitle) {
    // The quad flag is shared state, so it is put back after the title for whatever is drawn next.
    const bool wrap = GetQuad2DFlag();
    SetQuad2DFlag(false);
    DrawScreenRect(m_pTitle, title, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
    SetQuad2DFlag(wrap);
  }
  // Choices.
  static float s_fLastListUpdate = -1.0f;
  // The time of the last drawing is static, hence common to all pause screens. The first drawing
  // passes 0; the first one after a reopening passes the whole time since the last drawing.
  const float now = GetChatClock();
  m_pList->Update(s_fLastListUpdate < 0 ? 0.0f : now - s_fLastListUpdate, nullptr, nullptr, false);
  s_fLastListUpdate = now;
  m_pList->Select(selection);
  int hovered = -1;
  // The answers are laid out from their top left; the bind rows below leave the
  // font centred on their rows, which would lift each answer half a row.
  m_pFont->m_iAlignH = 0;
  m_pFont->m_iAlignV = 0;
  m_pList->Render(m_pFont.get(), m_pArrow, m_pArrow, nullptr, &hovered);
  // Kept even for a pointer at rest, because a click takes the choice under it all the same.
  m_iHovered = hovered;
  // Only a pointer that moves takes a choice: one at rest over Resume (where a
  // click left it, or where a mode that centres the pointer put it) would
  // otherwise take back every Up and Down.
  if (hovered >= 0 && m_pList->HasPointerMoved())
    m_pList->Select(hovered);
  DrawBindRows();
}

// Forgetting the hovered choice matters as well: a click handled before the next drawing would
// otherwise take the choice hovered when the pause was last open.
void CPauseScreen::WatchPointerFromHere() {
  m_pList->WatchPointerFromHere();
  m_iHovered = -1;
}

void CPauseScreen::DrawBindRows() {
  const float h = GetRowHeight();
  SetBlendAlpha();
  SetZBufferState(false, false);
  if (IsScrollable()) {
    // The bar reaches 5.5 units past each end of the list, from 1974.5 to 2125.5, so the knob, at
    // most 3 units past an end, stays on it.
    DrawSprite(m_pBar, 2264.0f, LIST_TOP - 1.5f * KNOB_HALF - 1.0f, 2284.0f, LIST_BOTTOM + 1.5f * KNOB_HALF + 1.0f,
               128);
    DrawSprite(m_pDot, 2274.0f - 4.5f, m_fScroll - KNOB_HALF, 2274.0f + 4.5f, m_fScroll + KNOB_HALF, 128);
  }
  const float first = GetFirstRowY();
  const float aspect = GetAspectRatio();
  m_pFont->SetSize(CMsg2::FONT_SIZE);
  for (int i = 0; i < GetRowCount(); ++i) {
    const float y = first + static_cast<float>(i) * h;
    // Rows fade out over 5 units beyond either end of the list. A row at 1978, 2 units above the
    // top, gets f = 0.6 and alpha 76; at 5 units or more it is skipped.
    float f = 1.0f;
    if (y < LIST_TOP)
      f = (5.0f - (LIST_TOP - y)) / 5.0f;
    else if (y > LIST_BOTTOM)
      f = (5.0f - (y - LIST_BOTTOM)) / 5.0f;
    if (f <= 0.0f)
      continue;
    const int alpha = static_cast<int>(f * 128.0f);
    const SBindRow& row = m_rows[static_cast<size_t>(i)];
    m_pFont->m_iAlignH = 0;
    m_pFont->m_iAlignV = 1;
    m_pFont->m_fPenX = 1978.0f;
    m_pFont->m_fPenY = y;
    m_pFont->SetColor(128, 128, 128, alpha);
    m_pFont->AddText(row.description.c_str());
    // Pictures run leftwards from 10 units left of the description, so the first key's picture
    // stands nearest the text. A null picture leaves no gap.
    float right = 1968.0f;
    for (int p = 0; p < row.kind && p < MAX_PICTURES; ++p) {
      CTexture* picture = row.pictures[p];
      if (!picture)
        continue;
      // Dividing by the aspect keeps the picture's shape on wide displays. A 64 x 64 picture is
      // 19.2 units high, and 30.72 wide at 4:3 but 23.04 at 16:9.
      const float width = 0.64f * static_cast<float>(picture->GetWidth()) / aspect;
      const float half = 0.3f * static_cast<float>(picture->GetHeight() / 2);
      SetBlendAlpha();
      DrawSprite(picture, right - width, y - half, right, y + half, alpha);
      right -= width + 3.0f;
    }
  }
  // The descriptions gathered in the loop are drawn together here, after all the pictures.
  m_pFont->Render(false);
  if (m_pCursor)
    DrawMousePointer(m_pCursor);
}

// ---- CMiniGamePause ----

CMiniGamePause::CMiniGamePause() = default;

CMiniGamePause::~CMiniGamePause() { Unload(); }

// A second call without Unload is ignored, even with other names. The choice count is taken once
// here, so choices enabled or disabled later do not change it.
void CMiniGamePause::Load(const char* pauseFile, const char* exitScreenName) {
  if (m_bLoaded)
    return;
  m_pScreen = std::make_unique<CPauseScreen>(pauseFile);
  m_iChoiceCount = m_pScreen->GetChoiceList()->CountEnabled();
  m_pExitScreen = std::make_unique<CExitScreen>(exitScreenName);
  m_pMove = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "move");
  m_pOpen = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "PauseOpen");
  m_pClose = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "PauseClose");
  m_pExit = FindResource<CSoundRes>(CResManager::GROUP_SOUND, "PauseExitMinigame");
  m_pExitScreen->SetMoveSound(m_pMove);
  m_bLoaded = true;
  // Unload leaves the state alone, so a pause unloaded during the exit question would otherwise
  // start again in that state.
  m_pState = &CMiniGamePause::UpdateMenu;
}

void CMiniGamePause::Unload() {
  if (!m_bLoaded)
    return;
  // Has to come before the resets: closing still selects in the screen's choice list, and it also
  // clears the global pause flag.
  SetActive(false);
  m_pExitScreen.reset();
  m_pScreen.reset();
  m_pMove = m_pOpen = m_pClose = m_pExit = nullptr;
  m_bLoaded = false;
}

void CMiniGamePause::PlaySound(CSoundRes* sound) {
  if (sound)
    sound->Play(1, 1.0f);
}

// Opening and closing both return the selection to the first choice. The opening sound is played
// here, but the closing one is left to the callers, since resuming, leaving and unloading sound
// different.
void CMiniGamePause::SetActive(bool open) {
  CActivator::SetActive(open);
  if (open) {
    g_bGamePaused = 1;
    CHintMessage::GetInstance()->Hide();
    if (m_bLoaded)
      PlaySound(m_pOpen);
  } else {
    g_bGamePaused = 0;
  }
  m_iSelection = 0;
  if (m_bLoaded) {
    m_pScreen->GetChoiceList()->Select(0);
    // The pointer where the game left it is at rest: it takes no choice.
    if (open)
      m_pScreen->WatchPointerFromHere();
  }
}

int CMiniGamePause::Update() { return (this->*m_pState)(); }

// The Pause key is read only in this state, so it does nothing while the exit question is open. On
// the press that opens the pause, the rest of the menu is handled in the same call.
int CMiniGamePause::UpdateMenu() {
  if (PressedPauseScreen(g_KeysCommon.Pause)) {
    SetActive(!IsActive());
    if (!IsActive())
      PlaySound(m_pClose);
  }
  if (!IsActive() || !m_bLoaded)
    return RESULT_NONE;
  m_pScreen->UpdateDragging();
  CChatChoiceList* list = m_pScreen->GetChoiceList();
  // The last drawing may have made a hovered choice current. It is adopted before the keys are
  // read, so Up and Down go on from the choice shown.
  if (list->GetCurrent() != m_iSelection) {
    m_iSelection = list->GetCurrent();
    PlaySound(m_pMove);
  }
  // Without this check an empty list would wrap to -1. With three choices Up from 0 gives 2 and
  // Down from 2 gives 0.
  if (m_iChoiceCount > 0) {
    if (PressedPauseScreen(g_KeysMenu.Up)) {
      m_iSelection = m_iSelection == 0 ? m_iChoiceCount - 1 : m_iSelection - 1;
      PlaySound(m_pMove);
    } else if (PressedPauseScreen(g_KeysMenu.Down)) {
      m_iSelection = m_iSelection == m_iChoiceCount - 1 ? 0 : m_iSelection + 1;
      PlaySound(m_pMove);
    }
  }
  list->Select(m_iSelection);
  int result = RESULT_NONE;
  if (PressedPauseScreen(g_KeysMenu.Select)) {
    g_KeysMenu.Select->Lock();
    result = Choose();
  }
  // The band starts where the key rows end. A click inside it that is over no choice takes the
  // current selection.
  if (CKeyboard::IsPressed(kMouseLeft) && MouseIn(1792.0f, 2304.0f, 2120.0f, 2176.0f)) {
    // A click takes the choice it is over, whether the pointer moved onto it or not.
    if (m_pScreen->GetHovered() >= 0 && m_pScreen->GetHovered() < m_iChoiceCount) {
      m_iSelection = m_pScreen->GetHovered();
      list->Select(m_iSelection);
    }
    result = Choose();
  }
  return result;
}

// The position decides the meaning: of four choices, 0 resumes, 3 asks before leaving, and 1 and 2
// return RESULT_ACTION. The first test wins, so a single choice resumes.
int CMiniGamePause::Choose() {
  if (m_iSelection == 0) {
    SetActive(false);
    PlaySound(m_pClose);
    return RESULT_NONE;
  }
  if (m_iSelection == m_iChoiceCount - 1) {
    // The pause itself stays active, so the game remains frozen behind the question.
    m_pState = &CMiniGamePause::UpdateExitConfirm;
    m_pExitScreen->SetActive(true);
    return RESULT_NONE;
  }
  // This resets the selection, so after RESULT_ACTION GetSelection returns 0 whichever middle
  // choice was taken.
  SetActive(false);
  PlaySound(m_pClose);
  return RESULT_ACTION;
}

int CMiniGamePause::UpdateExitConfirm() {
  if (!m_pExitScreen->IsActive())
    return RESULT_NONE;
  // One timestamp for every pause screen; the first update ever passes 0.
  static float s_fLastUpdate = -1.0f;
  const float now = GetChatClock();
  m_pExitScreen->Update(s_fLastUpdate < 0 ? 0.0f : now - s_fLastUpdate);
  s_fLastUpdate = now;
  switch (m_pExitScreen->GetAnswer()) {
    case CExitScreen::ANSWER_NO:
      // Only the question is closed; the pause was active all along, and the menu carries on in
      // the next update.
      m_pExitScreen->SetActive(false);
      m_pState = &CMiniGamePause::UpdateMenu;
      return RESULT_NONE;
    case CExitScreen::ANSWER_YES:
      // Closing the pause lifts the freeze before the mode is left. The state goes back to the
      // menu for the next opening, so RESULT_LEAVE is returned by this one call and the owner has
      // to act on it then.
      SetActive(false);
      m_pExitScreen->SetActive(false);
      PlaySound(m_pExit);
      m_pState = &CMiniGamePause::UpdateMenu;
      return RESULT_LEAVE;
    default:
      return RESULT_NONE;
  }
}

// The menu is still drawn beneath the exit question, and the pointer comes last so that it lies
// over both.
void CMiniGamePause::Render() {
  if (!IsActive() || !m_bLoaded)
    return;
  m_pScreen->Render(m_iSelection);
  if (m_pExitScreen->IsActive())
    m_pExitScreen->Render();
  CTexture* cursor = nullptr;
  if (CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, "Cursor"))
    cursor = res->m_pTexture;
  if (cursor)
    DrawMousePointer(cursor);
}
