#!/usr/bin/env bash
# Takes the screenshots of docs/screenshots/ (shown in the README) with the game's own
# renderer, offscreen at 1280x720: the same `screenshot` command the rendering tests use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
mkdir -p "$root/docs/screenshots"
cd "$root"
exec "$root/build/app/melondrive" run --render docs/screenshots.scn
