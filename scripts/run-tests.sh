#!/usr/bin/env bash
# Builds every test, then runs them: the game's layers with AddressSanitizer and
# UndefinedBehaviorSanitizer in build/test, and again optimised and without
# sanitizers in build/release-test, with the benchmarks, where faults the
# sanitizers' allocator hides (an address used again after it was freed) show. The
# test files themselves, and the tools' libraries that write their fixtures (the
# sample-game builder, the format writers, the viewer), are compiled once, in
# build/test without instrumentation, and linked into both. The benchmarks are
# built only in the optimised build: each links the whole game, and sanitized that
# is a large program. The threaded tests (the loading-screen thread) are built alone
# with ThreadSanitizer in build/tsan. The three builds' tests then run together, from
# build/all-tests. Each phase prints its wall and CPU time, and the whole command its
# total, so a run shows where the time goes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
phase() {
  local TIMEFORMAT="== phase done: $1: %R s wall, %U s user, %S s system"
  echo "== phase: $1"
  time "${@:2}"
}
start=$SECONDS
# The C library's allocator asks for huge pages for its heaps and large blocks: the
# compilers and the optimised tests then fault in nearly a third fewer pages, and a page
# fault is dear on a virtual machine. Large blocks are still mapped anew and unmapped
# when freed, as by default: a freed frame read again then faults in the optimised
# tests instead of reading a reused block. (The sanitizers' allocator ignores it.)
export GLIBC_TUNABLES="${GLIBC_TUNABLES:-glibc.malloc.hugetlb=1}"
# The GL driver keeps no shader cache for the tests and the benchmarks: its threads
# would be alive in every process that draws, and it would write into the user's home.
export MESA_SHADER_CACHE_DISABLE=true
phase "packages" "$root/scripts/deps.sh"
# ccache keeps compiled objects between builds and between work trees of one machine:
# paths under the checkout are hashed relative to it, so every checkout shares them.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# The compilers run with tools/compilers/hugepages.c preloaded, which asks for huge pages for
# the large mappings they keep their syntax trees in (a seventh off each compile, a third
# of its kernel time). Without a C compiler for it, or with a folder name the loader
# would split, they run as they are.
launch=()
hugepages="$root/build/hugepages.so"
mkdir -p "$root/build"
if [[ "$hugepages" != *[[:space:]:\;]* ]] &&
   cc -O2 -shared -fPIC -o "$hugepages" "$root/tools/compilers/hugepages.c" 2>/dev/null; then
  launch=(env "LD_PRELOAD=$hugepages")
fi
command -v ccache >/dev/null && launch+=(ccache)
launcher=()
if ((${#launch[@]})); then
  joined="$(IFS=';'; echo "${launch[*]}")"
  launcher=("-DCMAKE_C_COMPILER_LAUNCHER=$joined" "-DCMAKE_CXX_COMPILER_LAUNCHER=$joined")
fi
build="$root/build/test"
tsan="$root/build/tsan"
release="$root/build/release-test"
jobs="$(nproc)"
# The game tests run in one shard a core in each build, at most sixteen: each shard's
# start (the program's, the GL driver's compiles of its drawing) is paid seldom (the
# Release game tests in four shards took a tenth less processor time than in eight,
# in two a fiftieth less than in four), and the shorter tests of the other programs,
# which start after the game tests, keep every core busy to the end.
game_shards=$((jobs < 16 ? jobs : 16))
# Line tables are all a sanitizer's report needs (files and lines); full debug
# information would double the compile and link time.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1" \
  -DQW_SANITIZE=ON -DQW_TESTS=ON -DQW_BENCH=OFF -DQW_GAME_TEST_SHARDS="$game_shards" "${launcher[@]}" >/dev/null
phase "sanitizer build" cmake --build "$build" --parallel "$jobs"
# The test files and the tools' libraries were compiled once, without instrumentation,
# in the sanitizer build: the optimised build links those to its own game layers.
cmake -S "$root" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQW_TESTS=ON -DQW_BENCH=ON \
  -DQW_TEST_OBJECTS="$build" -DQW_GAME_TEST_SHARDS="$game_shards" "${launcher[@]}" >/dev/null
phase "Release build" cmake --build "$release" --parallel "$jobs"
# The threaded tests exercise the engine's layers: those are built with ThreadSanitizer,
# and the game's layers, which the engine only names, are linked from the Release build.
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g1 -O1" -DQW_TSAN=ON \
  -DQW_TSAN_GAME_LAYERS="$release" -DQW_TESTS=ON "${launcher[@]}" >/dev/null
phase "ThreadSanitizer build" cmake --build "$tsan" --parallel "$jobs" --target qw_thread_tests
# A death test forked with other threads alive can hang for ever: each test program
# fails on Google Test's warning of it (tests/support/TestGuards.h), and the log of
# every test's output is searched for it too, so that it never passes unseen.
tests() {
  ctest --output-on-failure --parallel "$jobs" "$@"
  if grep -n "Death tests use fork()" Testing/Temporary/LastTest.log; then
    echo "A death test forked with other threads alive (Testing/Temporary/LastTest.log)"
    return 1
  fi
}
# The three builds' tests run in one ctest run, named sanitized/..., tsan/... and
# release/...: run one build after another, the cores idled while each build's last
# long tests finished. The sanitized tests, the slowest, count double when ctest
# orders the long tests first.
all="$root/build/all-tests"
rm -rf "$all"
mkdir -p "$all"
add_tests() {
  local dir="$1" prefix="$2" timeout="$3" weight="$4"
  (cd "$dir" && ctest --show-only=json-v1 "${@:5}") > "$all/$prefix.json"
  cmake -DJSON="$all/$prefix.json" -DPREFIX="$prefix" -DTIMEOUT="$timeout" -DWEIGHT="$weight" \
    -DOUT="$all/CTestTestfile.cmake" -P "$root/scripts/merge-tests.cmake"
}
add_tests "$build" sanitized 1800 2
add_tests "$tsan" tsan 300 1 -R '^qw_thread_tests\.'
add_tests "$release" release 1800 1
cd "$all"
phase "tests" tests
echo "== total: $((SECONDS - start)) s wall"
