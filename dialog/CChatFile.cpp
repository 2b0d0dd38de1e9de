// Chat files, chat playback and the answer list.
#include "dialog/CChatFile.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Common/Render/Primitives/RenderStates.h"
#include "Common/Render/Primitives/TriangleBatches.h"
#include "Ostrel_src/CFont.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/CTextureManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "dialog/CActionsBlock.h"
#include "dialog/CChatDisplay.h"
#include "dialog/CDialogManager.h"
#include "dialog/CDialogVars.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CMyFont.h"
#include "game/GameServices.h"
#include "game/MainWindowProc.h"
#include "game/MousePointer.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

namespace {

// Loads chat files, plays their dialogs and runs the lists of answers. A file maps ids to dialogs;
// playing one steps through its spoken lines press by press, then opens its answer list if it has
// one. A dialog's update returns -1 while it goes on and an index when it ends, which either
// starts the dialog named by that answer or is kept for the caller. Hovering is found while
// arranging or rendering and used by the next update, so an update without either works on old
// hover data. Input and clock are read through two functions that can be overridden.
const SChatInput* s_pInputOverride = nullptr;
// Both overrides hold the caller's pointer, not a copy: the object must outlive its use, its later
// changes are seen at the next poll, and null returns to the real source.
const float* s_pClockOverride = nullptr;

constexpr int VK_MOUSE_LEFT = 0x01;

bool PressedChat(const CKeyAction* action) { return action && action->IsPressed(); }

// The numbers are indexes into the portrait moods of CChatDisplay. An unknown word counts as
// normal, 2.
int ReadMood(const char* mood) {
  if (strcasecmp(mood, "Angry") == 0)
    return 0;
  if (strcasecmp(mood, "Happy") == 0)
    return 1;
  if (strcasecmp(mood, "Special") == 0)
    return 3;
  return 2;
}

bool IsItalic(const CXMLTag* element) { return strcasecmp(element->GetString("Options", "Normal"), "italic") == 0; }

void PlaySound(CChatSound* sound) {
  if (sound)
    sound->Play();
}

void PlayAnimation(bool luna, const char* animation) {
  if (CDialogManager* manager = CDialogManager::GetInstance())
    manager->PlayControllerAnimation(luna, animation);
}

// A textured rectangle from a screen rectangle, optionally flipped vertically.
void DrawRect(CTexture* texture, float x, float y, float w, float h, int alpha, bool flip) {
  if (!texture)  // a missing picture is not drawn
    return;
  SetBlendAlpha();
  SetZBufferState(false, false);
  g_Sprite2D.Begin(texture, false);
  // AddPoint flips v, so an unflipped picture passes 1 at its top edge. Swapping the two v values
  // mirrors it from top to bottom.
  g_Sprite2D.AddPoint(0.0f, flip ? 0.0f : 1.0f, x, y, 1.0f, 128, 128, 128, alpha);
  g_Sprite2D.AddPoint(1.0f, flip ? 1.0f : 0.0f, x + w, y + h, 1.0f, 128, 128, 128, alpha);
  g_Sprite2D.Draw();
}

bool IsOverRect(const CScreenRect& rect, float mx, float my) {
  const float x = rect.GetLeft2D(), y = rect.GetTop2D();
  return mx >= x && mx < x + rect.GetWidth2D() && my >= y && my < y + rect.GetHeight2D();
}

const CXMLTag* FindRoot(const CXMLDocument& document, const char* name) {
  for (auto* node = document.GetTopLevelTags().GetHead(); node; node = node->next)
    if (strcasecmp(node->item->GetName(), name) == 0)
      return node->item;
  return nullptr;
}

std::string Upper(const char* text) {
  std::string s = text ? text : "";
  // Both the keys stored at load time and the ids looked up pass through here, which makes dialog
  // ids case-insensitive. The cast to unsigned char is needed because std::toupper is undefined
  // for negative values, which accented letters can give where char is signed.
  for (char& c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void CChatResSound::Play() {
  if (m_pSound)
    m_pSound->Play(1, 1.0f);
}

void SetChatInputOverride(const SChatInput* input) { s_pInputOverride = input; }
void SetChatClockOverride(const float* seconds) { s_pClockOverride = seconds; }

SChatInput PollChatInput() {
  if (s_pInputOverride)
    return *s_pInputOverride;
  SChatInput input;
  input.up = PressedChat(g_KeysMenu.Up);
  input.down = PressedChat(g_KeysMenu.Down);
  input.select = PressedChat(g_KeysMenu.Select);
  input.mouseDown = CKeyboard::IsPressed(VK_MOUSE_LEFT);
  // The pointer is turned into the virtual units of the 2D layout, so it can be compared directly
  // with rectangles and word places.
  input.mouseX = PixelToVirtualX(g_MousePos.x);
  input.mouseY = PixelToVirtualY(g_MousePos.y);
  return input;
}

float GetChatClock() { return s_pClockOverride ? *s_pClockOverride : Ostrel_GetTime(); }

// Dividing by the aspect ratio keeps horizontal distances in proportion on wider screens. At 4/3,
// 188 pixels become 188 / 240 / 2.667 * 512 = 150.4 units.
float ChatLayoutTo2D(float pixels) { return pixels / 240.0f / (2.0f * GetAspectRatio()) * 512.0f; }

// ---- entries ----

CDialog::CChatEntry::CChatEntry(const char* text, int row, float indentPixels)
    : m_msg(text, row, ChatLayoutTo2D(indentPixels)) {}

CDialog::CChatEntry::~CChatEntry() = default;

void CDialog::CChatEntry::Render(CFont* regular, CFont* italic, int row, bool* hover) {
  CFont* font = m_bItalic && italic ? italic : regular;
  if (font)
    m_msg.Render(font, row, hover);
}

CDialog::CChatSay::CChatSay(const CXMLTag* element)
    : CChatEntry(element->GetString("Text", "Unknown"), 0, 188.0f),
      m_actor(element->GetString("Actor", "Unknown")),
      m_sound(element->GetString("Sound", "")) {
  m_bItalic = IsItalic(element);
  // A line without a Mood is not the same as a Normal one: BeginLine then leaves the moods and the
  // animations as they are.
  if (const char* mood = element->GetString("Mood", nullptr)) {
    m_bHasMood = true;
    m_iMood = ReadMood(mood);
  }
  if (strcasecmp(m_actor.c_str(), "Empty") == 0)
    m_msg.SetCentred(true);
}

CDialog::CChatChoice::CChatChoice(const CXMLTag* element, int index, float indentPixels)
    : CChatEntry(element->GetString("Text", "Unknown"), index, indentPixels) {
  m_bItalic = IsItalic(element);
  if (const char* action = element->GetString("Action", nullptr)) {
    m_action = action;
    m_bHasAction = true;
  }
  m_bSound = element->GetBool("Sound", true);
  // Each answer has a single row in the list, so its text must not wrap into the next.
  m_msg.SetWrap(false);
}

// ---- CDialog ----

CDialog::CDialog() { m_lines.reserve(20); }
CDialog::~CDialog() = default;

void CDialog::Load(const CXMLTag* element) {
  for (auto* node = element->GetChildren().GetHead(); node; node = node->next) {
    const CXMLTag* child = node->item;
    if (strcasecmp(child->GetName(), "Say") == 0)
      m_lines.push_back(std::make_unique<CChatSay>(child));
    else if (!m_pChoices && strcasecmp(child->GetName(), "ShowChoices") == 0)
      m_pChoices = std::make_unique<CChatChoiceList>(child, 210.0f, false);
  }
}

void CDialog::BeginChoosing(CChatDisplay* display) {
  m_bChoosing = true;
  // Where the pointer rests as the answers come up (wherever a click on an earlier
  // menu left it) it takes nothing.
  m_pChoices->WatchPointerFromHere();
  m_bMouseOver = false;
  m_iHovered = -1;
  if (display)
    display->SetSpeaker(m_pChoices->GetActor());
}

void CDialog::Start(CChatDisplay* display) {
  m_bChoosing = m_bMouseOver = m_bHoverChanged = false;
  m_iCurrent = -1;
  if (!m_lines.empty()) {
    m_iCurrent = 0;
    BeginLine(display);
  } else if (m_pChoices) {
    BeginChoosing(display);
  } else {
    OSTREL_FATAL_AT("chat", 0, "Empty dialog detected");
  }
}

void CDialog::BeginLine(CChatDisplay* display) {
  const CChatSay& line = *m_lines[static_cast<size_t>(m_iCurrent)];
  if (display)
    display->SetSpeaker(line.m_actor.c_str());
  if (!line.m_bHasMood)
    return;
  if (strcasecmp(line.m_actor.c_str(), "Luna") == 0) {
    if (display)
      display->SetLunaMood(line.m_iMood);
    PlayAnimation(true, "talk");
    PlayAnimation(false, "listen");
  } else {
    if (display) {
      display->SetSpeakerMood(line.m_iMood);
      display->SetLunaMood(2);
    }
    CDialogManager* manager = CDialogManager::GetInstance();
    // The partner talks only if the line is theirs; when a third person speaks, both Luna and the
    // partner listen.
    PlayAnimation(false, manager && manager->IsTalkingTo(line.m_actor.c_str()) ? "talk" : "listen");
    PlayAnimation(true, "listen");
  }
}

int CDialog::Update(float dt, CChatSound* select, CChatSound* move, CChatDisplay* display) {
  if (m_iCurrent < 0 && !m_bChoosing)
    return -1;
  if (m_bChoosing) {
    // TakeHover only sets the flag, as it has no sounds at hand, so the move sound comes at the
    // update after the pointer reached a new answer.
    if (m_bHoverChanged) {
      PlaySound(move);
      m_bHoverChanged = false;
    }
    const SChatInput input = PollChatInput();
    int answer;
    // m_iHovered comes from the last Arrange or Render. A click beside the answers falls through
    // to the list, which takes the selected one unless a scroll arrow is pending.
    if (input.mouseDown && m_bMouseOver && m_iHovered >= 0) {
      // A click takes the answer it is over, moved onto or not.
      answer = m_iHovered;
      if (!m_pChoices->GetChoice(answer)->m_bEnabled)
        return -1;
      m_pChoices->Select(answer);
      PlaySound(select);
    } else {
      answer = m_pChoices->Update(dt, select, move, false);
      if (answer < 0)
        return answer;
    }
    m_bChoosing = false;
    return answer;
  }
  const SChatInput input = PollChatInput();
  if (!input.select && !input.mouseDown)
    return -1;
  PlaySound(move);
  if (m_iCurrent + 1 < GetLineCount()) {
    ++m_iCurrent;
    BeginLine(display);
    return -1;
  }
  // After the last line the index must go back to -1, since Render draws a line as long as it is
  // not negative. The 0 returned below means that the dialog ended without an answer list.
  m_iCurrent = -1;
  if (m_pChoices)
    BeginChoosing(display);
  PlayAnimation(false, "listen");
  PlayAnimation(true, "listen");
  return m_bChoosing ? -1 : 0;
}

void CDialog::TakeHover(int hovered) {
  // Stored even if the pointer rests, so that a click still finds its answer. The selection
  // follows only a pointer that has moved; otherwise a resting one would undo each key press.
  m_iHovered = hovered;
  m_bMouseOver = hovered >= 0;
  if (hovered < 0 || !m_pChoices->HasPointerMoved())
    return;
  if (hovered != m_pChoices->GetCurrent())
    m_bHoverChanged = true;
  m_pChoices->Select(hovered);
}

void CDialog::Arrange(CFontLayout* font) {
  if (!m_bChoosing)
    return;
  int hovered = -1;
  m_pChoices->Arrange(font, &hovered, nullptr);
  TakeHover(hovered);
}

void CDialog::Render(CFont* regular, CFont* italic, CTexture* pointer, CTexture* arrow, CTexture* cursor) {
  if (m_iCurrent >= 0) {
    m_lines[static_cast<size_t>(m_iCurrent)]->Render(regular, italic, -1, nullptr);
    return;
  }
  if (!m_bChoosing)
    return;
  int hovered = -1;
  m_pChoices->Render(regular, pointer, arrow, cursor, &hovered);
  TakeHover(hovered);
}

// ---- CChatChoiceList ----

CChatChoiceList::CChatChoiceList(const CXMLTag* element, float indentPixels, bool centred)
    : m_actor(element->GetString("Actor", "Luna")), m_bCentred(centred) {
  for (auto* node = element->GetChildren().GetHead(); node; node = node->next)
    if (strcasecmp(node->item->GetName(), "Choice") == 0)
      m_choices.push_back(
          std::make_unique<CDialog::CChatChoice>(node->item, static_cast<int>(m_choices.size()), indentPixels));
  m_pointerRect.m_fAnchorX = 0.0f;
  m_pointerRect.m_fAnchorY = 1.0f;
  // The offsets are layout pixels over 240. The pointer stands 35 pixels left of the text, so an
  // indent of 210 gives 175 / 240 = 0.729. The arrows below stand 70 pixels further right, at
  // vertical offsets of -100 and -20 pixels.
  m_pointerRect.m_fOffsetX = (indentPixels - 35.0f) / 240.0f;
  m_pointerRect.m_fOffsetY = 0.0f;
  m_pointerRect.m_fWidth = 1.0f / 12.0f;
  m_pointerRect.m_fHeight = 1.0f / 12.0f;
  m_upRect = m_pointerRect;
  m_upRect.m_fOffsetX += 0.29166668f;
  m_upRect.m_fOffsetY = -0.41666667f;
  m_upRect.m_fWidth = 0.083333336f;
  m_upRect.m_fHeight = 0.041666668f;
  m_downRect = m_upRect;
  m_downRect.m_fOffsetY = -0.083333336f;
  WatchPointerFromHere();
}

void CChatChoiceList::WatchPointerFromHere() {
  const SChatInput input = PollChatInput();
  m_fPointerX = input.mouseX;
  m_fPointerY = input.mouseY;
  m_bPointerMoved = false;
  m_bArrowsByPointer = false;
  m_iPendingArrow = 0;
}

CChatChoiceList::~CChatChoiceList() = default;

int CChatChoiceList::CountEnabled() const {
  int n = 0;
  for (const auto& c : m_choices)
    n += c->m_bEnabled ? 1 : 0;
  return n;
}

void CChatChoiceList::SelectFirstEnabled() {
  int first = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (IsEnabled(i)) {
      first = i;
      break;
    }
  m_iCurrent = m_iFirstVisible = first;
}

void CChatChoiceList::Select(int index) {
  m_iCurrent = index;
  Scroll();
}

void CChatChoiceList::Scroll() {
  if (m_iCurrent < m_iFirstVisible) {
    m_iFirstVisible = m_iCurrent;
    return;
  }
  auto enabledBetween = [&]() {
    int n = 0;
    for (int i = m_iFirstVisible; i < m_iCurrent; ++i)
      n += IsEnabled(i) ? 1 : 0;
    return n;
  };
  if (enabledBetween() < m_iVisibleRows)
    return;
  // With three visible rows, the window at 0 and a move to answer 3, all enabled, three answers
  // lie before it, so the window moves to 1 and answer 3 takes the last row. The second loop then
  // steps over disabled answers, which take no row, so that the window starts on an enabled one.
  while (m_iFirstVisible < m_iCurrent && enabledBetween() >= m_iVisibleRows)
    ++m_iFirstVisible;
  while (m_iFirstVisible < m_iCurrent && !IsEnabled(m_iFirstVisible))
    ++m_iFirstVisible;
}

int CChatChoiceList::GetArrows() const {
  int before = 0, from = 0;
  for (int i = 0; i < GetCount(); ++i)
    if (IsEnabled(i))
      (i < m_iFirstVisible ? before : from) += 1;
  // Bit 1 says that enabled answers lie above the window, bit 2 that more of them follow from its
  // start than ROWS can hold.
  return (before > 0 ? 1 : 0) | (from > ROWS ? 2 : 0);
}

void CChatChoiceList::SetX(float x) {
  for (auto& c : m_choices)
    c->m_msg.SetX(x);
  // The pointer and arrows follow: the anchor moves them to that 2D x.
  const float shift = (x - m_pointerRect.GetLeft2D()) * 2.0f * GetAspectRatio() / 512.0f;
  // The shift is taken from where the pointer stands now, so calling again with the same x moves
  // nothing. It undoes the scaling of ChatLayoutTo2D: at an aspect ratio of 4/3, 192 units are an
  // offset of 1.
  m_pointerRect.m_fOffsetX += shift;
  m_upRect.m_fOffsetX += shift;
  m_downRect.m_fOffsetX += shift;
}

int CChatChoiceList::Update(float dt, CChatSound* select, CChatSound* move, bool keep) {
  const SChatInput input = PollChatInput();
  const int before = m_iCurrent;
  int result = -1;
  bool moved = false;
  // The keys have the selection: an arrow the pointer rests on scrolls again only
  // once the pointer moves.
  if (input.up || input.down)
    m_bArrowsByPointer = false;
  // A pending scroll arrow acts like the key, and moving goes before taking: a press on Select in
  // the same update is not looked at. At either end of the list no enabled answer is found and the
  // selection stays, without a sound.
  if (input.up || m_iPendingArrow == 1) {
    for (int i = m_iCurrent - 1; i >= 0; --i)
      if (IsEnabled(i)) {
        m_iCurrent = i;
        break;
      }
    moved = true;
  } else if (input.down || m_iPendingArrow == 2) {
    for (int i = m_iCurrent + 1; i < GetCount(); ++i)
      if (IsEnabled(i)) {
        m_iCurrent = i;
        break;
      }
    moved = true;
  } else if (input.select || input.mouseDown) {
    // The current answer is taken (with every answer disabled, the first).
    if (m_iCurrent >= 0 && m_iCurrent < GetCount()) {
      // The index is saved before SelectFirstEnabled resets the selection for the next opening;
      // the sound flag below must be read from the saved one.
      result = m_iCurrent;
      if (!keep)
        SelectFirstEnabled();
      if (select && m_choices[static_cast<size_t>(result)]->m_bSound)
        select->Play();
    }
  }
  if (moved) {
    Scroll();
    if (m_iCurrent != before && move)
      move->Play();
  }
  // The wrap keeps the phase below the period, so that Render can divide the two and get a
  // fraction from 0 up to 1.
  m_fPulse = std::fmod(m_fPulse + dt, m_fPulsePeriod);
  return result;
}

int CChatChoiceList::Arrange(CFontLayout* font, int* hovered, std::vector<int>* rowsOut) {
  if (hovered)
    *hovered = -1;
  if (rowsOut)
    rowsOut->assign(m_choices.size(), -1);
  const SChatInput input = PollChatInput();
  // Movement is measured against the previous Arrange, and Render calls Arrange too: of two calls
  // with the same pointer position, the second reports no movement.
  m_bPointerMoved = input.mouseX != m_fPointerX || input.mouseY != m_fPointerY;
  m_fPointerX = input.mouseX;
  m_fPointerY = input.mouseY;
  if (m_bPointerMoved)
    m_bArrowsByPointer = true;
  if (m_bCentred && font) {
    float widest = 0;
    for (auto& c : m_choices)
      if (c->m_bEnabled)
        widest = std::max(widest, c->m_msg.GetWidth(font));
    // Centres the block by its widest enabled answer on the 512-unit screen that starts at 1792: a
    // width of 200 gives x = 1948.
    SetX((512.0f - widest) / 2.0f + 1792.0f);
  }
  // Fewer answers than ROWS are pushed to the bottom: two go on rows ROWS - 2 and ROWS - 1. The
  // clamp starts a longer list at row 0.
  int row = std::clamp(ROWS - CountEnabled(), 0, ROWS - 1);
  int currentRow = -1;
  for (int i = m_iFirstVisible; i < GetCount() && row < ROWS; ++i) {
    if (!IsEnabled(i))
      continue;
    if (rowsOut)
      (*rowsOut)[static_cast<size_t>(i)] = row;
    if (i == m_iCurrent)
      currentRow = row;
    if (font && hovered) {
      CMsg2& msg = m_choices[static_cast<size_t>(i)]->m_msg;
      const std::vector<CMsg2::SPlace> places = msg.Layout(font, row);
      const CWordArray& words = msg.GetWords();
      const float height = CMsg2::FONT_SIZE;
      // Words are tested one by one with their own widths, so the empty space after a short answer
      // does not count as hovering.
      for (int w = 0; w < words.GetCount(); ++w)
        if (CWordArray::IsOver(input.mouseX, input.mouseY, places[static_cast<size_t>(w)].x,
                               places[static_cast<size_t>(w)].y, words.GetWidth(w, font), height))
          *hovered = i;
    }
    ++row;
  }
  const int arrows = GetArrows();
  if (arrows) {
    m_iPendingArrow = 0;
    const float now = GetChatClock();
    for (int a = 1; a <= 2; ++a) {
      if (!(arrows & a))
        continue;
      // While the pointer stays on an arrow it fires again only after ARROW_REPEAT has passed. The
      // loop's a is both the bit from GetArrows and the direction Update expects, 1 up and 2 down.
      if (m_bArrowsByPointer && IsOverRect(a == 1 ? m_upRect : m_downRect, input.mouseX, input.mouseY) &&
          now - m_fLastArrowTime > ARROW_REPEAT) {
        m_iPendingArrow = a;
        m_fLastArrowTime = now;
      }
    }
  }
  return currentRow;
}

void CChatChoiceList::Render(CFont* font, CTexture* pointer, CTexture* arrow, CTexture* cursor, int* hovered) {
  std::vector<int> rows;
  const int currentRow = Arrange(nullptr, nullptr, &rows);
  if (hovered)
    *hovered = -1;
  for (int i = 0; i < GetCount(); ++i) {
    if (rows[static_cast<size_t>(i)] < 0 || !font)
      continue;
    CMsg2& msg = m_choices[static_cast<size_t>(i)]->m_msg;
    msg.SetColour(128, 128, 128, i == m_iCurrent ? 128 : 77);
    bool over = false;
    msg.Render(font, rows[static_cast<size_t>(i)], &over);
    if (over && hovered)
      *hovered = i;
  }
  if (currentRow >= 0) {
    CScreenRect rect = m_pointerRect;
    // Rows are 22 layout pixels apart: row 2 gives (44 - 88) / 240 = -0.183.
    rect.m_fOffsetY = (static_cast<float>(currentRow) * 22.0f - 88.0f) / 240.0f;
    const float t = m_fPulse / m_fPulsePeriod;
    const float w = rect.GetWidth2D();
    // The pointer moves out by half its width in the first fifth of the period and slides back
    // over the rest: t = 0.1 and t = 0.6 both give a quarter of the width.
    const float pulse = w / 2.0f * (t <= 0.2f ? t / 0.2f : 1.0f - (t - 0.2f) / 0.8f);
    DrawRect(pointer, rect.GetLeft2D() + pulse, rect.GetTop2D(), w, rect.GetHeight2D(), 128, false);
  }
  const int arrows = GetArrows();
  // The half sine is 0 at both ends of the period, so the arrows fade in and out with no jump when
  // the phase wraps.
  const int alpha = static_cast<int>(128.0f * std::sin(3.14159265f * m_fPulse / m_fPulsePeriod));
  if (arrows & 1)
    DrawRect(arrow, m_upRect.GetLeft2D(), m_upRect.GetTop2D(), m_upRect.GetWidth2D(), m_upRect.GetHeight2D(), alpha,
             false);
  if (arrows & 2)
    DrawRect(arrow, m_downRect.GetLeft2D(), m_downRect.GetTop2D(), m_downRect.GetWidth2D(),
             m_downRect.GetHeight2D(), alpha, true);
  if (cursor)
    DrawMousePointer(cursor);
}

// ---- CChatFile ----

std::string CChatFile::MakeFileName(const char* name) {
  // Without game data, "ChatOptions" gives Dialogs\Language\ChatOptions.xml; a language suffix
  // goes directly after "Language".
  const char* suffix = CGameData::GetInstance() ? CGameData::GetInstance()->GetLanguageSuffix() : "";
  return std::string("Dialogs\\Language") + (suffix ? suffix : "") + "\\" + (name ? name : "") + ".xml";
}

CChatFile::CChatFile(const char* fileName) {
  CXMLDocument document;
  // If LoadFile returns false the table stays empty, and Play is then fatal for whatever id it is
  // given.
  if (fileName && document.LoadFile(fileName, true)) {
    const CScriptFileScope scope(fileName);
    if (const CXMLTag* root = FindRoot(document, "Dialogs")) {
      for (auto* node = root->GetChildren().GetHead(); node; node = node->next) {
        if (strcasecmp(node->item->GetName(), "Chat") != 0)
          continue;
        auto entry = std::make_unique<SEntry>();
        entry->key = Upper(node->item->GetString("Dialog", "Unknown"));
        entry->dialog = std::make_unique<CDialog>();
        entry->dialog->Load(node->item);
        // Appended at the chain's end: with duplicate ids the first one is found.
        SEntry** link = &m_apBuckets[CDialogVars::HashName(entry->key, BUCKETS)];
        while (*link)
          link = &(*link)->next;
        *link = entry.get();
        // The buckets hold plain pointers to entries owned by m_entries; growing the vector moves
        // only the unique_ptrs, so the chains stay valid.
        m_entries.push_back(std::move(entry));
      }
    }
  }
  LoadOptions();
}

CChatFile::~CChatFile() = default;

void CChatFile::LoadOptions() {
  CXMLDocument document;
  const std::string file = MakeFileName("ChatOptions");
  // Returning here leaves m_pOptions null, which is fatal only in PlayOptions; a file that has the
  // root but no Chat is fatal at once.
  if (!document.LoadFile(file.c_str(), true))
    return;
  const CScriptFileScope scope(file.c_str());
  const CXMLTag* root = FindRoot(document, "Dialogs");
  if (!root)
    return;
  for (auto* node = root->GetChildren().GetHead(); node; node = node->next)
    if (strcasecmp(node->item->GetName(), "Chat") == 0) {
      m_pOptions = std::make_unique<CDialog>();
      m_pOptions->Load(node->item);
      return;
    }
  OSTREL_FATAL_AT("chat", 827, "Chat options not found");
}

CDialog* CChatFile::FindDialog(const char* id) const {
  const std::string key = Upper(id);
  for (SEntry* e = m_apBuckets[CDialogVars::HashName(key, BUCKETS)]; e; e = e->next)
    if (e->key == key)
      return e->dialog.get();
  return nullptr;
}

void CChatFile::EnableChoices(CDialog* dialog, const int* flags, int count) {
  CChatChoiceList* list = dialog ? dialog->GetChoices() : nullptr;
  if (!list || !flags)
    return;
  // Answers beyond count keep the state of an earlier call. The selection is reset at each step,
  // so it ends on the first answer that is enabled after the last flag.
  for (int i = 0; i < count && i < list->GetCount(); ++i) {
    list->GetChoice(i)->m_bEnabled = flags[i] != 0;
    list->SelectFirstEnabled();
  }
}

void CChatFile::Play(const char* id, CChatDisplay* display) {
  CDialog* dialog = FindDialog(id);
  if (!dialog)
    OSTREL_FATAL_AT("chat", 853, "Could not find dialog %s", id ? id : "");
  m_pCurrent = dialog;
  m_pCurrent->Start(display);
}

void CChatFile::PlayOptions(const int* flags, int count, CChatDisplay* display) {
  if (!m_pOptions)
    OSTREL_FATAL_AT("chat", 827, "Chat options not found in %s", MakeFileName("ChatOptions").c_str());
  EnableChoices(m_pOptions.get(), flags, count);
  m_pCurrent = m_pOptions.get();
  m_pCurrent->Start(display);
}

void CChatFile::PlayWithChoices(const char* id, const int* flags, int count, CChatDisplay* display) {
  CDialog* dialog = FindDialog(id);
  if (!dialog)
    OSTREL_FATAL_AT("chat", 936, "Could not find dialog %s", id ? id : "");
  EnableChoices(dialog, flags, count);
  m_pCurrent = dialog;
  m_pCurrent->Start(display);
}

void CChatFile::Update(float dt, CChatSound* select, CChatSound* move, CChatDisplay* display) {
  if (!m_pCurrent)
    return;
  const int result = m_pCurrent->Update(dt, select, move, display);
  if (result < 0)
    return;
  CChatChoiceList* list = m_pCurrent->GetChoices();
  if (list && result < list->GetCount()) {
    const CDialog::CChatChoice* answer = list->GetChoice(result);
    // An action that names a dialog of this file goes straight on with it, and m_iLastChoice stays
    // as it was. An action that names none ends the chat and leaves the answer's index for
    // GetChoice. A dialog without an answer list ends here with 0.
    if (answer->m_bHasAction)
      if (CDialog* next = FindDialog(answer->m_action.c_str())) {
        m_pCurrent = next;
        m_pCurrent->Start(display);
        return;
      }
  }
  m_iLastChoice = result;
  m_pCurrent = nullptr;
}

void CChatFile::Render(CFont* regular, CFont* italic, CTexture* pointer, CTexture* arrow, CTexture* cursor) {
  if (m_pCurrent)
    m_pCurrent->Render(regular, italic, pointer, arrow, cursor);
}

int CChatFile::GetChoice() const {
  // While a chat runs, m_iLastChoice still holds the value from before it, so asking for it is
  // fatal.
  if (m_pCurrent)
    OSTREL_FATAL_AT("chat", 0, "No choice is availible because chat is still active");
  return m_iLastChoice;
}

// ---- CChatPlayer ----

namespace {
CTexture* FindChatTexture(const char* name) {
  CTexRes* res = FindResource<CTexRes>(CResManager::GROUP_TEXTURE, name);
  return res ? res->m_pTexture : nullptr;
}
CSoundRes* FindChatSound(const char* name) { return FindResource<CSoundRes>(CResManager::GROUP_SOUND, name); }
}  // namespace

CChatPlayer::CChatPlayer(const char* name)
    : m_file(CChatFile::MakeFileName(name).c_str()),
      m_pDisplay(std::make_unique<CChatDisplay>()),
      m_pArrow2(FindChatTexture("arrow2")),
      m_pArrow3(FindChatTexture("arrow3")),
      m_pCursor(FindChatTexture("cursor")),
      m_select(FindChatSound("select")),
      m_move(FindChatSound("move")) {
  auto regular = std::make_unique<CMyFont>("Fonts\\hel.fnt");
  regular->SetSize(12.0f);
  auto italic = std::make_unique<CMyFont>("Fonts\\Hel_Italic.fnt");
  italic->SetSize(12.0f);
  m_pRegular = std::move(regular);
  m_pItalic = std::move(italic);
}

CChatPlayer::~CChatPlayer() = default;

void CChatPlayer::Play(const char* id) { m_file.Play(id, m_pDisplay.get()); }

void CChatPlayer::Update(float dt) { m_file.Update(dt, &m_select, &m_move, m_pDisplay.get()); }

void CChatPlayer::Render() {
  if (!m_file.IsPlaying())
    return;
  // The fonts' batches start empty every frame: what they held is drawn already.
  m_pRegular->ResetBatch();
  m_pItalic->ResetBatch();
  // The display goes first, so that its bars and portrait lie under the text.
  m_pDisplay->Render();
  m_file.Render(m_pRegular.get(), m_pItalic.get(), m_pArrow2, m_pArrow3, m_pCursor);
}
