// Our share of a dual-portrait capture at 4000 x 3000 on the stand-in library: the stages before
// face beauty (parameters, auxiliary and master frames, depth map, frame copy), whose library
// calls only journal nothing, and the after-beauty stage, which also pays the stand-in's blur and
// the frame swap.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchDeviceRoot.h"
#include "BokehCaptureFixture.h"
#include "bokeh/dualportrait/TavrvAridoEntries.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"

namespace {

void dualRoot() {
    static const std::string root =
        benchroot::make("dualportrait", {{"libTZAlgoCamCaptureDualPortrait", R"({"journal": false})"}}, {});
    benchroot::use(root);
}

bokehtest::StereoScene scene12mp() {
    bokehtest::StereoScene scene;
    scene.width = 4000;
    scene.height = 3000;
    scene.subject[0] = 1200;
    scene.subject[1] = 800;
    scene.subject[2] = 1600;
    scene.subject[3] = 1400;
    return scene;
}

// A depth-scene capture past its init stage; false (with the error) when the stage failed.
bool readyCapture(benchmark::State& state, bokehtest::StereoCapture& capture) {
    dualRoot();
    capture.get()->rtBokehOutputMsg = 1;
    if (android::checkInitProcess(capture.get()) == 0) return true;
    state.SkipWithError("init stage failed");
    return false;
}

void BM_DualPortraitStagesBeforeBeauty4000x3000(benchmark::State& state) {
    bokehtest::StereoCapture capture(2, scene12mp());
    android::AlgoProcessData* r = capture.get();
    if (!readyCapture(state, capture)) return;
    for (auto _ : state) {
        android::initTavrvAridoProcessParam(r);
        android::doTavrvAridoCalDepthMapSetSlave(r);
        android::doTavrvAridoCalDepthMapSetMaster(r);
        if (android::doTavrvAridoCalDepthMap(r) != 0) {
            state.SkipWithError("depth stage failed");
            break;
        }
        android::tavrvAridoCopyBeforeFBBuffer(r);
    }
    android::doTavrvAridoReleaseResource(r);
    android::doTavrvAridoUinit(r);
    state.SetItemsProcessed(state.iterations());
}

void BM_DualPortraitAfterBeauty4000x3000(benchmark::State& state) {
    bokehtest::StereoCapture capture(2, scene12mp());
    android::AlgoProcessData* r = capture.get();
    if (!readyCapture(state, capture)) return;
    for (auto _ : state) {
        state.PauseTiming();
        android::tavrvAridoCopyBeforeFBBuffer(r);
        state.ResumeTiming();
        if (android::doTavrvAridoDoHairRefine(r) != 0) {
            state.SkipWithError("after-beauty stage failed");
            break;
        }
    }
    android::doTavrvAridoUinit(r);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_DualPortraitStagesBeforeBeauty4000x3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DualPortraitAfterBeauty4000x3000)->Unit(benchmark::kMillisecond);
