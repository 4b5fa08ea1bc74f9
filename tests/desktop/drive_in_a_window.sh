#!/usr/bin/env bash
# The real program in a real X window, driven by real input events: clicks on the menus
# where the screens show their buttons, W held for two seconds in free driving, Escape.
# Then the vehicle has moved and the game is paused, as the program's own state dump says;
# the replay the program recorded meanwhile plays back headless with every frame the same;
# the window showed the game's icon, and the log of the run was kept.
# Usage: drive_in_a_window.sh MELONDRIVE [KEEP_REPLAY]   (needs Xvfb and xdotool); the
# replay is copied to KEEP_REPLAY when given (the web build's browser tests play it).
set -euo pipefail
name=drive_in_a_window game_bin="$1"
source "$(dirname "$0")/window_session.sh"
start_display
# The log of the run goes to a state folder of the test's own, not the tester's.
export XDG_STATE_HOME="$work/state"

start_game --store "$work/progress.db" --record "$work/run.replay"
# The icon the window manager gets: 128x128, as drawn from dist/melondrive.svg.
icon="$(xprop -id "$window" -notype 32c _NET_WM_ICON 2>&1)" || true
[[ "$icon" == "_NET_WM_ICON = 128, 128, "* ]] || fail "the window has no 128x128 icon: ${icon:0:200}"

to_free_driving 1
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
