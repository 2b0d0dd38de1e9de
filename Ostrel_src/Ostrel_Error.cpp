// The fatal-error routine, its two condition checks and the hex dump.
#include "Ostrel_src/Ostrel_Error.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>

#include <atomic>
#include <mutex>
#include <string>

#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Ostrel.h"
#include "platform/d3d/PlatTexture.h"
#include "platform/win/PlatWindow.h"

const char* g_szErrorFile = nullptr;
int g_iErrorLine = 0;

void Ostrel_FatalErrorV(const char* format, va_list args) {
  // Copy the location first: nothing below may change what is reported.
  const char* file = g_szErrorFile;
  int line = g_iErrorLine;
  char message[4096];
  std::vsnprintf(message, sizeof message, format, args);
  // Standard error gets the report too, whole: the console's last lines and the
  // fatal line as they were printed (the console cuts them into rows of 80 and
  // scrolls long ones away).
  const std::string earlier = g_pTextConsole->GetRecentLines(g_pTextConsole->GetRows() - 1);
  // A failed check carries no location; it prints as an empty path.
  g_pTextConsole->Printf("%s:%d> %s\n", file ? file : "", line, message);
  std::fprintf(stderr, "[Console]\n%s%s:%d> %s\n", earlier.c_str(), file ? file : "", line, message);
  std::fflush(stderr);
  if (Plat_IsDisplayVisible()) {
    Ostrel_ShowConsoleOverFrame();
    // The window layer's box handler raises the main window before it shows the box.
    g_pTextConsole->ShowMessageBox();
  }
  std::fflush(nullptr);
  // A fatal error is a failure: end with a non-zero code, without running the
  // destructors of objects another thread may still be using.
  std::_Exit(OSTREL_FATAL_EXIT_CODE);
}

bool Ostrel_ShowConsoleOverFrame() {
  // A fault while drawing must not draw again.
  static std::atomic<bool> s_bDrawing{false};
  CPlatDevice* device = g_Engine.pDevice;
  if (!device || !g_pTextConsole->HasFont() || s_bDrawing.exchange(true))
    return false;
  // Another thread drawing now keeps the device: the box comes without the frame.
  std::unique_lock<std::recursive_mutex> hold(device->Lock(), std::try_to_lock);
  if (!hold.owns_lock() || device->TestCooperativeLevel() != PLAT_OK)
    return false;
  const bool inScene = device->IsInScene();
  if (!inScene && !PLAT_SUCCEEDED(device->BeginScene()))
    return false;
  CPlatSurface* backBuffer = nullptr;
  if (PLAT_SUCCEEDED(device->GetBackBuffer(0, 0, 0, &backBuffer))) {
    device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
  }
  g_pTextConsole->Draw();
  device->EndScene();
  return PLAT_SUCCEEDED(device->Present(nullptr, nullptr, nullptr, nullptr));
}

void Ostrel_FatalError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Ostrel_FatalErrorV(format, args);
}

bool Ostrel_Verify(bool condition, const char* format, ...) {
  if (condition)
    return condition;
  va_list args;
  va_start(args, format);
  Ostrel_FatalErrorV(format, args);
}

bool Ostrel_FatalIf(bool condition, const char* format, ...) {
  if (!condition)
    return condition;
  va_list args;
  va_start(args, format);
  Ostrel_FatalErrorV(format, args);
}

void Ostrel_HexDump(const void* start, int length) {
  const auto* bytes = static_cast<const unsigned char*>(start);
  uintptr_t first = reinterpret_cast<uintptr_t>(start);
  uintptr_t rowStart = first & ~uintptr_t(15);
  int cells = (length + static_cast<int>(first & 15) + 15) & ~15;
  auto inside = [&](uintptr_t a) { return a >= first && a < first + static_cast<uintptr_t>(length); };
  for (int i = 0; i < cells; i += 16) {
    uintptr_t row = rowStart + i;
    g_pTextConsole->Printf("%08X: ", static_cast<unsigned>(row));
    for (int k = 0; k < 16; ++k) {
      uintptr_t a = row + k;
      if (inside(a))
        g_pTextConsole->Printf("%02X ", bytes[a - first]);
      else
        g_pTextConsole->Print("   ");
      if (k == 7)
        g_pTextConsole->Print(" ");
    }
    g_pTextConsole->Print("  ");
    for (int k = 0; k < 16; ++k) {
      uintptr_t a = row + k;
      char text[2] = {'.', 0};
      if (inside(a) && bytes[a - first] >= 32 && bytes[a - first] <= 127)
        text[0] = static_cast<char>(bytes[a - first]);
      g_pTextConsole->Print(text);
      if (k == 7)
        g_pTextConsole->Print(" ");
    }
    g_pTextConsole->Print("\n");
  }
  g_pTextConsole->Print("\n");
}
