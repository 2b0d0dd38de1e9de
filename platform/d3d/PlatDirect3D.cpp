// Adapters and display modes from SDL's displays, the format checks and device creation.
#include "platform/d3d/PlatDirect3D.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/d3d/PlatDevice.h"
#include "platform/d3d/PlatGLContexts.h"
#include "platform/win/PlatWindowInternal.h"

namespace {

// Guards both globals below, which the two setters write and which Plat_Direct3DCreate and
// CreateDevice read. The mutex is not recursive, and CreateDevice calls the filter while holding
// it, so a filter must not call any of those four functions on the same thread.
std::mutex g_testLock;
std::vector<SPlatDisplay> g_testDisplays;
std::function<bool(const SPlatCreateAttempt&)> g_createFilter;

// The display format of an SDL pixel format; unknown for the ones a display
// format cannot name.
PLAT_FORMAT DisplayFormat(Uint32 sdlFormat) {
  switch (sdlFormat) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_BGRA8888:
    case SDL_PIXELFORMAT_RGB24:
    case SDL_PIXELFORMAT_BGR24:
      // Channel order and 24-bit or 32-bit storage are dropped here, so SDL modes that differ in
      // nothing else come out equal. ReadSdlDisplays weeds out those duplicates.
      return PLAT_FMT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
    case SDL_PIXELFORMAT_BGR565:
      return PLAT_FMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
    case SDL_PIXELFORMAT_BGR555:
    case SDL_PIXELFORMAT_ARGB1555:
      return PLAT_FMT_X1R5G5B5;
    case SDL_PIXELFORMAT_ARGB2101010:
      return PLAT_FMT_A2R10G10B10;
    default:
      return PLAT_FMT_UNKNOWN;
  }
}

PLAT_DISPLAYMODE ModeOf(const SDL_DisplayMode& m) {
  return PLAT_DISPLAYMODE{static_cast<unsigned>(m.w), static_cast<unsigned>(m.h),
                          static_cast<unsigned>(m.refresh_rate), DisplayFormat(m.format)};
}

bool SameMode(const PLAT_DISPLAYMODE& a, const PLAT_DISPLAYMODE& b) {
  return a.Width == b.Width && a.Height == b.Height && a.RefreshRate == b.RefreshRate && a.Format == b.Format;
}

std::vector<SPlatDisplay> ReadSdlDisplays() {
  std::vector<SPlatDisplay> displays;
  // SDL returns a negative number on failure. The loop then never runs and the list comes back
  // empty, which leaves no valid adapter.
  int count = SDL_GetNumVideoDisplays();
  for (int d = 0; d < count; ++d) {
    SPlatDisplay display;
    const char* name = SDL_GetDisplayName(d);
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "Display %d", d + 1);
    // Some drivers name displays by bare numbers; give those a readable name.
    bool bare = !name || !*name || std::strspn(name, "0123456789") == std::strlen(name);
    // A name is bare when its leading run of digits is its whole length: "12" gives 2 == 2 and is
    // replaced, while "27AB" gives 2 against 4 and is kept. The null test comes first because
    // strspn and strlen must not be given null.
    display.name = bare ? fallback : name;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(d, &desktop) != 0)
      continue;
    display.desktop = ModeOf(desktop);
    // The desktop entry always needs a format that can be named, since windowed checks compare
    // against it. Listed modes with an unknown format are dropped below instead.
    if (display.desktop.Format == PLAT_FMT_UNKNOWN)
      display.desktop.Format = PLAT_FMT_X8R8G8B8;
    // A negative count on failure skips the loop, and the empty list is then filled with the
    // desktop mode.
    int modes = SDL_GetNumDisplayModes(d);
    for (int i = 0; i < modes; ++i) {
      SDL_DisplayMode m;
      if (SDL_GetDisplayMode(d, i, &m) != 0)
        continue;
      PLAT_DISPLAYMODE mode = ModeOf(m);
      if (mode.Width == 0 || mode.Height == 0 || mode.Format == PLAT_FMT_UNKNOWN)
        continue;
      // The comparison is made after conversion, so two SDL modes of the same size and rate in
      // RGB888 and BGR888 leave one entry.
      bool seen = std::any_of(display.modes.begin(), display.modes.end(),
                              [&](const PLAT_DISPLAYMODE& o) { return SameMode(o, mode); });
      if (!seen)
        display.modes.push_back(mode);
    }
    // A display can always run its desktop's mode, even when its driver lists none.
    if (display.modes.empty())
      display.modes.push_back(display.desktop);
    displays.push_back(display);
  }
  return displays;
}

// The display format a back-buffer format runs on full screen (alpha set aside).
PLAT_FORMAT WithoutAlpha(PLAT_FORMAT format) {
  // The result is never A8R8G8B8 or A1R5G5B5, so a display format with alpha can't match a back
  // buffer in the full-screen checks.
  switch (format) {
    case PLAT_FMT_A8R8G8B8:
      return PLAT_FMT_X8R8G8B8;
    case PLAT_FMT_A1R5G5B5:
      return PLAT_FMT_X1R5G5B5;
    default:
      return format;
  }
}

// Narrower than what a display may list: R5G6B5 modes can be counted and enumerated, but no device
// can be created with such a back buffer.
bool IsBackBufferFormat(PLAT_FORMAT format) {
  return format == PLAT_FMT_A8R8G8B8 || format == PLAT_FMT_X8R8G8B8;
}

}  // namespace

// Each CPlatDirect3D copies the list when it is created, so a change reaches later objects and not
// existing ones. An empty vector brings back SDL's displays.
void Plat_SetTestDisplays(std::vector<SPlatDisplay> displays) {
  std::lock_guard<std::mutex> lock(g_testLock);
  g_testDisplays = std::move(displays);
}

// Read again at each CreateDevice, so unlike the test displays it also affects objects that
// already exist. An empty function removes the filter.
void Plat_SetCreateDeviceFilter(std::function<bool(const SPlatCreateAttempt&)> filter) {
  std::lock_guard<std::mutex> lock(g_testLock);
  g_createFilter = std::move(filter);
}

CPlatDirect3D* Plat_Direct3DCreate(unsigned) {
  auto* d3d = new CPlatDirect3D();
  {
    std::lock_guard<std::mutex> lock(g_testLock);
    if (!g_testDisplays.empty()) {
      d3d->m_displays = g_testDisplays;
      d3d->m_bRealDisplays = false;
    }
  }
  // Devices need SDL video even over displays a test made up.
  if (!Plat_InitVideo()) {
    delete d3d;
    return nullptr;
  }
  // Must follow Plat_InitVideo, because SDL's display queries need the video subsystem running.
  if (d3d->m_bRealDisplays)
    d3d->m_displays = ReadSdlDisplays();
  return d3d;
}

CPlatDirect3D::~CPlatDirect3D() = default;

unsigned CPlatDirect3D::GetAdapterCount() { return static_cast<unsigned>(m_displays.size()); }

int CPlatDirect3D::GetDisplayIndex(unsigned adapter) const {
  // -1 stands for both a made-up test display and an adapter out of range.
  return (m_bRealDisplays && adapter < m_displays.size()) ? static_cast<int>(adapter) : -1;
}

// Returns null both for an adapter out of range and for a device type the display doesn't list, so
// callers can't tell the two apart. The pointer leads into m_displays and holds only while that
// vector is unchanged.
const SPlatDisplay* CPlatDirect3D::Display(unsigned adapter, PLAT_DEVTYPE type) const {
  if (adapter >= m_displays.size())
    return nullptr;
  const SPlatDisplay& d = m_displays[adapter];
  if (std::find(d.deviceTypes.begin(), d.deviceTypes.end(), type) == d.deviceTypes.end())
    return nullptr;
  return &d;
}

PLAT_RESULT CPlatDirect3D::GetAdapterIdentifier(unsigned adapter, uint32_t, PLAT_ADAPTER_IDENTIFIER* identifier) {
  if (adapter >= m_displays.size() || !identifier)
    return PLAT_ERR_INVALIDCALL;
  *identifier = PLAT_ADAPTER_IDENTIFIER{};
  // snprintf cuts a long display name to fit the array and still terminates it.
  std::snprintf(identifier->Description, sizeof identifier->Description, "%s", m_displays[adapter].name.c_str());
  std::snprintf(identifier->Driver, sizeof identifier->Driver, "OpenGL");
  std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "DISPLAY%u", adapter + 1);
  return PLAT_OK;
}

// Counts with the same format test as EnumAdapterModes, so the indexes 0 to count - 1 are the ones
// that call accepts.
unsigned CPlatDirect3D::GetAdapterModeCount(unsigned adapter, PLAT_FORMAT format) {
  if (adapter >= m_displays.size())
    return 0;
  const auto& modes = m_displays[adapter].modes;
  return static_cast<unsigned>(
      std::count_if(modes.begin(), modes.end(), [&](const PLAT_DISPLAYMODE& m) { return m.Format == format; }));
}

PLAT_RESULT CPlatDirect3D::EnumAdapterModes(unsigned adapter, PLAT_FORMAT format, unsigned mode,
                                            PLAT_DISPLAYMODE* displayMode) {
  if (adapter >= m_displays.size() || !displayMode)
    return PLAT_ERR_INVALIDCALL;
  unsigned n = 0;
  for (const PLAT_DISPLAYMODE& m : m_displays[adapter].modes) {
    if (m.Format != format)
      continue;
    // The index counts only modes of the requested format. With modes X8R8G8B8, R5G6B5, X8R8G8B8,
    // asking for X8R8G8B8 mode 1 skips the second entry and returns the third.
    if (n++ == mode) {
      *displayMode = m;
      return PLAT_OK;
    }
  }
  return PLAT_ERR_INVALIDCALL;
}

PLAT_RESULT CPlatDirect3D::GetAdapterDisplayMode(unsigned adapter, PLAT_DISPLAYMODE* displayMode) {
  if (adapter >= m_displays.size() || !displayMode)
    return PLAT_ERR_INVALIDCALL;
  *displayMode = m_displays[adapter].desktop;
  return PLAT_OK;
}

PLAT_RESULT CPlatDirect3D::CheckDeviceType(unsigned adapter, PLAT_DEVTYPE type, PLAT_FORMAT displayFormat,
                                           PLAT_FORMAT backBufferFormat, bool windowed) {
  const SPlatDisplay* d = Display(adapter, type);
  if (!d)
    return PLAT_ERR_NOTAVAILABLE;
  if (!IsBackBufferFormat(backBufferFormat))
    return PLAT_ERR_NOTAVAILABLE;
  // In a window the desktop's format decides, and either back-buffer format goes with it, with or
  // without alpha.
  if (windowed)
    return displayFormat == d->desktop.Format ? PLAT_OK : PLAT_ERR_NOTAVAILABLE;
  // Full screen, an A8R8G8B8 back buffer pairs with an X8R8G8B8 display format, provided the
  // adapter lists at least one mode in it.
  if (WithoutAlpha(backBufferFormat) != displayFormat || GetAdapterModeCount(adapter, displayFormat) == 0)
    return PLAT_ERR_NOTAVAILABLE;
  return PLAT_OK;
}

PLAT_RESULT CPlatDirect3D::CheckDeviceFormat(unsigned adapter, PLAT_DEVTYPE type, PLAT_FORMAT, uint32_t usage,
                                             PLAT_RESOURCETYPE resourceType, PLAT_FORMAT checkFormat) {
  const SPlatDisplay* d = Display(adapter, type);
  if (!d)
    return PLAT_ERR_INVALIDCALL;
  // The usage is tested as a bit, so other usage flags may be set alongside it.
  if ((usage & PLAT_USAGE_DEPTHSTENCIL) && resourceType == PLAT_RTYPE_SURFACE)
    return std::find(d->depthFormats.begin(), d->depthFormats.end(), checkFormat) != d->depthFormats.end()
               ? PLAT_OK
               : PLAT_ERR_NOTAVAILABLE;
  // Other usages are answered by the parts of the layer that make those resources.
  return PLAT_ERR_NOTAVAILABLE;
}

PLAT_RESULT CPlatDirect3D::CheckDepthStencilMatch(unsigned adapter, PLAT_DEVTYPE type, PLAT_FORMAT,
                                                  PLAT_FORMAT renderTargetFormat, PLAT_FORMAT depthStencilFormat) {
  const SPlatDisplay* d = Display(adapter, type);
  if (!d)
    return PLAT_ERR_INVALIDCALL;
  if (!IsBackBufferFormat(renderTargetFormat))
    return PLAT_ERR_NOTAVAILABLE;
  // The target and depth formats are checked separately: any depth format the display lists goes
  // with either back-buffer format.
  return std::find(d->depthFormats.begin(), d->depthFormats.end(), depthStencilFormat) != d->depthFormats.end()
             ? PLAT_OK
             : PLAT_ERR_NOTAVAILABLE;
}

PLAT_RESULT CPlatDirect3D::GetDeviceCaps(unsigned adapter, PLAT_DEVTYPE type, PLAT_CAPS* caps) {
  const SPlatDisplay* d = Display(adapter, type);
  if (!d || !caps)
    return PLAT_ERR_INVALIDCALL;
  *caps = PLAT_CAPS{};
  caps->DeviceType = type;
  caps->AdapterOrdinal = adapter;
  caps->VertexShaderVersion = d->vertexShaderVersion;
  // These limits are fixed and the same for every adapter; of the capabilities, only the vertex
  // shader version comes from the display's entry.
  caps->MaxVertexShaderConst = 96;
  caps->MaxTextureWidth = 4096;
  caps->MaxTextureHeight = 4096;
  caps->MaxSimultaneousTextures = PLAT_MAX_TEXTURE_STAGES;
  caps->MaxTextureBlendStages = PLAT_MAX_TEXTURE_STAGES;
  return PLAT_OK;
}

PLAT_RESULT CPlatDirect3D::ValidatePresentParameters(unsigned adapter, PLAT_PRESENT_PARAMETERS* p,
                                                     PLAT_HWND focusWindow,
                                                     std::shared_ptr<CPlatWindow>* window) const {
  // Defaults are written straight into p, and a later check may still fail after that, so
  // CreateDevice passes a copy.
  if (adapter >= m_displays.size())
    return PLAT_ERR_INVALIDCALL;
  *window = Plat_FindWindow(p->hDeviceWindow ? p->hDeviceWindow : focusWindow);
  if (!*window)
    return PLAT_ERR_INVALIDCALL;
  // The range test relies on DISCARD being the lowest swap effect value and COPY the highest.
  if (p->BackBufferCount > 1 || p->SwapEffect < PLAT_SWAPEFFECT_DISCARD || p->SwapEffect > PLAT_SWAPEFFECT_COPY)
    return PLAT_ERR_INVALIDCALL;
  if (p->MultiSampleType != PLAT_MULTISAMPLE_NONE && p->SwapEffect != PLAT_SWAPEFFECT_DISCARD)
    return PLAT_ERR_INVALIDCALL;
  if (p->EnableAutoDepthStencil && p->AutoDepthStencilFormat != PLAT_FMT_D24S8 &&
      p->AutoDepthStencilFormat != PLAT_FMT_D24X8 && p->AutoDepthStencilFormat != PLAT_FMT_D16)
    return PLAT_ERR_INVALIDCALL;
  if (p->Windowed) {
    if (p->BackBufferFormat == PLAT_FMT_UNKNOWN)
      p->BackBufferFormat = PLAT_FMT_X8R8G8B8;
    // Each zero dimension is filled on its own: 0 x 480 in an 800 x 600 window becomes 800 x 480.
    // The floor of 1 keeps an empty window from giving a zero-sized back buffer.
    if (p->BackBufferWidth == 0 || p->BackBufferHeight == 0) {
      int w = 0, h = 0;
      SDL_GetWindowSize((*window)->sdl, &w, &h);
      if (p->BackBufferWidth == 0)
        p->BackBufferWidth = static_cast<unsigned>(std::max(w, 1));
      if (p->BackBufferHeight == 0)
        p->BackBufferHeight = static_cast<unsigned>(std::max(h, 1));
    }
  } else {
    // Full screen needs one of the display's modes.
    const auto& modes = m_displays[adapter].modes;
    // A refresh rate of 0 accepts any rate; otherwise it must match exactly. Size gets no defaults
    // here, unlike in a window.
    bool found = std::any_of(modes.begin(), modes.end(), [&](const PLAT_DISPLAYMODE& m) {
      return m.Width == p->BackBufferWidth && m.Height == p->BackBufferHeight &&
             m.Format == WithoutAlpha(p->BackBufferFormat) &&
             (p->FullScreen_RefreshRateInHz == 0 || m.RefreshRate == p->FullScreen_RefreshRateInHz);
    });
    if (!found)
      return PLAT_ERR_INVALIDCALL;
  }
  // Runs after the windowed default is filled in, so an unknown format passes there. It also
  // refuses a full-screen R5G6B5 request that did match a mode.
  if (!IsBackBufferFormat(p->BackBufferFormat))
    return PLAT_ERR_INVALIDCALL;
  // Larger counts were refused above, so the count is exactly 1 on success.
  if (p->BackBufferCount == 0)
    p->BackBufferCount = 1;
  return PLAT_OK;
}

std::shared_ptr<CPlatGLContexts> CPlatDirect3D::ContextsFor(const std::shared_ptr<CPlatWindow>& window) {
  // Held across Create as well, so two threads asking for the same window can't each build a set.
  // Devices on one window share the stored set.
  std::lock_guard<std::mutex> lock(m_lock);
  auto it = m_contexts.find(window.get());
  if (it != m_contexts.end())
    return it->second;
  std::string error;
  std::shared_ptr<CPlatGLContexts> set = CPlatGLContexts::Create(window, &error);
  // A failure isn't stored, so the next call for this window tries again.
  if (!set) {
    std::fprintf(stderr, "Device creation failed: %s\n", error.c_str());
    return nullptr;
  }
  m_contexts[window.get()] = set;
  return set;
}

PLAT_RESULT CPlatDirect3D::CreateDevice(unsigned adapter, PLAT_DEVTYPE type, PLAT_HWND focusWindow, uint32_t behavior,
                                        PLAT_PRESENT_PARAMETERS* parameters, CPlatDevice** device) {
  if (!parameters || !device)
    return PLAT_ERR_INVALIDCALL;
  *device = nullptr;
  if (!Display(adapter, type))
    return PLAT_ERR_NOTAVAILABLE;
  uint32_t processing = behavior & (PLAT_CREATE_SOFTWARE_VERTEXPROCESSING | PLAT_CREATE_HARDWARE_VERTEXPROCESSING |
                                    PLAT_CREATE_MIXED_VERTEXPROCESSING);
  // Exactly one processing mode must be set: none, or software and hardware together, equals none
  // of the three values and is refused. Other behavior bits are masked out of this test.
  if (processing != PLAT_CREATE_SOFTWARE_VERTEXPROCESSING && processing != PLAT_CREATE_HARDWARE_VERTEXPROCESSING &&
      processing != PLAT_CREATE_MIXED_VERTEXPROCESSING)
    return PLAT_ERR_INVALIDCALL;
  {
    std::lock_guard<std::mutex> lock(g_testLock);
    if (g_createFilter &&
        !g_createFilter({adapter, type, behavior, parameters->MultiSampleType, parameters->Windowed}))
      return PLAT_ERR_NOTAVAILABLE;
  }
  // Work goes on in a copy, so the caller's parameters stay as they were on every failure.
  PLAT_PRESENT_PARAMETERS wanted = *parameters;
  std::shared_ptr<CPlatWindow> window;
  PLAT_RESULT r = ValidatePresentParameters(adapter, &wanted, focusWindow, &window);
  if (PLAT_FAILED(r))
    return r;
  if (!wanted.hDeviceWindow)
    wanted.hDeviceWindow = window->handle;
  std::shared_ptr<CPlatGLContexts> contexts = ContextsFor(window);
  if (!contexts)
    return PLAT_ERR_NOTAVAILABLE;
  // The multisample type is compared as a sample count, so 4 is refused when MaxSamples is 2. This
  // has to wait until the window's contexts exist, since they supply the limit.
  if (static_cast<int>(wanted.MultiSampleType) > contexts->MaxSamples())
    return PLAT_ERR_NOTAVAILABLE;
  auto* created = new CPlatDevice(this, adapter, type, behavior, contexts, window);
  r = created->Initialize(&wanted);
  if (PLAT_FAILED(r)) {
    // Dropped through Release rather than delete, and *device remains null. On success the caller
    // gets back the completed parameters, such as a back-buffer count of 1 where 0 was passed.
    created->Release();
    return r;
  }
  *parameters = wanted;
  *device = created;
  return PLAT_OK;
}
