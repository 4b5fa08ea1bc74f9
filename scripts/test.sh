#!/usr/bin/env bash
# Runs every test: installs what is missing; builds the game, its benchmarks and its Debian
# package (gcc) and checks what only an uninstrumented build can: the package built,
# unpacked and run, and every benchmark once; then builds everything again with clang 16
# under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test there (unit
# tests, scenario scripts, pictures, the real window, scene checks); that tree also holds the
# fuzz targets, each of which then runs for a short, bounded time (docs/fuzzing.md). No test
# is built twice: the plain tree is configured with MD_TESTS=release. Between the two trees
# the web build (its libraries cached after the first run) plays in headless chromium,
# against a replay the desktop program records in its window (docs/web.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh"

echo "== build and check the release =="
"$root/scripts/build.sh" "$root/build" -DMD_TESTS=release
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== web build and browser tests =="
"$root/web/test.sh" "$root/build"

echo "== build and test with sanitizers =="
"$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_CXX_COMPILER=clang++-16 -DMD_FUZZ=ON -DMD_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

echo "== fuzz =="
"$root/scripts/fuzz.sh" 20
