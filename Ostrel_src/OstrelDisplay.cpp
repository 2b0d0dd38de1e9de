// Adapters, display modes, the windowed and full-screen choices, and device
// creation and release.
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Ostrel_src/CD3DDeviceResources.h"
#include "Ostrel_src/CSpriteView.h"
#include "Ostrel_src/CTextConsole.h"
#include "Ostrel_src/Ostrel.h"
#include "Ostrel_src/OstrelTimer.h"
#include "Ostrel_src/Ostrel_Error.h"
#include "Ostrel_src/Utils.h"

namespace {

// Lists what each adapter can display, picks one windowed and one full-screen configuration from
// that list, and creates or releases the device from the pick. The order is fixed:
// Ostrel_EnumerateAdapters fills g_Engine.Adapters, the two choosers store pointers into it, and
// Ostrel_CreateDevice reads the choice that g_Engine.bWindowed selects. Those pointers are
// borrowed, so the list must outlive their use. Switching between window and full screen releases
// the device and creates it again from the other stored choice, without listing the adapters anew.
const char kOstrelDisplayFile[] = ".\\Ostrel_src\\Ostrel";

struct SFormatLabel {
  PLAT_FORMAT format;
  const char* label;
};
// Display formats in the order they are tried.
const SFormatLabel kDisplayFormats[] = {
    {PLAT_FMT_X8R8G8B8, "24 bit"},
    {PLAT_FMT_X1R5G5B5, "15 bit"},
    {PLAT_FMT_R5G6B5, "16 bit"},
    {PLAT_FMT_A2R10G10B10, "30 bit"},
};

struct SDeviceTypeName {
  PLAT_DEVTYPE type;
  const char* name;
};
// This is also the order in which entries join the adapter list, so HAL normally comes first.
const SDeviceTypeName kDeviceTypes[] = {
    {PLAT_DEVTYPE_HAL, "HAL"},
    {PLAT_DEVTYPE_REF, "REF"},
    {PLAT_DEVTYPE_SW, "SW"},
};

// Multisample types by requested count: counts 0 and 1 mean none.
const PLAT_MULTISAMPLE_TYPE kMultisampleTypes[9] = {
    PLAT_MULTISAMPLE_NONE,      PLAT_MULTISAMPLE_NONE,      PLAT_MULTISAMPLE_2_SAMPLES,
    PLAT_MULTISAMPLE_3_SAMPLES, PLAT_MULTISAMPLE_4_SAMPLES, PLAT_MULTISAMPLE_5_SAMPLES,
    PLAT_MULTISAMPLE_6_SAMPLES, PLAT_MULTISAMPLE_7_SAMPLES, PLAT_MULTISAMPLE_8_SAMPLES,
};

// Vertex-processing kinds in the order they are tried.
const uint32_t kVertexProcessing[] = {
    PLAT_CREATE_SOFTWARE_VERTEXPROCESSING,
    PLAT_CREATE_HARDWARE_VERTEXPROCESSING | PLAT_CREATE_PUREDEVICE,
    PLAT_CREATE_HARDWARE_VERTEXPROCESSING,
    PLAT_CREATE_MIXED_VERTEXPROCESSING,
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats twice: the first pass only measures, the second writes into a string of that length. A
// failed measurement gives an empty string.
std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // A va_list cannot be reused once vsnprintf has consumed it, so the measuring pass works on a
  // copy.
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string text(n > 0 ? n : 0, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, args);
  va_end(args);
  return text;
}

// The caller owns the result until InsertDisplayModeSorted puts it in an entry, whose destructor
// deletes it.
CDisplayMode* NewMode(const std::string& name, PLAT_FORMAT format, int width, int height, int refresh) {
  auto* mode = new CDisplayMode();
  SetString(&mode->m_szName, name.c_str());
  mode->m_eDisplayFormat = format;
  mode->m_eBackBufferFormat = PLAT_FMT_A8R8G8B8;
  mode->m_iWidth = width;
  mode->m_iHeight = height;
  mode->m_iRefreshRate = refresh;
  return mode;
}

// Returns the first format in the caller's order that passes both checks: usable as a
// depth-stencil surface in this display format, and able to pair with the back buffer format. The
// order of the array is therefore the preference.
PLAT_FORMAT FirstDepthFormat(const PLAT_FORMAT* formats, int count, int adapter, PLAT_DEVTYPE type,
                             PLAT_FORMAT displayFormat, PLAT_FORMAT backBufferFormat) {
  CPlatDirect3D* d3d = g_Engine.pD3D;
  for (int i = 0; i < count; ++i) {
    if (PLAT_SUCCEEDED(d3d->CheckDeviceFormat(adapter, type, displayFormat, PLAT_USAGE_DEPTHSTENCIL,
                                              PLAT_RTYPE_SURFACE, formats[i])) &&
        PLAT_SUCCEEDED(d3d->CheckDepthStencilMatch(adapter, type, displayFormat, backBufferFormat, formats[i])))
      return formats[i];
  }
  return PLAT_FMT_UNKNOWN;
}

}  // namespace

bool g_bUseReferenceDevice = false;

CDisplayMode::~CDisplayMode() { FreeString(&m_szName); }

CAdapterEntry::~CAdapterEntry() {
  FreeString(&m_szName);
  for (auto* node = m_Modes.GetHead(); node; node = node->next)
    delete node->item;
}

// The Windowed and Fullscreen choices point into these entries, so they must be chosen again
// before anything uses them after this call.
void FreeAdapterList() {
  for (auto* node = g_Engine.Adapters.GetHead(); node; node = node->next)
    delete node->item;
  g_Engine.Adapters.Clear();
}

void InsertDisplayModeSorted(CAdapterEntry* entry, CDisplayMode* mode) {
  CObjectList<CDisplayMode>::Node* previous = nullptr;
  for (auto* node = entry->m_Modes.GetHead(); node; previous = node, node = node->next) {
    // Only a strictly greater name stops the walk, so a mode with an equal name goes after the
    // existing one. If the first name is already greater, or the list is empty, previous stays
    // null and the mode goes to the front.
    if (std::strcmp(node->item->m_szName, mode->m_szName) > 0)
      break;
  }
  entry->m_Modes.InsertAfter(previous, mode);
}

void Ostrel_EnumerateAdapters() {
  CPlatDirect3D* d3d = g_Engine.pD3D;
  if (!d3d)
    return;  // without video there is nothing to list; the window cannot be made either
  unsigned adapters = d3d->GetAdapterCount();
  for (unsigned adapter = 0; adapter < adapters; ++adapter) {
    for (const SDeviceTypeName& type : kDeviceTypes) {
      CAdapterEntry* entry = nullptr;
      // Full-screen support is checked before windowed support, and both kinds of mode end up in
      // the same entry.
      for (bool windowed : {false, true}) {
        for (const SFormatLabel& format : kDisplayFormats) {
          if (PLAT_FAILED(d3d->CheckDeviceType(adapter, type.type, format.format, PLAT_FMT_A8R8G8B8, windowed)))
            continue;
          // The entry is made at the first format that passes, so a device type that supports none
          // of them leaves no entry behind.
          if (!entry) {
            PLAT_ADAPTER_IDENTIFIER identifier;
            d3d->GetAdapterIdentifier(adapter, 0, &identifier);
            entry = new CAdapterEntry();
            SetString(&entry->m_szName, Format("%s (%s)", identifier.Description, type.name).c_str());
            entry->m_iAdapter = static_cast<int>(adapter);
            entry->m_eDeviceType = type.type;
            // Pushing to the front reverses the list: if HAL and then REF pass on a single
            // adapter, the list reads REF, HAL.
            if (g_bUseReferenceDevice)
              g_Engine.Adapters.PushFront(entry);
            else
              g_Engine.Adapters.PushBack(entry);
          }
          if (windowed) {
            // Width -1 marks a windowed entry; both choosers tell the two kinds apart by the sign
            // of the width.
            InsertDisplayModeSorted(entry, NewMode(Format("Windowed, %s", format.label), format.format, -1, -1, 0));
            continue;
          }
          unsigned count = d3d->GetAdapterModeCount(adapter, format.format);
          for (unsigned i = 0; i < count; ++i) {
            PLAT_DISPLAYMODE m;
            if (PLAT_FAILED(d3d->EnumAdapterModes(adapter, format.format, i, &m)))
              continue;
            int w = static_cast<int>(m.Width), h = static_cast<int>(m.Height), hz = static_cast<int>(m.RefreshRate);
            // The padding makes byte order follow numeric order: " 640 x  480" sorts before "1024
            // x  768" because a blank is less than '1'.
            InsertDisplayModeSorted(
                entry, NewMode(Format("%4d x %4d, %s, %3d Hz", w, h, format.label, hz), format.format, w, h, hz));
          }
        }
      }
    }
  }
}

// Looks for a windowed entry in the desktop format of adapter 0. The choice stays empty when there
// is none, and Ostrel_Init then falls back to full screen; a match without a usable depth format
// is fatal.
void ChooseWindowedMode() {
  PLAT_DISPLAYMODE desktop;
  g_Engine.pD3D->GetAdapterDisplayMode(0, &desktop);
  SDisplayChoice& choice = g_Engine.Windowed;
  choice = SDisplayChoice{};
  PLAT_DEVTYPE wanted = g_bUseReferenceDevice ? PLAT_DEVTYPE_REF : PLAT_DEVTYPE_HAL;
  bool done = false;
  for (auto* a = g_Engine.Adapters.GetHead(); a && !done; a = a->next) {
    for (auto* m = a->item->m_Modes.GetHead(); m && !done; m = m->next) {
      if (m->item->m_iWidth >= 0 || m->item->m_eDisplayFormat != desktop.Format)
        continue;
      choice.pAdapter = a->item;
      choice.pMode = m->item;
      // A match of another device type is kept but the search goes on, so without the wanted type
      // the last match in the list wins.
      done = a->item->m_eDeviceType == wanted;
    }
  }
  if (!choice.pAdapter)
    return;
  choice.eDepthFormat = ChooseDepthFormat(choice.pAdapter->m_iAdapter, choice.pAdapter->m_eDeviceType,
                                          choice.pMode->m_eDisplayFormat, choice.pMode->m_eBackBufferFormat);
  if (choice.eDepthFormat == PLAT_FMT_UNKNOWN)
    OSTREL_FATAL_AT(kOstrelDisplayFile, 565, "Failed to find suitable depth buffer format");
}

// Keeps the mode nearest the desktop size in each of four classes, then takes the best class that
// has one. Class outranks size: a HAL mode in the desktop format beats a closer mode in another
// format.
void ChooseFullscreenMode() {
  PLAT_DISPLAYMODE desktop;
  g_Engine.pD3D->GetAdapterDisplayMode(0, &desktop);
  const long long w = desktop.Width, h = desktop.Height;
  struct SCandidate {
    CAdapterEntry* adapter = nullptr;
    CDisplayMode* mode = nullptr;
    long long best = INT_MAX;
  } candidates[4];
  for (auto* a = g_Engine.Adapters.GetHead(); a; a = a->next) {
    for (auto* m = a->item->m_Modes.GetHead(); m; m = m->next) {
      const CDisplayMode* mode = m->item;
      long long distance = INT_MAX;
      // Windowed entries keep the distance INT_MAX, which cannot beat the starting value below, so
      // they are not picked. For a 1920 x 1080 desktop, 1600 x 900 scores 320² + 180² = 134800 and
      // beats 1280 x 720 with 539200.
      if (mode->m_iWidth >= 0)
        distance = (mode->m_iWidth - w) * (mode->m_iWidth - w) + (mode->m_iHeight - h) * (mode->m_iHeight - h);
      // 0 is HAL in the desktop format, 1 HAL in another format, 2 another device type in the
      // desktop format, 3 neither.
      int kind = (a->item->m_eDeviceType == PLAT_DEVTYPE_HAL ? 0 : 2) + (mode->m_eDisplayFormat == desktop.Format ? 0 : 1);
      // On a tie the earlier mode stays. Names sort by refresh rate last, so among modes of one
      // adapter entry that differ only in rate, the lowest is kept.
      if (distance < candidates[kind].best) {
        candidates[kind].adapter = a->item;
        candidates[kind].mode = m->item;
        candidates[kind].best = distance;
      }
    }
  }
  SDisplayChoice& choice = g_Engine.Fullscreen;
  choice = SDisplayChoice{};
  for (const SCandidate& c : candidates) {
    if (c.mode) {
      choice.pAdapter = c.adapter;
      choice.pMode = c.mode;
      break;
    }
  }
  if (!choice.pAdapter)
    return;
  choice.eDepthFormat = ChooseDepthFormat(choice.pAdapter->m_iAdapter, choice.pAdapter->m_eDeviceType,
                                          choice.pMode->m_eDisplayFormat, choice.pMode->m_eBackBufferFormat);
  if (choice.eDepthFormat == PLAT_FMT_UNKNOWN)
    OSTREL_FATAL_AT(kOstrelDisplayFile, 649, "Failed to find suitable depth buffer format");
}

PLAT_FORMAT ChooseDepthFormat(int adapter, PLAT_DEVTYPE deviceType, PLAT_FORMAT displayFormat,
                              PLAT_FORMAT backBufferFormat) {
  // Each of these formats has stencil bits, unlike some in the longer list of FindDepthFormat.
  static const PLAT_FORMAT kOrder[] = {PLAT_FMT_D24S8, PLAT_FMT_D24FS8, PLAT_FMT_D15S1};
  return FirstDepthFormat(kOrder, 3, adapter, deviceType, displayFormat, backBufferFormat);
}

PLAT_FORMAT FindDepthFormat(int adapter, PLAT_DEVTYPE deviceType, PLAT_FORMAT displayFormat,
                            PLAT_FORMAT backBufferFormat) {
  static const PLAT_FORMAT kOrder[] = {PLAT_FMT_D32,   PLAT_FMT_D24X8, PLAT_FMT_D24S8, PLAT_FMT_D24X4S4,
                                       PLAT_FMT_D24FS8, PLAT_FMT_D16,   PLAT_FMT_D15S1};
  return FirstDepthFormat(kOrder, 7, adapter, deviceType, displayFormat, backBufferFormat);
}

// Builds the present parameters from the current choice and tries device configurations until one
// succeeds. g_pDeviceResources and g_pTextConsole must already exist, because both are used
// without a check once there is a device.
void Ostrel_CreateDevice() {
  // Ostrel_CheckWindowSize does not reset the device while the pause count is above zero, so the
  // style change below cannot start a reset halfway through.
  Ostrel_PauseTimer();
  const SDisplayChoice& choice = g_Engine.bWindowed ? g_Engine.Windowed : g_Engine.Fullscreen;
  if (choice.pAdapter) {
    Plat_SetClassCursor(g_Engine.hWnd, g_Engine.bWindowed ? Plat_LoadArrowCursor() : nullptr);
    Plat_SetWindowStyle(g_Engine.hWnd, g_Engine.bWindowed ? g_Engine.dwWindowedStyle
                                                          : (PLAT_WS_POPUP | PLAT_WS_VISIBLE | PLAT_WS_SYSMENU));
    PLAT_PRESENT_PARAMETERS& pp = g_Engine.PresentParams;
    pp = PLAT_PRESENT_PARAMETERS{};
    pp.BackBufferCount = 1;
    pp.BackBufferFormat = choice.pMode->m_eBackBufferFormat;
    // Direct3D 9 allows multisampling only with the discard swap effect.
    pp.SwapEffect = PLAT_SWAPEFFECT_DISCARD;
    pp.hDeviceWindow = g_Engine.hWnd;
    pp.Windowed = g_Engine.bWindowed;
    pp.EnableAutoDepthStencil = true;
    pp.AutoDepthStencilFormat = ChooseDepthFormat(choice.pAdapter->m_iAdapter, choice.pAdapter->m_eDeviceType,
                                                  choice.pMode->m_eDisplayFormat, choice.pMode->m_eBackBufferFormat);
    pp.Flags = PLAT_PRESENTFLAG_DISCARD_DEPTHSTENCIL;
    // Present does not wait for the display's refresh; Ostrel_PaceFrame limits the frame rate
    // instead.
    pp.PresentationInterval = PLAT_PRESENT_INTERVAL_IMMEDIATE;
    if (g_Engine.bWindowed) {
      pp.BackBufferWidth = static_cast<unsigned>(g_Engine.rcClient.right - g_Engine.rcClient.left);
      pp.BackBufferHeight = static_cast<unsigned>(g_Engine.rcClient.bottom - g_Engine.rcClient.top);
    } else {
      pp.BackBufferWidth = static_cast<unsigned>(choice.pMode->m_iWidth);
      pp.BackBufferHeight = static_cast<unsigned>(choice.pMode->m_iHeight);
    }
    g_iScreenWidth = static_cast<int>(pp.BackBufferWidth);
    g_iScreenHeight = static_cast<int>(pp.BackBufferHeight);

    PLAT_CAPS caps;
    g_Engine.pD3D->GetDeviceCaps(choice.pAdapter->m_iAdapter, choice.pAdapter->m_eDeviceType, &caps);
    // The low word holds major and minor version, so 0x0101 is 1.1; the mask drops the marker in
    // the high word. Version 2.0 gives 0x0200 and passes.
    bool shaders = (caps.VertexShaderVersion & 0xFFFF) >= 0x0101;
    bool created = false;
    for (int kind = 0; kind < 4 && !created; ++kind) {
      // Software vertex processing is tried whatever the caps say; the other kinds need shader
      // version 1.1.
      if (kind > 0 && !shaders)
        break;
      // Counts of 2 and more try that many samples down to none; lower counts try none once.
      int first = g_Engine.iMultisample >= 2 ? g_Engine.iMultisample : 0;
      // The sample count drops to none before the next kind is tried, so software processing
      // without multisampling wins over hardware with it. A request for 4 tries 4, 3, 2, 1, 0. The
      // count must not exceed 8, the last index of the table; Ostrel_ReadMultisampleCount clamps
      // it.
      for (int n = first; n >= 0 && !created; --n) {
        pp.MultiSampleType = kMultisampleTypes[n];
        // The multithreaded flag is needed because the loading-screen thread also draws. The
        // parameters that succeed stay in g_Engine.PresentParams, where Ostrel_ResetDevice uses
        // them again.
        created = PLAT_SUCCEEDED(g_Engine.pD3D->CreateDevice(
            choice.pAdapter->m_iAdapter, choice.pAdapter->m_eDeviceType, g_Engine.hWnd,
            kVertexProcessing[kind] | PLAT_CREATE_MULTITHREADED, &pp, &g_Engine.pDevice));
      }
    }
  }
  // With no device nothing is reported here; the next frame finds it missing.
  if (g_Engine.pDevice) {
    // The device writes back the back buffer's size, which for full screen is the
    // size the window really got.
    g_iScreenWidth = static_cast<int>(g_Engine.PresentParams.BackBufferWidth);
    g_iScreenHeight = static_cast<int>(g_Engine.PresentParams.BackBufferHeight);
    if (g_pSpriteView)
      g_pSpriteView->FitBackBuffer();
    g_pDeviceResources->RestoreAll();
    g_pTextConsole->OnDeviceCreated();
  }
  Ostrel_ResumeTimer();
}

// Resources let go of their device objects before the device itself is released.
void Ostrel_ReleaseDevice() {
  Ostrel_PauseTimer();
  if (g_pDeviceResources)
    g_pDeviceResources->ReleaseAll();
  g_pTextConsole->OnDeviceReleased();
  if (g_Engine.pDevice)
    g_Engine.pDevice->Release();
  // Ostrel_CreateDevice judges success by this pointer, so a stale value would make a failed
  // creation look like a working device.
  g_Engine.pDevice = nullptr;
  Ostrel_ResumeTimer();
}

void Ostrel_SetFullscreen() {
  Ostrel_ReleaseDevice();
  // The flag changes only between release and creation, since it decides which stored choice and
  // window style the new device gets.
  g_Engine.bWindowed = false;
  Ostrel_CreateDevice();
}

void Ostrel_SetWindowed() {
  Ostrel_ReleaseDevice();
  g_Engine.bWindowed = true;
  Ostrel_CreateDevice();
  // The window moves after the device is made, so the back buffer was sized from the client
  // rectangle stored earlier, not from 640 x 480.
  Plat_MoveWindow(g_Engine.hWnd, 0, 0, 640, 480);
}
