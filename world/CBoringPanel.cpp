// The meditation panel: Luna's mouse-driven bar with its arrow prompts, the rival's
// self-filling bar, and the background.
#include "world/CBoringPanel.h"

#include <algorithm>
#include <cmath>

#include "Common/Render/Primitives/Quad2D.h"
#include "effects/EffectSupport.h"
#include "game/CGameLogic.h"
#include "game/CKeySet.h"
#include "platform/win/PlatRand.h"

namespace {

// Runs a race between two bars and draws it. CBoringPanel::Update advances both bars until one is
// finished, then keeps reporting the winner. Luna's bar turns the collected mouse spin into fill
// and passes that fill to its prompts, which arm and accept their key only near their own
// position; the rival's fill is a function of elapsed time. Start must come before Update and Draw
// have any effect, since both check the active flag.
constexpr float kPi = 3.1415927f;
// Prompt codes drawn at random: Left, Right, Up or Down with equal chance.
constexpr int kCodeTable[4] = {0, 2, 3, 1};

CScreenRect Rect(float ax, float ay, float ox, float oy, float sx, float sy, float w, float h) {
  CScreenRect r;
  r.m_fAnchorX = ax;
  r.m_fAnchorY = ay;
  r.m_fOffsetX = ox;
  r.m_fOffsetY = oy;
  r.m_fSizeAnchorX = sx;
  r.m_fSizeAnchorY = sy;
  r.m_fWidth = w;
  r.m_fHeight = h;
  return r;
}

// While the screen fades out for a mode switch the mouse is left alone.
bool SwitchingModes() { return g_pGameLogic && g_pGameLogic->GetPendingMode()[0] != 0; }

}  // namespace

// ---- prompt ----

void CBoringPrompt::FrameWindow(int frame, float window[4]) {
  // Columns and rows are a quarter of the atlas wide and high. The window is 0.1375 wide and
  // centred in its column: frame 6 is column 2, row 1, so it starts at 0.55625, 0.25.
  window[0] = static_cast<float>(frame % 4) * 0.25f + 0.05625f;
  window[1] = static_cast<float>(frame / 4) * 0.25f;
  window[2] = 0.1375f;
  window[3] = 0.25f;
}

// A code without a match falls to the last row. Codes 0 to 3 therefore all get frames 12, 13 and
// 14, and Arrangement alone tells the four arrows apart.
void CBoringPrompt::CodeFrames(int code, int frames[3]) {
  static const int kCodes[5] = {10, 12, 11, 13, 0};
  static const int kFrames[5][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}, {12, 13, 14}};
  int row = 4;
  for (int i = 0; i < 5; ++i)
    if (kCodes[i] == code)
      row = i;
  std::copy(kFrames[row], kFrames[row] + 3, frames);
}

int CBoringPrompt::Arrangement(int code) {
  static const int kArrangements[4] = {2, 3, 0, 1};
  return code >= 0 && code < 4 ? kArrangements[code] : 0;
}

CKeyAction* CBoringPrompt::KeyOf(int code) {
  switch (code) {
    case 0:
      return g_KeysBoring.Left;
    case 1:
      return g_KeysBoring.Down;
    case 2:
      return g_KeysBoring.Right;
    case 3:
      return g_KeysBoring.Up;
    default:
      return nullptr;
  }
}

void CBoringPrompt::Set(float position, int code) {
  m_fPosition = position;
  m_iCode = code;
  m_iState = STATE_WAITING;
  // Higher positions lie at smaller y offsets: position 0 gives 0.490625 and position 1 gives
  // -0.615625.
  m_Rect = Rect(1, 0.5f, -0.71875f, 0.490625f - 1.10625f * position, 0, 0, 0.125f, 0.125f);
  int frames[3];
  CodeFrames(code, frames);
  // Windows are stored in the order of the state values, so Draw can index them with m_iState.
  for (int i = 0; i < 3; ++i)
    FrameWindow(frames[i], m_afWindows[i]);
}

void CBoringPrompt::Update(float fill) {
  if (m_iState == STATE_DONE)
    return;
  // The state is worked out anew on each update, so a prompt that was passed without its key can
  // be armed again by turning back. A prompt at 0.5 is armed for fills strictly between 0.475 and
  // 0.525.
  m_iState = std::fabs(m_fPosition - fill) < m_fHalfWidth ? STATE_ARMED : STATE_WAITING;
  const CKeyAction* key = KeyOf(m_iCode);
  if (m_iState == STATE_ARMED && key && key->IsPressed())
    m_iState = STATE_DONE;
}

void CBoringPrompt::Draw(CTexture* texture) const {
  if (!texture)
    return;
  const float* w = m_afWindows[m_iState];
  DrawScreenRectFlipped(texture, m_Rect, 128, 128, 128, 128, w[0], w[1], w[2], w[3], Arrangement(m_iCode));
}

// ---- bar ----

CBoringBar::CBoringBar(bool luna, float offsetX) : m_fFill(luna ? 0.0f : 0.3f), m_bLuna(luna) {
  m_Rect = Rect(1, 0.5f, offsetX, 0.5572917f, 0, 0, 0.15625f, -1.08125f);
  if (m_bLuna)
    NewPrompts();
}

void CBoringBar::NewPrompts() {
  // With five prompts e is 1/6. Prompt i lands between e * (i + 1) and e * (i + 1.5), so the first
  // lies in 0.167 to 0.25 and the last in 0.833 to 0.917. Neighbours stay at least e / 2, about
  // 0.083, apart, more than the 0.05 width of an arming range, so two are never armed together.
  const float e = 1.0f / static_cast<float>(m_iPromptCount + 1);
  for (int i = 0; i < m_iPromptCount; ++i) {
    const float r = e / 2 + static_cast<float>(Plat_Rand()) / 32767 * e / 2;
    const int code = kCodeTable[Plat_Rand() % 4];
    m_aPrompts[i].Set(e / 2 + e * static_cast<float>(i) + r, code);
  }
}

void CBoringBar::Reset() {
  m_fFill = 0;
  m_fElapsed = 0;
  if (m_bLuna)
    NewPrompts();
}

void CBoringBar::Update(float dt) {
  const float previous = m_fFill;
  if (m_bLuna) {
    // The turns are taken and zeroed so that each counts once. Negative turns raise the fill: -10
    // turns add 0.3.
    const float turns = m_Spin.GetTurns();
    m_Spin.SetTurns(0);
    m_fFill = std::clamp(m_fFill - TURN_FILL * turns, 0.0f, 1.0f);
    for (int i = 0; i < m_iPromptCount; ++i)
      m_aPrompts[i].Update(m_fFill);
  } else {
    // The fill is computed from the total time and not added up. It starts at 0.3, climbs 0.021
    // per second and sways by 0.05 either way every two seconds, which fills the bar after a
    // little over 32 seconds.
    m_fElapsed += dt;
    m_fFill =
        std::clamp(0.05f * std::sin(kPi * m_fElapsed) + 50 * m_fRivalRate * m_fElapsed + 0.3f, 0.0f, 1.0f);
  }
  // A running average that takes 5% of the new rate and 95% of the old on each update. A tiny dt
  // contributes nothing, which avoids a division by zero.
  m_fSpeed = (dt < 0.0001f ? 0.0f : 0.05f * (m_fFill - previous) / dt) + 0.95f * m_fSpeed;
  if (!SwitchingModes())
    m_Spin.Update();
}

bool CBoringBar::IsFinished() const {
  if (m_bLuna)
    for (int i = 0; i < m_iPromptCount; ++i)
      if (m_aPrompts[i].GetState() != CBoringPrompt::STATE_DONE)
        return false;
  // A full bar with an open prompt does not count as finished for Luna; the player has to turn
  // back to that prompt and fill up again.
  return 1 - m_fFill < 0.0001f;
}

void CBoringBar::Draw(CTexture* buttons) const {
  if (m_pTexture) {
    CScreenRect r = m_Rect;
    // The rect and the texture part shrink by the same fill, so the picture is uncovered and not
    // squeezed.
    r.m_fHeight *= m_fFill;
    DrawScreenRect(m_pTexture, r, 128, 128, 128, 128, 0, 0, 1, m_fFill, true, false);
  }
  if (m_bLuna)
    for (int i = 0; i < m_iPromptCount; ++i)
      m_aPrompts[i].Draw(buttons);
}

// ---- panel ----

CBoringPanel::CBoringPanel() : m_Luna(true, -0.56875f), m_Rival(false, -0.35f) {}

void CBoringPanel::LoadTextures() {
  m_pBackground = FindEffectTextureOrNull("boring_main");
  m_pButtons = FindEffectTextureOrNull("boring_buttons");
  m_Luna.SetTexture(FindEffectTextureOrNull("boring_yellow"));
  m_Rival.SetTexture(FindEffectTextureOrNull("boring_green"));
}

void CBoringPanel::Start() {
  m_Luna.Reset();
  m_Rival.Reset();
  m_bActive = true;
}

int CBoringPanel::Update(float dt) {
  if (!m_bActive)
    return RESULT_INACTIVE;
  // Once either bar is finished both stand still, so the same result comes back on each call until
  // Start or Stop.
  if (!m_Luna.IsFinished() && !m_Rival.IsFinished()) {
    m_Luna.Update(dt);
    m_Rival.Update(dt);
  }
  if (m_Luna.IsFinished())
    return RESULT_LUNA;
  if (m_Rival.IsFinished())
    return RESULT_RIVAL;
  return RESULT_PLAYING;
}

void CBoringPanel::Draw() const {
  if (!m_bActive)
    return;
  if (m_pBackground)
    DrawScreenRect(m_pBackground, Rect(1, 0.5f, -0.75f, -0.75f, 0, 0.75f, 0.75f, 0), 128, 128, 128, 128, 0, 0, 1, 1,
                   true, false);
  m_Luna.Draw(m_pButtons);
  m_Rival.Draw(nullptr);
}
