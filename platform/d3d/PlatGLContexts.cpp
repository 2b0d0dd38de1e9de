// The per-thread OpenGL contexts of a window.
#include "platform/d3d/PlatGLContexts.h"

#include "platform/win/PlatWindowInternal.h"

#include <array>
#include <chrono>

namespace {

// The contexts this thread took, given back when the thread ends.
struct SThreadContexts {
  struct SEntry {
    // Weak, so that a thread that lives on does not keep a set and its contexts alive.
    std::weak_ptr<CPlatGLContexts> set;
    // Owned by the set; it may dangle once the set is gone, so it is used only after the lock
    // above succeeds.
    SPlatGLContext* ctx;
  };
  std::vector<SEntry> entries;
  // Runs on the ending thread itself, which ReleaseThread needs: it compares owners with the
  // calling thread and takes the context off that thread.
  ~SThreadContexts() {
    for (SEntry& e : entries)
      if (std::shared_ptr<CPlatGLContexts> set = e.set.lock())
        set->ReleaseThread(e.ctx);
  }
};
thread_local SThreadContexts t_threadContexts;

// Every set made, for ForWindow.
std::mutex g_setsLock;
// Weak entries; ForWindow removes the expired ones it passes.
std::vector<std::weak_ptr<CPlatGLContexts>> g_sets;

// Each context has a hidden window of its own, where it can be current while another context is on
// the real window.
SDL_Window* MakeSurface() {
  return SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
}

// Copes with half-made contexts. The context goes before the window it was made on, and is first
// taken off this thread if it is current here.
void DestroyContext(SPlatGLContext& c) {
  if (SDL_GL_GetCurrentContext() == c.context)
    SDL_GL_MakeCurrent(c.surface, nullptr);
  if (c.context)
    SDL_GL_DeleteContext(c.context);
  if (c.surface)
    SDL_DestroyWindow(c.surface);
}

// The alpha, depth and stencil bits and the sample buffers of the default
// framebuffer of the surface the current context is on.
using SSurfaceBits = std::array<GLint, 4>;
// Needs a current context and leaves framebuffer 0 bound. A surface with 8 alpha, 24 depth and 8
// stencil bits and no multisampling gives {8, 24, 8, 0}.
SSurfaceBits CurrentSurfaceBits(const SPlatGL& gl) {
  auto bits = [&](GLenum attachment, GLenum size) {
    GLint type = GL_NONE, value = 0;
    gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    // Asking for the size of an absent attachment is a GL error, so its value stays 0.
    if (type != GL_NONE)
      gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, size, &value);
    return value;
  };
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  SSurfaceBits b = {bits(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE),
                    bits(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE),
                    bits(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE), 0};
  gl.GetIntegerv(GL_SAMPLE_BUFFERS, &b[3]);
  // Empties the error queue, so a failed query here is not blamed on a later call.
  while (gl.GetError() != GL_NO_ERROR) {
  }
  return b;
}

// Brings the current context back to the state of a new one made on its hidden
// surface: its own objects deleted, every binding and setting the layer's entry
// points can change at its initial value.
void ResetToNewContext(const SPlatGL& gl, SPlatGLContext& c) {
  SPlatContextState& s = c.device;
  // Framebuffers and vertex arrays are not shared between contexts, so they can only be deleted
  // while this one is current. Names that are still 0 are ignored by GL.
  const GLuint framebuffers[] = {s.framebuffer, s.resolveFramebuffer, s.targetFramebuffer, s.copyFramebuffers[0],
                                 s.copyFramebuffers[1]};
  gl.DeleteFramebuffers(5, framebuffers);
  gl.DeleteVertexArrays(1, &s.vertexArray);
  const GLuint buffers[] = {s.stateBuffer, s.upBuffer, s.upIndexBuffer};
  gl.DeleteBuffers(3, buffers);
  s = SPlatContextState{};
  // Not one of SDL's intervals (-1, 0 and 1), so the next BindWindow sets the interval afresh.
  c.swapInterval = -2;

  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
  gl.BindVertexArray(0);
  gl.UseProgram(0);
  for (GLenum target : {GL_ARRAY_BUFFER, GL_UNIFORM_BUFFER, GL_PIXEL_PACK_BUFFER, GL_PIXEL_UNPACK_BUFFER,
                        GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, GL_TEXTURE_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER})
    gl.BindBuffer(target, 0);
  GLint count = 0;
  gl.GetIntegerv(GL_MAX_UNIFORM_BUFFER_BINDINGS, &count);
  for (GLint i = 0; i < count; ++i)
    gl.BindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(i), 0);
  count = 0;
  gl.GetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &count);
  for (GLint i = 0; i < count; ++i) {
    gl.ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
    for (GLenum target : {GL_TEXTURE_2D, GL_TEXTURE_CUBE_MAP, GL_TEXTURE_3D, GL_TEXTURE_2D_ARRAY, GL_TEXTURE_1D,
                          GL_TEXTURE_RECTANGLE})
      gl.BindTexture(target, 0);
    gl.BindSampler(static_cast<GLuint>(i), 0);
  }
  // The loop leaves the last unit active, while a new context starts at unit 0.
  gl.ActiveTexture(GL_TEXTURE0);
  // Read and draw buffers belong to the bound framebuffer, so this relies on framebuffer 0 being
  // bound above. The values are those NoteDefaults recorded when the context was new.
  gl.ReadBuffer(static_cast<GLenum>(c.defaultReadBuffer));
  gl.DrawBuffer(static_cast<GLenum>(c.defaultDrawBuffer));

  static constexpr GLenum kOff[] = {
      GL_CULL_FACE,          GL_DEPTH_TEST,        GL_BLEND,
      GL_STENCIL_TEST,       GL_SCISSOR_TEST,      GL_POLYGON_OFFSET_FILL,
      GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT, GL_SAMPLE_ALPHA_TO_COVERAGE,
      GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE,  GL_SAMPLE_MASK,
      GL_PRIMITIVE_RESTART,  GL_DEPTH_CLAMP,       GL_FRAMEBUFFER_SRGB,
      GL_PROGRAM_POINT_SIZE, GL_RASTERIZER_DISCARD, GL_COLOR_LOGIC_OP,
      GL_LINE_SMOOTH,        GL_POLYGON_SMOOTH,    GL_TEXTURE_CUBE_MAP_SEAMLESS};
  for (GLenum cap : kOff)
    gl.Disable(cap);
  GLint clipDistances = 0;
  gl.GetIntegerv(GL_MAX_CLIP_DISTANCES, &clipDistances);
  for (GLint i = 0; i < clipDistances; ++i)
    gl.Disable(GL_CLIP_DISTANCE0 + static_cast<GLenum>(i));
  // Dithering and multisampling are the capabilities here that GL starts switched on.
  gl.Enable(GL_DITHER);
  gl.Enable(GL_MULTISAMPLE);
  gl.CullFace(GL_BACK);
  gl.FrontFace(GL_CCW);
  gl.PolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  gl.DepthFunc(GL_LESS);
  gl.DepthMask(GL_TRUE);
  gl.DepthRange(0.0, 1.0);
  gl.BlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
  gl.BlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
  gl.BlendColor(0.0f, 0.0f, 0.0f, 0.0f);
  gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl.StencilFuncSeparate(GL_FRONT_AND_BACK, GL_ALWAYS, 0, ~0u);
  gl.StencilOpSeparate(GL_FRONT_AND_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
  gl.StencilMask(~0u);
  // A new context's viewport and scissor box cover the surface it was first
  // made current on: its 1 x 1 hidden surface.
  gl.Viewport(0, 0, 1, 1);
  gl.Scissor(0, 0, 1, 1);
  gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  gl.ClearDepth(1.0);
  gl.ClearStencil(0);
  for (GLenum name : {GL_PACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_PACK_ROW_LENGTH, GL_PACK_IMAGE_HEIGHT,
                      GL_PACK_SKIP_ROWS, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_IMAGES, GL_UNPACK_SWAP_BYTES,
                      GL_UNPACK_LSB_FIRST, GL_UNPACK_ROW_LENGTH, GL_UNPACK_IMAGE_HEIGHT, GL_UNPACK_SKIP_ROWS,
                      GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_IMAGES})
    gl.PixelStorei(name, 0);
  // Alignments start at 4, unlike the other pixel-store values, and 0 would be rejected.
  gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (gl.ClipControl)
    gl.ClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
  gl.Flush();
  while (gl.GetError() != GL_NO_ERROR) {
  }
}

// The contexts of sets that went, each group sharing its objects, with the bits
// of their surfaces. A few groups are kept: tests may hold two windows at once.
struct SIdleGroup {
  // Never empty in the idle list, as the destructor stores no empty group; TakeIdleGroup relies on
  // it when it takes the front.
  std::vector<std::unique_ptr<SPlatGLContext>> contexts;
  SSurfaceBits bits{};
  // Travels with the contexts, because the GL objects live as long as their share group does.
  std::shared_ptr<CPlatGLContexts::SSharedObjects> shared;
};
constexpr size_t kMaxIdleGroups = 2;
std::mutex g_idleLock;
std::vector<SIdleGroup> g_idle;

// Also accepts an empty group, which the set destructor passes when nothing was pushed out.
void DestroyGroup(SIdleGroup& group) {
  for (auto& c : group.contexts)
    DestroyContext(*c);
  group.contexts.clear();
  group.shared.reset();
}

}  // namespace

// Reuses an idle group if one fits, else makes a first context. The calling thread becomes the
// maker and leaves with a context current. The set must already be in a shared_ptr here, because
// Take calls weak_from_this.
std::shared_ptr<CPlatGLContexts> CPlatGLContexts::Create(std::shared_ptr<CPlatWindow> window, std::string* error) {
  std::shared_ptr<CPlatGLContexts> set(new CPlatGLContexts(std::move(window)));
  set->m_maker = std::this_thread::get_id();
  if (!set->TakeIdleGroup() && !set->MakeFirst(error))
    return nullptr;
  SPlatGLContext* ctx = set->m_contexts.front().get();
  std::lock_guard<std::mutex> lock(set->m_lock);
  set->Take(ctx);
  // A reused group may bring its spare along; a fresh set has one context only.
  if (set->m_contexts.size() < 2)
    set->MakeSpare(ctx);
  std::lock_guard<std::mutex> sets(g_setsLock);
  g_sets.push_back(set);
  return set;
}

bool CPlatGLContexts::MakeFirst(std::string* error) {
  auto first = std::make_unique<SPlatGLContext>();
  // Keeps the new context from sharing objects with whatever context happens to be current.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  first->surface = MakeSurface();
  if (first->surface)
    first->context = SDL_GL_CreateContext(first->surface);
  if (!first->context) {
    *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    if (first->surface)
      SDL_DestroyWindow(first->surface);
    return false;
  }
  m_contexts.push_back(std::move(first));
  // On failure m_bLoaded is false, which makes the destructor delete the context instead of
  // resetting it through missing functions.
  if (!LoadFunctions()) {
    *error = "the OpenGL driver lacks version 3.3 core";
    return false;  // the destructor frees the context
  }
  NoteDefaults(*m_contexts.back());
  GLint samples = 0;
  m_driverGL.GetIntegerv(GL_MAX_SAMPLES, &samples);
  m_iMaxSamples = samples;
  return true;
}

bool CPlatGLContexts::LoadFunctions() {
  m_bLoaded = Plat_LoadGL(&m_driverGL);
  // This class makes its own GL calls through m_driverGL; m_gl starts as a copy of it.
  m_gl = m_driverGL;
  return m_bLoaded;
}

// The context must be current on its own surface, since the values are read from its default
// framebuffer.
void CPlatGLContexts::NoteDefaults(SPlatGLContext& ctx) {
  m_driverGL.GetIntegerv(GL_READ_BUFFER, &ctx.defaultReadBuffer);
  m_driverGL.GetIntegerv(GL_DRAW_BUFFER, &ctx.defaultDrawBuffer);
}

bool CPlatGLContexts::TakeIdleGroup() {
  std::lock_guard<std::mutex> lock(g_idleLock);
  for (auto group = g_idle.begin(); group != g_idle.end(); ++group) {
    SPlatGLContext& first = *group->contexts.front();
    // The group serves a window whose surface has the bits of its own surfaces.
    if (SDL_GL_MakeCurrent(m_window->sdl, first.context) != 0)
      continue;
    const bool fits = LoadFunctions() && CurrentSurfaceBits(m_driverGL) == group->bits;
    if (!fits) {
      SDL_GL_MakeCurrent(first.surface, nullptr);
      continue;
    }
    // Back to the hidden surface, so the window stays free until BindWindow or
    // HoldWindowForDrawing claims it.
    SDL_GL_MakeCurrent(first.surface, first.context);
    m_contexts = std::move(group->contexts);
    m_shared = std::move(group->shared);
    g_idle.erase(group);
    GLint samples = 0;
    m_driverGL.GetIntegerv(GL_MAX_SAMPLES, &samples);
    m_iMaxSamples = samples;
    return true;
  }
  // A rejected group may have left this true although the set got no context.
  m_bLoaded = false;
  return false;
}

CPlatGLContexts::~CPlatGLContexts() {
  // Contexts another thread holds or has drawn with are deleted, the others
  // are kept for the next set once they are like new.
  const std::thread::id self = std::this_thread::get_id();
  SIdleGroup kept;
  for (auto& c : m_contexts) {
    // lent stays set after a thread ends, so a worker's context is deleted even though its owner
    // is cleared by then.
    const bool movable = c->context && !c->lent && (c->owner == std::thread::id() || c->owner == self);
    if (movable && m_bLoaded && SDL_GL_MakeCurrent(c->surface, c->context) == 0) {
      ResetToNewContext(m_driverGL, *c);
      c->owner = std::thread::id();
      if (kept.contexts.empty())
        kept.bits = CurrentSurfaceBits(m_driverGL);
      // A context can be current on one thread only, so it is let go here for whichever thread
      // takes the group.
      SDL_GL_MakeCurrent(c->surface, nullptr);
      kept.contexts.push_back(std::move(c));
    } else {
      DestroyContext(*c);
    }
  }
  if (kept.contexts.empty())
    return;
  kept.shared = std::move(m_shared);
  SIdleGroup dropped;
  {
    std::lock_guard<std::mutex> lock(g_idleLock);
    // With two groups already idle, a third pushes out the oldest. It is destroyed after the lock
    // is released.
    if (g_idle.size() >= kMaxIdleGroups) {
      dropped = std::move(g_idle.front());
      g_idle.erase(g_idle.begin());
    }
    g_idle.push_back(std::move(kept));
  }
  DestroyGroup(dropped);
}

int CPlatGLContexts::IdleContextCount() {
  std::lock_guard<std::mutex> lock(g_idleLock);
  size_t n = 0;
  for (const SIdleGroup& group : g_idle)
    n += group.contexts.size();
  return static_cast<int>(n);
}

void CPlatGLContexts::DropIdleContexts() {
  std::vector<SIdleGroup> idle;
  {
    std::lock_guard<std::mutex> lock(g_idleLock);
    // Emptying the list under the lock and destroying afterwards keeps slow driver calls out of
    // it.
    idle.swap(g_idle);
  }
  for (SIdleGroup& group : idle)
    DestroyGroup(group);
}

// The caller holds m_lock, and ctx must have no other owner.
SPlatGLContext* CPlatGLContexts::Take(SPlatGLContext* ctx) {
  ctx->owner = std::this_thread::get_id();
  // Sticky: once a thread other than the maker has had the context, it is never kept for another
  // set.
  ctx->lent = ctx->lent || ctx->owner != m_maker;
  SDL_GL_MakeCurrent(ctx->surface, ctx->context);
  auto& entries = t_threadContexts.entries;
  // Stops the list of a long-lived thread from growing with each set it has used.
  std::erase_if(entries, [](const SThreadContexts::SEntry& e) { return e.set.expired(); });
  entries.push_back({weak_from_this(), ctx});
  return ctx;
}

// Called with m_lock held and current being current on this thread, since the new context shares
// with it. A null result is not fatal: the maker's next Acquire tries again.
SPlatGLContext* CPlatGLContexts::MakeSpare(SPlatGLContext* current) {
  auto spare = std::make_unique<SPlatGLContext>();
  spare->surface = MakeSurface();
  if (!spare->surface)
    return nullptr;
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  spare->context = SDL_GL_CreateContext(spare->surface);
  // The attribute applies to later context creations too, so it is put back at once.
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  if (spare->context)
    NoteDefaults(*spare);
  // Creating the spare made it current; this brings the old context back to the surface it was on,
  // the real window included.
  SDL_GL_MakeCurrent(current == m_pOnWindow ? m_window->sdl : current->surface, current->context);
  if (!spare->context) {
    SDL_DestroyWindow(spare->surface);
    return nullptr;
  }
  m_contexts.push_back(std::move(spare));
  return m_contexts.back().get();
}

// Returns the context this thread already has, or else takes an ownerless one. Null means that
// other threads hold them all; a worker must then wait until the maker's next Acquire adds a
// spare.
SPlatGLContext* CPlatGLContexts::Acquire() {
  std::thread::id self = std::this_thread::get_id();
  std::lock_guard<std::mutex> lock(m_lock);
  SPlatGLContext* mine = nullptr;
  SPlatGLContext* free = nullptr;
  for (auto& c : m_contexts) {
    if (c->owner == self)
      mine = c.get();
    else if (c->owner == std::thread::id() && !free)
      free = c.get();
  }
  if (mine) {
    // Something else, such as another set's context, was made current on this thread. Coming back
    // goes to the hidden surface, so a hold on the window ends.
    if (SDL_GL_GetCurrentContext() != mine->context) {
      SDL_GL_MakeCurrent(mine->surface, mine->context);
      if (m_pOnWindow == mine)
        ReleaseWindowLocked();
    } else if (m_pOnWindow == mine && OthersHoldContexts()) {
      // Another thread will present: the window's surface must be free for it.
      SDL_GL_MakeCurrent(mine->surface, mine->context);
      ReleaseWindowLocked();
    }
  } else if (free) {
    mine = Take(free);
    free = nullptr;
  } else {
    return nullptr;
  }
  // Only the maker adds contexts. With two contexts and a worker holding the second, the maker's
  // next call finds none ownerless and makes a third.
  if (self == m_maker && !free) {
    bool spareLeft = false;
    for (auto& c : m_contexts)
      spareLeft = spareLeft || c->owner == std::thread::id();
    if (!spareLeft)
      MakeSpare(mine);
  }
  return mine;
}

// Needs m_lock. While the maker is alone it can stay on the window between presents, which saves
// two context switches per frame.
bool CPlatGLContexts::KeepsWindow(const SPlatGLContext* ctx) const {
  return ctx->owner == m_maker && !OthersHoldContexts();
}

bool CPlatGLContexts::OthersHoldContexts() const {
  for (const auto& c : m_contexts)
    if (c->owner != std::thread::id() && c->owner != m_maker)
      return true;
  return false;
}

bool CPlatGLContexts::BindWindow(SPlatGLContext* ctx, int swapInterval) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_pOnWindow != ctx) {
    // Another context is on the window; the caller can use WaitForWindow and try again.
    if (m_pOnWindow)
      return false;
    if (SDL_GL_MakeCurrent(m_window->sdl, ctx->context) != 0)
      return false;
    m_pOnWindow = ctx;
    // Counts moves onto the window, whereas shown counts each successful call: three presents by a
    // maker that stays there give 1 and 3.
    ++m_presents.switches;
  }
  ++m_presents.shown;
  if (ctx->swapInterval != swapInterval) {
    // Drivers may refuse to wait for the vertical blank; presenting goes on anyway.
    SDL_GL_SetSwapInterval(swapInterval);
    ctx->swapInterval = swapInterval;
  }
  return true;
}

// Puts the maker's context on the window before a present, without counting one as shown. False
// means drawing has to go on away from the window.
bool CPlatGLContexts::HoldWindowForDrawing(SPlatGLContext* ctx) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (!KeepsWindow(ctx))
    return false;
  if (m_pOnWindow == ctx)
    return true;
  if (m_pOnWindow || SDL_GL_MakeCurrent(m_window->sdl, ctx->context) != 0)
    return false;
  m_pOnWindow = ctx;
  ++m_presents.switches;
  return true;
}

void CPlatGLContexts::UnbindWindow(SPlatGLContext* ctx) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_pOnWindow != ctx)
    return;
  if (KeepsWindow(ctx))
    return;
  // Leaves the window before announcing it free, or a woken thread could fail to make its own
  // context current there.
  SDL_GL_MakeCurrent(ctx->surface, ctx->context);
  ReleaseWindowLocked();
}

// Call with m_lock held, after the context has left the window.
void CPlatGLContexts::ReleaseWindowLocked() {
  m_pOnWindow = nullptr;
  m_windowFreed.notify_all();
}

// Returns at once if the window is free or held by this thread. It reports nothing and reserves
// nothing, so after a timeout or a wake-up BindWindow still decides.
void CPlatGLContexts::WaitForWindow(int milliseconds) {
  std::unique_lock<std::mutex> lock(m_lock);
  const std::thread::id self = std::this_thread::get_id();
  m_windowFreed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                         [&] { return !m_pOnWindow || m_pOnWindow->owner == self; });
}

CPlatGLContexts::SPresentCounts CPlatGLContexts::GetPresentCounts() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_presents;
}

void CPlatGLContexts::ResetPresentCounts() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_presents = SPresentCounts{};
}

// Stops at the first live match, so expired entries behind it stay until a later search.
std::shared_ptr<CPlatGLContexts> CPlatGLContexts::ForWindow(const void* windowHandle) {
  std::lock_guard<std::mutex> lock(g_setsLock);
  for (auto it = g_sets.begin(); it != g_sets.end();) {
    std::shared_ptr<CPlatGLContexts> set = it->lock();
    if (!set) {
      it = g_sets.erase(it);
    } else if (set->m_window->handle == windowHandle) {
      return set;
    } else {
      ++it;
    }
  }
  return nullptr;
}

bool CPlatGLContexts::IsWindowHeld() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_pOnWindow != nullptr;
}

int CPlatGLContexts::ContextCount() {
  std::lock_guard<std::mutex> lock(m_lock);
  return static_cast<int>(m_contexts.size());
}

// Does nothing if the calling thread no longer owns ctx, so repeated entries for one context do no
// harm.
void CPlatGLContexts::ReleaseThread(SPlatGLContext* ctx) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& c : m_contexts) {
    if (c.get() == ctx && c->owner == std::this_thread::get_id()) {
      SDL_GL_MakeCurrent(c->surface, nullptr);
      if (m_pOnWindow == ctx)
        ReleaseWindowLocked();
      // Cleared only after the context has left this thread, as Acquire hands ownerless contexts
      // to any thread.
      c->owner = std::thread::id();
    }
  }
}

