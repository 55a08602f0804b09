// The decision-tree preview decision on generated configurations of 10, 100 and 500 nodes: one
// preview frame per iteration on a warm object (with the heap allocations each frame makes, the
// copies the host's records force among them, and the median and 99th percentile of its four
// phases: parameters, multi-algorithm walk, single-algorithm walk, result application), and the
// load of the configuration (time and the heap it holds).
#include <benchmark/benchmark.h>
#include <system/camera_metadata.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "AllocFault.h"
#include "BenchTempDir.h"
#include "DIZJsonParser.h"
#include "TreeConfigGen.h"
#include "TreeFrameRig.h"
#include "preview_rig.h"

namespace {

constexpr int kWarmFrames = 64;

const std::string& scratch() {
    static const std::string dir = benchroot::tempDir("tree");
    return dir;
}

const std::string kParams = QUORVEL_SOURCE_DIR "/tests/fixtures/preview_tree/params_realistic.json";

uint64_t nowNs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1000000000u + uint64_t(t.tv_nsec);
}

// Heap bytes in use (the parsed configuration lives on the heap).
double heapKb() { return double(mallinfo2().uordblks) / 1024.0; }

double percentile(std::vector<uint64_t>& v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return double(v[std::min(v.size() - 1, size_t(p * double(v.size())))]) / 1000.0;
}

struct Frame : TreeFrameRig {
    explicit Frame(int nodes, const char* project = "Tree") : TreeFrameRig(scratch(), nodes, project) {}
};

void BM_TreeFrame(benchmark::State& state) {
    Frame f(int(state.range(0)));
    for (int i = 0; i < kWarmFrames; ++i) f.run();
    f.resetCounts();
    const long before = allocfault::count();
    int64_t frames = 0;
    for (auto _ : state) {
        f.run();
        benchmark::DoNotOptimize(f.rig.result.mMultiFrameCount);
        ++frames;
    }
    state.counters["allocs/frame"] = double(allocfault::count() - before) / double(frames);
    state.counters["forced/frame"] = double(f.forcedCopies()) / double(frames);
    state.counters["levels"] = double(f.rig.decision->mAllDecisionResult.multiAlgoLevelList.size() +
                                      f.rig.decision->mAllDecisionResult.algoParamsLevelList.size() +
                                      f.rig.decision->mAllDecisionResult.singleAlgoLevelList.size());
}
BENCHMARK(BM_TreeFrame)->Arg(10)->Arg(100)->Arg(500)->ArgName("nodes")->Unit(benchmark::kMicrosecond);

// One frame of each project decision (51203, 51327, 52813, 51406, 53041, 51425, 51609, 51516) on the
// 100-node configuration that asks for every variable the project registers, its frames carrying
// what a host sends with a preview frame, with the heap allocations each frame makes beside those
// the host's records force. A frame that logs at error level (beside the sensor-mode lines every
// such frame logs there) fails the case.
void BM_ProjectFrame(benchmark::State& state) {
    static const char* const kCodes[] = {"51203", "51327", "52813", "51406", "53041", "51425", "51609", "51516"};
    Frame f(100, kCodes[state.range(0)]);
    const ErrorLineCount errors(kSensorModeLines);
    for (int i = 0; i < kWarmFrames; ++i) f.run();
    f.resetCounts();
    const long before = allocfault::count();
    int64_t frames = 0;
    for (auto _ : state) {
        f.run();
        benchmark::DoNotOptimize(f.rig.result.mMultiFrameCount);
        ++frames;
    }
    state.SetLabel(kCodes[state.range(0)]);
    state.counters["allocs/frame"] = double(allocfault::count() - before) / double(frames);
    state.counters["forced/frame"] = double(f.forcedCopies()) / double(frames);
    if (errors.count() != 0) {
        const std::string line = std::string(kCodes[state.range(0)]) + ": " + std::to_string(errors.count()) +
                                 " lines at error level, the first: " + errors.first();
        state.SkipWithError(line.c_str());
    }
}
BENCHMARK(BM_ProjectFrame)->DenseRange(0, 7)->ArgName("project")->Unit(benchmark::kMicrosecond);

// The frame's four phases, timed one by one as the frame runs them.
void BM_TreePhases(benchmark::State& state) {
    Frame f(int(state.range(0)));
    DizPreviewDecisionTree& d = *f.rig.decision;
    for (int i = 0; i < kWarmFrames; ++i) f.run();
    std::vector<uint64_t> phase[4];
    for (auto& p : phase) p.reserve(1 << 20);
    for (auto _ : state) {
        f.rig.result.resultVector.clear();
        const uint64_t t0 = nowNs();
        d.initParams(f.rig.input, f.rig.result, f.meta);
        const uint64_t t1 = nowNs();
        d.traverseRunAlgo(f.rig.input, f.rig.result, f.meta, d.mMultiAlgoHeadNode);
        const uint64_t t2 = nowNs();
        d.traverseRunAlgo(f.rig.input, f.rig.result, f.meta, d.mSingleAlgoHeadNode);
        const uint64_t t3 = nowNs();
        d.updateCommonParam(f.rig.input, f.rig.result, f.meta);
        const uint64_t t4 = nowNs();
        if (phase[0].size() < phase[0].capacity()) {
            phase[0].push_back(t1 - t0);
            phase[1].push_back(t2 - t1);
            phase[2].push_back(t3 - t2);
            phase[3].push_back(t4 - t3);
        }
    }
    const char* names[] = {"params", "multiAlgo", "singleAlgo", "update"};
    for (int i = 0; i < 4; ++i) {
        state.counters[std::string(names[i]) + "_p50_us"] = percentile(phase[i], 0.5);
        state.counters[std::string(names[i]) + "_p99_us"] = percentile(phase[i], 0.99);
    }
}
BENCHMARK(BM_TreePhases)->Arg(10)->Arg(100)->Arg(500)->ArgName("nodes")->Unit(benchmark::kMicrosecond);

// Both files read, checked and linked again; the heap the parsed configuration holds.
void BM_TreeLoad(benchmark::State& state) {
    const std::string config = writeTreeConfig(scratch(), int(state.range(0)));
    DizPreviewDecisionTree::reloadConfiguration(kParams.c_str(), "/nonexistent");
    const double base = heapKb();
    for (auto _ : state) DizPreviewDecisionTree::reloadConfiguration(kParams.c_str(), config.c_str());
    state.counters["heap_kb"] = heapKb() - base;
    state.counters["nodes"] = double(DizPreviewDecisionTreeInstance::getInstance().parser()->mAllJsonNodes.size());
}
BENCHMARK(BM_TreeLoad)->Arg(10)->Arg(100)->Arg(500)->ArgName("nodes")->Unit(benchmark::kMillisecond);

}  // namespace
