#!/usr/bin/env bash
# The game a player starts (no command, in a real X window) with a damaged progress file
# beside the copy from its last clean exit: the game opens, the damaged file is moved
# aside byte for byte, the player goes on from the copy, and the start says so in one line.
# Usage: damaged_store_in_a_window.sh MELONDRIVE   (needs Xvfb and xdotool)
set -euo pipefail
name=damaged_store_in_a_window game_bin="$1"
source "$(dirname "$0")/window_session.sh"
store="$work/progress.db"

# A clean run stores the player's cash; its clean exit keeps the copy.
printf 'store Cash 4321\nexpect store Cash 4321\n' >"$work/save.scn"
"$game_bin" run --store "$store" "$work/save.scn" >"$work/save.out" 2>&1 || fail "no store made: $(cat "$work/save.out")"
[ -s "$store.last-good" ] || fail "no copy kept at the clean exit"
# The table's schema made unreadable, as a changed byte does: SQLite calls the schema malformed.
at="$(grep -obUa 'CREATE TABLE prefs' "$store" | head -n1 | cut -d: -f1)"
[ -n "$at" ] || fail "no schema text in the store"
printf 'X' | dd of="$store" bs=1 seek=$((at + 11)) conv=notrunc status=none
cp "$store" "$work/damaged.bytes"

start_display
start_game --store "$store"
wait_for_scene 0
kill -TERM "$game_pid"
wait "$game_pid" || fail "the program did not exit cleanly: $(cat "$work/game.log")"
game_pid=""

line="$(grep -c 'damaged progress store' "$work/game.log" || true)"
[ "$line" = 1 ] || fail "expected one line about the damaged store: $(cat "$work/game.log")"
grep -q "^melondrive: $store: damaged progress store (.*malformed.*); moved aside to $store.damaged-[0-9-]*; continuing from the copy kept at the last clean exit$" \
  "$work/game.log" || fail "unexpected line: $(cat "$work/game.log")"
aside="$(ls "$store".damaged-* 2>/dev/null | grep -v -- '-wal$' || true)"
[ "$(echo "$aside" | wc -w)" = 1 ] || fail "expected one damaged file aside, found: $aside"
cmp -s "$aside" "$work/damaged.bytes" || fail "the damaged file was not kept byte for byte"
printf 'expect store Cash 4321\n' >"$work/check.scn"
"$game_bin" run --store "$store" "$work/check.scn" >"$work/check.out" 2>&1 ||
  fail "the progress from the copy is not in the store: $(cat "$work/check.out")"
echo "damaged_store_in_a_window: moved aside to ${aside##*/}, going on from the copy"
