#!/usr/bin/env bash
# Runs every test: installs what is missing, builds, runs the unit tests, scenario scripts
# and scene checks; then the same again built by clang 16 under AddressSanitizer and
# UndefinedBehaviorSanitizer, whose tree also holds the fuzz targets, each of which then runs
# for a short, bounded time (docs/fuzzing.md). One instrumented tree serves both, so the
# whole command costs two native builds, not three. Between the two trees the web build
# (its libraries cached after the first run) plays in headless chromium (docs/web.md).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
"$root/scripts/install-deps.sh"

echo "== build and test =="
# Without debug information (a third less compiler time): the sanitizer tree below runs every
# test again with it, and its reports name the lines.
"$root/scripts/build.sh" "$root/build" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== web build and browser tests =="
"$root/web/test.sh" "$root/build"

echo "== build and test with sanitizers =="
"$root/scripts/build.sh" "$root/build-sanitize" -DCMAKE_CXX_COMPILER=clang++-16 -DMD_FUZZ=ON -DMD_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"

echo "== fuzz =="
"$root/scripts/fuzz.sh" 20
