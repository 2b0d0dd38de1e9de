// The level file named for messages about damaged level values.
#include "scene/leveldata.h"

#include <cstdarg>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Ostrel_Error.h"

namespace {
const char* g_szLevelDataFile = nullptr;
}  // namespace

CLevelDataScope::CLevelDataScope(const char* fileName) : m_szPrevious(g_szLevelDataFile) {
  g_szLevelDataFile = fileName;
}

CLevelDataScope::~CLevelDataScope() { g_szLevelDataFile = m_szPrevious; }

const char* GetLevelDataFile() { return g_szLevelDataFile ? g_szLevelDataFile : "level data"; }

void LevelDataFatal(const char* sourceFile, int line, const char* format, ...) {
  // The console keeps 80 columns: the name gets a line of its own.
  g_pTextConsole->Printf("In level file \"%s\":\n", GetLevelDataFile());
  g_szErrorFile = sourceFile;
  g_iErrorLine = line;
  va_list args;
  va_start(args, format);
  Ostrel_FatalErrorV(format, args);
}
