#include <benchmark/benchmark.h>

// Benchmarks join this program as the kernels land.
static void BM_Nothing(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}
BENCHMARK(BM_Nothing);
