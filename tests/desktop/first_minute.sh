#!/usr/bin/env bash
# A new player's first minute in the real window, by real input events, from an empty store
# and no settings file: the tutorial's OK, Free Drive, W held until the vehicle has gone
# 100 m, F12 for a screenshot, Escape, the pause panel's Settings, the master volume lowered three steps, Quit.
# The program ends by itself; started again it has the lowered volume, and Quit on the main
# menu ends it too.
# Usage: first_minute.sh MELONDRIVE   (needs Xvfb and xdotool)
set -euo pipefail
name=first_minute game_bin="$1"
source "$(dirname "$0")/window_session.sh"
start_display
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_PICTURES_DIR="$work/pictures"
mkdir -p "$HOME"
settings="$XDG_CONFIG_HOME/melondrive/settings.json"
setting() { awk -v k="$1" '$1 == "setting" && $2 == k { print $3; exit }' "$work/state.txt"; }

start_game
wait_for_scene 0
grep -q "TutorialOkButton" "$work/state.txt" && click TutorialOkButton
click FreeDriveButton
wait_for_scene 4
sleep 0.3
dump
read -r x0 _ z0 <<<"$(field player)"
[ -n "${x0:-}" ] || fail "no vehicle in free driving on a first launch"
xdotool keydown w
moved=0
for _ in $(seq 120); do
  sleep 0.25
  dump
  read -r x1 _ z1 <<<"$(field player)"
  moved="$(awk -v a="$x0" -v b="$z0" -v c="$x1" -v d="$z1" 'BEGIN { printf "%.1f", sqrt((c-a)^2 + (d-b)^2) }')"
  awk -v m="$moved" 'BEGIN { exit !(m >= 100) }' && break
done
xdotool keyup w
awk -v m="$moved" 'BEGIN { exit !(m >= 100) }' || fail "the vehicle went only ${moved} m with W held for 30 s"

# F12: a picture in the pictures folder, and a line on the screen saying where.
xdotool key F12
told_where() { grep -q 'text ScreenNotice "Screenshot saved to ' "$work/state.txt"; }
eventually "no line on the screen tells where F12's picture went" told_where
shot="$(ls "$XDG_PICTURES_DIR"/melondrive_*.png 2>/dev/null | head -n1)"
[ -n "$shot" ] || fail "F12 wrote no picture into $XDG_PICTURES_DIR"
# The PNG signature, then the header's width and height: 1280 x 720.
[ "$(head -c 24 "$shot" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a0000000d4948445200000500000002d0" ] ||
  fail "F12's picture $shot is no 1280 x 720 PNG"
grep -q "text ScreenNotice \"Screenshot saved to $shot\"" "$work/state.txt" || fail "the line on the screen names another file than $shot"

xdotool key Escape
sleep 0.3
click PauseSettingsButton
[ "$(setting audio.master)" = "1" ] || fail "the master volume did not start at 1"
click MasterVolume/SettingLess
click MasterVolume/SettingLess
click MasterVolume/SettingLess
lowered() { [ "$(setting audio.master)" = "0.7" ] && grep -q '"70 %"' "$work/state.txt"; }
eventually "three steps down did not make the master volume 0.7 and show 70 %" lowered
# Shadows and anti-aliasing apply at once: off, then back to high.
drawn_with() { grep -q "^render shadows $1 msaa $2\$" "$work/state.txt"; }
eventually "the game does not start with high shadows and no multisampling on llvmpipe" drawn_with 3 0
click Shadows/SettingLess
click Shadows/SettingLess
click Shadows/SettingLess
eventually "three steps down did not turn the shadows off" drawn_with 0 0
click AntiAliasing/SettingMore
click AntiAliasing/SettingMore
eventually "two steps up from Auto did not draw with 2 samples" drawn_with 0 2
click AntiAliasing/SettingLess
click AntiAliasing/SettingLess
click Shadows/SettingMore
click Shadows/SettingMore
click Shadows/SettingMore
eventually "the shadows did not come back to high and the samples to auto" drawn_with 3 0
# The window size applies at once, and back.
geometry_is() { xdotool getwindowgeometry "$window" | grep -q "Geometry: $1"; }
click WindowSize/SettingLess
eventually "the window did not take 960x540" geometry_is 960x540
click WindowSize/SettingMore
eventually "the window did not go back to 1280x720" geometry_is 1280x720
click SettingsBackButton
click PauseQuitButton
wait_for_exit "the pause panel's Quit"
grep -q '"master": "0.7"' "$settings" || fail "the settings file does not hold the volume: $(cat "$settings" 2>&1)"

# Without a sound device, one line says so; ALSA's own lines stay out.
grep -q "^ALSA lib" "$work/game.log" && fail "ALSA's own lines reached the player: $(grep -c '^ALSA lib' "$work/game.log")"
[ "$(grep -c "no sound" "$work/game.log")" -le 1 ] || fail "more than one line about the sound"

start_game
wait_for_scene 0
[ "$(setting audio.master)" = "0.7" ] || fail "the lowered volume was not kept"
grep -q "TutorialOkButton" "$work/state.txt" && click TutorialOkButton
click QuitButton
wait_for_exit "the main menu's Quit"
echo "first_minute: drove ${moved} m, took $(basename "$shot"), lowered the volume to 0.7, quit twice; the volume was kept"
