// Name folding, bounded formatting, data folder and aspect ratio.
#include "game/GameServices.h"

#include <cstdio>

#include "Ostrel_src/Ostrel.h"
#include "game/CGameData.h"
#include "platform/win/PlatWindow.h"

namespace {
// Keeps the widescreen flag, from which the aspect ratio, the widescreen test and the width of a
// windowed game are worked out, beside stateless helpers that fold names and format text. The data
// folder is looked up by the language index held in CGameData.
bool g_bWidescreen = false;
const char* const kDataFolders[6] = {"QW_BigFile\\", "QW_BigFile\\", "QW_BigFile\\",
                                     "QW_BigFile\\", "QW_BigFile\\", "QW_BigFile\\"};
}  // namespace

void CopyUpper(char* destination, const char* source) {
  // The byte is tested after it has been copied, so the terminator is written too, even for an
  // empty source.
  do {
    char c = *source;
    *destination++ = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  } while (*source++);
}

std::string CopyUpper(const char* source) {
  std::string s(source);
  for (char& c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return s;
}

int Format256(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // At most 255 characters and the terminator are written; a result of 256 or more means the text
  // was cut.
  int n = std::vsnprintf(buffer, 256, format, args);
  va_end(args);
  return n;
}

int Format512(char* buffer, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, 512, format, args);
  va_end(args);
  return n;
}

const char* GetDataFolder() {
  int language = CGameData::GetInstance()->GetLanguageIndex();
  // An index outside the table falls back to the first entry instead of reading past the array.
  if (language < 0 || language >= 6)
    language = 0;
  return kDataFolders[language];
}

float GetAspectRatio() { return g_bWidescreen ? 16.0f / 9.0f : 4.0f / 3.0f; }

bool IsWidescreen() { return GetAspectRatio() >= 1.5f; }

void SetWidescreen(bool on) {
  g_bWidescreen = on;
  // A window takes the new shape at once: same top-left corner and height, the
  // client width = client height x aspect, the frame around it unchanged.
  if (!g_Engine.bWindowed || !g_Engine.hWnd || !Plat_IsWindow(g_Engine.hWnd))
    return;
  PLAT_RECT window, client;
  if (!Plat_GetWindowRect(g_Engine.hWnd, &window) || !Plat_GetClientRect(g_Engine.hWnd, &client))
    return;
  const int frameWidth = (window.right - window.left) - (client.right - client.left);
  const int clientHeight = client.bottom - client.top;
  // With a 1040 wide window around a 1024x768 client, the frame takes 16; at 16/9 the client
  // becomes 1365 wide (1365.33 cut) and the window 1381.
  const int width = frameWidth + static_cast<int>(static_cast<float>(clientHeight) * GetAspectRatio());
  // MainWindowProc answers this pair as it does a resize by hand: the timer pauses, and the new
  // size is checked before it resumes.
  Plat_SendMessage(g_Engine.hWnd, PLAT_WM_ENTERSIZEMOVE, 0, 0);
  Plat_MoveWindow(g_Engine.hWnd, window.left, window.top, width, window.bottom - window.top);
  Plat_SendMessage(g_Engine.hWnd, PLAT_WM_EXITSIZEMOVE, 0, 0);
}
