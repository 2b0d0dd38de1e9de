// Line-by-line text of the debug pages.
#include "Common/Debug/VarManager/DebugPageText.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "Ostrel_src/CFont.h"

// Formats the text in two passes, one to measure and one to fill, prints it, then lowers the pen
// by its line feeds.
void DebugPagePrintf(CFont* font, float lineHeight, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring pass uses up its list, so the second needs its own.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::vector<char> text(length > 0 ? length + 1 : 1, '\0');
  if (length > 0)
    std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  font->Printf("%s", text.data());
  for (const char* p = text.data(); *p; ++p)
    if (*p == '\n')
      font->m_fPenY += lineHeight;
}
