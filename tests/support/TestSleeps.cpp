#include "support/TestSleeps.h"

#include <chrono>
#include <thread>

#include "platform/win/PlatTime.h"

namespace {
// What the engine sleeps between two looks at another thread.
constexpr uint32_t kEnginePoll = 100;
}  // namespace

void QwUseTestSleeps() {
  Plat_SetSleepHandler([](uint32_t ms) {
    if (ms == 0)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(ms == kEnginePoll ? 1 : ms));
  });
}
