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
name=fps_against_supertuxkart
source "$(dirname "$0")/../tests/desktop/window_session.sh"
start_display
export XDG_STATE_HOME="$work/state"
# No vsync (Xvfb has no refresh to wait for); the game then keeps to at most 144 frames a second.
printf '{"display": {"vsync": "false", "width": "1280", "height": "720"}}\n' >"$work/settings.json"

# One run of Melon Drive: the pick-up chosen, free driving, W and D held (driving in circles),
# frames counted from the state dumps over SECONDS.
melondrive_fps() {
  rm -f "$work/progress.db"
  start_game --store "$work/progress.db" --settings "$work/settings.json"
  to_free_driving 1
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

# Debian installs games in /usr/games, which a root shell's PATH often leaves out.
PATH="$PATH:/usr/games"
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
