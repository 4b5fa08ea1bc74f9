#!/usr/bin/env bash
# The Debian package as a player gets it: made by CPack from the already-built tree (no
# second build), unpacked into a scratch root (dpkg -x), the installed program run from
# another folder with nothing but its own files (--version, --help, check-scenes, the demo,
# a scenario drawn offscreen), its desktop entry, metainfo and man page validated, and the
# program without its data telling how to name it.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION
# (needs cpack, dpkg-dev, desktop-file-utils, appstream, groff-base)
set -euo pipefail
build="$1" src="$2" version="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "package_test: $*" >&2; exit 1; }

# 1. The package, named as Debian names it, with its dependencies read from the libraries.
cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb="$work/pkg/melondrive_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack wrote: $(ls "$work/pkg")"
depends="$(dpkg-deb -f "$deb" Depends)"
for d in libsdl2-2.0-0 libbullet libsqlite3-0 libepoxy0 libc6 fonts-dejavu-core; do
  [[ "$depends" == *"$d"* ]] || fail "Depends lacks $d: $depends"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"

# 2. Unpacked into a scratch root.
root="$work/root"
dpkg -x "$deb" "$root"
share="$root/usr/share"
for f in usr/bin/melondrive usr/share/melondrive/scenes/build.json usr/share/melondrive/scenes/demo.scn \
         usr/share/melondrive/settings/default.json usr/share/melondrive/models/ramp.obj \
         usr/share/melondrive/fonts/DejaVuSans.ttf usr/share/melondrive/fonts/DejaVuSans-Bold.ttf \
         usr/share/melondrive/icons/melondrive.png usr/share/applications/melondrive.desktop \
         usr/share/man/man6/melondrive.6 usr/share/doc/melondrive/README.md usr/share/doc/melondrive/LICENSE \
         usr/share/icons/hicolor/scalable/apps/melondrive.svg; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
# Each icon is a PNG of the size its folder says (width and height from the IHDR chunk).
for s in 16 22 24 32 48 64 128 256 512; do
  png="$share/icons/hicolor/${s}x${s}/apps/melondrive.png"
  [ -f "$png" ] || fail "no ${s}x${s} icon"
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
  [ "$w $h" = "$s $s" ] || fail "the ${s}x${s} icon is ${w}x${h}"
done

# 3. The installed program, from another folder, in a home of its own, with no hint of
# the sources: it finds its data next to itself.
mkdir -p "$work/elsewhere" "$work/home"
cd "$work/elsewhere"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" XDG_STATE_HOME="$work/home/state" XDG_CONFIG_HOME="$work/home/config"
unset MELONDRIVE_DATA DISPLAY WAYLAND_DISPLAY
game="$root/usr/bin/melondrive"
got="$("$game" --version)"
[[ "$got" =~ ^melondrive\ ${version//./\\.}\ \(commit\ [0-9a-f]{7,}(-dirty)?\)$ ]] || [[ "$got" == "melondrive $version (commit unknown)" ]] ||
  fail "--version says '$got'"
"$game" --help >"$work/help.txt"
grep -qF "In use: $share/melondrive (next to the program)" "$work/help.txt" || fail "--help does not name the installed data: $(cat "$work/help.txt")"
"$game" check-scenes >"$work/check.log" 2>&1 || { cat "$work/check.log" >&2; fail "check-scenes failed"; }
"$game" demo >"$work/demo.log" 2>&1 || { tail -n 20 "$work/demo.log" >&2; fail "the demo failed"; }
# Drawn offscreen at a small size: the installed models and fonts are read.
"$game" run --render --size 320x180 "$src/tests/dist/installed_game.scn" >"$work/run.log" 2>&1 ||
  { cat "$work/run.log" >&2; fail "the scenario failed"; }
[ -s "$work/elsewhere/installed_game.png" ] || fail "the scenario's screenshot is missing"
# Options before a command are the command's: the demo runs with the settings named.
echo '{"links": {"share": 5}}' >"$work/bad-settings.json"
if "$game" --settings "$work/bad-settings.json" demo >"$work/demo2.log" 2>&1; then fail "--settings before demo was ignored"; fi
grep -qF "$work/bad-settings.json" "$work/demo2.log" || fail "--settings before demo: $(cat "$work/demo2.log")"

# 4. Without its data (the program alone in a folder) it says where it looked and names
# MELONDRIVE_DATA; with MELONDRIVE_DATA it runs.
mkdir -p "$work/lonely/bin"
cp "$game" "$work/lonely/bin/"
set +e
"$work/lonely/bin/melondrive" demo >/dev/null 2>"$work/lonely.log"
code=$?
set -e
[ "$code" = 1 ] || fail "without data the exit code is $code, not 1"
grep -qF "no game data in $work/lonely/share/melondrive; set MELONDRIVE_DATA" "$work/lonely.log" || fail "without data: $(cat "$work/lonely.log")"
MELONDRIVE_DATA="$share/melondrive" "$work/lonely/bin/melondrive" check-scenes >/dev/null || fail "MELONDRIVE_DATA not used"

# 5. The desktop entry, the metainfo and the man page validate; every option of --help is
# in the man page.
desktop-file-validate "$share/applications/melondrive.desktop" || fail "the desktop entry does not validate"
grep -qx "Categories=Game;ArcadeGame;" "$share/applications/melondrive.desktop" || fail "the desktop entry's categories"
metainfo=("$share"/metainfo/*.metainfo.xml)
[ -f "${metainfo[0]}" ] || fail "no metainfo"
appstreamcli validate --no-net "${metainfo[0]}" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log" >&2; fail "the metainfo does not validate"; }
grep -qF "<release version=\"$version\"" "${metainfo[0]}" || fail "the metainfo's release is not $version"
man="$share/man/man6/melondrive.6"
warnings="$(groff -man -ww -z "$man" 2>&1)"
[ -z "$warnings" ] || fail "the man page: $warnings"
grep -qF "Melon Drive $version" "$man" || fail "the man page does not tell version $version"
for cmd in "" run demo replay check-scenes components scene-contract; do
  # shellcheck disable=SC2086
  for opt in $("$game" $cmd --help | grep -oE '(^|[ ,])--[a-z][a-z-]*' | sed 's/^[ ,]*//' | sort -u); do
    grep -qF -- "$(sed 's/-/\\-/g' <<<"$opt")" "$man" || fail "the man page does not tell ${cmd:+$cmd }$opt"
  done
done
for cmd in run demo replay check-scenes components scene-contract; do
  grep -qF -- "$(sed 's/-/\\-/g' <<<"$cmd")" "$man" || fail "the man page does not tell the command $cmd"
done
grep -qF MELONDRIVE_DATA "$man" || fail "the man page does not tell MELONDRIVE_DATA"
echo "package_test: $(basename "$deb") installs and runs"
