// CTextConsole: a fixed grid of characters (80 x 24 for the game's console) that
// collects informational lines and the fatal-error line; the whole grid is one
// printable string, each row closed by a line feed. No lock: callers keep to one
// thread at a time, as the game does.
#pragma once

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

  const char* GetText() const { return m_pText; }
  int GetColumns() const { return m_iColumns; }
  int GetRows() const { return m_iRows; }
  int GetCursorColumn() const { return m_iCursorColumn; }
  int GetCursorRow() const { return m_iCursorRow; }
  // The text of one row, without its line feed.
  const char* GetRow(int row) const { return m_pText + row * m_iRowStride; }

 private:
  void NewLine();

  int m_iRows;
  int m_iColumns;
  int m_iRowStride;
  char* m_pText;
  int m_iCursorColumn = 0;
  int m_iCursorRow = 0;
};

// The game's console, 80 columns by 24 rows, alive for the whole process.
extern CTextConsole* g_pTextConsole;
