#!/usr/bin/env bash
# Plays the sample game as a player would, on X11 (Xvfb) or offscreen, and reports
# the frame rate (the driver's own HUD counter, dumped to a file) and the cores the
# game process uses: in the main menu, then (X11 only: keys by xdotool) in the
# world after loading save slot 1. Screenshots of the two places land in
# /tmp/measure-menu.png and /tmp/measure-world.png. Needs Xvfb and xdotool for x11;
# offscreen no keys reach the game, so it stays on its first screen.
# usage: play-measure.sh <Release build dir> <x11|offscreen> [seconds]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"; mode="$2"; secs="${3:-10}"
game=/tmp/measure-game-$mode
rm -rf "$game"; "$build/tools/qw_samplegame" "$game" >/dev/null || exit 1
hud=/tmp/hud-$mode; rm -rf "$hud"; mkdir -p "$hud"
export GALLIUM_DRIVER=llvmpipe GALLIUM_HUD=fps GALLIUM_HUD_DUMP_DIR="$hud" SDL_AUDIODRIVER=dummy
if [ "$mode" = x11 ]; then
  Xvfb :77 -screen 0 1024x768x24 >/dev/null 2>&1 & xpid=$!; sleep 1; export DISPLAY=:77
else
  export SDL_VIDEODRIVER=offscreen
fi
cd "$game"; "$build/quillwind" >/tmp/measure-$mode.log 2>&1 & gpid=$!
key() { xdotool key --delay 200 "$@"; sleep 1; }
cpu() { awk '{print $14+$15}' /proc/$gpid/stat; }
shot() { [ "$mode" = x11 ] && xwd -root -silent > /tmp/measure-$1.xwd && python3 "$here/xwd2png.py" /tmp/measure-$1.xwd /tmp/measure-$1.png; }
measure() {
  local t0 c0 f0 t1 c1 hz
  hz=$(getconf CLK_TCK)
  t0=$(date +%s.%N); c0=$(cpu); f0=$(cat "$hud/fps" 2>/dev/null | wc -l)
  sleep "$secs"
  t1=$(date +%s.%N); c1=$(cpu)
  tail -n +$((f0 + 1)) "$hud/fps" | awk -v l="$1" -v c="$(echo "($c1-$c0)/$hz/($t1-$t0)" | bc -l)" \
    '{v=$NF; s+=v; n++; if (n==1||v<m) m=v} END {printf "%s: %.1f fps (lowest %.1f), %.2f cores\n", l, s/n, m, c}'
}
sleep 4
if [ "$mode" = x11 ]; then
  key Return; sleep 2; key Escape; sleep 2; key Escape; sleep 6
fi
shot menu; measure "main menu ($mode)"
if [ "$mode" = x11 ]; then
  for k in Right Right Return Return; do key $k; sleep 1; done; xdotool mousemove 300 150; sleep 1; xdotool mousedown 1; sleep 0.3; xdotool mouseup 1; sleep 15
  shot world; measure "world ($mode)"
fi
kill $gpid; wait $gpid 2>/dev/null
[ "$mode" = x11 ] && kill $xpid
