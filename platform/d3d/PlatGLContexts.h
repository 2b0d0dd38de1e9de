// Inside the device layer only: the OpenGL contexts of one window, one per thread
// that works for a device of that window, all sharing their objects.
//
// A context is current on a small hidden surface of its own, so that no two
// threads ever hold the same surface (which EGL forbids), except that the maker's
// context (the main thread's) stays current on the window's surface from its
// first present on, as long as no other thread holds a context: switching
// surfaces every frame costs the drivers far more than the frame itself. While
// another thread (the loading screen's) holds a context, the maker goes back to
// its hidden surface at its next call and every present borrows the window's
// surface for the copy and the swap, under the device lock. A thread's
// first call takes a spare context; the thread that made the set (the main
// thread) makes a new spare whenever none is left, because a new context can only
// share objects with a context current on the thread that makes it. A thread that
// ends gives its context back for the next thread.
//
// Making contexts and their surfaces is the costliest part of starting a device
// on a software driver. A set that goes keeps its contexts (and their hidden
// surfaces) for the next set of the process, made under the same surface
// attributes (only those the maker's thread alone used: a context another
// thread drew with, taken up by the next set's loading thread, made the
// software driver crash): each is brought back to the state of a new context (every object
// of its own deleted, every setting the layer can change at its default), so the
// next set sees contexts as it would had it made them. What the devices keep of
// the shared objects (their linked programs, SharedObjects) stays with the
// contexts: the next set's device draws with them, and the driver does not build
// their code again.
#pragma once
#include <SDL2/SDL.h>

#include <cstdint>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/d3d/PlatGL.h"

class CPlatWindow;

// The OpenGL state the device last put on one context (what it knows of it).
struct SPlatGLState {
  bool known = false;  // false: nothing is known, every value must be set
  bool cull = false;
  GLenum cullFace = GL_BACK;
  GLenum polygonMode = GL_FILL;
  bool depthTest = false;
  GLenum depthFunc = GL_LESS;
  bool depthMask = true;
  bool blend = false;
  GLenum blendSrc = GL_ONE, blendDst = GL_ZERO, blendSrcAlpha = GL_ONE, blendDstAlpha = GL_ZERO;
  GLenum blendEq = GL_FUNC_ADD, blendEqAlpha = GL_FUNC_ADD;
  uint32_t blendFactor = 0xFFFFFFFFu;
  uint32_t colorMask = 0xF;  // bit 0 red .. bit 3 alpha
  bool stencil = false;
  GLenum stencilFunc[2] = {GL_ALWAYS, GL_ALWAYS};  // front, back
  GLint stencilRef = 0;
  GLuint stencilMask = 0xFFFFFFFFu;
  GLenum stencilOps[2][3] = {{GL_KEEP, GL_KEEP, GL_KEEP}, {GL_KEEP, GL_KEEP, GL_KEEP}};
  GLuint stencilWriteMask = 0xFFFFFFFFu;
  bool scissor = false;
  GLint scissorRect[4] = {0, 0, 0, 0};
  GLint viewport[4] = {0, 0, 0, 0};
  float depthRange[2] = {0.0f, 1.0f};
  // The back buffer is stored as the window shows it (bottom row first, so the
  // present is a plain copy); render-target textures keep the top row first.
  GLenum clipOrigin = GL_UPPER_LEFT;
  GLenum frontFace = GL_CW;
};

// What the drawing code keeps per context: the bindings and blocks it already sent.
struct SPlatDrawContext {
  uint64_t deviceSerial = 0;
  GLuint program = 0;
  bool blocksBound = false;
  bool stateKnown = false;
  unsigned char state[64] = {};  // the last per-draw block sent
  bool clipKnown = false;
  bool clipEnabled = false;
  GLuint sampler = 0;
  GLuint texture = 0;
  uint64_t textureEpoch = 0;
  uint64_t bufferEpoch = 0;
  GLuint arrayBuffer = ~0u;
  uint32_t layoutFVF = ~0u, layoutOffset = 0, layoutStride = 0;
  uint32_t enabledAttributes = 0;
};

// What a device keeps per context: the objects that cannot be shared between
// contexts and the state already applied.
struct SPlatContextState {
  uint64_t deviceSerial = 0;     // device the data below belongs to
  bool prepared = false;         // clip control and the objects below are made
  GLuint framebuffer = 0;        // the device's own back buffer
  bool onWindow = false;         // the back buffer is the window's surface for this call
  GLuint resolveFramebuffer = 0; // the single-sample copy of a multisampled back buffer
  GLuint vertexArray = 0;
  uint64_t attachedBackBuffer = 0;  // back-buffer serial the framebuffers hold
  GLuint targetFramebuffer = 0;     // draws into a render-target texture
  uint64_t attachedTarget = 0;      // render-target serial it holds
  GLuint copyFramebuffers[2] = {0, 0};  // read and draw sides of StretchRect
  GLuint boundFramebuffer = 0;      // what GL_FRAMEBUFFER is bound to
  uint64_t appliedVersion = 0;      // device state version applied here
  // The buffers the draws fill (the draw-state block, the vertices and indices of
  // draws from memory), one set per context: another context's draws need not see
  // what this one wrote until it rebinds them, and the caches in `draw` take it
  // that only this context writes them. Kept for every device of the window.
  GLuint stateBuffer = 0;
  GLuint upBuffer = 0, upIndexBuffer = 0;
  SPlatGLState applied;
  bool clearKnown = false;          // the clear values below were sent
  uint32_t clearColor = 0;
  float clearDepth = 1.0f;
  uint32_t clearStencil = 0;
  SPlatDrawContext draw;
};

struct SPlatGLContext {
  SDL_GLContext context = nullptr;
  SDL_Window* surface = nullptr;  // hidden window the context is current on
  std::thread::id owner;          // the thread using it; empty when free
  int swapInterval = -2;          // last interval set while on the window's surface
  bool lent = false;              // a thread other than the set's maker has used it
  // What a new context reads from and draws into on the default framebuffer
  // (it depends on the surface it was made on), read when it was made.
  GLint defaultReadBuffer = GL_BACK;
  GLint defaultDrawBuffer = GL_BACK;
  SPlatContextState device;
};

class CPlatGLContexts : public std::enable_shared_from_this<CPlatGLContexts> {
 public:
  // Makes the first context (current on the calling thread, which becomes the
  // set's maker) and one spare. Null with a reason when OpenGL 3.3 core cannot be had.
  static std::shared_ptr<CPlatGLContexts> Create(std::shared_ptr<CPlatWindow> window, std::string* error);
  ~CPlatGLContexts();
  CPlatGLContexts(const CPlatGLContexts&) = delete;
  CPlatGLContexts& operator=(const CPlatGLContexts&) = delete;

  // The calling thread's context, made current; null when no spare was left for
  // a new thread.
  SPlatGLContext* Acquire();
  // Puts the context on the window's surface for Present (with the swap interval
  // 0 for immediate presentation, 1 to wait for the vertical blank); false while
  // the maker's context still holds it for another thread (the maker lets go at
  // its next call). UnbindWindow after the swap puts the context back on its
  // hidden surface unless it is the maker's and no other thread holds a context.
  bool BindWindow(SPlatGLContext* ctx, int swapInterval);
  // Puts the maker's context on the window's surface to draw into it; false for
  // another thread's context, or while another thread holds a context (the
  // surface then passes between the threads at their presents).
  bool HoldWindowForDrawing(SPlatGLContext* ctx);
  void UnbindWindow(SPlatGLContext* ctx);
  // True while a context is current on the window's surface between frames.
  bool IsWindowHeld();
  // Waits up to `milliseconds` while another thread's context holds the window's
  // surface; call without the device lock, so the holder can let go.
  void WaitForWindow(int milliseconds);

  const SPlatGL& Functions() const { return m_gl; }
  int MaxSamples() const { return m_iMaxSamples; }
  CPlatWindow& Window() const { return *m_window; }
  int ContextCount();

  // What the presents did since the last reset: frames that reached the window,
  // and how many of them had to move a context onto the window's surface first.
  struct SPresentCounts {
    uint64_t shown = 0;
    uint64_t switches = 0;
  };
  SPresentCounts GetPresentCounts();
  void ResetPresentCounts();
  // The set of a window, while it lives (for tests and benchmarks).
  static std::shared_ptr<CPlatGLContexts> ForWindow(const void* windowHandle);
  // The OpenGL table all contexts of the set call through; benchmarks put
  // recording entries into it to replay a frame on its own.
  SPlatGL* MutableFunctions() { return &m_gl; }

  // A thread ends: its context goes back to the spares.
  void ReleaseThread(SPlatGLContext* ctx);

  // What the devices of the set keep among the objects the contexts share (their
  // linked programs). It goes with the contexts: kept for the next set when they
  // are kept, dropped when they are deleted, since the objects go with them.
  struct SSharedObjects {
    virtual ~SSharedObjects() = default;
  };
  std::shared_ptr<SSharedObjects>& SharedObjects() { return m_shared; }

  // Contexts kept from sets that went, waiting for the next set (for tests).
  static int IdleContextCount();
  // Deletes the kept contexts: the next set makes new ones (for tests).
  static void DropIdleContexts();

 private:
  explicit CPlatGLContexts(std::shared_ptr<CPlatWindow> window) : m_window(std::move(window)) {}
  // Makes one more context sharing with the one current on the calling thread,
  // which is made current again afterwards. Null on failure.
  SPlatGLContext* MakeSpare(SPlatGLContext* current);
  // Makes the first context, current on the calling thread, and loads the table.
  bool MakeFirst(std::string* error);
  // Takes the contexts of a set that went, when they fit the window's surface;
  // the first is then current on the calling thread.
  bool TakeIdleGroup();
  // Reads what the current context, new, reads from and draws into.
  void NoteDefaults(SPlatGLContext& ctx);
  // Loads both tables with the current context; false when the driver falls short.
  bool LoadFunctions();
  SPlatGLContext* Take(SPlatGLContext* ctx);
  // With m_lock held: whether a thread other than the maker holds a context.
  bool OthersHoldContexts() const;
  // With m_lock held: the maker's context keeps the window's surface while no
  // other thread holds a context.
  bool KeepsWindow(const SPlatGLContext* ctx) const;
  // With m_lock held: no context holds the window's surface any more.
  void ReleaseWindowLocked();

  std::shared_ptr<CPlatWindow> m_window;
  std::mutex m_lock;
  std::condition_variable m_windowFreed;  // m_pOnWindow became null
  std::vector<std::unique_ptr<SPlatGLContext>> m_contexts;
  std::shared_ptr<SSharedObjects> m_shared;  // with m_contexts
  std::thread::id m_maker;
  SPlatGLContext* m_pOnWindow = nullptr;
  SPresentCounts m_presents;  // the context kept current on the window's surface
  SPlatGL m_gl;
  SPlatGL m_driverGL;  // the driver's own entries, for bringing contexts back to new
  bool m_bLoaded = false;
  int m_iMaxSamples = 0;
};

