// The benchmark program's entry point; the benchmarks live beside it, one file per area.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
