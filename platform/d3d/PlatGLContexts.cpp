// The per-thread OpenGL contexts of a window.
#include "platform/d3d/PlatGLContexts.h"

#include "platform/win/PlatWindowInternal.h"

#include <chrono>

namespace {

// The contexts this thread took, given back when the thread ends.
struct SThreadContexts {
  struct SEntry {
    std::weak_ptr<CPlatGLContexts> set;
    SPlatGLContext* ctx;
  };
  std::vector<SEntry> entries;
  ~SThreadContexts() {
    for (SEntry& e : entries)
      if (std::shared_ptr<CPlatGLContexts> set = e.set.lock())
        set->ReleaseThread(e.ctx);
  }
};
thread_local SThreadContexts t_threadContexts;

// Every set made, for ForWindow.
std::mutex g_setsLock;
std::vector<std::weak_ptr<CPlatGLContexts>> g_sets;

SDL_Window* MakeSurface() {
  return SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_SKIP_TASKBAR);
}

}  // namespace

std::shared_ptr<CPlatGLContexts> CPlatGLContexts::Create(std::shared_ptr<CPlatWindow> window, std::string* error) {
  std::shared_ptr<CPlatGLContexts> set(new CPlatGLContexts(std::move(window)));
  set->m_maker = std::this_thread::get_id();
  auto first = std::make_unique<SPlatGLContext>();
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  first->surface = MakeSurface();
  if (first->surface)
    first->context = SDL_GL_CreateContext(first->surface);
  if (!first->context) {
    *error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    if (first->surface)
      SDL_DestroyWindow(first->surface);
    return nullptr;
  }
  SPlatGLContext* ctx = first.get();
  set->m_contexts.push_back(std::move(first));
  if (!Plat_LoadGL(&set->m_gl)) {
    *error = "the OpenGL driver lacks version 3.3 core";
    return nullptr;  // the destructor frees the context
  }
  GLint samples = 0;
  set->m_gl.GetIntegerv(GL_MAX_SAMPLES, &samples);
  set->m_iMaxSamples = samples;
  std::lock_guard<std::mutex> lock(set->m_lock);
  set->Take(ctx);
  set->MakeSpare(ctx);
  std::lock_guard<std::mutex> sets(g_setsLock);
  g_sets.push_back(set);
  return set;
}

CPlatGLContexts::~CPlatGLContexts() {
  for (auto& c : m_contexts) {
    if (SDL_GL_GetCurrentContext() == c->context)
      SDL_GL_MakeCurrent(c->surface, nullptr);
    if (c->context)
      SDL_GL_DeleteContext(c->context);
    if (c->surface)
      SDL_DestroyWindow(c->surface);
  }
}

SPlatGLContext* CPlatGLContexts::Take(SPlatGLContext* ctx) {
  ctx->owner = std::this_thread::get_id();
  SDL_GL_MakeCurrent(ctx->surface, ctx->context);
  auto& entries = t_threadContexts.entries;
  std::erase_if(entries, [](const SThreadContexts::SEntry& e) { return e.set.expired(); });
  entries.push_back({weak_from_this(), ctx});
  return ctx;
}

SPlatGLContext* CPlatGLContexts::MakeSpare(SPlatGLContext* current) {
  auto spare = std::make_unique<SPlatGLContext>();
  spare->surface = MakeSurface();
  if (!spare->surface)
    return nullptr;
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  spare->context = SDL_GL_CreateContext(spare->surface);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  SDL_GL_MakeCurrent(current == m_pOnWindow ? m_window->sdl : current->surface, current->context);
  if (!spare->context) {
    SDL_DestroyWindow(spare->surface);
    return nullptr;
  }
  m_contexts.push_back(std::move(spare));
  return m_contexts.back().get();
}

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
  if (self == m_maker && !free) {
    bool spareLeft = false;
    for (auto& c : m_contexts)
      spareLeft = spareLeft || c->owner == std::thread::id();
    if (!spareLeft)
      MakeSpare(mine);
  }
  return mine;
}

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
    if (m_pOnWindow)
      return false;
    if (SDL_GL_MakeCurrent(m_window->sdl, ctx->context) != 0)
      return false;
    m_pOnWindow = ctx;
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
  SDL_GL_MakeCurrent(ctx->surface, ctx->context);
  ReleaseWindowLocked();
}

void CPlatGLContexts::ReleaseWindowLocked() {
  m_pOnWindow = nullptr;
  m_windowFreed.notify_all();
}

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

void CPlatGLContexts::ReleaseThread(SPlatGLContext* ctx) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (auto& c : m_contexts) {
    if (c.get() == ctx && c->owner == std::this_thread::get_id()) {
      SDL_GL_MakeCurrent(c->surface, nullptr);
      if (m_pOnWindow == ctx)
        ReleaseWindowLocked();
      c->owner = std::thread::id();
    }
  }
}
