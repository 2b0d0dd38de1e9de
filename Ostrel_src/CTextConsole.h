// CTextConsole: a fixed grid of characters (80 x 24 for the game's console) that
// collects informational lines and the fatal-error line; the whole grid is one
// printable string, each row closed by a line feed. No lock: callers keep to one
// thread at a time, as the game does.
#pragma once
#include <string>

struct SConsoleFont;

class CTextConsole {
 public:
  CTextConsole(int columns, int rows);
  ~CTextConsole();
  CTextConsole(const CTextConsole&) = delete;
  CTextConsole& operator=(const CTextConsole&) = delete;

  // Blanks every row and puts the cursor at 0, 0.
  void Clear();
  // Formats and writes at the cursor: line feeds start a new line, bytes 32..127
  // are stored, everything else is dropped. Scrolls when the last row is passed.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Print(const char* text);
  // Moves the cursor; each coordinate is taken only when it lies inside the grid.
  void SetCursor(int column, int row);
  // Shows the whole grid text in a box titled "Console".
  void ShowMessageBox();
  // Makes the console's font on the engine's device from the built-in glyphs
  // (a second call replaces the first font). Without a device: a box "Call to
  // D3DXCreateFont failed!" titled "ERROR", and the console stays without a font.
  void CreateFont();
  // Draws the whole grid at the top left of the current render target in opaque
  // white with the depth test off, and switches the depth test on again; the
  // other states it needs are restored. Nothing
  // without a font, or when the font was made on another device.
  void Draw();
  // Gives the font back for good (the engine does so at shutdown).
  void ReleaseFont();
  // The engine's device is about to go: the font's device objects go with it, and
  // a font that was made is made again on the next device (OnDeviceCreated).
  void OnDeviceReleased();
  void OnDeviceCreated();
  bool HasFont() const { return m_pFont != nullptr; }

  const char* GetText() const { return m_pText; }
  int GetColumns() const { return m_iColumns; }
  int GetRows() const { return m_iRows; }
  int GetCursorColumn() const { return m_iCursorColumn; }
  int GetCursorRow() const { return m_iCursorRow; }
  // The text of one row, without its line feed.
  const char* GetRow(int row) const { return m_pText + row * m_iRowStride; }
  // The last `count` lines printed since the last Clear, as printed (not cut into
  // rows), each closed by a line feed; an unfinished last line comes without one.
  std::string GetRecentLines(int count) const;

 private:
  void NewLine();

  int m_iRows;
  int m_iColumns;
  int m_iRowStride;
  char* m_pText;
  int m_iCursorColumn = 0;
  int m_iCursorRow = 0;
  SConsoleFont* m_pFont = nullptr;
  bool m_bFontWanted = false;  // CreateFont was called and no ReleaseFont since
  std::string m_history;  // the recent printed text, for reports that want whole lines
};

// The game's console, 80 columns by 24 rows, alive for the whole process.
extern CTextConsole* g_pTextConsole;
