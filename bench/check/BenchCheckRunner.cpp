// The check runner behind bench/check/benchmark/benchmark.h: the registered cases and the flags a
// benchmark program is run with.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>

namespace benchmark {
namespace {

std::vector<std::unique_ptr<internal::Benchmark>>& registry() {
    static std::vector<std::unique_ptr<internal::Benchmark>> cases;
    return cases;
}

std::string gFilter;

// The case's name with one argument set, as Google Benchmark shows it ("name/a/b", or
// "name/n:a/m:b" with argument names).
std::string fullName(const internal::Benchmark& b, const std::vector<int64_t>& args) {
    std::string name = b.name();
    for (std::size_t i = 0; i < args.size(); ++i) {
        name += "/";
        if (i < b.argNames().size() && !b.argNames()[i].empty()) name += b.argNames()[i] + ":";
        name += std::to_string(args[i]);
    }
    return name;
}

}  // namespace

internal::Benchmark* internal::Register(Benchmark* b) {
    registry().emplace_back(b);
    return b;
}

// --benchmark_filter=REGEX selects cases; the other --benchmark_ flags (times, repetitions,
// output) mean nothing to a check run and are taken off too.
void Initialize(int* argc, char** argv) {
    int out = 1;
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) {
            gFilter = argv[i] + 19;
        } else if (std::strncmp(argv[i], "--benchmark_", 12) != 0) {
            argv[out++] = argv[i];
        }
    }
    *argc = out;
}

bool ReportUnrecognizedArguments(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) std::fprintf(stderr, "%s: unrecognized argument %s\n", argv[0], argv[i]);
    return argc > 1;
}

// Every selected case once per argument set; a case's error fails the program (exit status 1),
// and so does a run that selects no case.
std::size_t RunSpecifiedBenchmarks() {
    const std::regex filter(gFilter.empty() ? std::string(".") : gFilter);
    std::size_t run = 0, failed = 0;
    for (const auto& b : registry()) {
        std::vector<std::vector<int64_t>> sets = b->argSets();
        if (sets.empty()) sets.emplace_back();
        for (const auto& args : sets) {
            const std::string name = fullName(*b, args);
            if (!std::regex_search(name, filter)) continue;
            State state(args);
            b->run(state);
            ++run;
            if (state.error_occurred()) {
                ++failed;
                std::printf("%s: ERROR %s\n", name.c_str(), state.error().c_str());
            } else {
                std::printf("%s: ok\n", name.c_str());
            }
            std::fflush(stdout);
        }
    }
    std::printf("%zu passed, %zu failed\n", run - failed, failed);
    if (run == 0) std::printf("no case ran\n");
    std::fflush(stdout);
    if (failed != 0 || run == 0) std::exit(1);
    return run;
}

void Shutdown() {}

}  // namespace benchmark
