#!/usr/bin/env bash
# Frames a second of free driving in the real window at 1280 x 720, against SuperTuxKart's
# race under the same Xvfb (and so the same Mesa llvmpipe), the two taking turns so both
# run under the same machine conditions; prints each run and the ratio of the means.
# Without SuperTuxKart installed it says so and measures Melon Drive alone (it is never a
# dependency of the game: `apt-get install supertuxkart` to compare).
# Usage: bench/fps_against_supertuxkart.sh MELONDRIVE [SECONDS_A_RUN [TURNS]]
set -euo pipefail
game_bin="$1"
seconds="${2:-15}"
turns="${3:-2}"
work="$(mktemp -d)"
xvfb_pid="" game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "fps_against_supertuxkart: $*" >&2; exit 1; }
command -v Xvfb >/dev/null && command -v xdotool >/dev/null || fail "needs Xvfb and xdotool"

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"
export XDG_STATE_HOME="$work/state"
# No vsync (Xvfb has no refresh to wait for); the game then keeps to at most 144 frames a second.
printf '{"display": {"vsync": "false", "width": "1280", "height": "720"}}\n' >"$work/settings.json"

dump() {
  rm -f "$work/state.txt"
  kill -USR1 "$game_pid"
  for _ in $(seq 200); do [ -s "$work/state.txt" ] && return 0; sleep 0.05; done
  fail "no state dump from Melon Drive"
}
field() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }' "$work/state.txt"; }
click() {
  dump
  read -r x y < <(awk -v b="$1" '$1 == "button" && ($2 == b || $2 ~ ("/" b "$")) { print int($3), int($4); exit }' "$work/state.txt")
  [ -n "${x:-}" ] || fail "no button $1 on Melon Drive's screen"
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.3
}
wait_for_scene() {
  for _ in $(seq 100); do
    dump
    [ "$(field scene)" = "$1" ] && return 0
    sleep 0.1
  done
  fail "Melon Drive's scene $1 did not open"
}

# One run of Melon Drive: the pick-up chosen, free driving, W and D held (driving in circles),
# frames counted from the state dumps over SECONDS.
melondrive_fps() {
  rm -f "$work/progress.db"
  "$game_bin" --store "$work/progress.db" --settings "$work/settings.json" --state-file "$work/state.txt" \
    2>"$work/game.log" &
  game_pid=$!
  window="$(timeout 30 xdotool search --sync --name '^Melon Drive$' | head -n1)" || fail "no game window: $(cat "$work/game.log")"
  xdotool windowfocus --sync "$window"
  wait_for_scene 0
  grep -q "TutorialOkButton" "$work/state.txt" && click TutorialOkButton
  click CarSelectionButton
  wait_for_scene 1
  click Select1
  click BackButton
  wait_for_scene 0
  click FreeDriveButton
  wait_for_scene 4
  xdotool keydown w keydown d
  sleep 2
  dump
  local f0 t0 f1 t1
  f0="$(field frame)"
  t0="$(date +%s.%N)"
  sleep "$seconds"
  dump
  f1="$(field frame)"
  t1="$(date +%s.%N)"
  xdotool keyup w keyup d
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  awk -v f0="$f0" -v f1="$f1" -v t0="$t0" -v t1="$t1" 'BEGIN { printf "%.1f\n", (f1 - f0) / (t1 - t0) }'
}

# One run of SuperTuxKart: its own profiling mode races for SECONDS and prints its mean fps.
supertuxkart_fps() {
  timeout $((seconds + 120)) supertuxkart --no-start-screen --track=lighthouse --numkarts=4 --laps=99 \
    --profile-time="$seconds" --screensize=1280x720 --windowed >"$work/stk.log" 2>&1 || true
  grep -oiE 'average fps[^0-9]*[0-9.]+' "$work/stk.log" | tail -n1 | grep -oE '[0-9.]+$' ||
    fail "no frame rate in SuperTuxKart's output: $(tail -n5 "$work/stk.log")"
}

have_stk=0
if command -v supertuxkart >/dev/null; then
  have_stk=1
else
  echo "SuperTuxKart is not installed: Melon Drive measured alone (apt-get install supertuxkart to compare)"
fi
ours=() theirs=()
for turn in $(seq "$turns"); do
  ours+=("$(melondrive_fps)")
  echo "turn $turn: Melon Drive ${ours[-1]} fps"
  if [ "$have_stk" = 1 ]; then
    theirs+=("$(supertuxkart_fps)")
    echo "turn $turn: SuperTuxKart ${theirs[-1]} fps"
  fi
done
mean() { printf '%s\n' "$@" | awk '{ s += $1 } END { printf "%.1f", s / NR }'; }
echo "Melon Drive: $(mean "${ours[@]}") fps (mean of $turns runs of ${seconds} s, 1280 x 720, free driving)"
if [ "$have_stk" = 1 ]; then
  echo "SuperTuxKart: $(mean "${theirs[@]}") fps"
  awk -v a="$(mean "${ours[@]}")" -v b="$(mean "${theirs[@]}")" 'BEGIN { printf "ratio Melon Drive / SuperTuxKart: %.2f\n", a / b }'
fi
