// Millisecond clock over std::chrono, with an injectable source for tests.
#include "platform/win/PlatTime.h"

#include <chrono>
#include <mutex>
#include <thread>

namespace {
std::mutex g_sourceLock;
std::function<uint32_t()> g_sourceTime;
std::function<void(uint32_t)> g_sleep;

uint32_t RealMilliseconds() {
  // Set by the first real reading, not at program start; while a source is injected, this clock
  // stays unstarted.
  static const auto start = std::chrono::steady_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Start at 1 so that a first reading never looks like "clock not started" (0).
  return static_cast<uint32_t>(ms.count()) + 1u;
}
}  // namespace

uint32_t Plat_TimeGetTime() {
  // The source runs with the lock held, and the mutex is not recursive: a source must not read
  // this clock or call the setters here.
  std::lock_guard<std::mutex> lock(g_sourceLock);
  return g_sourceTime ? g_sourceTime() : RealMilliseconds();
}

void Plat_TimeBeginPeriod(uint32_t) {}

uint32_t Plat_GetTickCount() { return Plat_TimeGetTime(); }

void Plat_Sleep(uint32_t ms) {
  // Copied under the lock but called after its release, so a handler may read or replace the clock
  // source, and a long sleep does not block other threads' clock readings.
  std::function<void(uint32_t)> handler;
  {
    std::lock_guard<std::mutex> lock(g_sourceLock);
    handler = g_sleep;
  }
  if (handler)
    handler(ms);
  else if (ms == 0)
    std::this_thread::yield();
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void Plat_SetMillisecondSource(std::function<uint32_t()> source) {
  std::lock_guard<std::mutex> lock(g_sourceLock);
  g_sourceTime = std::move(source);
}

void Plat_SetSleepHandler(std::function<void(uint32_t)> handler) {
  std::lock_guard<std::mutex> lock(g_sourceLock);
  g_sleep = std::move(handler);
}
