// The first generation's pre-send of one 12 MP RAW16 frame, and a process step of eight such
// frames with the stand-in SDK's merge failing at once and its correction refused (what is left is
// our share: locks, buffers, backup copy, the frames added, completion), in the private device
// root of the benchmarks.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "TurboRequest.h"
#include "turbohdr/VimoTurboHdrInterface.h"

namespace {

constexpr int kW = 4000, kH = 3000, kFrames = 8;

void setUp() {
    static bool done = [] {
        benchroot::make("turbohdr", {{"libarcsoft_turbo_raw",
                                      R"({"status": {"ARC_Turbo_RAW_Process": 3, "ARC_Turbo_RAW_CorrectImage": 5}})"}});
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
                                   trtest::ints("com.tavro.ainight.snapshot.size", {kW, kH})},
        std::vector<trtest::Entry>{});
    r->params().setValue("input_ev_list:", "[0, 0, 0, 0, -6, -6, -12, 6]");
    return r;
}

void BM_PreSendFrame12MP(benchmark::State& state) {
    setUp();
    auto r = burst();
    android::turboHdrRegisterV1(r->get());
    int i = 0;
    for (auto _ : state) {
        if (i == kFrames) {
            // The engine keeps what it was given: a new capture every eight frames.
            state.PauseTiming();
            android::turboHdrUnregisterV1(r->get());
            r = burst();
            android::turboHdrRegisterV1(r->get());
            i = 0;
            state.ResumeTiming();
        }
        trtest::preSendRecord(*r, i);
        benchmark::DoNotOptimize(android::turbohdrPreSendFrameV1(r->get()));
        ++i;
    }
    android::turboHdrUnregisterV1(r->get());
}
BENCHMARK(BM_PreSendFrame12MP)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessStepOurShare12MPx8(benchmark::State& state) {
    setUp();
    for (auto _ : state) {
        state.PauseTiming();
        auto r = burst();
        android::turboHdrRegisterV1(r->get());
        state.ResumeTiming();
        benchmark::DoNotOptimize(android::turboHdrProcessV1(r->get()));
        state.PauseTiming();
        android::turboHdrUnregisterV1(r->get());
        r.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProcessStepOurShare12MPx8)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
