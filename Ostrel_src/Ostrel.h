// The engine's spine: the process entry, engine start-up and shut-down, the
// message pump, the begin/finish pair around every rendered frame, device-loss
// recovery, and the adapter list with the windowed and full-screen choices the
// device is created from. The engine state record g_Engine shares the window, the
// device, the display choices and the present parameters with the rest of the engine.
//
// Everything runs on the main thread, except Ostrel_FrameStart and
// Ostrel_FrameFinish, which the loading-screen thread also calls while the main
// thread loads a game mode (the device takes its own lock for every call).
#pragma once
#include <atomic>
#include <cstdint>

#include "Ostrel_src/CObjectList.h"
#include "platform/d3d/PlatDevice.h"
#include "platform/d3d/PlatDirect3D.h"
#include "platform/win/PlatWindow.h"

class CD3DDeviceResources;
class CLoadScreen;

// One display mode of an adapter entry: a full-screen mode, or the windowed entry
// of a display format (width and height -1).
class CDisplayMode {
 public:
  CDisplayMode() = default;
  ~CDisplayMode();
  CDisplayMode(const CDisplayMode&) = delete;
  CDisplayMode& operator=(const CDisplayMode&) = delete;

  char* m_szName = nullptr;  // owned; "%4d x %4d, %s, %3d Hz" or "Windowed, %s"
  PLAT_FORMAT m_eDisplayFormat = PLAT_FMT_UNKNOWN;
  PLAT_FORMAT m_eBackBufferFormat = PLAT_FMT_A8R8G8B8;
  int m_iWidth = -1;
  int m_iHeight = -1;
  int m_iRefreshRate = 0;
};

// One adapter with one device type that passed at least one format check.
class CAdapterEntry {
 public:
  CAdapterEntry() = default;
  // Deletes the name and every mode entry.
  ~CAdapterEntry();
  CAdapterEntry(const CAdapterEntry&) = delete;
  CAdapterEntry& operator=(const CAdapterEntry&) = delete;

  char* m_szName = nullptr;  // owned; "%s (%s)": description and device-type name
  int m_iAdapter = 0;
  PLAT_DEVTYPE m_eDeviceType = PLAT_DEVTYPE_HAL;
  CObjectList<CDisplayMode> m_Modes;  // kept sorted by name
};

// A configuration the device can be created from.
struct SDisplayChoice {
  CAdapterEntry* pAdapter = nullptr;
  CDisplayMode* pMode = nullptr;
  PLAT_FORMAT eDepthFormat = PLAT_FMT_UNKNOWN;
};

// The engine state record (one global, cleared at entry); the adapter list
// follows the cleared fields.
struct SEngineRecord {
  PLAT_HINSTANCE hInstance = nullptr;
  PLAT_HWND hWnd = nullptr;
  PLAT_HWND hFocusWindow = nullptr;
  PLAT_HCURSOR hSavedCursor = nullptr;
  PLAT_RECT rcWindow;
  PLAT_RECT rcClient;
  uint32_t dwWindowedStyle = 0;
  bool bWindowed = false;
  int iMultisample = 0;
  SDisplayChoice Windowed;
  SDisplayChoice Fullscreen;
  CPlatDirect3D* pD3D = nullptr;
  CPlatDevice* pDevice = nullptr;
  PLAT_PRESENT_PARAMETERS PresentParams;
};

struct CEngineState : SEngineRecord {
  CObjectList<CAdapterEntry> Adapters;
};

extern CEngineState g_Engine;
extern int g_iScreenWidth;
extern int g_iScreenHeight;
extern bool g_bEngineReady;
extern std::atomic<bool> g_bQuit;
extern std::atomic<bool> g_bFrameStarted;
extern int g_iFpsFrame;
extern bool g_bShowFps;
extern bool g_bUseReferenceDevice;
extern CD3DDeviceResources* g_pDeviceResources;
extern CLoadScreen* g_pLoadScreen;

// The animation-event queue of the keyframed animators: a ring of 256 ints with
// its write index, read index and count.
struct SAnimEventQueue {
  int aEvents[256];
  int iWrite;
  int iRead;
  int iCount;
};
extern SAnimEventQueue* g_pAnimEventQueue;
// Creates the queue (all zero) unless it exists.
void CreateAnimEventQueue();

// Process entry: reads "-multisample N" from the command line, starts the engine,
// shows the window, runs the game main and shuts the engine down. Returns 0.
int WinMain(PLAT_HINSTANCE instance, PLAT_HINSTANCE previous, const char* commandLine, int showCommand);
// The multisample count of a command line: the number after "-multisample"
// (leading blanks allowed) clamped to 0..8; 0 without the switch.
int Ostrel_ReadMultisampleCount(const char* commandLine);

void Ostrel_Init();
void Ostrel_Shutdown();
// False once the quit message has been seen (then for ever); otherwise dispatches
// every waiting message and returns true.
bool Ostrel_PumpMessages();
// Begins a frame; true when the scene was begun. On the main thread it pumps
// messages and waits while the timer is not running; any other thread (the
// loading screen's) never pumps: it sleeps 100 ms and returns false instead.
bool Ostrel_FrameStart();
// Ends the frame begun by Ostrel_FrameStart and presents it; returns the last
// device result. Fatal without a begun frame.
PLAT_RESULT Ostrel_FrameFinish();
void Ostrel_ResetDevice();
// Frame pacing: with pacing on (the default), Ostrel_FrameFinish sleeps after
// presenting until 1/60 s after the frame began, on the millisecond clock; a frame
// that took longer is not delayed further. Turning pacing on starts the count of
// frames at the present moment; tests and benchmarks turn it off.
void Ostrel_SetFramePacing(bool on);
bool Ostrel_GetFramePacing();
// The wait itself, called by Ostrel_FrameFinish.
void Ostrel_PaceFrame();
void Ostrel_CheckWindowSize();
void Ostrel_SetFullscreen();
void Ostrel_SetWindowed();
bool Ostrel_IsFrameStarted();
// Guarded wrappers of the frame pair (fatal when called out of turn).
void FrameStart();
void FrameUpdate();

// Adapters, display modes and the device.
void Ostrel_EnumerateAdapters();
void FreeAdapterList();
void ChooseWindowedMode();
void ChooseFullscreenMode();
// First depth-stencil format of D24S8, D24FS8, D15S1 the device accepts; 0 when none.
PLAT_FORMAT ChooseDepthFormat(int adapter, PLAT_DEVTYPE deviceType, PLAT_FORMAT displayFormat,
                              PLAT_FORMAT backBufferFormat);
// The same over the longer order D32, D24X8, D24S8, D24X4S4, D24FS8, D16, D15S1.
PLAT_FORMAT FindDepthFormat(int adapter, PLAT_DEVTYPE deviceType, PLAT_FORMAT displayFormat,
                            PLAT_FORMAT backBufferFormat);
// Inserts the mode before the first mode whose name is greater (byte order).
void InsertDisplayModeSorted(CAdapterEntry* entry, CDisplayMode* mode);
void Ostrel_CreateDevice();
void Ostrel_ReleaseDevice();
