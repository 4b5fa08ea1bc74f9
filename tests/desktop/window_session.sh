# Shared by the scripts that drive the real program in an X window with real input events
# (tests/desktop/*.sh, bench/fps_against_supertuxkart.sh). Source it after setting `name`
# (what messages start with) and `game_bin`; it makes the scratch folder `work`, removed
# with the game and the display at exit, and gives:
#   fail MESSAGE          "NAME: MESSAGE" with the last state dump and the game's output; exit 1
#   start_display         a display of our own (Xvfb, 1280 x 720), whatever else runs here
#   start_game [ARGS...]  the game in the background with a state file, its window focused
#   dump                  a fresh state dump (the game writes one on SIGUSR1)
#   field KEY             that line of the last dump, without its key
#   wait_for_scene N      until the dump says scene N is open
#   eventually WHAT CMD   until CMD holds on a fresh dump (a loaded machine is slow to show a
#                         press), else fail saying WHAT did not happen
#   click BUTTON          a real click on the centre of a shown button (its name or path's
#                         end), once the screen shows it
#   wait_for_exit WHAT    until the game ends by itself after WHAT, with exit code 0
#   to_free_driving N     a fresh player's way to the road: past the tutorial, vehicle N
#                         selected in the garage, then Free Drive
# The state dump's lines are docs/desktop.md's.

work="$(mktemp -d)"
xvfb_pid="" game_pid="" window=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "$name: $*" >&2
  [ -s "$work/state.txt" ] && cat "$work/state.txt" >&2
  [ -s "$work/game.log" ] && tail -n 20 "$work/game.log" >&2
  exit 1
}

start_display() {
  command -v Xvfb >/dev/null && command -v xdotool >/dev/null || fail "needs Xvfb and xdotool"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(cat "$work/display")"
}

start_game() {
  rm -f "$work/state.txt"
  "$game_bin" "$@" --state-file "$work/state.txt" 2>"$work/game.log" &
  game_pid=$!
  window="$(timeout 30 xdotool search --sync --name '^Melon Drive$' | head -n1)" || fail "no game window"
  xdotool windowfocus --sync "$window"
}

dump() {
  rm -f "$work/state.txt"
  kill -USR1 "$game_pid" 2>/dev/null || fail "the game has ended"
  for _ in $(seq 200); do [ -s "$work/state.txt" ] && return 0; sleep 0.05; done
  fail "no state dump"
}

field() { awk -v k="$1" '$1 == k { $1 = ""; sub(/^ /, ""); print; exit }' "$work/state.txt"; }

wait_for_scene() {
  for _ in $(seq 200); do
    dump
    [ "$(field scene)" = "$1" ] && return 0
    sleep 0.05
  done
  fail "scene $1 did not open"
}

eventually() {
  local what="$1"
  shift
  for _ in $(seq 100); do
    dump
    "$@" && return 0
    sleep 0.05
  done
  fail "$what"
}

button_at() {
  read -r button_x button_y < <(awk -v b="$1" '$1 == "button" && ($2 == b || substr($2, length($2) - length(b)) == "/" b) { print int($3), int($4); exit }' "$work/state.txt")
  [ -n "${button_x:-}" ]
}

click() {
  button_x="" button_y=""
  eventually "no button $1 on the screen" button_at "$1"
  xdotool mousemove --window "$window" "$button_x" "$button_y" click 1
  sleep 0.25
}

wait_for_exit() {
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "$1 did not end the program"
  wait "$game_pid" || fail "the program ended with an error after $1"
  game_pid=""
}

to_free_driving() {
  wait_for_scene 0
  grep -q "TutorialOkButton" "$work/state.txt" && click TutorialOkButton
  click CarSelectionButton
  wait_for_scene 1
  click "Select$1"
  click BackButton
  wait_for_scene 0
  click FreeDriveButton
  wait_for_scene 4
}
