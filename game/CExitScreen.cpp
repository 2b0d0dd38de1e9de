// The exit question boxes.
#include "game/CExitScreen.h"

#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "Common/Render/Primitives/RenderStates.h"
#include "Ostrel_src/CSoundManager.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/OstrelTimer.h"
#include "game/CGameData.h"
#include "game/CKeySet.h"
#include "game/CMainMenu.h"
#include "game/MainWindowProc.h"
#include "game/MousePointer.h"
#include "resources/qwresource.h"
#include "resources/xml.h"

CModalExitScreen* g_pModalExitScreen = nullptr;

namespace {
void ReadButton(const CXMLTag* misc, const char* id, CExitScreen::SButton* button) {
  const CXMLTag* element = FindMenuElementById(misc, id);
  if (!element)
    return;
  const CGuiLayout layout = ReadGuiLayout(element, 512.0f, 64.0f);
  button->rect = layout.rect;
  button->uv[0] = layout.u;
  button->uv[1] = layout.v;
  button->uv[2] = layout.du;
  button->uv[3] = layout.dv;
  button->texture = FindMenuTexture(element->GetString("MainTex", "Unknown"));
}

bool IsUnderPointer(const CExitScreen::SButton& button) {
  return IsPointInScreenRect(g_MousePos.x, g_MousePos.y, button.rect);
}

bool DrawButton(const CExitScreen::SButton& button) {
  DrawScreenRect(button.texture, button.rect, 128, 128, 128, CExitScreen::DrawnAlpha(button), button.uv[0],
                 button.uv[1], button.uv[2], button.uv[3], true, true);
  return IsUnderPointer(button);
}
}  // namespace

CExitScreen::CExitScreen(const char* boxTexture) {
  const std::string file =
      std::string("MainMenu\\Config\\menuitems") + CGameData::GetInstance()->GetLanguageSuffix() + ".xml";
  CXMLDocument document;
  if (document.LoadFile(file.c_str(), true)) {
    SetMenuFileName(file.c_str());
    const CXMLTag* misc = FindMenuElementById(document.GetTag("Menus"), "Misc");
    ReadButton(misc, "ButtonYes", &m_Yes);
    ReadButton(misc, "ButtonNo", &m_No);
  }
  m_pBox = FindMenuTexture(boxTexture);
  m_BoxRect.Init(71, 162, 488, 238);
}

void CExitScreen::SetActive(bool on) {
  CActivator::SetActive(on);
  m_iChoice = ANSWER_NO;
  // Wherever the pointer rests as the box opens (over Yes or No, where a click on
  // the pause menu or on an earlier box left it), it takes nothing until it moves.
  if (on)
    m_Pointer = CPointerMotion();
  // The box's first frame already shows No lit.
  SelectChoice();
}

void CExitScreen::SelectChoice() {
  m_Yes.selected = m_iChoice == ANSWER_YES;
  m_No.selected = m_iChoice == ANSWER_NO;
}

int CExitScreen::GetAnswerOnSide(bool right) const {
  const float yes = m_Yes.rect.GetLeft2D() + m_Yes.rect.GetWidth2D() / 2.0f;
  const float no = m_No.rect.GetLeft2D() + m_No.rect.GetWidth2D() / 2.0f;
  const bool yesOnLeft = yes <= no;
  return yesOnLeft != right ? ANSWER_YES : ANSWER_NO;
}

void CExitScreen::PlayMove() {
  if (m_pMoveSound)
    m_pMoveSound->Play(1, 1.0f);
}

void CExitScreen::PulseButton(SButton& button, float dt) {
  if (button.selected) {
    button.phase += dt;
    button.phase -= std::floor(button.phase);
    return;
  }
  button.phase += button.phase > 0.5f ? dt : -dt;
  if (button.phase < 0)
    button.phase = 0;
  if (button.phase > 1)
    button.phase = 1;
}

int CExitScreen::ButtonAlpha(float phase) {
  return 64 + static_cast<int>(32.0f * (std::sin(2.0f * 3.14159265f * phase + 4.712389f) + 1.0f));
}

int CExitScreen::DrawnAlpha(const SButton& button) {
  // The selected answer pulses only in the top of the range, so that it never
  // sinks to the other's resting alpha and looks unselected.
  if (!button.selected)
    return REST_ALPHA;
  return LIT_ALPHA + (ButtonAlpha(button.phase) - 64) * (128 - LIT_ALPHA) / 64;
}

bool CExitScreen::Update(float dt) {
  PulseButton(m_Yes, dt);
  PulseButton(m_No, dt);
  // By side, not a swap: a second press of the same arrow keeps its answer, so a
  // player pointing at an answer never gets the other one.
  int wanted = -1;
  if (g_KeysMenu.Left && g_KeysMenu.Left->IsPressed())
    wanted = GetAnswerOnSide(false);
  else if (g_KeysMenu.Right && g_KeysMenu.Right->IsPressed())
    wanted = GetAnswerOnSide(true);
  if (wanted >= 0 && wanted != m_iChoice) {
    m_iChoice = wanted;
    PlayMove();
  }
  SelectChoice();
  return m_iChoice == ANSWER_NO;
}

int CExitScreen::GetAnswerUnderPointer() const {
  if (IsUnderPointer(m_Yes))
    return ANSWER_YES;
  if (IsUnderPointer(m_No))
    return ANSWER_NO;
  return ANSWER_NONE;
}

int CExitScreen::GetAnswer() const {
  if (CKeyboard::IsPressed(1) && GetAnswerUnderPointer() != ANSWER_NONE)
    return GetAnswerUnderPointer();
  if ((g_KeysMenu.Select && g_KeysMenu.Select->IsPressed()) || CKeyboard::IsPressed(1))
    return m_Yes.selected ? ANSWER_YES : ANSWER_NO;
  return ANSWER_NONE;
}

void CExitScreen::Render() {
  DrawScreenRect(m_pBox, m_BoxRect, 128, 128, 128, 128, 0, 0, 1, 1, true, false);
  const int before = m_iChoice;
  const bool pointerMoved = m_Pointer.Moved();
  if (DrawButton(m_Yes) && pointerMoved)
    m_iChoice = ANSWER_YES;
  if (DrawButton(m_No) && pointerMoved)
    m_iChoice = ANSWER_NO;
  if (m_iChoice != before)
    PlayMove();
  SelectChoice();
}

CModalExitScreen::CModalExitScreen(CMainMenu* owner) : CExitScreen("Exit_Box"), m_pOwner(owner) {
  m_pCursor = FindMenuTexture("Cursor");
}

int CModalExitScreen::RunModal() {
  m_iChoice = ANSWER_NO;
  SelectChoice();
  m_Pointer = CPointerMotion();
  if (m_pOwner)
    m_pOwner->Render();
  Ostrel_FrameFinish();
  bool answered = false;
  while (Ostrel_PumpMessages()) {
    UpdateKeyboard();
    Update(GetFrameTime());
    if (!Ostrel_FrameStart())
      continue;
    ResetRenderStates();
    SetZBufferState(false, true);
    if (CKeyboard::IsPressed(13) || CKeyboard::IsPressed(1)) {
      // A click on a button answers that button.
      if (CKeyboard::IsPressed(1) && GetAnswerUnderPointer() != ANSWER_NONE) {
        m_iChoice = GetAnswerUnderPointer();
        SelectChoice();
      }
      answered = true;
      break;
    }
    if (m_pOwner)
      m_pOwner->Render();
    Render();
    DrawMousePointer(m_pCursor);
    if (g_pSoundManager)
      g_pSoundManager->Update();
    Ostrel_FrameFinish();
  }
  if (!answered) {
    // The window is closing: the main loop still finishes one frame, so one is opened.
    if (Ostrel_FrameStart()) {
      ResetRenderStates();
      SetZBufferState(false, true);
    }
    return ANSWER_YES;
  }
  // The key frame is already open (begun above); draw the menu into it.
  if (m_pOwner)
    m_pOwner->Render();
  return m_Yes.selected ? ANSWER_YES : ANSWER_NO;
}
