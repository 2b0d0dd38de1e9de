#!/usr/bin/env bash
# Builds the game (optimised), writes the sample game folder and runs the game in it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target quillwind qw_samplegame
game="$root/build/sample-game"
"$build/tools/qw_samplegame" "$game"
cd "$game"
exec "$build/quillwind" "$@"
