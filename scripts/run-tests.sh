#!/usr/bin/env bash
# Builds every test (with AddressSanitizer and UndefinedBehaviorSanitizer), then runs
# them. Every test is also built optimised and without sanitizers in
# build/release-test, with the benchmarks, and run in parallel the same way: faults
# the sanitizers' allocator hides (an address used again after it was freed) show
# there. The benchmarks are built only there: each links the whole game, and
# sanitized that is a large program. The threaded tests (the loading-screen thread)
# are built alone with ThreadSanitizer in build/tsan and run there. Each phase prints
# its wall and CPU time, and the whole command its total, so a run shows where the
# time goes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
phase() {
  local TIMEFORMAT="== phase done: $1: %R s wall, %U s user, %S s system"
  echo "== phase: $1"
  time "${@:2}"
}
start=$SECONDS
# ccache keeps compiled objects between builds and between work trees of one machine:
# paths under the checkout are hashed relative to it, so every checkout shares them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
build="$root/build/test"
tsan="$root/build/tsan"
release="$root/build/release-test"
jobs="$(nproc)"
# Line tables are all a sanitizer's report needs (files and lines); full debug
# information would double the compile and link time.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DQW_SANITIZE=ON -DQW_TESTS=ON -DQW_BENCH=OFF "${launcher[@]}" >/dev/null
phase "sanitizer build" cmake --build "$build" --parallel "$jobs"
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQW_TESTS=ON -DQW_BENCH=ON "${launcher[@]}" >/dev/null
phase "Release build" cmake --build "$release" --parallel "$jobs"
# The threaded tests exercise the engine's layers: those are built with ThreadSanitizer,
# and the game's layers, which the engine only names, are linked from the Release build.
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DQW_TSAN=ON \
  -DQW_TSAN_GAME_LAYERS="$release" -DQW_TESTS=ON "${launcher[@]}" >/dev/null
phase "ThreadSanitizer build" cmake --build "$tsan" --parallel "$jobs" --target qw_thread_tests
cd "$build"
phase "sanitizer tests" ctest --output-on-failure --parallel "$jobs" --timeout 1800
cd "$tsan"
phase "ThreadSanitizer tests" ctest --output-on-failure --parallel "$jobs" --timeout 300 -R '^qw_thread_tests\.'
cd "$release"
phase "Release tests" ctest --output-on-failure --parallel "$jobs" --timeout 1800
echo "== total: $((SECONDS - start)) s wall"
