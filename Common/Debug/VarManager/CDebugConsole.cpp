// The debug console: its ring of lines, the recent-line display and its page.
#include "Common/Debug/VarManager/CDebugConsole.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Common/Debug/VarManager/DebugPageText.h"
#include "Ostrel_src/CFont.h"
#include "Ostrel_src/OstrelKeyboard.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {
// Keeps printed text in a ring and draws a window of lines that ends just before a chosen slot:
// the view position while open, the write position while closed. Print fills the slot at the write
// position and moves on, Update scrolls or runs the recent-line timer, and Draw turns the window
// into text. Load has to run before the first Draw, while printing works without it.
CDebugConsole g_DebugConsole;

constexpr int kDown = 1, kUp = 3, kNumPad6 = 8;
constexpr float kRecentSeconds = 4.0f;

bool Pressed(const CGamePad* pad, int button) { return pad->IsDown(button) && pad->IsToggled(button); }
}  // namespace

CDebugConsole* GetDebugConsole() { return &g_DebugConsole; }

CDebugConsole::CDebugConsole() { std::memset(m_aszLines, 0, sizeof(m_aszLines)); }

void CDebugConsole::SetActive(bool open) {
  CActivator::SetActive(open);
  if (open) {
    m_iViewPos = m_iWritePos;
    m_iRecentShown = 0;
  }
}

void CDebugConsole::Load(float lineHeight, const char* fontFile) {
  m_pFont = new CFont(fontFile ? fontFile : "console.fnt");
  // A font 20 units high with a lineHeight of 10 gets a scale of 0.5.
  m_pFont->m_fScaleY = lineHeight / static_cast<float>(m_pFont->GetLineHeight());
  m_pFont->m_fScaleX = m_pFont->m_fWidthMultiplier * m_pFont->m_fScaleY;
  m_pFont->SetFixedPitch(false, 0);
  m_fLineHeight = lineHeight;
  m_bLoaded = true;
}

void CDebugConsole::Unload() {
  if (!m_bLoaded)
    return;
  delete m_pFont;
  m_pFont = nullptr;
  m_bLoaded = false;
}

void CDebugConsole::Print(const char* text) {
  char* line = m_aszLines[m_iWritePos];
  std::strncpy(line, text, DEBUGCONSOLE_LINE_LENGTH);
  // strncpy adds no terminator when the text has 63 characters or more.
  line[DEBUGCONSOLE_LINE_LENGTH] = '\0';
  std::printf("%s\n", line);
  m_iWritePos = (m_iWritePos + 1) % DEBUGCONSOLE_LINES;
  if (m_iLineCount < DEBUGCONSOLE_LINES - 1)
    ++m_iLineCount;
  // A timer already running is left alone, so a burst of prints cannot keep the oldest line up
  // longer.
  if (m_iRecentShown == 0)
    m_fRecentTimer = kRecentSeconds;
  if (m_iRecentShown < m_iRecentMax)
    ++m_iRecentShown;
}

void CDebugConsole::Printf(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof(buffer), format, args);
  va_end(args);
  Print(buffer);
}

void CDebugConsole::Clear() {
  m_iLineCount = 0;
  m_iWritePos = 0;
  m_iViewPos = 0;
  std::memset(m_aszLines, 0, sizeof(m_aszLines));
}

void CDebugConsole::Update(float seconds) {
  if (IsActive()) {
    const CGamePad* pad = g_pPad;
    if (Pressed(pad, kDown) && m_iViewPos != m_iWritePos)
      m_iViewPos = (m_iViewPos + 1) % DEBUGCONSOLE_LINES;
    // Adding 127 before the modulo steps back one slot without going negative: 0 becomes 127.
    if (Pressed(pad, kUp))
      m_iViewPos = (m_iViewPos + DEBUGCONSOLE_LINES - 1) % DEBUGCONSOLE_LINES;
    if (Pressed(pad, kNumPad6))
      Clear();
    return;
  }
  if (m_iRecentShown > 0) {
    m_fRecentTimer -= seconds;
    if (m_fRecentTimer <= 0) {
      // The restart gives the next oldest line its own four seconds.
      m_fRecentTimer = kRecentSeconds;
      --m_iRecentShown;
    }
  }
}

void CDebugConsole::Draw() {
  Ostrel_Verify(m_bLoaded, "CConsole::Load() not called!\n");
  int n = IsActive() ? 25 : m_iRecentShown;
  if (n > m_iLineCount)
    n = m_iLineCount;
  if (n <= 0)
    return;
  CFont* font = m_pFont;
  font->m_fPenX = 1792;
  font->m_fPenY = IsActive() ? 1920.0f : 2176.0f - m_fLineHeight * static_cast<float>(n);
  font->ResetBatch();
  font->SetColor(128, 128, 128, 128);
  const int start = (IsActive() ? m_iViewPos : m_iWritePos) - n;
  for (int k = 0; k < n; ++k) {
    // The start can be negative, and % keeps the sign. With write position 2 and n = 5 it is -3,
    // which becomes 125.
    const int index = ((start + k) % DEBUGCONSOLE_LINES + DEBUGCONSOLE_LINES) % DEBUGCONSOLE_LINES;
    // The oldest line fades out during the last second of the recent timer; the
    // font's shadow follows the text alpha.
    if (k == 0 && m_fRecentTimer < 1.0f) {
      // Half a second left gives alpha 64.
      const float fade = m_fRecentTimer < 0 ? 0 : m_fRecentTimer;
      font->SetColor(128, 128, 128, static_cast<int>(fade * 128.0f));
    } else if (k == 1) {
      font->SetColor(128, 128, 128, 128);
    }
    DebugPagePrintf(font, m_fLineHeight, "%s\n", m_aszLines[index]);
  }
  font->Render(false);
}
