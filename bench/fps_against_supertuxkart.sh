#!/usr/bin/env bash
# Frames a second of free driving in the real window at 1280 x 720, against SuperTuxKart's
# race under the same Xvfb (and so the same Mesa llvmpipe), and optionally against another
# build of Melon Drive (an older commit's), all taking turns so each runs under the same
# machine conditions; prints each run and the ratios of the means.
# Without SuperTuxKart installed it says so and measures Melon Drive alone (it is never a
# dependency of the game: `apt-get install supertuxkart` to compare).
# Usage: bench/fps_against_supertuxkart.sh [--against OTHER_MELONDRIVE] [--without-supertuxkart]
#        MELONDRIVE [SECONDS_A_RUN [TURNS]]
set -euo pipefail
other_bin="" skip_stk=0
while [ "${1:-}" = "--against" ] || [ "${1:-}" = "--without-supertuxkart" ]; do
  if [ "$1" = "--against" ]; then
    other_bin="$2"
    shift 2
  else
    skip_stk=1
    shift
  fi
done
game_bin="$1"
seconds="${2:-15}"
turns="${3:-2}"
name=fps_against_supertuxkart
source "$(dirname "$0")/../tests/desktop/window_session.sh"
start_display
export XDG_STATE_HOME="$work/state"
# Debian installs games outside the usual PATH.
export PATH="$PATH:/usr/games"
# The shipped look (every effect, high shadows, the window's size), without vsync (Xvfb has
# no refresh to wait for) and without the loop's limit of 144 frames a second, so what is
# measured is what the machine can draw. A build older than that setting keeps its limit:
# its runs are marked when they come near it.
printf '{"display": {"vsync": "false", "maxFrameRate": "none", "width": "1280", "height": "720"}}\n' >"$work/settings.json"

# One run of a Melon Drive build: the pick-up chosen, free driving, W and D held (driving in
# circles), frames counted from the state dumps over SECONDS.
melondrive_fps() {
  game_bin="$1"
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

# SuperTuxKart with a configuration of its own: its legacy pipeline (the advanced one's
# dynamic lights take minutes to set up on a software renderer) and, like ours, no frame
# limit (it keeps to 120 frames a second by default).
stk_config="$work/stk-config/supertuxkart/config-0.10"
mkdir -p "$stk_config"
printf '<?xml version="1.0"?>\n<stkconfig version="8" >\n    <Video max_fps="1000" enable_dynamic_lights="false" />\n</stkconfig>\n' >"$stk_config/config.xml"

# One run of SuperTuxKart: its own profiling mode races for SECONDS and prints its mean fps
# (setting up the race takes it a minute or more on a software renderer); a run that gives
# none is said and left out of the mean.
supertuxkart_fps() {
  XDG_CONFIG_HOME="$work/stk-config" timeout -k 10 $((seconds + 400)) supertuxkart --no-start-screen --track=lighthouse --numkarts=4 --laps=99 \
    --profile-time="$seconds" --screensize=1280x720 --windowed >"$work/stk.log" 2>&1 || true
  grep -oiE 'average fps[^0-9]*[0-9.]+' "$work/stk.log" | tail -n1 | grep -oE '[0-9.]+$' ||
    { echo "$name: no frame rate in SuperTuxKart's output: $(tail -n3 "$work/stk.log")" >&2; echo "none"; }
}

near_limit() { awk -v f="$1" 'BEGIN { exit !(f > 0.97 * 144 && f < 1.03 * 144) }' && echo " (near the 144 limit of a build without the setting)"; }

have_stk=0
if [ "$skip_stk" = 1 ]; then
  echo "SuperTuxKart left out (--without-supertuxkart)"
elif command -v supertuxkart >/dev/null; then
  have_stk=1
else
  echo "SuperTuxKart is not installed: Melon Drive measured alone (apt-get install supertuxkart to compare)"
fi
main_bin="$game_bin"
ours=() others=() theirs=()
for turn in $(seq "$turns"); do
  ours+=("$(melondrive_fps "$main_bin")")
  echo "turn $turn: Melon Drive ${ours[-1]} fps"
  if [ -n "$other_bin" ]; then
    others+=("$(melondrive_fps "$other_bin")")
    echo "turn $turn: Melon Drive ($other_bin) ${others[-1]} fps$(near_limit "${others[-1]}" || true)"
  fi
  if [ "$have_stk" = 1 ]; then
    fps="$(supertuxkart_fps)"
    echo "turn $turn: SuperTuxKart $fps fps"
    [ "$fps" != none ] && theirs+=("$fps")
  fi
done
mean() { printf '%s\n' "$@" | awk '{ s += $1 } END { printf "%.1f", s / NR }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "Melon Drive: $(mean "${ours[@]}") fps (mean of $turns runs of ${seconds} s, 1280 x 720, free driving)"
if [ -n "$other_bin" ]; then
  echo "Melon Drive ($other_bin): $(mean "${others[@]}") fps"
  echo "ratio Melon Drive / ($other_bin): $(ratio "$(mean "${ours[@]}")" "$(mean "${others[@]}")")"
fi
if [ "$have_stk" = 1 ] && [ "${#theirs[@]}" -gt 0 ]; then
  echo "SuperTuxKart: $(mean "${theirs[@]}") fps (mean of ${#theirs[@]} runs)"
  echo "ratio Melon Drive / SuperTuxKart: $(ratio "$(mean "${ours[@]}")" "$(mean "${theirs[@]}")")"
fi
