// x = x * 214013 + 2531011; result (x >> 16) & 0x7FFF. Seed 1 at start.
#include "platform/win/PlatRand.h"

#include <atomic>
#include <cstdint>
#include <utility>

namespace {
std::atomic<uint32_t> g_state{1};
std::function<int()> g_source;
}  // namespace

int Plat_Rand() {
  if (g_source)
    return g_source() & 0x7FFF;
  uint32_t x = g_state.load(std::memory_order_relaxed);
  uint32_t next;
  // A failed exchange reloads x with the current state, so the step is recomputed and concurrent
  // callers each take their own step.
  do {
    next = x * 214013u + 2531011u;
  } while (!g_state.compare_exchange_weak(x, next, std::memory_order_relaxed));
  // From seed 1 the state becomes 2745024, whose upper half gives 41.
  return static_cast<int>((next >> 16) & 0x7FFF);
}

void Plat_SRand(unsigned seed) { g_state.store(seed, std::memory_order_relaxed); }

void Plat_SetRandSource(std::function<int()> source) { g_source = std::move(source); }
