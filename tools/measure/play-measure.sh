#!/usr/bin/env bash
# Plays the sample game as a player would, on X11 (Xvfb) or offscreen, and reports
# for each place the frame rate (the driver's own HUD counter, dumped to a file), the
# cores the game process uses and the pixel-shader invocations a frame (the driver's
# pipeline-statistics counter): the main menu; (X11 only: keys by xctl.py) the welcome
# of a new game and Luna's home after it, the world after loading save slot 1 from
# the load page, the nine mini-games of the chapter page (game page, chapters,
# Right to the chapter, Return), and the story's visits to the mini-games
# ("story-<chapter>": slot 1 of the save is put where the story starts the game,
# next to a villager who offers it or on a trigger dummy; loaded from the load page,
# the keys choose the villager's answer or press Select on the dummy).
# Each place is a game run of its own, in a game folder with a save in which every
# chapter is open and every tutorial seen. Each size is a pass of its own: "800" a
# window of 800 x 600, "1024" full screen at 1024 x 768 (the game's ini; on X11 the
# window is made to cover the screen by xctl.py's stand-in for a window manager).
# A place is measured only when its screenshot (/tmp/measure-<size>-<place>.png)
# differs from the main menu's and from the screen the last keys were pressed on;
# otherwise it is reported as not reached. In the 1024 pass a main menu drawn no
# larger than 800 x 600 stops the place (the window is not full screen); a place
# drawn so is measured with a line that says so.
# Needs Xvfb and python3 for x11; offscreen no keys reach the game, so it stays on
# its first screen and only the menu is measured. Run it on the cores to measure
# (e.g. taskset -c 0,1): the game and the X server inherit them.
# With DRAWS=1 the game runs with drawcount.so preloaded (built here from
# drawcount.c) and after each measurement one frame's draws are listed in
# /tmp/measure-<size>-<place>-draws.txt: the pixels each fills, blended or not,
# its texture's size; the largest first.
# usage: play-measure.sh <Release build dir> <x11|offscreen> [seconds] [sizes] [places]
#   sizes: "800 1024" by default; places: all by default, e.g. "menu Boat Kitten"
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"; mode="$2"; secs="${3:-10}"; sizes="${4:-800 1024}"
places="${5:-menu welcome home world Boat Dressing1 Invent LabClean Kitten Rabbits Labyrinth HitIt ArrowWorld
  story-Invent story-ArrowWorld story-Boat story-Kitten story-Rabbits story-LabClean story-HitIt story-Dressing1}"
# MEASURE_DIR (default /tmp; a path without spaces) holds the game folder, the
# screenshots and the lists, and MEASURE_DISPLAY (default :77) is the X server's
# display: two runs at once need their own.
out="${MEASURE_DIR:-/tmp}"; display="${MEASURE_DISPLAY:-:77}"
mkdir -p "$out"
game=$out/measure-game-$mode
hud=$out/hud-$mode
export GALLIUM_DRIVER=llvmpipe GALLIUM_HUD="fps,ps-invocations" GALLIUM_HUD_DUMP_DIR="$hud" SDL_AUDIODRIVER=dummy
if [ "$mode" = x11 ]; then
  Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 & xpid=$!; sleep 1; export DISPLAY="$display"
  trap 'kill $xpid 2>/dev/null' EXIT
else
  export SDL_VIDEODRIVER=offscreen
fi
gpid=0; fpid=0; size=800
preload=
if [ "${DRAWS:-0}" = 1 ]; then
  cc -shared -fPIC -O1 -o $out/measure-drawcount.so "$here/drawcount.c" -ldl || exit 1
  preload=$out/measure-drawcount.so
fi
# One frame's draws, the largest first, with the frame's total on the first line.
draws() {
  [ -n "$preload" ] || return 0
  local list=$out/measure-$size-$1-draws.txt
  rm -f $out/measure-draws.txt; touch $out/measure-draws.txt.go; sleep 2
  cp $out/measure-draws.txt "$list" 2>/dev/null || { echo "$1 ($size): no draws listed"; return 0; }
  { grep '^total' "$list"; grep -v '^total' "$list" | sort -rn; } > "$list.sorted" 2>/dev/null && mv "$list.sorted" "$list"
}
key() { python3 "$here/xctl.py" key "$@"; sleep 1; }
cpu() { awk '{print $14+$15}' /proc/$gpid/stat; }
shot() { [ "$mode" = x11 ] && python3 "$here/xctl.py" shot $out/measure-$size-$1.png; }
# reached <place> <screen before>: the place's screen is neither the menu's nor the
# one before it, and not black.
reached() {
  [ "$mode" = x11 ] || return 0
  for before in menu "$2"; do
    read -r diff dark < <(python3 "$here/xctl.py" differ $out/measure-$size-$before.png $out/measure-$size-$1.png)
    if [ "$1" != menu ] && awk -v d="$diff" 'BEGIN {exit !(d < 4)}'; then
      echo "$1 ($size): not reached, the screen is still the $before's (difference $diff)"; return 1
    fi
  done
  if awk -v k="$dark" 'BEGIN {exit !(k > 0.97)}'; then
    echo "$1 ($size): not reached, the screen is black"; return 1
  fi
  [ "$size" = 1024 ] || return 0
  # A main menu no larger than 800 x 600: the window never covered the screen.
  read -r w h < <(python3 "$here/xctl.py" extent $out/measure-$size-menu.png)
  if [ "$w" -le 800 ] && [ "$h" -le 600 ]; then
    echo "$1 ($size): not full screen, the main menu's frame is ${w} x ${h}"; return 1
  fi
  read -r w h < <(python3 "$here/xctl.py" extent $out/measure-$size-$1.png)
  if [ "$w" -le 800 ] && [ "$h" -le 600 ]; then
    echo "$1 ($size): only a ${w} x ${h} corner of the 1024 x 768 screen is lit (a dark place, or drawn at 800 x 600)"
  fi
  return 0
}
measure() {
  local t0 c0 f0 p0 t1 c1 hz ps
  hz=$(getconf CLK_TCK)
  t0=$(date +%s.%N); c0=$(cpu); f0=$(cat "$hud/fps" 2>/dev/null | wc -l); p0=$(cat "$hud/ps_invocations" 2>/dev/null | wc -l)
  sleep "$secs"
  t1=$(date +%s.%N); c1=$(cpu)
  ps=$(tail -n +$((p0 + 1)) "$hud/ps_invocations" | awk '{s+=$NF; n++} END {if (n) printf "%.0f", s/n; else print "?"}')
  tail -n +$((f0 + 1)) "$hud/fps" | awk -v l="$1" -v c="$(echo "($c1-$c0)/$hz/($t1-$t0)" | bc -l)" -v p="$ps" \
    '{v=$NF; s+=v; n++; if (n==1||v<m) m=v} END {printf "%s: %.1f fps (lowest %.1f), %.2f cores, %s ps-invocations/frame\n", l, s/n, m, c, p}'
}
# A fresh sample game at the pass's size, with every chapter open (slot 1 saved
# where the story visit $visit starts, when one is set), and a game run up to its
# main menu (past the language screen and the intro).
visit=
start() {
  rm -rf "$game" "$hud"; mkdir -p "$hud"
  "$build/tools/qw_samplegame" "$game" >/dev/null || exit 1
  "$build/tools/qw_savefile" "$game" 2 open $visit >/dev/null || exit 1
  if [ "$size" = 1024 ]; then
    # Xvfb has no window manager to make the full-screen window cover the screen.
    [ "$mode" = x11 ] && { python3 "$here/xctl.py" fill & fpid=$!; sleep 0.5; }
    printf '[Settings]\r\nAdapter=HAL\r\nResolution=1024 x  768, 32 bit\r\nWidescreen=0\r\nSound=5\r\nMusic=5\r\n' \
      > "$game/GameConfig.ini"
  fi
  (cd "$game" && DRAWCOUNT_OUT=$out/measure-draws.txt LD_PRELOAD=$preload exec "$build/quillwind" \
    >$out/measure-$mode.log 2>&1) & gpid=$!
  sleep 4
  if [ "$mode" = x11 ]; then
    key Return; sleep 2; key Escape; sleep 2; key Escape; sleep 6
  fi
  shot menu
}
stop() {
  kill $gpid; wait $gpid 2>/dev/null
  if [ "$fpid" != 0 ]; then kill $fpid; wait $fpid 2>/dev/null; fpid=0; fi
}
# Up to 40 seconds for the game to draw 10 frames a second or more again (a loading
# screen draws one every few seconds).
drawing() {
  for _ in $(seq 40); do
    tail -n 1 "$hud/fps" 2>/dev/null | awk '{exit !($NF >= 10)}' && return 0
    sleep 1
  done
}
place() {  # place <name> <settle seconds> [keys, "wait" for 8 seconds, "loaded" until a loading screen is
           # over, "walk" a few steps ahead, "|" before the last step...]
  local name=$1 settle=$2; shift 2
  start
  local before=menu
  for k in "$@"; do
    case "$k" in
      wait) sleep 8 ;;
      loaded) sleep 4; drawing; sleep 6 ;;
      walk) python3 "$here/xctl.py" hold Up 1; sleep 1 ;;
      "|") sleep 1; shot "$name-before"; before="$name-before" ;;
      *) key "$k" ;;
    esac
  done
  drawing; sleep "$settle"; drawing
  shot "$name"
  if reached "$name" "$before"; then measure "$name ($size, $mode)"; draws "$name"; fi
  stop
}
# The chapter page lists its chapters from the last: Right steps through them in
# this order from the selected "Boat".
chapters=(Boat Dressing1 Invent LabClean Kitten Rabbits Labyrinth HitIt ArrowWorld)
for size in $sizes; do
  for p in $places; do
    case "$p" in
      menu) place menu 0 ;;
      # Game page, New game, Easy: the welcome's first line over the stars; then its
      # two lines read on, and the home.
      welcome) [ "$mode" = x11 ] && place welcome 12 Right Right Return Right Right Right Return "|" Return wait ;;
      home) [ "$mode" = x11 ] && place home 8 Right Right Return Right Right Right Return Return wait wait Return wait "|" Return ;;
      # Game page, Load, slot 1 (the keys lead on the load page).
      world) [ "$mode" = x11 ] && place world 12 Right Right Return Return "|" Return ;;
      # Slot 1 loaded, saved where the story starts the game: next to a villager,
      # whose talk begins as the world loads (Select to the menu's answers, Down to
      # the game's, Select; a first visit's greeting before the game, Select), or
      # just short of a trigger dummy (a few steps ahead onto it, Select).
      story-*)
        [ "$mode" = x11 ] || continue
        visit=${p#story-}
        load=(Right Right Return Return Return loaded)
        case "$visit" in
          Invent) keys=(Return Down Return wait "|" Return) ;;
          ArrowWorld) keys=(Return Down Down "|" Return) ;;
          Boat) keys=(Return Down Down Down "|" Return) ;;
          Kitten) keys=(Return Down Down Down Down Return wait "|" Return) ;;
          Rabbits) keys=(Return Down Down Down Return wait "|" Return) ;;
          LabClean) keys=(Return Return wait "|" Return) ;;
          HitIt|Dressing1) keys=(walk "|" Return) ;;
          *) echo "$p: no such story visit"; visit=; continue ;;
        esac
        place "$p" 10 "${load[@]}" "${keys[@]}"
        visit= ;;
      *)
        [ "$mode" = x11 ] || continue
        rights=()
        for i in "${!chapters[@]}"; do
          [ "${chapters[$i]}" = "$p" ] && break
          rights+=(Right)
        done
        # Game page, Chapters, Right to the chapter, Return.
        place "$p" 10 Right Right Return Right Return "${rights[@]}" "|" Return ;;
    esac
  done
done
