#!/usr/bin/env bash
# Builds the web game into build-web/site (index.html, its script and style, melondrive.js,
# .wasm and .data): the libraries from web/build-deps.sh's cache (built first when missing),
# then the game with emscripten, lean (-O2, no tests, no benchmarks). docs/web.md.
#   web/build.sh [BUILD_DIR]      default: build-web beside web/
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-web}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
DEPS=$(web/build-deps.sh)
JOBS=${MD_JOBS:-$(nproc)}
launcher=()
if [[ -n "${MD_CCACHE:-}" ]] && command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [[ ! -f "$BUILD/build.ninja" ]]; then
  emcmake cmake -S web -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMD_WEB_DEPS="$DEPS" "${launcher[@]}" >"$BUILD.configure.log" 2>&1 ||
    { cat "$BUILD.configure.log" >&2; exit 1; }
  rm -f "$BUILD.configure.log"
fi
cmake --build "$BUILD" -j "$JOBS"
mkdir -p "$BUILD/site"
cp web/page/index.html web/page/page.js web/page/page.css "$BUILD/site/"
cp "$BUILD/melondrive.js" "$BUILD/melondrive.wasm" "$BUILD/melondrive.data" "$BUILD/site/"
echo "$BUILD/site"
