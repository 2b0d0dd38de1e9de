// The leak check scans the thread-local blocks of every module a live thread has
// used, the GL driver's among them. The sanitizer guesses such a block's bounds from
// the 16 bytes before it when the block begins 16 bytes into a page: under
// AddressSanitizer those bytes are its allocator's header, so the guess gave a small
// address, and the check crashed there ("Tracer caught signal 11") in test programs
// that had drawn. Hundreds of threads each take a block of a loaded module, so that
// some of them begin there, and the check runs while all are alive. Each block holds
// the only pointer to a heap block of its thread: the check must find it reachable.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "support/BuildKind.h"

extern "C" int __lsan_do_recoverable_leak_check() __attribute__((weak));

TEST(LeakCheck, ScansTheThreadLocalBlocksOfALoadedModule) {
  if (!QwBuiltWithAddressSanitizer() || !__lsan_do_recoverable_leak_check)
    GTEST_SKIP() << "no leak checker in this build";
  void* module = dlopen(QW_TLS_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  auto hold = reinterpret_cast<void (*)()>(dlsym(module, "qw_tls_hold"));
  auto release = reinterpret_cast<void (*)()>(dlsym(module, "qw_tls_release"));
  ASSERT_NE(hold, nullptr) << dlerror();
  ASSERT_NE(release, nullptr) << dlerror();

  // A block lands 16 bytes into a page about once in 64: with 400 threads, all but
  // certainly at least once.
  constexpr int kThreads = 400;
  std::mutex mutex;
  std::condition_variable changed;
  int ready = 0;
  bool done = false;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&] {
      hold();
      {
        std::unique_lock<std::mutex> lock(mutex);
        ++ready;
        changed.notify_all();
        changed.wait(lock, [&] { return done; });
      }
      release();
    });
  }
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return ready == kThreads; });
  }
  EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  changed.notify_all();
  for (std::thread& thread : threads)
    thread.join();
  dlclose(module);
}
