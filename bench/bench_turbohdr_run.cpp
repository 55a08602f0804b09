// Both generations' pre-send of one 12 MP RAW16 frame, and a process step of eight such frames
// with the stand-in SDK's merge failing at once and its correction refused (what is left is our
// share: locks, buffers, backup copy, the frames added with the stand-in's copy of each,
// completion), in the private device root of the benchmarks. The second generation is the turbo
// raw engine, initialised for the capture right after its register as the host's bokeh road does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "BenchMemTrace.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "TurboRequest.h"
#include "turbohdr/VimoTurboHdrInterface.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace {

constexpr int kW = 4000, kH = 3000, kFrames = 8;

void setUp() {
    static bool done = [] {
        benchroot::make("turbohdr", {{"libarcsoft_turbo_raw",
                                      R"({"journal": false, "status": {"ARC_Turbo_RAW_Process": 3, "ARC_Turbo_RAW_CorrectImage": 5}})"}});
        android::setPlatform(2);
        for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{
                 {"TURBO_HDR_RAW_WIDTH", std::to_string(kW)}, {"TURBO_HDR_RAW_HEIGHT", std::to_string(kH)},
                 {"NIGHT_SCENE_CAMERA_MODE_V7", "3"}})
            DIZJsonParser::setJsonValue(k, v, "imx766");
        DIZJsonParser::setJsonValue("com.tavro.diz.preinitMode", "[0]");
        return true;
    }();
    (void)done;
}

std::unique_ptr<trtest::Request> burst() {
    auto r = std::make_unique<trtest::Request>(
        kFrames, kW, kH,
        std::vector<trtest::Entry>{trtest::text("com.tavro.SensorName", "imx766"),
                                   trtest::ints("com.tavro.ainight.snapshot.size", {kW, kH}),
                                   trtest::floats("com.qti.stats_control.drc_gain", {1.0f}),
                                   trtest::ints("com.tavro.capture.ref.index", {0})},
        std::vector<trtest::Entry>{});
    r->params().setValue("input_ev_list:", "[0, 0, 0, 0, -6, -6, -12, 6]");
    return r;
}

// A generation's entries; start registers the capture and readies the SDK for its frames.
struct Generation {
    int (*start)(android::AlgoProcessData*);
    int (*end)(android::AlgoProcessData*);
    int (*preSend)(android::AlgoProcessData*);
    int (*process)(android::AlgoProcessData*);
};

int startEngine(android::AlgoProcessData* d) {
    const int r = android::turboHdrRegisterV2(d);
    android::TurboRaw::getInstance()->checkAndInitBeforeProcess(d);
    return r;
}

const Generation kGen1{android::turboHdrRegisterV1, android::turboHdrUnregisterV1, android::turbohdrPreSendFrameV1,
                       android::turboHdrProcessV1};
const Generation kEngine{startEngine, android::turboHdrUnregisterV2, android::turbohdrPreSendFrameV2,
                         android::turboHdrProcessV2};

void BM_PreSendFrame12MP(benchmark::State& state, const Generation& g) {
    setUp();
    benchtrace::Leftovers left(state);
    auto r = burst();
    if (g.start(r->get()) != 0) {
        state.SkipWithError("register failed");
        g.end(r->get());
        return;
    }
    int i = 0;
    for (auto _ : state) {
        if (i == kFrames) {
            // The engine keeps what it was given: a new capture every eight frames.
            state.PauseTiming();
            g.end(r->get());
            r = burst();
            g.start(r->get());
            i = 0;
            state.ResumeTiming();
        }
        trtest::preSendRecord(*r, i);
        if (g.preSend(r->get()) != 0) {
            state.SkipWithError("pre-send refused");
            break;
        }
        ++i;
    }
    g.end(r->get());
}
BENCHMARK_CAPTURE(BM_PreSendFrame12MP, gen1, kGen1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PreSendFrame12MP, engine, kEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessStepOurShare12MPx8(benchmark::State& state, const Generation& g) {
    setUp();
    benchtrace::Leftovers left(state);
    for (auto _ : state) {
        state.PauseTiming();
        auto r = burst();
        g.start(r->get());
        state.ResumeTiming();
        const int result = g.process(r->get());
        state.PauseTiming();
        g.end(r->get());
        const int frames = r->get()->frameNum;
        r.reset();
        state.ResumeTiming();
        // The completion hands back one frame whatever the SDK answered.
        if (result != 0 || frames != 1) {
            state.SkipWithError("process step did not complete");
            break;
        }
    }
}
BENCHMARK_CAPTURE(BM_ProcessStepOurShare12MPx8, gen1, kGen1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ProcessStepOurShare12MPx8, engine, kEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
