// Process entry, engine start-up and shut-down, the message pump, the frame pair
// and device-loss recovery.
#include "Ostrel_src/Ostrel.h"

#include "Ostrel_src/CTextConsole.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "game/GameMain.h"
#include "game/MainWindowProc.h"
#include "platform/win/PlatThread.h"
#include "platform/win/PlatTime.h"

namespace {
const char kOstrelFile[] = ".\\Ostrel_src\\Ostrel";

// The started flag of the guarded wrappers, and whether their frame began.
bool g_bWrapperStarted = false;
bool g_bWrapperBegun = false;
}  // namespace

CEngineState g_Engine;
int g_iScreenWidth = 0;
int g_iScreenHeight = 0;
bool g_bEngineReady = false;
std::atomic<bool> g_bQuit{false};
std::atomic<bool> g_bFrameStarted{false};
int g_iFpsFrame = 0;
bool g_bShowFps = false;
CD3DDeviceResources* g_pDeviceResources = nullptr;
CLoadScreen* g_pLoadScreen = nullptr;
SAnimEventQueue* g_pAnimEventQueue = nullptr;

void CreateAnimEventQueue() {
  if (!g_pAnimEventQueue)
    g_pAnimEventQueue = new SAnimEventQueue{};
}

int Ostrel_ReadMultisampleCount(const char* commandLine) {
  if (!commandLine || !*commandLine)
    return 0;
  const char* at = std::strstr(commandLine, "-multisample");
  if (!at)
    return 0;
  const char* p = at + 12;
  while (*p == ' ' || *p == '\t')
    ++p;
  char* end = nullptr;
  long value = std::strtol(p, &end, 10);
  if (end == p)
    return 0;  // no number follows: the count stays 0
  return static_cast<int>(std::clamp(value, 0L, 8L));
}

int WinMain(PLAT_HINSTANCE instance, PLAT_HINSTANCE, const char* commandLine, int) {
  // Clear the record. The adapter list of an earlier run in this process is freed
  // (a new process starts with it empty).
  static_cast<SEngineRecord&>(g_Engine) = SEngineRecord{};
  FreeAdapterList();
  g_Engine.iMultisample = Ostrel_ReadMultisampleCount(commandLine);
  g_Engine.bWindowed = true;
  g_Engine.hInstance = instance;
  Ostrel_Init();
  Plat_ShowWindow(g_Engine.hWnd, PLAT_SW_SHOW);
  while (!g_bEngineReady && Ostrel_PumpMessages())
    Plat_Sleep(100);
  if (Ostrel_PumpMessages())
    GameMain();
  Ostrel_Shutdown();
  return 0;
}

void Ostrel_Init() {
  g_Engine.pD3D = Plat_Direct3DCreate(PLAT_SDK_VERSION_DEBUG);
  // No display (a run over SSH): say so rather than run on in a window nobody sees.
  if (!g_Engine.pD3D)
    OSTREL_FATAL_AT(kOstrelFile, __LINE__, "%s", Plat_GetVideoError().c_str());
  Ostrel_EnumerateAdapters();
  if (!g_Engine.hWnd) {
    PLAT_WNDCLASS windowClass;
    windowClass.style = 0;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = g_Engine.hInstance;
    windowClass.iconResource = 102;
    windowClass.hCursor = nullptr;
    windowClass.lpszClassName = "Quillwind";
    Plat_RegisterClass(&windowClass);  // already registered by an earlier run: fine
    const uint32_t style = PLAT_WS_OVERLAPPEDWINDOW | PLAT_WS_VISIBLE;
    PLAT_RECT rect{0, 0, 800, 600};
    Plat_AdjustWindowRect(&rect, style, false);
    g_Engine.hWnd = Plat_CreateWindow("Quillwind", "Quillwind", style, PLAT_CW_USEDEFAULT, PLAT_CW_USEDEFAULT,
                                      rect.right - rect.left, rect.bottom - rect.top, g_Engine.hInstance);
    if (!g_Engine.hWnd)
      OSTREL_FATAL_AT(kOstrelFile, 806, "Failed to create window");
  }
  if (!g_Engine.hFocusWindow)
    g_Engine.hFocusWindow = g_Engine.hWnd;
  g_Engine.dwWindowedStyle = Plat_GetWindowStyle(g_Engine.hWnd);
  Plat_GetWindowRect(g_Engine.hWnd, &g_Engine.rcWindow);
  Plat_GetClientRect(g_Engine.hWnd, &g_Engine.rcClient);
  g_iScreenWidth = g_Engine.rcClient.right - g_Engine.rcClient.left;
  g_iScreenHeight = g_Engine.rcClient.bottom - g_Engine.rcClient.top;
  ChooseWindowedMode();
  ChooseFullscreenMode();
  if (!g_Engine.Windowed.pAdapter && !g_Engine.Fullscreen.pAdapter)
    OSTREL_FATAL_AT(kOstrelFile, 827, "Failed to find suitable DirectX mode!");
  g_Engine.bWindowed = g_Engine.Windowed.pAdapter != nullptr;
  g_pDeviceResources = new CD3DDeviceResources();
  Ostrel_CreateDevice();
  g_bEngineReady = true;
}

void Ostrel_Shutdown() {
  Ostrel_PauseTimer();
  g_pTextConsole->ReleaseFont();
  Ostrel_ReleaseDevice();
  delete g_pDeviceResources;
  g_pDeviceResources = nullptr;
  FreeAdapterList();
  if (g_Engine.pD3D)
    g_Engine.pD3D->Release();
  g_Engine.pD3D = nullptr;
}

bool Ostrel_PumpMessages() {
  if (g_bQuit)
    return false;
  ++g_iFrameCounter;
  PLAT_MSG message;
  while (Plat_PeekMessage(&message, nullptr, 0, 0, PLAT_PM_REMOVE)) {
    Plat_TranslateMessage(&message);
    Plat_DispatchMessage(&message);
    if (message.message == PLAT_WM_QUIT) {
      g_bQuit = true;
      return false;
    }
  }
  return true;
}

bool Ostrel_FrameStart() {
  if (!g_bTimerRunning && !Plat_IsMainThread()) {
    // Window messages are pumped on the main thread only (their window procedure
    // may swap the device): the loading thread waits for the timer to run again.
    Plat_Sleep(100);
    return false;
  }
  if (!g_bTimerRunning) {
    Ostrel_PauseClock();
    while (!g_bTimerRunning && Ostrel_PumpMessages())
      Plat_Sleep(100);
    if (!Ostrel_PumpMessages()) {
      Plat_Sleep(100);
      return false;
    }
    Ostrel_ResumeClock();
  }
  if (g_bFrameStarted)
    return false;
  CPlatDevice* device = g_Engine.pDevice;
  // Device creation reports nothing when every attempt failed; a frame without
  // a device cannot go on.
  if (!device)
    OSTREL_FATAL_AT(kOstrelFile, __LINE__, "No Direct3D device could be created");
  g_bFrameStarted = PLAT_SUCCEEDED(device->BeginScene());
  if (g_bFrameStarted) {
    Ostrel_ResumeClock();
    Ostrel_UpdateTimer();
  }
  device->Clear(0, nullptr, PLAT_CLEAR_TARGET | PLAT_CLEAR_ZBUFFER, 0x00000000u, 0.0f, 0);
  device->SetRenderState(PLAT_RS_CULLMODE, PLAT_CULL_NONE);
  device->SetRenderState(PLAT_RS_ZENABLE, PLAT_ZB_TRUE);
  device->SetRenderState(PLAT_RS_ZFUNC, PLAT_CMP_GREATEREQUAL);
  device->SetRenderState(PLAT_RS_CLIPPING, 1);
  device->SetRenderState(PLAT_RS_ALPHABLENDENABLE, 1);
  device->SetRenderState(PLAT_RS_SRCBLEND, PLAT_BLEND_SRCALPHA);
  device->SetRenderState(PLAT_RS_DESTBLEND, PLAT_BLEND_INVSRCALPHA);
  return g_bFrameStarted;
}

PLAT_RESULT Ostrel_FrameFinish() {
  if (!g_bFrameStarted)
    OSTREL_FATAL_AT(kOstrelFile, 298, "Ostrel_FrameFinish call without Ostrel_FrameStart");
  CPlatDevice* device = g_Engine.pDevice;
  PLAT_RESULT result = device->EndScene();
  g_bFrameStarted = false;
  if (g_bTimerRunning) {
    result = device->Present(nullptr, nullptr, nullptr, nullptr);
    if (result == PLAT_ERR_DEVICELOST || result == PLAT_ERR_DRIVERINTERNALERROR)
      Ostrel_ResetDevice();
  }
  if (g_bShowFps && !g_pLoadScreen) {
    g_iFpsFrame = (g_iFpsFrame + 1) % 16;
    if (g_iFpsFrame == 0) {
      char title[256];
      std::snprintf(title, sizeof title, "%0.2f fps", 1.0 / std::max(g_fDeltaTime.load(), 0.00001f));
      Plat_SetWindowText(g_Engine.hWnd, title);
    }
  }
  Ostrel_PaceFrame();
  return result;
}

void Ostrel_ResetDevice() {
  CPlatDevice* device = g_Engine.pDevice;
  if (!device)
    return;
  while (device->TestCooperativeLevel() == PLAT_ERR_DEVICELOST)
    Plat_Sleep(100);
  // The loading-screen thread may recover while the main thread makes resources:
  // no resource is made or deleted, and no other thread uses the device, between
  // the release and the restore. The registry's lock comes first, as everywhere.
  std::lock_guard<std::recursive_mutex> holdRegistry(g_pDeviceResources->Lock());
  std::lock_guard<std::recursive_mutex> hold(device->Lock());
  Ostrel_PauseTimer();
  g_pDeviceResources->ReleaseAll();
  // A failed reset shows up as a lost device at the next present, which repeats this.
  device->Reset(&g_Engine.PresentParams);
  if (g_pSpriteView)
    g_pSpriteView->FitBackBuffer();
  g_pDeviceResources->RestoreAll();
  Ostrel_ResumeTimer();
}

void Ostrel_CheckWindowSize() {
  PLAT_RECT old = g_Engine.rcClient;
  Plat_GetWindowRect(g_Engine.hWnd, &g_Engine.rcWindow);
  Plat_GetClientRect(g_Engine.hWnd, &g_Engine.rcClient);
  g_iScreenWidth = g_Engine.rcClient.right - g_Engine.rcClient.left;
  g_iScreenHeight = g_Engine.rcClient.bottom - g_Engine.rcClient.top;
  if (g_iTimerPauseCount > 0)
    return;
  int oldWidth = old.right - old.left, oldHeight = old.bottom - old.top;
  if (g_iScreenWidth != oldWidth || g_iScreenHeight != oldHeight) {
    g_Engine.PresentParams.BackBufferWidth = static_cast<unsigned>(g_iScreenWidth);
    g_Engine.PresentParams.BackBufferHeight = static_cast<unsigned>(g_iScreenHeight);
    Ostrel_ResetDevice();
  }
}

bool Ostrel_IsFrameStarted() { return g_bFrameStarted; }

void FrameStart() {
  if (g_bWrapperStarted)
    OSTREL_FATAL_AT(kOstrelFile, 926, "FrameStart() called twice?");
  g_bWrapperStarted = Ostrel_FrameStart();
  g_bWrapperBegun = g_bWrapperStarted;
}

void FrameUpdate() {
  if (!g_bWrapperStarted)
    OSTREL_FATAL_AT(kOstrelFile, 931, "FrameUpdate() called without FrameStart");
  g_bWrapperStarted = false;
  if (g_bWrapperBegun)
    Ostrel_FrameFinish();
}
