// The check run: in the trees built against bench/check's runner, or with QUORVEL_BENCH_CHECK
// set (and --benchmark_min_time=0) in the bench tree, every case runs one iteration, so each
// benchmark's output checks run without its timing. A case that fixes its own iteration count
// or minimum time gives way to it through these.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

namespace benchcheck {

inline bool checkRun() {
#if defined(BENCHMARK_CHECK_RUNNER)
    return true;  // built against bench/check's runner: every run checks
#else
    static const bool on = std::getenv("QUORVEL_BENCH_CHECK") != nullptr;
    return on;
#endif
}

// A case's own iteration count, or 1 in the check run.
inline int64_t iterations(int64_t n) { return checkRun() ? 1 : n; }

}  // namespace benchcheck
