// Test entry: pins the headless platform settings before anything starts, so a
// plain ctest works on a machine with no display or sound device.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "support/BuildKind.h"
#include "support/TempDir.h"
#include "support/TestGuards.h"
#include "support/TestSleeps.h"

// The leak check exists only in builds with AddressSanitizer; a plain (Release)
// build of the tests runs without it.
#if defined(__SANITIZE_ADDRESS__)
#define QW_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QW_LEAK_CHECK 1
#endif
#endif

#ifdef QW_LEAK_CHECK
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

// The allocator's bookkeeping tuned for a test process that allocates and frees
// large blocks (frames, textures, the GL driver's buffers) all the time; every
// check stays as it was:
// - clear_shadow_mmap_threshold: the shadow of a large block freed or handed out is
//   cleared in place instead of being given back to the kernel, which faulted it in
//   anew on the next block and flushed the TLBs of the cores the process ran on.
// - allocator_release_to_os_interval_ms=-1: freed small blocks stay mapped for the
//   next ones instead of being given back every few seconds and faulted in again.
// - malloc_context_size=10: each block keeps the ten innermost frames of the stack that
//   allocated or freed it (of thirty), which a report shows beside the full stack of
//   the faulty access: every block is still checked, and a sanitized game-test shard
//   took 1.5 and 7 percent less processor time in two side-by-side runs.
// The quarantine of freed blocks keeps its default size (256 MB), so a use after free
// is caught however much a test frees in between.
// - intercept_tls_get_addr=0: the leak check does not track the thread-local blocks
//   of loaded modules itself. Its guess of a block's bounds reads the allocator's
//   header as the bounds whenever a block begins 16 bytes into a page, and the check
//   then crashes (support/DynamicTlsCheck.cpp). The blocks are still scanned: the
//   dynamic linker allocates them, and what it allocates is a root of the check.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=1:leak_check_at_exit=0:abort_on_error=0:intercept_tls_get_addr=0"
         ":clear_shadow_mmap_threshold=1099511627776:allocator_release_to_os_interval_ms=-1"
         ":malloc_context_size=10";
}
// The suppressions of leaks inside the system's libraries come with every program
// of a sanitizer build (platform/main/PlatSanitizerOptions.cpp).

namespace {
// The sanitizer's allocator maps every block over 128 KB with its redzones (so from a
// little under 128 KB asked for on) anew and unmaps it when it goes (a texture, a
// frame read back, a file read whole, the GL driver's stores), so each of its pages
// is faulted in one at a time: on a virtual machine a fault is a trap to the host,
// and these were a large part of the tests' time. The pages of such a block are made
// present in one call instead, as it is handed out.
void MakeLargeBlocksPresent(const volatile void* block, size_t size) {
#ifdef MADV_POPULATE_WRITE
  constexpr size_t kLarge = size_t{64} << 10, kPage = 4096;
  if (size <= kLarge)
    return;
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kPage - 1) & ~(kPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kPage - 1);
  if (end > begin)
    ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);  // a hint: failing is harmless
#else
  (void)block;
  (void)size;
#endif
}

// When the sanitizer unmaps a large block it gives the block's shadow back to the
// kernel, so the next block mapped at that place faults its shadow in anew, a page
// for every 32 KB. Large blocks come and go in the free space just below the shared
// libraries, where the kernel maps them top down: the shadow of the span there is
// locked in memory once, and a locked page is not given back (the sanitizer has
// cleared it before it asks). Without the right to lock memory nothing changes.
void KeepLargeBlockShadowResident() {
  constexpr size_t kProbe = size_t{64} << 20, kSpan = size_t{512} << 20, kPage = 4096;
  // A mapping too large for the holes between the libraries lands where large blocks go.
  void* probe = ::mmap(nullptr, kProbe, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (probe == MAP_FAILED)
    return;
  ::munmap(probe, kProbe);
  const uintptr_t top = reinterpret_cast<uintptr_t>(probe) + kProbe;
  if (top < kSpan)
    return;
  size_t scale = 0, offset = 0;
  __asan_get_shadow_mapping(&scale, &offset);
  const uintptr_t begin = (((top - kSpan) >> scale) + offset) & ~(kPage - 1);
  const uintptr_t end = (((top >> scale) + offset) + kPage - 1) & ~(kPage - 1);
  // The sanitizer's own mlock does nothing; the system call does. A hint: failing is harmless.
  ::syscall(SYS_mlock, begin, end - begin);
}
}  // namespace

// The sanitizer runtime calls this on every block it hands out.
extern "C" void __sanitizer_malloc_hook(const volatile void* block, size_t size) {
  MakeLargeBlocksPresent(block, size);
}
#endif

bool QwBuiltWithAddressSanitizer() {
#ifdef QW_LEAK_CHECK
  return true;
#else
  return false;
#endif
}

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  // Render on the calling thread: no llvmpipe worker threads racing the leak checker at exit,
  // and no extra threads competing with tests that run in parallel.
  setenv("LP_NUM_THREADS", "0", 1);
  // No shader disk cache: its threads would be alive in every test that draws (a
  // forked death test's child can hang for ever in the driver's exit handler waiting
  // for them), and the tests would write into the user's home.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // In a sanitizer build the driver compiles its shaders without its optimisation
  // passes: their many allocations go through the sanitizer's allocator, which makes
  // the passes cost more than the faster drawing saves. The optimised test build
  // compiles them as the game does.
  setenv("GALLIVM_PERF", "nopt", 1);
#endif
  // Every temporary folder a test makes (std::filesystem::temp_directory_path follows
  // TMPDIR) goes inside one folder of this process, removed when the tests end. A
  // death test's child dies without running destructors, and one started anew
  // ("threadsafe") writes its own copy of the sample game: their folders lie inside
  // the parent's and go with it, instead of piling up run after run.
  std::optional<CTempDir> temp;
  try {
    temp.emplace();
    setenv("TMPDIR", temp->Path().c_str(), 1);
  } catch (const std::exception&) {
    // No folder could be made: the tests use the system's, as before.
  }
#ifdef QW_LEAK_CHECK
  KeepLargeBlockShadowResident();
#endif
  testing::InitGoogleTest(&argc, argv);
  QwUseTestSleeps();
  // Death tests fork without re-running the program, far cheaper under the
  // sanitizers, whenever the test thread is alone at a test's start; otherwise the
  // program is started anew for them (support/TestGuards.h). A test that starts
  // threads of its own before a death test switches to "threadsafe" for itself.
  // Tests with death assertions sit in suites named "...DeathTest" (an alias of the
  // fixture will do), which run before all others: forked while the program is
  // still small, a child shares fewer pages with its parent, and the parent copies
  // fewer of its own as it writes them afterwards.
  QwInstallTestGuards();
  int result = RUN_ALL_TESTS();
  QwWatchProgramEnd();
  if (!QwTestsThatForkedThreaded().empty()) {
    std::fprintf(stderr, "Death tests forked with other threads alive in %zu tests:\n",
                 QwTestsThatForkedThreaded().size());
    for (const std::string& name : QwTestsThatForkedThreaded())
      std::fprintf(stderr, "  %s\n", name.c_str());
    result = 1;
  }
#ifdef QW_LEAK_CHECK
  // The leak checker stops every thread to scan it; with threads of the system's
  // GL driver or sound library still alive that scan can crash. Every test joins
  // the threads it starts and the driver starts none (no shader cache, rendering on
  // the calling thread), so a thread still alive here is a fault of its own.
  const std::vector<std::string> threads = QwLiveThreads();
  if (threads.size() != 1) {
    std::fprintf(stderr, "Leak check impossible: %zu threads still running at the end:\n", threads.size());
    for (const std::string& thread : threads)
      std::fprintf(stderr, "  %s\n", thread.c_str());
    return 1;
  }
  if (__lsan_do_recoverable_leak_check() != 0)
    return 1;
#endif
  return result;
}
