// CPlatDirect3D: the Direct3D-shaped object that lists adapters and display modes
// and creates devices. Each SDL display is one adapter with one device type, the
// hardware one. It offers the display formats and the full-screen modes the
// display has, and the checks that decide which formats, depth buffers and
// devices can be used, with the answers the game's choice rules expect.
//
// Tests can replace the displays (and refuse device-creation attempts) to run
// the adapter, mode and device choices on lists of their own.
//
// Main thread only.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/d3d/PlatD3DTypes.h"
#include "platform/d3d/PlatRefCounted.h"

class CPlatDevice;
class CPlatGLContexts;
class CPlatWindow;

// One display as the adapter list sees it.
struct SPlatDisplay {
  std::string name;                       // the adapter description
  PLAT_DISPLAYMODE desktop;               // the mode the desktop runs in
  std::vector<PLAT_DISPLAYMODE> modes;    // full-screen modes
  std::vector<PLAT_DEVTYPE> deviceTypes = {PLAT_DEVTYPE_HAL};
  std::vector<PLAT_FORMAT> depthFormats = {PLAT_FMT_D24S8, PLAT_FMT_D24X8, PLAT_FMT_D16};
  uint32_t vertexShaderVersion = PLAT_VS_VERSION(1, 1);
};

// One device-creation attempt, as the creation filter sees it.
struct SPlatCreateAttempt {
  unsigned adapter = 0;
  PLAT_DEVTYPE type = PLAT_DEVTYPE_HAL;
  uint32_t behavior = 0;
  PLAT_MULTISAMPLE_TYPE multisample = PLAT_MULTISAMPLE_NONE;
  bool windowed = false;
};

class CPlatDirect3D : public CPlatRefCounted {
 public:
  unsigned GetAdapterCount();
  PLAT_RESULT GetAdapterIdentifier(unsigned adapter, uint32_t flags, PLAT_ADAPTER_IDENTIFIER* identifier);
  // Full-screen modes of one format, and the desktop mode.
  unsigned GetAdapterModeCount(unsigned adapter, PLAT_FORMAT format);
  PLAT_RESULT EnumAdapterModes(unsigned adapter, PLAT_FORMAT format, unsigned mode, PLAT_DISPLAYMODE* displayMode);
  PLAT_RESULT GetAdapterDisplayMode(unsigned adapter, PLAT_DISPLAYMODE* displayMode);
  // Windowed: the display format must be the desktop's. Full screen: the display
  // must have modes of that format and the back buffer must match it (alpha aside).
  PLAT_RESULT CheckDeviceType(unsigned adapter, PLAT_DEVTYPE type, PLAT_FORMAT displayFormat,
                              PLAT_FORMAT backBufferFormat, bool windowed);
  // Depth-stencil formats (usage PLAT_USAGE_DEPTHSTENCIL on surfaces) the device can make.
  PLAT_RESULT CheckDeviceFormat(unsigned adapter, PLAT_DEVTYPE type, PLAT_FORMAT adapterFormat, uint32_t usage,
                                PLAT_RESOURCETYPE resourceType, PLAT_FORMAT checkFormat);
  PLAT_RESULT CheckDepthStencilMatch(unsigned adapter, PLAT_DEVTYPE type, PLAT_FORMAT adapterFormat,
                                     PLAT_FORMAT renderTargetFormat, PLAT_FORMAT depthStencilFormat);
  PLAT_RESULT GetDeviceCaps(unsigned adapter, PLAT_DEVTYPE type, PLAT_CAPS* caps);
  // Creates a device presenting into the parameters' window (or the focus window).
  // Zero back-buffer sizes of a windowed device become the client size, written
  // back into the parameters. A full-screen device's back buffer takes the size
  // the window really got (which a display that cannot switch to the mode, or a
  // desktop without a window manager, leaves other than the mode's), also written
  // back. PLAT_ERR_NOTAVAILABLE when OpenGL 3.3 cannot be had
  // or the multisample count is beyond the driver; PLAT_ERR_INVALIDCALL for bad
  // parameters.
  PLAT_RESULT CreateDevice(unsigned adapter, PLAT_DEVTYPE type, PLAT_HWND focusWindow, uint32_t behavior,
                           PLAT_PRESENT_PARAMETERS* parameters, CPlatDevice** device);

  // The SDL display index of an adapter (-1 for displays a test made up).
  int GetDisplayIndex(unsigned adapter) const;

 private:
  friend CPlatDirect3D* Plat_Direct3DCreate(unsigned sdkVersion);
  friend class CPlatDevice;
  CPlatDirect3D() = default;
  ~CPlatDirect3D() override;

  const SPlatDisplay* Display(unsigned adapter, PLAT_DEVTYPE type) const;
  PLAT_RESULT ValidatePresentParameters(unsigned adapter, PLAT_PRESENT_PARAMETERS* parameters, PLAT_HWND focusWindow,
                                        std::shared_ptr<CPlatWindow>* window) const;
  std::shared_ptr<CPlatGLContexts> ContextsFor(const std::shared_ptr<CPlatWindow>& window);

  std::vector<SPlatDisplay> m_displays;
  bool m_bRealDisplays = true;
  std::mutex m_lock;
  std::map<CPlatWindow*, std::shared_ptr<CPlatGLContexts>> m_contexts;
};

// Creates the object over the SDL displays (starting SDL video), or over the
// displays a test set. Null when SDL video cannot start.
CPlatDirect3D* Plat_Direct3DCreate(unsigned sdkVersion);

// Tests: the displays the next Plat_Direct3DCreate lists instead of SDL's; an
// empty list goes back to SDL's.
void Plat_SetTestDisplays(std::vector<SPlatDisplay> displays);
// Tests: a filter asked before each device creation; returning false makes the
// attempt fail with PLAT_ERR_NOTAVAILABLE. An empty function removes it.
void Plat_SetCreateDeviceFilter(std::function<bool(const SPlatCreateAttempt&)> filter);
