#!/usr/bin/env bash
# The web stage of scripts/test.sh: what the web build needs (installed when missing), its
# libraries (built once into the cache, web/build-deps.sh), the web game, a replay recorded
# by the desktop program in its window test, and the browser tests in headless chromium.
#   web/test.sh DESKTOP_BUILD_DIR      (the tree holding app/melondrive)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
desktop="${1:?usage: web/test.sh DESKTOP_BUILD_DIR}"
out="$root/build-web"
"$root/web/install-web-deps.sh"
MD_JOBS="${MD_JOBS:-$(nproc)}" "$root/web/build.sh" "$out" >/dev/null
bash "$root/tests/desktop/drive_in_a_window.sh" "$desktop/app/melondrive" "$out/desktop.replay" >/dev/null
node "$root/web/tests/run.mjs" "$out/site" --replay "$out/desktop.replay" --shots "$out/test-shots"
