// The benchmarks' check run in the trees built with clang and libc++, whose C++ runtime Debian's
// Google Benchmark (built for libstdc++) cannot serve. The same interface, as far as bench/ uses
// it: every registered case runs one iteration for each of its argument sets, with its output
// checks, and nothing is timed. A case that calls SkipWithError fails the program.
#pragma once

// Tells bench/BenchCheck.h that every run of this program is a check run.
#define BENCHMARK_CHECK_RUNNER 1

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

class Counter {
public:
    // The values are separate bits, yet or-ing two enumerators gives an int, which needs a cast
    // back to Flags before the constructor takes it.
    enum Flags { kDefaults = 0, kIsRate = 1, kAvgThreads = 2, kAvgIterations = 4, kInvert = 8 };
    // Not explicit, so a plain number can be assigned to an entry of State::counters; the default
    // 0.0 lets the map's operator[] create an entry.
    Counter(double v = 0.0, Flags f = kDefaults) : value(v), flags(f) {}
    operator double() const { return value; }

    double value;
    Flags flags;
};

class State {
public:
    explicit State(std::vector<int64_t> args) : mArgs(std::move(args)) {}

    struct Iterator {
        State* state;
        int64_t left;
        struct Value {};
        Value operator*() const { return {}; }
        Iterator& operator++() {
            --left;
            return *this;
        }
        // Range-for calls this before each pass, so the pass is counted and an error noticed here.
        // With mMax at 1, the first test sees left at 1, sets mDone to 1 and lets the body run; ++
        // brings left to 0 and the second test ends the loop. An error set before the loop skips
        // the body and leaves mDone at 0.
        bool operator!=(const Iterator&) const {
            if (left > 0 && !state->mError.empty()) return false;
            if (left > 0) ++state->mDone;
            return left > 0;
        }
    };
    Iterator begin() { return {this, mMax}; }
    Iterator end() { return {this, 0}; }

    // An index beyond the argument set reads as 0 instead of reading outside the vector.
    int64_t range(std::size_t i = 0) const { return i < mArgs.size() ? mArgs[i] : 0; }
    int64_t iterations() const { return mDone; }
    int64_t max_iterations() const { return mMax; }
    void PauseTiming() {}
    void ResumeTiming() {}
    void SetIterationTime(double) {}
    void SetBytesProcessed(int64_t) {}
    void SetItemsProcessed(int64_t) {}
    void SetLabel(const std::string&) {}
    // An empty mError means no error, so a null or empty message is replaced by "error". A later
    // call overwrites an earlier message.
    void SkipWithError(const char* message) { mError = message != nullptr && *message != '\0' ? message : "error"; }
    bool error_occurred() const { return !mError.empty(); }
    const std::string& error() const { return mError; }

    std::map<std::string, Counter> counters;

private:
    std::vector<int64_t> mArgs;
    int64_t mMax = 1;
    int64_t mDone = 0;
    std::string mError;
};

namespace internal {

class Benchmark {
public:
    Benchmark(std::string name, std::function<void(State&)> fn) : mName(std::move(name)), mFn(std::move(fn)) {}

    Benchmark* Arg(int64_t x) { return Args({x}); }
    // Each call appends one more set, and equal sets are kept.
    Benchmark* Args(const std::vector<int64_t>& args) {
        mArgSets.push_back(args);
        return this;
    }
    Benchmark* DenseRange(int64_t start, int64_t limit, int step = 1) {
        // The limit is included: DenseRange(1, 7, 3) adds 1, 4 and 7. The step must be positive,
        // because the loop ends only when x passes the limit.
        for (int64_t x = start; x <= limit; x += step) Arg(x);
        return this;
    }
    Benchmark* ArgName(const std::string& name) { return ArgNames({name}); }
    Benchmark* ArgNames(const std::vector<std::string>& names) {
        mArgNames = names;
        return this;
    }
    Benchmark* Apply(void (*fn)(Benchmark*)) {
        fn(this);
        return this;
    }
    // This and the next four setters ignore their argument and return the object, so registration
    // chains written for timed runs still compile.
    Benchmark* Iterations(int64_t) { return this; }
    Benchmark* MinTime(double) { return this; }
    Benchmark* UseRealTime() { return this; }
    Benchmark* UseManualTime() { return this; }
    Benchmark* Unit(TimeUnit) { return this; }

    const std::string& name() const { return mName; }
    const std::vector<std::vector<int64_t>>& argSets() const { return mArgSets; }
    const std::vector<std::string>& argNames() const { return mArgNames; }
    void run(State& state) const { mFn(state); }

private:
    std::string mName;
    std::function<void(State&)> mFn;
    std::vector<std::vector<int64_t>> mArgSets;
    std::vector<std::string> mArgNames;
};

Benchmark* Register(Benchmark* b);

}  // namespace internal

// The closure owns copies of args, so they outlive this call. It is mutable and hands out those
// copies as lvalues, so a change fn makes to them is still there on the next run of the case.
template <typename Fn, typename... Args>
internal::Benchmark* RegisterBenchmark(const char* name, Fn&& fn, Args&&... args) {
    return internal::Register(new internal::Benchmark(
        name, [fn = std::forward<Fn>(fn), args...](State& st) mutable { fn(st, args...); }));
}

void Initialize(int* argc, char** argv);
bool ReportUnrecognizedArguments(int argc, char** argv);
std::size_t RunSpecifiedBenchmarks();
void Shutdown();

template <typename T>
inline void DoNotOptimize(const T& value) {
    // The empty assembly claims to read value and touch memory, so the compiler must really
    // compute the value.
    asm volatile("" : : "r,m"(value) : "memory");
}
template <typename T>
inline void DoNotOptimize(T& value) {
    // The "+" marks value as written too, so the compiler cannot reuse what it knew about it
    // before.
    asm volatile("" : "+r,m"(value) : : "memory");
}
inline void ClobberMemory() { asm volatile("" : : : "memory"); }

}  // namespace benchmark

#define BENCHMARK_CHECK_CONCAT2(a, b) a##b
#define BENCHMARK_CHECK_CONCAT(a, b) BENCHMARK_CHECK_CONCAT2(a, b)
#define BENCHMARK_CHECK_NAME BENCHMARK_CHECK_CONCAT(benchmark_check_registered_, __LINE__)

// Registration happens while the static pointer is initialized. The expansion ends without a
// semicolon, so a chain such as ->Arg(8); can follow.
#define BENCHMARK(fn)                                                            \
    static ::benchmark::internal::Benchmark* BENCHMARK_CHECK_NAME [[maybe_unused]] = \
        ::benchmark::internal::Register(new ::benchmark::internal::Benchmark(#fn, fn))

// The lambda captures nothing and evaluates the arguments afresh at each run. At least one
// argument must follow the label, or the call would end in a stray comma.
#define BENCHMARK_CAPTURE(fn, label, ...)                                                            \
    static ::benchmark::internal::Benchmark* BENCHMARK_CHECK_NAME [[maybe_unused]] =                 \
        ::benchmark::internal::Register(new ::benchmark::internal::Benchmark(                        \
            #fn "/" #label, [](::benchmark::State& st) { fn(st, __VA_ARGS__); }))
