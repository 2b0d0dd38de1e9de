// Threads of the platform layer: which thread is the main one (the thread that
// runs the program's start-up and owns the windows and their message queue), and
// the scheduling priority of the calling thread in the game's terms.
#pragma once

// Windows thread priorities the game uses.
constexpr int PLAT_THREAD_PRIORITY_LOWEST = -2;
constexpr int PLAT_THREAD_PRIORITY_NORMAL = 0;

// True on the thread that started the program.
bool Plat_IsMainThread();
// Applies a priority to the calling thread: below normal runs it at the system's
// low priority, above normal at its high one. False when the system refuses
// (raising the priority needs rights an ordinary user may not have).
bool Plat_SetCurrentThreadPriority(int priority);
