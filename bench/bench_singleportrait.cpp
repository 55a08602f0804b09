// Single portrait at 12 MP (4000 x 3000 NV21, three frames) with the stand-in libraries answering
// at once: our share of a dependency-driven capture (setup, base copy, scheduler and command
// threads, records), the same with a couple-HDR or low-light HDR engine, and of the per-stage
// form's step 22 and refine and its couple-HDR merge unit.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "BenchHdrCapture.h"
#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "glue/DIZGlueCommon.h"
#include "glue/DIZGlueEntries.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"
#include "singleportrait/v3/VimoSinglePortrait_V3.h"

namespace {

using android::AlgoProcessData;

constexpr uint32_t kWidth = 4000, kHeight = 3000;

const std::string& root() {
    static const std::string r = benchroot::make(
        "singleportrait", {{"libTZAlgoCamSinglePortrait", R"({"journal": false, "status": {"processImage": 0, "getParameters": 0}})"},
                           {"libarcsoft_hdr_couple_api",
                            R"({"journal": false, "status": {"hdrApiProcess": 0}, "crop": [10, 20, 3969, 2990]})"},
                           {"libarcsoft_low_light_hdr_for_neon",
                            R"({"journal": false, "status": {"ARC_LLHDR_Process": 0}})"}});
    return r;
}

std::unique_ptr<AlgoProcessData> request(int frames) {
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = frames;
    pd->pParamsHolder = new android::DIZParamsHolder();
    for (int i = 0; i < frames; ++i) {
        void* b = nullptr;
        DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, 17, &b, 0x20003);
        pd->dizInputBuff[i].imageBuffer = b;
        pd->logicMeta[i] = benchhdr::frameMeta("IMX_BENCH");
    }
    return pd;
}

void BM_SinglePortraitV2Capture(benchmark::State& state) {
    benchroot::use(root());
    DIZJsonParser::setJsonInts("com.tavro.params.singleportrait", {1});
    auto pd = request(3);
    pd->pParamsHolder->setValue("capture_feature_type", "2");
    if (android::singlePortraitRegister_V2(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::singlePortraitProcess_V2(pd.get()));
    android::singlePortraitUnregister_V2(pd.get());
}
BENCHMARK(BM_SinglePortraitV2Capture)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same capture with an HDR engine in its pipelines (couple HDR on three frames beside face
// detection, low-light HDR on five): set-up, the frame views, the records, the wait for the faces
// and the merge copied over frame 0, beside the capture without one above.
void BM_SinglePortraitV2HdrCapture(benchmark::State& state) {
    benchroot::use(root());
    DIZJsonParser::setJsonInts("com.tavro.params.singleportrait", {1});
    const bool lowLight = state.range(0) == 8;
    auto pd = request(lowLight ? 5 : 3);
    pd->pParamsHolder->setValue("capture_feature_type", std::to_string(state.range(0)));
    if (lowLight) pd->pParamsHolder->setValue("input_ev_list:", "[-2, 0, 2, 0, 0]");
    if (android::singlePortraitRegister_V2(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::singlePortraitProcess_V2(pd.get()));
    android::singlePortraitUnregister_V2(pd.get());
}
BENCHMARK(BM_SinglePortraitV2HdrCapture)->Arg(24)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SinglePortraitV3Step22AndRefine(benchmark::State& state) {
    benchroot::use(root());
    auto pd = request(3);
    if (android::singlePortraitTotalInit_V3(pd.get()) != 0 || android::singlePortraitContextV3() == nullptr) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) {
        android::singlePortraitProcess_V3(pd.get());
        android::doCopyNegtiveEvFrame(pd.get());
        android::dvAridoSegmentProcess(pd.get());
        benchmark::DoNotOptimize(android::dvAridoRefineProcess(pd.get()));
    }
    android::dvAridoUninit(pd.get());
    android::singlePortraitUnregister_V3(pd.get());
}
BENCHMARK(BM_SinglePortraitV3Step22AndRefine)->Unit(benchmark::kMillisecond)->UseRealTime();

// One couple-HDR merge unit of two frames: setup, locks, parameters, the result copied over frame 0
// and the crop hand-off (the stand-in answers at once).
void BM_SinglePortraitV3CoupleHdrMerge(benchmark::State& state) {
    benchroot::use(root());
    auto pd = request(2);
    if (android::singlePortraitTotalInit_V3(pd.get()) != 0 || android::singlePortraitProcess_V3(pd.get()) != 0 ||
        android::doChdrInit(pd.get()) != 0) {
        state.SkipWithError("setup failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::doChdrProcess(pd.get()));
    android::doChdrUninit(pd.get());
    android::dvAridoUninit(pd.get());
    android::singlePortraitUnregister_V3(pd.get());
}
BENCHMARK(BM_SinglePortraitV3CoupleHdrMerge)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
