#!/usr/bin/env bash
# Runs the game: installs what is missing, builds, then runs melondrive with the given
# arguments (none: the game in a window, on the main menu).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build" >/dev/null
exec "$root/build/app/melondrive" "$@"
