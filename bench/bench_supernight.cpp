// Super night, first, third, sixth and seventh generations, raw super night SE and AI night, on bursts of eight RAW16
// frames of 12 MP with the stand-in engines answering at once (their input and process entries
// skipped): what remains is our share of a run (frame locks and checks, capture parameters, the
// per-frame raw records and shading tables; for the third, sixth and seventh generations also
// the base copy and the output buffer, for the sixth and seventh the time-out timer, for the
// seventh the hand-off of the request; for AI night the frame information and option record).
// Library logs off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "BenchNightBurst.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "NodeTestRoot.h"
#include "dizcommon/AlgoProcessData.h"
#include "ainight/VimoAiNight.h"
#include "supernight/VimoSuperNightInterface.h"
#include "supernightse/VimoSuperNightSE.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoProcessData;

constexpr int kWidth = 4000, kHeight = 3000, kFrames = 8;
constexpr const char* kSensor = "IMX_BENCH_NIGHT";

void quietRoot() {
    static const bool done = [] {
        g_dizInterfaceLogInfo.outputSwitch = 0;
        for (auto& group : g_dizInterfaceLogInfo.mask)
            for (uint64_t& m : group) m = 0;
        NodeTestRoot& root = NodeTestRoot::get();
        root.writeControl("libmegvii_superiq", R"({"journal": false, "answer_at_once": 1})");
        root.writeControl("libarcsoft_turbo_fusion_raw_super_night",
                          R"({"journal": false, "status": {"ARC_TFRSN_AddOneInputInfo": 0, "ARC_TFRSN_Process": 0}})");
        DIZJsonParser::loadJsonString(std::string(R"({"sensors": {")") + kSensor +
                                      R"(": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0, "NIGHT_SCENE_CAMERA_MODE": 5,
            "NIGHT_SCENE_CAMERA_MODE_V7": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0, "NIGHT_AI_PURERAW_ENABLE_LSC": 1}}})");
        return true;
    }();
    (void)done;
}

// Eight flat RAW16 frames with their metadata (a 4 x 17 x 13 shading map).
std::unique_ptr<AlgoProcessData> burst() {
    benchnight::BurstShape shape;
    shape.frames = kFrames;
    shape.sensor = kSensor;
    return benchnight::burst(shape);
}

using Entry = int (*)(AlgoProcessData*);

// Registers once, then times the process call alone. The first generation and AI night leave the
// burst as it was (the engine answers at once), the third and sixth replace slot 0 by their output,
// so one burst serves every run; the seventh replaces and releases the frames, so each run gets a
// fresh burst.
void runNight(benchmark::State& state, Entry reg, Entry process, Entry unreg, bool freshBurst, int rawGeneration = 1,
              bool se = false) {
    quietRoot();
    // The super night RAW (or SE) stand-in answers in the call form of the generation its control names.
    const std::string prefix = se ? "ARC_SNSE_" : "ARC_SN_";
    NodeTestRoot::get().writeControl(se ? "libarcsoft_super_night_se_raw" : "libarcsoft_super_night_raw",
                                     R"({"journal": false, "generation": )" + std::to_string(rawGeneration) +
                                         R"(, "status": {")" + prefix + R"(AddOneInputInfo": 0, ")" + prefix +
                                         R"(Process": 0}})");
    auto first = burst();
    if (reg(first.get()) != 0) {
        state.SkipWithError("the stand-in engine did not load");
        return;
    }
    auto pd = burst();
    for (auto _ : state) {
        if (freshBurst) pd = burst();
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(process(pd.get()));
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (pd->frameNum != (freshBurst ? 1 : kFrames)) state.SkipWithError("the run did not finish");
    }
    unreg(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kWidth * kHeight * 2);
}

void BM_SuperNightV1OurShare(benchmark::State& state) {
    runNight(state, android::superNightRegisterV1, android::superNightProcessV1, android::superNightUnregisterV1, false);
}
BENCHMARK(BM_SuperNightV1OurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(40));

void BM_SuperNightV7OurShare(benchmark::State& state) {
    runNight(state, android::superNightRegisterV7, android::superNightProcessV7, android::superNightUnregisterV7, true);
}
BENCHMARK(BM_SuperNightV7OurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(10));

void BM_SuperNightV3OurShare(benchmark::State& state) {
    runNight(state, android::superNightRegisterV3, android::superNightProcessV3, android::superNightUnregisterV3, false, 3);
}
BENCHMARK(BM_SuperNightV3OurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

void BM_SuperNightV6OurShare(benchmark::State& state) {
    runNight(state, android::superNightRegisterV6, android::superNightProcessV6, android::superNightUnregisterV6, false, 6);
}
BENCHMARK(BM_SuperNightV6OurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

void BM_SuperNightSEOurShare(benchmark::State& state) {
    runNight(state, android::SNSERegister, android::SNSEProcess, android::SNSEUnregister, false, 6, true);
}
BENCHMARK(BM_SuperNightSEOurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

void BM_AiNightOurShare(benchmark::State& state) {
    runNight(state, android::aiNightRegister, android::aiNightProcess, android::aiNightUnregister, false);
}
BENCHMARK(BM_AiNightOurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

}  // namespace
