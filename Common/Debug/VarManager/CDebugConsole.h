// CDebugConsole: a scrolling log of 128 lines of at most 63 characters that game
// code prints to. While closed it shows the most recent lines at the bottom of the
// screen for a few seconds, the oldest fading out during its last second; opened,
// it shows 25 lines from the top and scrolls with the current pad. One static
// instance (GetDebugConsole), built before the program entry. Main thread only.
#pragma once
#include "Common/Debug/VarManager/CActivator.h"

class CFont;

constexpr int DEBUGCONSOLE_LINES = 128;
constexpr int DEBUGCONSOLE_LINE_LENGTH = 63;

class CDebugConsole : public CActivator {
 public:
  CDebugConsole();
  // Does not release the font.
  ~CDebugConsole() override = default;

  // Opening shows the newest lines and stops the recent-line display.
  void SetActive(bool open) override;

  // Loads the font (null: "console.fnt") scaled to one line per lineHeight 2D units.
  void Load(float lineHeight, const char* fontFile);
  void Unload();
  bool IsLoaded() const { return m_bLoaded; }

  // Stores the line (cut to 63 characters) and echoes it to standard output.
  void Print(const char* text);
  // Formats into 512 bytes (cut at 511 characters), then Print.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Clear();
  void SetRecentLines(int count) { m_iRecentMax = count; }

  // Scrolling and clearing while open; the recent-line timer while closed.
  void Update(float seconds);
  // Fatal when not loaded.
  void Draw();

  int GetLineCount() const { return m_iLineCount; }
  int GetWritePos() const { return m_iWritePos; }
  int GetViewPos() const { return m_iViewPos; }
  int GetRecentShown() const { return m_iRecentShown; }
  float GetRecentTimer() const { return m_fRecentTimer; }
  const char* GetLine(int ringIndex) const { return m_aszLines[ringIndex]; }
  CFont* GetFont() const { return m_pFont; }

 private:
  char m_aszLines[DEBUGCONSOLE_LINES][DEBUGCONSOLE_LINE_LENGTH + 1];
  int m_iLineCount = 0;
  int m_iWritePos = 0;
  int m_iViewPos = 0;
  CFont* m_pFont = nullptr;
  bool m_bLoaded = false;
  int m_iRecentMax = 5;
  int m_iRecentShown = 0;
  float m_fRecentTimer = 0;
  float m_fLineHeight = 10.0f;
};

CDebugConsole* GetDebugConsole();
