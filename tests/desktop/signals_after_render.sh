#!/usr/bin/env bash
# A scenario run drawing pictures offscreen ends on SIGTERM and on SIGINT, after it has
# drawn one, as any program does: `timeout` and Ctrl+C can always stop a hung render.
# Usage: signals_after_render.sh MELONDRIVE SCENES_DIR
set -euo pipefail
set -m  # background jobs keep SIGINT, as a program started from a terminal does
game_bin="$1" scenes="$2"
work="$(mktemp -d)"
run_pid=""
cleanup() {
  [ -n "$run_pid" ] && kill -KILL "$run_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "signals_after_render: $*" >&2; exit 1; }

for signal in TERM INT; do
  rm -f "$work/shot.png"
  printf 'screenshot %s\nframes 100000000\n' "$work/shot.png" >"$work/long.scn"
  "$game_bin" run --render --size 320x180 --scenes "$scenes" "$work/long.scn" >"$work/run.log" 2>&1 &
  run_pid=$!
  for _ in $(seq 400); do [ -s "$work/shot.png" ] && break; sleep 0.05; done
  [ -s "$work/shot.png" ] || fail "no picture drawn: $(cat "$work/run.log")"
  kill -"$signal" "$run_pid"
  for _ in $(seq 100); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$run_pid" 2>/dev/null && fail "SIG$signal after a picture was drawn did not end the run"
  status=0
  wait "$run_pid" || status=$?
  run_pid=""
  expected=$((128 + $(kill -l "$signal")))
  [ "$status" = "$expected" ] || fail "SIG$signal: exit status $status, expected $expected: $(cat "$work/run.log")"
done
echo "signals_after_render: SIGTERM and SIGINT end a run that has drawn"
