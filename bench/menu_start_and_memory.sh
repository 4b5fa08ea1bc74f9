#!/usr/bin/env bash
# Start to the main menu, and memory there, in the real window under Xvfb with a fresh
# player's empty store: the seconds from launching the program until its state dump shows
# the main menu's buttons (to within the 50 ms the dump is polled at), and the program's
# resident memory (VmRSS) after 3 s on the menu. Prints each launch and the medians.
# Usage: bench/menu_start_and_memory.sh MELONDRIVE [LAUNCHES]
set -euo pipefail
game_bin="$1"
launches="${2:-5}"
name=menu_start_and_memory
source "$(dirname "$0")/../tests/desktop/window_session.sh"
start_display
export XDG_STATE_HOME="$work/state" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

at_menu() { [ "$(field scene)" = 0 ] && grep -q '^button .*CarSelectionButton ' "$work/state.txt"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

starts=() memories=()
for launch in $(seq "$launches"); do
  rm -f "$work/progress.db"
  t0="$(date +%s.%N)"
  start_game --store "$work/progress.db"
  eventually "the main menu did not show" at_menu
  t1="$(date +%s.%N)"
  sleep 3
  kb="$(awk '$1 == "VmRSS:" { print $2 }' "/proc/$game_pid/status")"
  kill "$game_pid"
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
  starts+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.2f", b - a }')")
  memories+=("$(awk -v k="$kb" 'BEGIN { printf "%.1f", k / 1024 }')")
  echo "launch $launch: menu after ${starts[-1]} s, ${memories[-1]} MB"
done
echo "median: menu after $(printf '%s\n' "${starts[@]}" | median) s, $(printf '%s\n' "${memories[@]}" | median) MB at the menu"
