#!/usr/bin/env bash
# Builds the fuzz targets with clang 16 (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs each for a bounded time, from the shipped files with a dictionary of the registered
# names:   scripts/fuzz.sh [SECONDS] [TARGET...]
# SECONDS defaults to 20 per target (what CI runs); a long hunt is `scripts/fuzz.sh 3600`.
# Targets: scene_file scenario_script settings ad_settings replay (default: all). FUZZ_TIMEOUT (default 30)
# is the seconds one input may take. See docs/fuzzing.md.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-20}"
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(scene_file scenario_script settings ad_settings replay)
# The same instrumented tree as the sanitizer tests of scripts/test.sh, so neither builds twice.
dir="$root/build-sanitize"

command -v clang++-16 >/dev/null || { echo "fuzz: clang++-16 is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
"$root/scripts/build.sh" "$dir" -DCMAKE_CXX_COMPILER=clang++-16 -DMD_FUZZ=ON -DMD_BUILD_BENCH=OFF
"$dir/fuzz/fuzz_dictionaries" "$dir/fuzz/dict"

# An input that takes longer than this (seconds) is a fault. Generous, so a loaded machine
# does not report a slow moment as a hang; a long hunt may set it tighter.
timeout="${FUZZ_TIMEOUT:-30}"
symbolizer=/usr/lib/llvm-16/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

status=0
for t in "${targets[@]}"; do
  corpus="$dir/fuzz/corpus/$t"
  findings="$dir/fuzz/findings/$t"
  mkdir -p "$corpus" "$findings"
  # Seeds are copied under names that keep their folder, so equal file names do not clash.
  while IFS= read -r seed; do
    [ -n "$seed" ] && cp "$seed" "$corpus/$(realpath --relative-to="$root" "$seed" | tr / _)"
  done < "$dir/fuzz/$t.seeds"
  echo "== fuzz $t for ${seconds} s =="
  # Inputs up to 1 MB, so that nesting and size limits are within reach; the repository's
  # past findings are read but never written to.
  past=()
  [ -d "$root/fuzz/findings/$t" ] && past=("$root/fuzz/findings/$t")
  if ! "$dir/fuzz/fuzz_$t" "$corpus" "${past[@]}" -dict="$dir/fuzz/dict/$t.dict" \
      -max_len=1048576 -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb=2048 \
      -artifact_prefix="$findings/" -print_final_stats=1 2>"$dir/fuzz/$t.log"; then
    echo "fuzz: $t found a fault; the input is in $findings/, the report in $dir/fuzz/$t.log" >&2
    tail -n 60 "$dir/fuzz/$t.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$dir/fuzz/$t.log" || true
  fi
done
exit $status
