// The main thread's identity and thread priorities over SDL.
#include "platform/win/PlatThread.h"

#include <SDL2/SDL.h>

#include <thread>

namespace {
// Static initialisers run on the thread that starts the program.
const std::thread::id g_mainThread = std::this_thread::get_id();
}  // namespace

bool Plat_IsMainThread() { return std::this_thread::get_id() == g_mainThread; }

bool Plat_SetCurrentThreadPriority(int priority) {
  SDL_ThreadPriority p = priority < 0 ? SDL_THREAD_PRIORITY_LOW
                         : priority > 0 ? SDL_THREAD_PRIORITY_HIGH
                                        : SDL_THREAD_PRIORITY_NORMAL;
  return SDL_SetThreadPriority(p) == 0;
}
