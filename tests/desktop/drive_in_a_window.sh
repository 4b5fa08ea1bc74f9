#!/usr/bin/env bash
# The real program in a real X window, driven by real input events: clicks on the menus
# where the screens show their buttons, W held for two seconds in free driving, Escape.
# Then the vehicle has moved and the game is paused, as the program's own state dump says;
# the replay the program recorded meanwhile plays back headless with every frame the same;
# the window showed the game's icon, and the log of the run was kept.
# Usage: drive_in_a_window.sh MELONDRIVE [KEEP_REPLAY]   (needs Xvfb and xdotool); the
# replay is copied to KEEP_REPLAY when given (the web build's browser tests play it).
set -euo pipefail
game_bin="$1"
work="$(mktemp -d)"
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "drive_in_a_window: $*" >&2; [ -f "$work/state.txt" ] && cat "$work/state.txt" >&2; exit 1; }

# A display of our own, whatever else runs on this machine.
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
# The log of the run goes to a state folder of the test's own, not the tester's.
export XDG_STATE_HOME="$work/state"

"$game_bin" --store "$work/progress.db" --state-file "$work/state.txt" --record "$work/run.replay" \
  2>"$work/game.log" &
game_pid=$!
window="$(timeout 20 xdotool search --sync --name '^Melon Drive$' | head -n1)" || fail "no game window: $(cat "$work/game.log")"
xdotool windowfocus --sync "$window"
# The icon the window manager gets: 128x128, as drawn from dist/melondrive.svg.
icon="$(xprop -id "$window" -notype 32c _NET_WM_ICON 2>&1)" || true
[[ "$icon" == "_NET_WM_ICON = 128, 128, "* ]] || fail "the window has no 128x128 icon: ${icon:0:200}"

# Asks the program for its state dump and waits for the new one.
dump() {
  rm -f "$work/state.txt"
  kill -USR1 "$game_pid"
  for _ in $(seq 100); do [ -s "$work/state.txt" ] && return 0; sleep 0.05; done
  fail "no state dump"
}
field() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }' "$work/state.txt"; }
wait_for_scene() {
  for _ in $(seq 100); do
    dump
    [ "$(field scene)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "scene $1 did not open"
}
# Clicks the centre of a shown button, where the dump says the screen has it.
click() {
  dump
  read -r x y < <(awk -v b="$1" '$1 == "button" && ($2 == b || $2 ~ ("/" b "$")) { print int($3), int($4); exit }' "$work/state.txt")
  [ -n "${x:-}" ] || fail "no button $1 on the screen"
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.2
}

wait_for_scene 0
grep -q "TutorialOkButton" "$work/state.txt" && click TutorialOkButton
click CarSelectionButton
wait_for_scene 1
click Select1
click BackButton
wait_for_scene 0
click FreeDriveButton
wait_for_scene 4
sleep 0.5
dump
read -r x0 y0 z0 <<<"$(field player)"
[ -n "${x0:-}" ] || fail "no player vehicle in free driving"

xdotool keydown w
sleep 2
xdotool keyup w
xdotool key Escape
sleep 0.3
dump
[ "$(field paused)" = "yes" ] || fail "Escape did not pause the game"
read -r x1 y1 z1 <<<"$(field player)"
moved="$(awk -v a="$x0" -v b="$z0" -v c="$x1" -v d="$z1" 'BEGIN { printf "%.2f", sqrt((c-a)^2 + (d-b)^2) }')"
awk -v m="$moved" 'BEGIN { exit !(m > 3) }' || fail "the vehicle moved only ${moved} m with W held for 2 s"

# Closing the window ends the program cleanly, writing the dump once more.
kill -TERM "$game_pid"
wait "$game_pid" || fail "the program did not exit cleanly"
game_pid=""
grep -q "^paused yes$" "$work/state.txt" || fail "the closing dump does not show the pause"
grep -q " info: the run ended with exit code 0$" "$work/state/melondrive/last-run.log" ||
  fail "no log of the run: $(cat "$work/state/melondrive/last-run.log" 2>&1)"
"$game_bin" replay "$work/run.replay" --check >"$work/replay.out" 2>&1 ||
  fail "the recorded run does not replay: $(cat "$work/replay.out")"
echo "drive_in_a_window: moved ${moved} m in 2 s, paused; $(cat "$work/replay.out")"
[ -z "${2:-}" ] || cp "$work/run.replay" "$2"
