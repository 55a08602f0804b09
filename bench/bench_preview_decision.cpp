// The rule-based preview decision: one preview frame (handlerPreviewMetaArrived) per iteration
// on a warm decision object, with the heap allocations each frame makes, and the decision's own
// timing of the same frames (debug mode 4). Every frame carries what a host sends; a case whose
// frames log at error level fails.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocFault.h"
#include "preview_rig.h"

namespace {

constexpr int kWarmFrames = 64;

void runFrames(benchmark::State& state, bool secondPlatform) {
    const PreviewRigScene& scene = kPreviewRigScenes[state.range(0)];
    const int debugMode = static_cast<int>(state.range(1));
    state.SetLabel(scene.name);
    PreviewRig rig(scene, QUORVEL_PREVIEW_TUNING, debugMode, secondPlatform);
    const ErrorLineCount errors;
    for (int i = 0; i < kWarmFrames; ++i) rig.frame();
    const long before = allocfault::count();
    int64_t frames = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(rig.frame());
        ++frames;
    }
    if (errors.count() != 0) {
        state.SkipWithError("a frame logged at error level");
        return;
    }
    state.counters["allocs/frame"] = double(allocfault::count() - before) / double(frames);
    state.counters["key_allocs/frame"] = double(previewRigKeyAllocations(int(state.range(0))));
    if (debugMode == 4) state.counters["self_avg_us"] = double(rig.decision().mTimeCostStatistics->mAverageCost);
}

void BM_PreviewFrame(benchmark::State& state) { runFrames(state, false); }
// The second platform's decision on the same scenes. Its first object puts the platform's rule
// classes in the process-wide slots, so it is registered (and runs) after the generic cases.
void BM_PreviewFrameSecondPlatform(benchmark::State& state) { runFrames(state, true); }

void scenes(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < kPreviewRigSceneCount; ++i) b->Args({i, 0});
    for (int i = 0; i < kPreviewRigSceneCount; ++i) b->Args({i, 4});
}
BENCHMARK(BM_PreviewFrame)->Apply(scenes)->ArgNames({"scene", "debug"})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewFrameSecondPlatform)->Apply(scenes)->ArgNames({"scene", "debug"})->Unit(benchmark::kMicrosecond);

}  // namespace
