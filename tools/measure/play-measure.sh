#!/usr/bin/env bash
# Plays the sample game as a player would, on X11 (Xvfb) or offscreen, and reports
# the frame rate (the driver's own HUD counter, dumped to a file) and the cores the
# game process uses in each place: the main menu; (X11 only: keys by xdotool) the
# welcome of a new game and Luna's home after it, and the world after loading save
# slot 1 from the load page.
# Each place is a game run of its own. Screenshots land in /tmp/measure-<place>.png.
# Needs Xvfb, xdotool and xwd for x11; offscreen no keys reach the game, so it stays
# on its first screen and only the menu is measured.
# usage: play-measure.sh <Release build dir> <x11|offscreen> [seconds]
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"; mode="$2"; secs="${3:-10}"
game=/tmp/measure-game-$mode
hud=/tmp/hud-$mode
export GALLIUM_DRIVER=llvmpipe GALLIUM_HUD=fps GALLIUM_HUD_DUMP_DIR="$hud" SDL_AUDIODRIVER=dummy
if [ "$mode" = x11 ]; then
  Xvfb :77 -screen 0 1024x768x24 >/dev/null 2>&1 & xpid=$!; sleep 1; export DISPLAY=:77
  trap 'kill $xpid 2>/dev/null' EXIT
else
  export SDL_VIDEODRIVER=offscreen
fi
gpid=0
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
# A fresh sample game and a game run up to its main menu (past the language screen
# and the intro).
start() {
  rm -rf "$game" "$hud"; mkdir -p "$hud"
  "$build/tools/qw_samplegame" "$game" >/dev/null || exit 1
  (cd "$game" && exec "$build/quillwind" >/tmp/measure-$mode.log 2>&1) & gpid=$!
  sleep 4
  if [ "$mode" = x11 ]; then
    key Return; sleep 2; key Escape; sleep 2; key Escape; sleep 6
  fi
}
stop() { kill $gpid; wait $gpid 2>/dev/null; }
place() {  # place <name> <settle seconds> [keys, or "wait" for 8 seconds...]
  local name=$1 settle=$2; shift 2
  start
  for k in "$@"; do if [ "$k" = wait ]; then sleep 8; else key "$k"; fi; done
  sleep "$settle"
  shot "$name"; measure "$name ($mode)"
  stop
}
place menu 0
if [ "$mode" = x11 ]; then
  # Game page, New game, Easy: the welcome's first line over the stars; then its two
  # lines read on, and the home.
  place welcome 12 Right Right Return Right Right Right Return Return wait
  place home 8 Right Right Return Right Right Right Return Return wait wait Return wait Return
  # Game page, Load, slot 1 (the keys lead on the load page).
  place world 12 Right Right Return Return Return
fi
