#!/usr/bin/env bash
# Runs the game: installs what is missing, builds, then runs melondrive with the given
# arguments (none: the game in a window, on the main menu). What the build does goes to
# standard error (ninja's [done/total] status line), so the game's own output stays apart.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
if [ -x "$root/build/app/melondrive" ]; then
  echo "run.sh: bringing build/ up to date" >&2
else
  echo "run.sh: building the game into build/ (the first build takes a minute or two)" >&2
fi
# Only the game and its window icon: the tests and benchmarks are scripts/test.sh's to build.
MD_TARGETS="melondrive icons" "$root/scripts/build.sh" "$root/build" >&2 || { echo "run.sh: the build failed (above)" >&2; exit 1; }
echo "run.sh: starting build/app/melondrive $*" >&2
exec "$root/build/app/melondrive" "$@"
