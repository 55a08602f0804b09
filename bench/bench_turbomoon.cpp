// Turbo moon on bursts of twenty RAW16 frames of 4000 x 3000 whose frames carry the tags the
// capture reads (face record, gamma tables, colour transform, shading map): our share of a run
// with the stand-in engine answering its input and process calls at once (frame locks and checks,
// parameters, per-frame raw records and shading tables, the reference copy, the output buffer,
// the timer and the hand-off), and the same run with the stand-in engine's binned mean, for its
// share beside ours. Library logs off, stand-in journal off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "BenchNightBurst.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "NodeTestRoot.h"
#include "turbomoon/VimoTurboMoon.h"

namespace {

using android::AlgoProcessData;

constexpr int kWidth = 4000, kHeight = 3000, kFrames = 20;
constexpr const char* kSensor = "IMX_BENCH_MOON";
constexpr const char* kLib = "libarcsoft_tfm";

void quietRoot() {
    static const bool done = [] {
        g_dizInterfaceLogInfo.outputSwitch = 0;
        for (auto& group : g_dizInterfaceLogInfo.mask)
            for (uint64_t& m : group) m = 0;
        NodeTestRoot::get();
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {")") + kSensor +
                                      R"(": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0, "NIGHT_SCENE_CAMERA_MODE_V7": 4,
            "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "NIGHT_AI_PURERAW_ENABLE_LSC": 1, "TR_SUPPORT_SET_IPEGAMMA_PARAMS": 1,
            "SUPER_NIGHT_OB_OFFSET": [3200, 80, 800, 64, 100, 60]}}})");
        return true;
    }();
    (void)done;
}

// The moon's own tags of every frame: a face record of one face, both gamma tags, the colour
// transform and the EV plus.
void moonTags(camera_metadata* meta) {
    std::vector<uint8_t> faces(12072, 0);
    const uint32_t count = 1, rect[4] = {40, 80, 120, 160}, space[2] = {640, 480};
    std::memcpy(&faces[8], &count, 4);
    std::memcpy(&faces[11468], rect, sizeof(rect));
    std::memcpy(&faces[11740], space, sizeof(space));
    add_camera_metadata_entry(meta, android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE),
                              faces.data(), faces.size());
    std::vector<float> gamma(257);
    for (size_t k = 0; k < gamma.size(); ++k) gamma[k] = 4.0f * static_cast<float>(k);
    for (const char* tag : {"com.tavro.gamma.info", "com.tavro.ipe.gamma.info"})
        add_camera_metadata_entry(meta, android::DIZVendorTags::registerTag(tag, TYPE_FLOAT), gamma.data(), gamma.size());
    int32_t transform[18];
    for (int k = 0; k < 9; ++k) {
        transform[2 * k] = k % 4 == 0 ? 1 : 0;
        transform[2 * k + 1] = 1;
    }
    add_camera_metadata_entry(meta, ANDROID_COLOR_CORRECTION_TRANSFORM, transform, 9);
    const float plus = 6.0f;
    add_camera_metadata_entry(meta, android::DIZVendorTags::registerTag("com.qti.stats_control.hdr_EV_Plus", TYPE_FLOAT),
                              &plus, 1);
}

std::unique_ptr<AlgoProcessData> burst() {
    benchnight::BurstShape shape;
    shape.width = kWidth;
    shape.height = kHeight;
    shape.frames = kFrames;
    shape.sensor = kSensor;
    shape.shadingValues = 4 * 204;
    shape.extra = moonTags;
    return benchnight::burst(shape);
}

// Registers once, then times each process call on a fresh burst (the run replaces and releases
// the frames).
void runMoon(benchmark::State& state, const char* control) {
    quietRoot();
    NodeTestRoot::get().writeControl(kLib, control);
    if (android::turboMoonRegister(nullptr) != 0) {
        state.SkipWithError("the stand-in engine did not load");
        return;
    }
    for (auto _ : state) {
        auto pd = burst();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(android::turboMoonProcess(pd.get()));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (pd->frameNum != 1) state.SkipWithError("the run did not finish");
    }
    android::turboMoonUnregister(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kWidth * kHeight * 2);
}

void BM_TurboMoonOurShare(benchmark::State& state) {
    runMoon(state, R"({"journal": false, "status": {"ARC_Turbo_Fusion_MoonLight_AddOneInputInfo": 0,
        "ARC_Turbo_Fusion_MoonLight_Process": 0}})");
}
BENCHMARK(BM_TurboMoonOurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(5));

void BM_TurboMoonWithStandInEngine(benchmark::State& state) { runMoon(state, R"({"journal": false})"); }
BENCHMARK(BM_TurboMoonWithStandInEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(3));

}  // namespace
