// The text console grid: printing, scrolling and the message box of its whole text.
#include "Ostrel_src/CTextConsole.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/win/PlatMessageBox.h"

namespace {
// Keeps printed text in two forms: a fixed grid that wraps and scrolls, and a history of the lines
// as printed. Printf formats into Print, which feeds both; ShowMessageBox shows the grid, and
// GetRecentLines reads the history.
CTextConsole s_TextConsole(80, 24);
}
CTextConsole* g_pTextConsole = &s_TextConsole;

CTextConsole::CTextConsole(int columns, int rows)
    : m_iRows(rows), m_iColumns(columns), m_iRowStride(columns + 1) {
  // Each row has one extra byte for its line feed, and one terminator ends the grid: 24 * 81 + 1 =
  // 1945 bytes for the game's console.
  m_pText = new char[rows * m_iRowStride + 1];
  Clear();
}

CTextConsole::~CTextConsole() { delete[] m_pText; }

void CTextConsole::Clear() {
  for (int r = 0; r < m_iRows; ++r) {
    std::memset(m_pText + r * m_iRowStride, ' ', m_iColumns);
    m_pText[r * m_iRowStride + m_iColumns] = '\n';
  }
  m_pText[m_iRows * m_iRowStride] = '\0';
  m_iCursorColumn = 0;
  m_iCursorRow = 0;
  m_history.clear();
}

void CTextConsole::NewLine() {
  m_iCursorColumn = 0;
  if (++m_iCursorRow < m_iRows)
    return;
  m_iCursorRow = m_iRows - 1;
  // The rows overlap, hence memmove. Line feeds move along with their rows and the last row keeps
  // its own, so only its columns are blanked.
  std::memmove(m_pText, m_pText + m_iRowStride, (m_iRows - 1) * m_iRowStride);
  std::memset(m_pText + (m_iRows - 1) * m_iRowStride, ' ', m_iColumns);
}

void CTextConsole::Print(const char* text) {
  for (const char* p = text; *p; ++p) {
    signed char c = static_cast<signed char>(*p);
    if (c == '\n') {
      NewLine();
      m_history += '\n';
    } else if (c >= 32) {  // 32..127; bytes above 127 are negative and dropped
      m_pText[m_iCursorRow * m_iRowStride + m_iCursorColumn] = c;
      m_history += static_cast<char>(c);
      // Wrapping adds no line feed to the history, so a 100-character line stays whole there.
      if (++m_iCursorColumn >= m_iColumns)
        NewLine();
    }
  }
  // Keep the last few kilobytes, from a line start on.
  constexpr size_t kKeep = 8192;
  // Trimming waits for twice the kept size, so the erase does not run on every print.
  if (m_history.size() > 2 * kKeep) {
    size_t cut = m_history.find('\n', m_history.size() - kKeep);
    m_history.erase(0, cut == std::string::npos ? m_history.size() - kKeep : cut + 1);
  }
}

std::string CTextConsole::GetRecentLines(int count) const {
  // Line starts from the end backwards; an unfinished last line is one of the lines.
  size_t start = m_history.size();
  size_t searchFrom = start;
  // A closing line feed ends the last line rather than starting another: for "a\nb\n" and a count
  // of 1 the search skips it, finds the feed at 1 and returns "b\n".
  if (start > 0 && m_history.back() == '\n')
    --searchFrom;
  for (; count > 0 && start > 0; --count) {
    size_t feed = searchFrom == 0 ? std::string::npos : m_history.rfind('\n', searchFrom - 1);
    start = feed == std::string::npos ? 0 : feed + 1;
    searchFrom = feed == std::string::npos ? 0 : feed;
  }
  return m_history.substr(start);
}

void CTextConsole::Printf(const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  // Text beyond 4095 characters is cut off, still terminated.
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  Print(buffer);
}

void CTextConsole::SetCursor(int column, int row) {
  if (column >= 0 && column < m_iColumns)
    m_iCursorColumn = column;
  if (row >= 0 && row < m_iRows)
    m_iCursorRow = row;
}

void CTextConsole::ShowMessageBox() { Plat_MessageBox(m_pText, "Console", PLAT_MB_OK); }
