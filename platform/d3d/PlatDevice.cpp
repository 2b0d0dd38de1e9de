// The device: life cycle, back buffer, scene bracket, clear, present, read-back,
// loss and counters. The state storage and its OpenGL translation live in
// PlatDeviceState.cpp.
#include "platform/d3d/PlatDevice.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/d3d/PlatDeviceGL.h"
#include "platform/d3d/PlatDirect3D.h"
#include "platform/d3d/PlatGLContexts.h"
#include "platform/d3d/PlatResource.h"
#include "platform/d3d/PlatTexture.h"
#include "platform/win/PlatWindowInternal.h"

namespace {

// Source of identities for devices and back buffers alike, so two live objects cannot carry the
// same number even if one takes over the other's address. It starts at 1, which leaves 0 free to
// mean that nothing is attached.
std::atomic<uint64_t> g_serial{1};

// How long another thread's present waits for the main thread to free the window;
// after that the frame is not shown.
constexpr int kWindowWaitMs = 50;

// Sized GL format for a depth format. An unknown format gives 0, which GL rejects as storage, so
// CreateBackBuffer sees the error and fails instead of running without depth.
GLenum DepthStorage(PLAT_FORMAT format) {
  switch (format) {
    case PLAT_FMT_D24S8:
      return GL_DEPTH24_STENCIL8;
    case PLAT_FMT_D24X8:
      return GL_DEPTH_COMPONENT24;
    case PLAT_FMT_D16:
      return GL_DEPTH_COMPONENT16;
    default:
      return 0;
  }
}

}  // namespace

uint64_t SPlatDeviceCounters::TotalGLCalls() const {
  uint64_t n = 0;
  for (uint64_t c : glCalls)
    n += c;
  return n;
}

// Opens a device call: takes the device lock, remembers the operation that was running and makes
// op the current one, so that CountGL books the GL calls that follow under it. The lock is
// recursive, so a device call may be made inside another one.
CPlatDevice::CCall::CCall(CPlatDevice* device, EPlatDeviceOp op)
    : m_pDevice(device), m_guard(device->m_lock), m_ePrevious(device->m_eOp) {
  device->m_eOp = op;
  ++device->m_counters.calls[op];
}

// Gives the counting back to the outer operation. Members are destroyed after this body, so the
// lock is still held while m_eOp changes.
CPlatDevice::CCall::~CCall() { m_pDevice->m_eOp = m_ePrevious; }

// Makes no GL call and takes no window mode: both wait for Initialize, which can report failure.
// The reference taken on the Direct3D object is given back in Destroy.
CPlatDevice::CPlatDevice(CPlatDirect3D* direct3d, unsigned adapter, PLAT_DEVTYPE type, uint32_t behavior,
                         std::shared_ptr<CPlatGLContexts> contexts, std::shared_ptr<CPlatWindow> window)
    : m_pDirect3D(direct3d),
      m_uAdapter(adapter),
      m_eType(type),
      m_uBehavior(behavior),
      m_contexts(std::move(contexts)),
      m_window(std::move(window)),
      m_gl(&m_contexts->Functions()),
      m_uSerial(g_serial++) {
  m_pDirect3D->AddRef();
}

// The renderbuffers can be deleted only with a context current, so they are skipped when none can
// be acquired.
CPlatDevice::~CPlatDevice() {
  CCall call(this, PLAT_OP_RELEASE);
  DeleteDrawData();
  if (m_contexts->Acquire())
    DeleteBackBuffer();
}

namespace {
// One switch for all devices in the process, atomic because it is read and set without a device
// lock.
std::atomic<bool> g_bRasterizing{true};
}  // namespace

void Plat_SetRasterizing(bool on) { g_bRasterizing = on; }
bool Plat_IsRasterizing() { return g_bRasterizing; }

// Asked before drawing. When rasterizing is off it also marks the current target, a texture level
// or the back buffer, as holding a skipped picture. The mark stays until a whole colour clear with
// rasterizing on, or in the back buffer's case it makes ReadBackBuffer refuse.
bool CPlatDevice::Rasterizes() {
  if (g_bRasterizing)
    return true;
  if (m_pRenderTarget)
    m_pRenderTarget->m_pTexture->m_levels[m_pRenderTarget->m_uLevel].skipped = true;
  else
    m_bSkippedDrawing = true;
  return false;
}

// The Direct3D pointer is copied first because the members are gone after the delete. Its
// reference is released last, so the object outlives the device's destructor.
void CPlatDevice::Destroy() {
  CPlatDirect3D* direct3d = m_pDirect3D;
  delete this;
  direct3d->Release();
}

void CPlatDevice::CountGL() { ++m_counters.glCalls[m_eOp]; }

// The order matters: the window mode can change the back buffer's size, the back buffer is created
// at that size, and the window surface is compared with it before PrepareContext decides where to
// draw. The caller gets back the parameters really in use.
PLAT_RESULT CPlatDevice::Initialize(PLAT_PRESENT_PARAMETERS* parameters) {
  CCall call(this, PLAT_OP_CREATE);
  m_params = *parameters;
  // The sample type's numeric value serves as the sample count. Anything below two samples becomes
  // 0, which stands for plain storage without a resolve buffer.
  m_iSamples = m_params.MultiSampleType >= PLAT_MULTISAMPLE_2_SAMPLES ? static_cast<int>(m_params.MultiSampleType) : 0;
  ApplyWindowMode();
  *parameters = m_params;
  if (!m_contexts->Acquire())
    return PLAT_ERR_NOTAVAILABLE;
  if (!CreateBackBuffer())
    return PLAT_ERR_OUTOFVIDEOMEMORY;
  if (SPlatGLContext* ctx = m_contexts->Acquire())
    CheckWindowSurface(ctx);
  SetDefaultStates();
  CreateDrawData();
  SPlatGLContext* ctx = PrepareContext();
  if (!ctx)
    return PLAT_ERR_NOTAVAILABLE;
  SyncState(ctx);
  return PLAT_OK;
}

void CPlatDevice::ApplyWindowMode() {
  if (m_params.Windowed) {
    Plat_SetWindowWindowed(*m_window);
  } else {
    // A negative index means the adapter has no display of its own to name, and display 0 is
    // taken.
    int display = m_pDirect3D->GetDisplayIndex(m_uAdapter);
    Plat_SetWindowFullscreen(*m_window, display < 0 ? 0 : display, static_cast<int>(m_params.BackBufferWidth),
                             static_cast<int>(m_params.BackBufferHeight),
                             static_cast<int>(m_params.FullScreen_RefreshRateInHz));
    // The back buffer takes the size the window really got: a display that
    // cannot switch modes, or a desktop without a window manager, leaves it
    // other than the mode's.
    if (m_window->realWidth > 0 && m_window->realHeight > 0) {
      m_params.BackBufferWidth = static_cast<unsigned>(m_window->realWidth.load());
      m_params.BackBufferHeight = static_cast<unsigned>(m_window->realHeight.load());
    }
  }
}

// Creates colour, depth and resolve storage at the size in m_params and gives the set a new
// serial, by which each context notices that it must attach the new buffers. Needs a current
// context. On failure everything made here is deleted again.
bool CPlatDevice::CreateBackBuffer() {
  GLsizei w = static_cast<GLsizei>(m_params.BackBufferWidth);
  GLsizei h = static_cast<GLsizei>(m_params.BackBufferHeight);
  // Errors left from earlier calls are drained, so that the check at the end reports the failures
  // of this allocation and not an old one.
  while (GL(GetError)() != GL_NO_ERROR) {
  }
  GLuint names[3] = {0, 0, 0};
  GL(GenRenderbuffers)(3, names);
  m_uColorBuffer = names[0];
  GL(BindRenderbuffer)(GL_RENDERBUFFER, m_uColorBuffer);
  if (m_iSamples)
    GL(RenderbufferStorageMultisample)(GL_RENDERBUFFER, m_iSamples, GL_RGBA8, w, h);
  else
    GL(RenderbufferStorage)(GL_RENDERBUFFER, GL_RGBA8, w, h);
  if (m_params.EnableAutoDepthStencil) {
    m_uDepthBuffer = names[1];
    GL(BindRenderbuffer)(GL_RENDERBUFFER, m_uDepthBuffer);
    GLenum storage = DepthStorage(m_params.AutoDepthStencilFormat);
    if (m_iSamples)
      GL(RenderbufferStorageMultisample)(GL_RENDERBUFFER, m_iSamples, storage, w, h);
    else
      GL(RenderbufferStorage)(GL_RENDERBUFFER, storage, w, h);
  } else {
    GL(DeleteRenderbuffers)(1, &names[1]);
  }
  // A multisampled buffer cannot be scaled or read directly, so its samples are first resolved
  // into this single-sample buffer of the same size. Without multisampling the third name is given
  // back.
  if (m_iSamples) {
    m_uResolveBuffer = names[2];
    GL(BindRenderbuffer)(GL_RENDERBUFFER, m_uResolveBuffer);
    GL(RenderbufferStorage)(GL_RENDERBUFFER, GL_RGBA8, w, h);
  } else {
    GL(DeleteRenderbuffers)(1, &names[2]);
  }
  GL(BindRenderbuffer)(GL_RENDERBUFFER, 0);
  m_uBackBufferSerial = g_serial++;
  if (GL(GetError)() != GL_NO_ERROR) {
    DeleteBackBuffer();
    return false;
  }
  return true;
}

// Decides whether frames may be drawn straight onto the window's surface, which saves the copy in
// Present. That needs the same size, 8 alpha bits, no samples and the exact depth format. For
// example, an 800x600 D16 back buffer fits an 800x600 surface with 16 depth bits, but not one with
// 24.
void CPlatDevice::CheckWindowSurface(SPlatGLContext* ctx) {
  m_bWindowSurfaceFits = false;
  if (m_iSamples || m_window->destroyed || !m_contexts->HoldWindowForDrawing(ctx))
    return;
  // The binding below goes around BindFramebuffer, so the cached one is marked unknown and the
  // next BindFramebuffer really binds.
  ctx->device.boundFramebuffer = kMixedFramebuffers;
  GL(BindFramebuffer)(GL_FRAMEBUFFER, 0);
  // Asks for the object type first, since the size of an attachment that does not exist is not a
  // valid query. A missing attachment counts as 0 bits.
  auto bits = [&](GLenum attachment, GLenum size) {
    GLint type = GL_NONE, value = 0;
    GL(GetFramebufferAttachmentParameteriv)(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_NONE)
      GL(GetFramebufferAttachmentParameteriv)(GL_FRAMEBUFFER, attachment, size, &value);
    return value;
  };
  GLint sampleBuffers = 0;
  GL(GetIntegerv)(GL_SAMPLE_BUFFERS, &sampleBuffers);
  const GLint alpha = bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
  const GLint depth = bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
  const GLint stencil = bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
  // Queries that the driver refused must not leave errors for a later check to find.
  while (GL(GetError)() != GL_NO_ERROR) {
  }
  int w = 0, h = 0;
  Plat_GetWindowSurfaceSize(*m_window, &w, &h);
  bool depthFits = true;
  if (m_params.EnableAutoDepthStencil) {
    switch (m_params.AutoDepthStencilFormat) {
      case PLAT_FMT_D24S8: depthFits = depth == 24 && stencil == 8; break;
      case PLAT_FMT_D24X8: depthFits = depth == 24; break;
      case PLAT_FMT_D16: depthFits = depth == 16; break;
      default: depthFits = false; break;
    }
  }
  m_bWindowSurfaceFits = sampleBuffers == 0 && alpha == 8 && depthFits &&
                         w == static_cast<int>(m_params.BackBufferWidth) &&
                         h == static_cast<int>(m_params.BackBufferHeight);
  m_bFillWindowAlpha = !Plat_WindowIgnoresAlpha(m_window->sdl);
}

// Framebuffer 0 is the window's own surface. The choice was made by the last PrepareContext on
// this context.
unsigned CPlatDevice::BackFramebuffer(const SPlatGLContext* ctx) const {
  return ctx->device.onWindow ? 0 : ctx->device.framebuffer;
}

// Needs a current context. Names that are 0 are ignored by GL, so this also cleans up a partly
// created set. Serial 0 says that there is no back buffer.
void CPlatDevice::DeleteBackBuffer() {
  GLuint names[4] = {m_uColorBuffer, m_uDepthBuffer, m_uResolveBuffer, m_uTargetDepthBuffer};
  GL(DeleteRenderbuffers)(4, names);
  m_uColorBuffer = m_uDepthBuffer = m_uResolveBuffer = m_uTargetDepthBuffer = 0;
  m_uBackBufferSerial = 0;
  // Render targets attach the depth buffer too: attach them again.
  ++m_uTargetSerial;
}

// Makes the calling thread's context ready to draw for this device: creates its own objects once,
// attaches the current buffers, chooses between window surface and framebuffer, and binds the
// current target. It does not send the render states; callers do that with SyncState or
// RestoreState. Returns null when no context can be acquired.
SPlatGLContext* CPlatDevice::PrepareContext() {
  SPlatGLContext* ctx = m_contexts->Acquire();
  if (!ctx)
    return nullptr;
  SPlatContextState& s = ctx->device;
  // Framebuffers and vertex arrays are not shared between GL contexts, so each context needs its
  // own set, while the renderbuffers they refer to are shared.
  if (!s.prepared) {
    GL(GenFramebuffers)(1, &s.framebuffer);
    GL(GenFramebuffers)(1, &s.resolveFramebuffer);
    GL(GenVertexArrays)(1, &s.vertexArray);
    GL(BindVertexArray)(s.vertexArray);
    s.prepared = true;
  }
  // The context last served another device or none, so nothing remembered about its state holds.
  // Clearing the serials and versions makes the steps below and the next sync send everything
  // again.
  if (s.deviceSerial != m_uSerial) {
    s.deviceSerial = m_uSerial;
    s.applied.known = false;
    s.appliedVersion = 0;
    s.attachedBackBuffer = 0;
    s.attachedTarget = 0;
    s.boundFramebuffer = kMixedFramebuffers;
    s.clearKnown = false;
  }
  // True on the first use by this device and after each new back buffer, for instance when Reset
  // ran on another thread's context.
  if (s.attachedBackBuffer != m_uBackBufferSerial) {
    BindFramebuffer(ctx, s.framebuffer);
    GL(FramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uColorBuffer);
    // The stencil attachment is cleared for formats without stencil bits, so a D24S8 buffer
    // attached before a reset does not linger there.
    bool stencil = m_params.AutoDepthStencilFormat == PLAT_FMT_D24S8 && m_uDepthBuffer;
    GL(FramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthBuffer);
    GL(FramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, stencil ? m_uDepthBuffer : 0);
    if (m_uResolveBuffer) {
      BindFramebuffer(ctx, s.resolveFramebuffer);
      GL(FramebufferRenderbuffer)(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uResolveBuffer);
    }
    s.attachedBackBuffer = m_uBackBufferSerial;
  }
  // Tested again at every call because the window can be resized or destroyed, or its surface be
  // held by another thread, after CheckWindowSurface ran.
  s.onWindow = m_bWindowSurfaceFits && !m_window->destroyed &&
               m_window->realWidth == static_cast<int>(m_params.BackBufferWidth) &&
               m_window->realHeight == static_cast<int>(m_params.BackBufferHeight) &&
               m_contexts->HoldWindowForDrawing(ctx);
  // Drawing moves from the framebuffer to the window's surface. The colours drawn so far are
  // copied over, so the picture goes on where it was. Both have the same size and no samples here,
  // so the copy is one to one.
  if (s.onWindow && !m_bPictureOnWindow) {
    const GLint w = static_cast<GLint>(m_params.BackBufferWidth), h = static_cast<GLint>(m_params.BackBufferHeight);
    ApplyBlitState(ctx);
    GL(BindFramebuffer)(GL_READ_FRAMEBUFFER, s.framebuffer);
    GL(BindFramebuffer)(GL_DRAW_FRAMEBUFFER, 0);
    GL(BlitFramebuffer)(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    s.boundFramebuffer = kMixedFramebuffers;
    RestoreState(ctx);
  }
  m_bPictureOnWindow = s.onWindow;
  AttachRenderTarget(ctx);
  BindFramebuffer(ctx, CurrentFramebuffer(ctx));
  return ctx;
}

// Skips the GL call when the framebuffer is bound already. Code that binds the read and draw
// targets separately must set kMixedFramebuffers afterwards, or this test would trust an outdated
// value.
void CPlatDevice::BindFramebuffer(SPlatGLContext* ctx, unsigned framebuffer) {
  if (ctx->device.boundFramebuffer == framebuffer)
    return;
  GL(BindFramebuffer)(GL_FRAMEBUFFER, framebuffer);
  ctx->device.boundFramebuffer = framebuffer;
}

// Returns a framebuffer that can be read from. With samples it blits them down into the resolve
// buffer first, so callers apply the blit state before calling, as the scissor would cut this copy
// too.
unsigned CPlatDevice::ResolveBackBuffer(SPlatGLContext* ctx) {
  SPlatContextState& s = ctx->device;
  if (!m_iSamples)
    return BackFramebuffer(ctx);
  GLint w = static_cast<GLint>(m_params.BackBufferWidth), h = static_cast<GLint>(m_params.BackBufferHeight);
  GL(BindFramebuffer)(GL_READ_FRAMEBUFFER, s.framebuffer);
  GL(BindFramebuffer)(GL_DRAW_FRAMEBUFFER, s.resolveFramebuffer);
  GL(BlitFramebuffer)(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  s.boundFramebuffer = kMixedFramebuffers;
  return s.resolveFramebuffer;
}

// A lost device reports that it can be reset; Reset is what clears m_bLost.
PLAT_RESULT CPlatDevice::TestCooperativeLevel() {
  CCall call(this, PLAT_OP_TESTCOOPERATIVELEVEL);
  return m_bLost ? PLAT_ERR_DEVICENOTRESET : PLAT_OK;
}

// Everything that can refuse the new parameters comes before m_params is replaced, so a refused
// reset leaves the device as it was. Resources in the default pool must be released first. After
// that point the buffers, states and scene flag start anew.
PLAT_RESULT CPlatDevice::Reset(PLAT_PRESENT_PARAMETERS* parameters) {
  CCall call(this, PLAT_OP_RESET);
  if (!parameters || m_iDefaultPoolResources > 0)
    return PLAT_ERR_INVALIDCALL;
  if (parameters->hDeviceWindow && parameters->hDeviceWindow != m_window->handle)
    return PLAT_ERR_INVALIDCALL;
  // Validation works on a copy, so the caller's structure keeps its values when the reset is
  // refused.
  PLAT_PRESENT_PARAMETERS wanted = *parameters;
  if (!wanted.hDeviceWindow)
    wanted.hDeviceWindow = m_window->handle;
  std::shared_ptr<CPlatWindow> window;
  PLAT_RESULT r = m_pDirect3D->ValidatePresentParameters(m_uAdapter, &wanted, m_window->handle, &window);
  if (PLAT_FAILED(r))
    return r;
  if (static_cast<int>(wanted.MultiSampleType) > m_contexts->MaxSamples())
    return PLAT_ERR_NOTAVAILABLE;
  if (!m_contexts->Acquire())
    return PLAT_ERR_NOTAVAILABLE;
  m_params = wanted;
  m_iSamples = m_params.MultiSampleType >= PLAT_MULTISAMPLE_2_SAMPLES ? static_cast<int>(m_params.MultiSampleType) : 0;
  ApplyWindowMode();
  *parameters = m_params;
  // Drawing goes to the back buffer again after a reset.
  if (m_pRenderTarget)
    m_pRenderTarget->Release();
  // A null target means the back buffer.
  m_pRenderTarget = nullptr;
  DeleteBackBuffer();
  if (!CreateBackBuffer()) {
    // The old buffers are gone already, so the device counts as lost until a later Reset succeeds.
    m_bLost = true;
    return PLAT_ERR_OUTOFVIDEOMEMORY;
  }
  if (SPlatGLContext* ctx = m_contexts->Acquire())
    CheckWindowSurface(ctx);
  SetDefaultStates();
  ResetDrawState();
  m_bLost = false;
  m_bLoseAtPresent = false;
  m_bInScene = false;
  if (SPlatGLContext* ctx = PrepareContext())
    SyncState(ctx);
  return PLAT_OK;
}

// Scenes do not nest: a second BeginScene without EndScene fails and changes nothing.
PLAT_RESULT CPlatDevice::BeginScene() {
  CCall call(this, PLAT_OP_BEGINSCENE);
  if (m_bInScene)
    return PLAT_ERR_INVALIDCALL;
  m_bInScene = true;
  // The frame is drawn for the size the window has now: straight onto its
  // surface only when that is the back buffer's size.
  if (!m_window->destroyed)
    Plat_RefreshWindowSize(*m_window);
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::EndScene() {
  CCall call(this, PLAT_OP_ENDSCENE);
  if (!m_bInScene)
    return PLAT_ERR_INVALIDCALL;
  m_bInScene = false;
  return PLAT_OK;
}

// Clears the given rectangles, or the whole viewport when count is 0. The states are synced first,
// because the clear borrows the applied state, changes the masks and scissor, and puts the wanted
// state back at the end.
PLAT_RESULT CPlatDevice::Clear(uint32_t count, const PLAT_RECT* rects, uint32_t flags, uint32_t color, float z,
                               uint32_t stencil) {
  CCall call(this, PLAT_OP_CLEAR);
  if (count > 0 && !rects)
    return PLAT_ERR_INVALIDCALL;
  // m_uDepthBuffer is 0 when the device was set up without an automatic depth buffer.
  if ((flags & (PLAT_CLEAR_ZBUFFER | PLAT_CLEAR_STENCIL)) && !m_uDepthBuffer)
    return PLAT_ERR_INVALIDCALL;
  if ((flags & PLAT_CLEAR_STENCIL) && m_params.AutoDepthStencilFormat != PLAT_FMT_D24S8)
    return PLAT_ERR_INVALIDCALL;
  SPlatGLContext* ctx = PrepareContext();
  if (!ctx)
    return PLAT_ERR_DRIVERINTERNALERROR;
  SyncState(ctx);
  SPlatContextState& s = ctx->device;

  GLbitfield mask = 0;
  if (flags & PLAT_CLEAR_TARGET) {
    mask |= GL_COLOR_BUFFER_BIT;
    // The clear values are cached per context and sent only when they change. The colour is packed
    // as 0xAARRGGBB: 0x80FF0000 gives red 1.0, green and blue 0, and alpha 128/255, about 0.5.
    if (!s.clearKnown || s.clearColor != color) {
      GL(ClearColor)(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f, (color & 0xFF) / 255.0f,
                     ((color >> 24) & 0xFF) / 255.0f);
      s.clearColor = color;
    }
  }
  if (flags & PLAT_CLEAR_ZBUFFER) {
    mask |= GL_DEPTH_BUFFER_BIT;
    if (!s.clearKnown || s.clearDepth != z) {
      GL(ClearDepth)(z);
      s.clearDepth = z;
    }
  }
  if (flags & PLAT_CLEAR_STENCIL) {
    mask |= GL_STENCIL_BUFFER_BIT;
    if (!s.clearKnown || s.clearStencil != stencil) {
      GL(ClearStencil)(static_cast<GLint>(stencil));
      s.clearStencil = stencil;
    }
  }
  if (!s.clearKnown) {
    // The values not sent above are unknown until first sent.
    if (!(flags & PLAT_CLEAR_TARGET)) {
      GL(ClearColor)(0, 0, 0, 0);
      s.clearColor = 0;
    }
    if (!(flags & PLAT_CLEAR_ZBUFFER)) {
      GL(ClearDepth)(1.0);
      s.clearDepth = 1.0f;
    }
    if (!(flags & PLAT_CLEAR_STENCIL)) {
      GL(ClearStencil)(0);
      s.clearStencil = 0;
    }
    // From here all three cached values match what GL holds, so later clears can compare against
    // them.
    s.clearKnown = true;
  }
  if (!mask)
    return PLAT_OK;

  // Only the viewport is cleared (each rectangle clipped to it); every channel and
  // the whole depth and stencil values are written whatever the write masks say.
  PLAT_RECT area{static_cast<int>(m_viewport.X), static_cast<int>(m_viewport.Y),
                 static_cast<int>(m_viewport.X + m_viewport.Width), static_cast<int>(m_viewport.Y + m_viewport.Height)};
  std::vector<PLAT_RECT> parts;
  if (count == 0) {
    parts.push_back(area);
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      // Intersection with the viewport: with a viewport of 0..800, a rectangle from -10 to 50
      // becomes 0..50. One that lies outside ends up with right <= left and is dropped.
      PLAT_RECT r{std::max(rects[i].left, area.left), std::max(rects[i].top, area.top),
                  std::min(rects[i].right, area.right), std::min(rects[i].bottom, area.bottom)};
      if (r.right > r.left && r.bottom > r.top)
        parts.push_back(r);
    }
  }
  if (!Rasterizes()) {
    RestoreState(ctx);
    return PLAT_OK;
  }
  SPlatGLState clearState = s.applied;
  clearState.colorMask = 0xF;
  clearState.depthMask = true;
  clearState.stencilWriteMask = 0xFFFFFFFFu;
  for (const PLAT_RECT& r : parts) {
    // A part that covers the whole target needs no scissor. A viewport smaller than the target
    // makes even a clear without rectangles a partial one.
    bool whole = r.left == 0 && r.top == 0 && r.right == static_cast<int>(TargetWidth()) &&
                 r.bottom == static_cast<int>(TargetHeight());
    clearState.scissor = !whole;
    // A whole clear of the target's colour starts a picture anew.
    if (whole && (mask & GL_COLOR_BUFFER_BIT)) {
      if (m_pRenderTarget)
        m_pRenderTarget->m_pTexture->m_levels[m_pRenderTarget->m_uLevel].skipped = false;
      else
        m_bSkippedDrawing = false;
    }
    if (!whole) {
      clearState.scissorRect[0] = r.left;
      // D3D rows count from the top, and the scissor box starts at its lowest GL row, so GLRow
      // converts the pair of edges.
      clearState.scissorRect[1] = GLRow(r.top, r.bottom);
      clearState.scissorRect[2] = r.right - r.left;
      clearState.scissorRect[3] = r.bottom - r.top;
    }
    ApplyState(ctx, clearState);
    GL(Clear)(mask);
  }
  RestoreState(ctx);
  return PLAT_OK;
}

// Builds the state the game has asked for and applies it, undoing a temporary change made for a
// clear or copy.
void CPlatDevice::RestoreState(SPlatGLContext* ctx) {
  SPlatGLState wanted;
  BuildState(&wanted);
  ApplyState(ctx, wanted);
}

void CPlatDevice::ApplyBlitState(SPlatGLContext* ctx) {
  // Copies between framebuffers pass the scissor test; leave it off for them.
  SPlatGLState blitState = ctx->device.applied;
  blitState.scissor = false;
  blitState.colorMask = 0xF;
  ApplyState(ctx, blitState);
}

PLAT_RESULT CPlatDevice::Present(const PLAT_RECT* source, const PLAT_RECT* destination, PLAT_HWND overrideWindow,
                                 const void* dirtyRegion) {
  // The loading thread's present: the main thread lets go of the window's surface
  // at its next device call, which needs the device lock, so wait before taking it.
  if (!m_window->destroyed)
    m_contexts->WaitForWindow(kWindowWaitMs);
  CCall call(this, PLAT_OP_PRESENT);
  // Only whole frames to the device's own window are supported.
  if (source || destination || dirtyRegion || (overrideWindow && overrideWindow != m_window->handle))
    return PLAT_ERR_INVALIDCALL;
  // ForceDeviceLost takes effect here: this Present and the following ones fail,
  // TestCooperativeLevel asks for a reset, and a successful Reset ends it.
  if (m_bLoseAtPresent) {
    m_bLoseAtPresent = false;
    m_bLost = true;
  }
  if (m_bLost)
    return PLAT_ERR_DEVICELOST;
  if (m_window->destroyed)
    return PLAT_OK;  // nothing left to show it in
  // The window may have changed its size since the queue was last read (a window
  // manager granting full screen late): the copy below scales to the size it has.
  Plat_RefreshWindowSize(*m_window);
  SPlatGLContext* ctx = PrepareContext();
  if (!ctx)
    return PLAT_ERR_DRIVERINTERNALERROR;
  // Every presentation interval other than immediate waits for one vertical blank.
  int interval = (m_params.PresentationInterval == PLAT_PRESENT_INTERVAL_IMMEDIATE) ? 0 : 1;
  if (ctx->device.onWindow) {
    // Drawn on the window's surface already: only the swap is left, after making
    // the surface opaque where the desktop would blend it by its alpha.
    if (m_bFillWindowAlpha) {
      SPlatGLState fillState = ctx->device.applied;
      fillState.scissor = false;
      // Bit 8 is the alpha channel alone, so the clear below sets alpha to 1 and leaves the
      // colours as drawn.
      fillState.colorMask = 0x8;
      ApplyState(ctx, fillState);
      GL(ClearColor)(0, 0, 0, 1);
      GL(Clear)(GL_COLOR_BUFFER_BIT);
      // The clear colour was changed behind the cache, so the next Clear must send its values
      // again.
      ctx->device.clearKnown = false;
    }
    m_contexts->BindWindow(ctx, interval);
    SDL_GL_SwapWindow(m_window->sdl);
    RestoreState(ctx);
    return PLAT_OK;
  }
  // With rasterizing off the frame holds no picture: the window keeps the last one,
  // and the copy (a scaled one when the sizes differ) costs no pixels either.
  if (!g_bRasterizing)
    return PLAT_OK;
  // Must come before ResolveBackBuffer, which may already blit.
  ApplyBlitState(ctx);
  unsigned source_fb = ResolveBackBuffer(ctx);
  // When the window cannot be bound, the frame is not shown, but the bindings and states are still
  // restored and the call succeeds.
  if (m_contexts->BindWindow(ctx, interval)) {
    GLint w = static_cast<GLint>(m_params.BackBufferWidth), h = static_cast<GLint>(m_params.BackBufferHeight);
    const int dw = m_window->realWidth, dh = m_window->realHeight;
    GL(BindFramebuffer)(GL_READ_FRAMEBUFFER, source_fb);
    GL(BindFramebuffer)(GL_DRAW_FRAMEBUFFER, 0);
    // The back buffer is already in the window's row order: at the same size the
    // copy is a plain one, which the rasterizer does without drawing.
    GL(BlitFramebuffer)(0, 0, w, h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT,
                        (dw == w && dh == h) ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(m_window->sdl);
    m_contexts->UnbindWindow(ctx);
  }
  // Read and draw were bound separately, so the cached binding is dropped to make the next line
  // bind the current target for both.
  ctx->device.boundFramebuffer = kMixedFramebuffers;
  BindFramebuffer(ctx, CurrentFramebuffer(ctx));
  RestoreState(ctx);
  return PLAT_OK;
}

// Copies the back buffer, resolved if it has samples, into one 32-bit value per pixel. This holds
// even while a render target is set. Width and height may be null.
PLAT_RESULT CPlatDevice::ReadBackBuffer(std::vector<uint32_t>* pixels, unsigned* width, unsigned* height) {
  CCall call(this, PLAT_OP_READBACK);
  if (!pixels)
    return PLAT_ERR_INVALIDCALL;
  // The buffer would hold an old or partial picture, so the read fails instead of returning it.
  if (m_bSkippedDrawing) {
    std::fprintf(stderr, "The back buffer was read while it holds drawing skipped with rasterizing off\n");
    return PLAT_ERR_NOTAVAILABLE;
  }
  SPlatGLContext* ctx = PrepareContext();
  if (!ctx)
    return PLAT_ERR_DRIVERINTERNALERROR;
  ApplyBlitState(ctx);
  unsigned source_fb = ResolveBackBuffer(ctx);
  unsigned w = m_params.BackBufferWidth, h = m_params.BackBufferHeight;
  // Read into a buffer the driver fills whole, then copy its rows over in the
  // reverse order: the back buffer holds the bottom row first, and callers get the
  // top row first, as the game's coordinates have it. (Filling the frame with zeros
  // first and swapping its rows in place cost more than the read itself.)
  const size_t count = static_cast<size_t>(w) * h;
  std::unique_ptr<uint32_t[]> rows(new uint32_t[count]);
  GL(BindFramebuffer)(GL_READ_FRAMEBUFFER, source_fb);
  // The window's surface is read through its back buffer, a framebuffer object through its colour
  // attachment.
  GL(ReadBuffer)(source_fb ? GL_COLOR_ATTACHMENT0 : GL_BACK);
  GL(PixelStorei)(GL_PACK_ALIGNMENT, 4);
  // BGRA in this packed type yields 0xAARRGGBB whatever the machine's byte order: opaque red reads
  // as 0xFFFF0000.
  GL(ReadPixels)(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 rows.get());
  pixels->clear();
  pixels->reserve(count);
  // The test comes before the decrement, so the unsigned counter cannot wrap into the body: with h
  // = 3 the rows are 2, 1, 0, and with h = 0 none.
  for (unsigned row = h; row-- > 0;)
    pixels->insert(pixels->end(), rows.get() + static_cast<size_t>(row) * w, rows.get() + static_cast<size_t>(row + 1) * w);
  ctx->device.boundFramebuffer = kMixedFramebuffers;
  BindFramebuffer(ctx, CurrentFramebuffer(ctx));
  RestoreState(ctx);
  if (width)
    *width = w;
  if (height)
    *height = h;
  return PLAT_OK;
}

PLAT_RESULT CPlatDevice::GetDeviceCaps(PLAT_CAPS* caps) {
  CCall call(this, PLAT_OP_GETDEVICECAPS);
  return m_pDirect3D->GetDeviceCaps(m_uAdapter, m_eType, caps);
}

SPlatDeviceCounters CPlatDevice::GetCounters() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_counters;
}

void CPlatDevice::ResetCounters() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_counters = SPlatDeviceCounters{};
}

// Only arms the loss; the device goes on working until the next Present that gets past its
// argument check.
void CPlatDevice::ForceDeviceLost() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_bLoseAtPresent = true;
}

// Holds until CheckWindowSurface next works the flag out again, and matters only while frames are
// drawn on the window's surface.
void CPlatDevice::ForceWindowAlphaFill() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_bFillWindowAlpha = true;
}

PLAT_PRESENT_PARAMETERS CPlatDevice::GetPresentParameters() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_params;
}

bool CPlatDevice::IsInScene() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  return m_bInScene;
}

// Only looks and sends nothing: true when the calling thread's context last served this device and
// has the newest state version applied.
bool CPlatDevice::IsContextInSync() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  SPlatGLContext* ctx = m_contexts->Acquire();
  return ctx && ctx->device.deviceSerial == m_uSerial && ctx->device.applied.known &&
         ctx->device.appliedVersion == m_uStateVersion;
}

// Keeps the count of default-pool resources that Reset checks.
void CPlatDevice::AddResource(CPlatResource* resource) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  m_resources.insert(resource);
  if (resource->GetPool() == PLAT_POOL_DEFAULT)
    ++m_iDefaultPoolResources;
}

void CPlatDevice::RemoveResource(CPlatResource* resource) {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  // The count drops only when the resource was really registered, so a repeated removal cannot
  // push it below the true number.
  if (m_resources.erase(resource) && resource->GetPool() == PLAT_POOL_DEFAULT)
    --m_iDefaultPoolResources;
}

// Resources.

CPlatResource::CPlatResource(CPlatDevice* device, PLAT_POOL pool) : m_pDevice(device), m_ePool(pool) {
  // Each resource holds a reference on its device, so the device outlives its resources.
  m_pDevice->AddRef();
  m_pDevice->AddResource(this);
}

CPlatResource::~CPlatResource() {
  // Unregister first: Release may give up the last reference and destroy the device.
  m_pDevice->RemoveResource(this);
  m_pDevice->Release();
}
