#!/usr/bin/env bash
# Builds every test (with AddressSanitizer and UndefinedBehaviorSanitizer), then runs
# them. The threaded tests (the loading-screen thread) are also built alone with
# ThreadSanitizer in build/tsan and run there. Last, every test is built again
# optimised and without sanitizers in build/release-test, with the benchmarks, and run
# in parallel the same way: faults the sanitizers' allocator hides (an address used
# again after it was freed) show there. The benchmarks are built only there: each
# links the whole game, and sanitized that is a quarter of a gigabyte a program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
# ccache keeps compiled objects between builds and between work trees of one machine.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQW_SANITIZE=ON -DQW_TESTS=ON -DQW_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
tsan="$root/build/tsan"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DQW_TSAN=ON \
  -DQW_TESTS=ON "${launcher[@]}" >/dev/null
cmake --build "$tsan" --parallel "$(nproc)" --target qw_thread_tests
release="$root/build/release-test"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQW_TESTS=ON -DQW_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$release" --parallel "$(nproc)"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
cd "$tsan"
ctest --output-on-failure --parallel "$(nproc)" --timeout 300 -R '^qw_thread_tests\.'
cd "$release"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900
