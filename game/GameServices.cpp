// Name folding, bounded formatting, data folder and aspect ratio.
#include "game/GameServices.h"

#include <cstdio>

#include "game/CGameData.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/win/PlatWindow.h"

namespace {
bool g_bWidescreen = false;
const char* const kDataFolders[6] = {"QW_BigFile\\", "QW_BigFile\\", "QW_BigFile\\",
                                     "QW_BigFile\\", "QW_BigFile\\", "QW_BigFile\\"};
}  // namespace

void CopyUpper(char* destination, const char* source) {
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
  if (language < 0 || language >= 6)
    language = 0;
  return kDataFolders[language];
}

float GetAspectRatio() { return g_bWidescreen ? 16.0f / 9.0f : 4.0f / 3.0f; }

bool IsWidescreen() { return GetAspectRatio() >= 1.5f; }

void SetWidescreen(bool on) {
  g_bWidescreen = on;
  // A window keeps its top-left corner and height and takes the width of the new
  // shape; the move/size messages around it make the engine check the new size.
  PLAT_HWND window = g_Engine.hWnd;
  if (!window || !g_Engine.bWindowed)
    return;
  PLAT_RECT frame{}, client{};
  if (!Plat_GetWindowRect(window, &frame) || !Plat_GetClientRect(window, &client))
    return;
  const int height = client.bottom - client.top;
  const int width = static_cast<int>(static_cast<float>(height) * GetAspectRatio() + 0.5f);
  Plat_SendMessage(window, PLAT_WM_ENTERSIZEMOVE, 0, 0);
  Plat_MoveWindow(window, frame.left, frame.top, width, height);
  Plat_SendMessage(window, PLAT_WM_EXITSIZEMOVE, 0, 0);
}
