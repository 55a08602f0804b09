// The global operator-new calls of a timed body: counted outside the timing and reported per
// iteration under a counter of the benchmark's choosing. Needs tests/subalgo/AllocFault.cpp.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "AllocFault.h"

namespace benchnews {

// Times body once per iteration; a body answering false ends the loop after that iteration.
template <class Body>
void timeWithNews(benchmark::State& state, const char* counter, Body&& body) {
    long news = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = allocfault::count();
        state.ResumeTiming();
        const bool more = body();
        state.PauseTiming();
        news += allocfault::count() - before;
        state.ResumeTiming();
        if (!more) break;
    }
    state.counters[counter] = double(news) / double(std::max<int64_t>(state.iterations(), 1));
}

}  // namespace benchnews
