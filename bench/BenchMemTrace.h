// What a benchmark left in the memory trace: the allocations outstanding when it ends beyond
// those outstanding when it began, as the counters "buffers_left" and "native_left" (both 0
// for a benchmark that releases what it allocates). Declare it before anything it should cover.
#pragma once

#include <benchmark/benchmark.h>

#include "DIZMemTrace.h"

namespace benchtrace {

class Leftovers {
public:
    explicit Leftovers(benchmark::State& state)
        : state_(state),
          buffers_(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count),
          native_(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count) {}
    ~Leftovers() {
        state_.counters["buffers_left"] = static_cast<double>(
            DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count - buffers_);
        state_.counters["native_left"] =
            static_cast<double>(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count - native_);
    }
    Leftovers(const Leftovers&) = delete;
    Leftovers& operator=(const Leftovers&) = delete;

private:
    benchmark::State& state_;
    size_t buffers_, native_;
};

}  // namespace benchtrace
