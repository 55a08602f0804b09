// Colour filter of both vendors at 12 MP (4000 x 3000) with the stand-in libraries answering at
// once: our share of a capture on an NV21 frame (lock and calls) and on a P010 frame (the NV21
// copy and the conversion back); the Meishe capture also keeps its unfiltered copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "filter/meishe/VimoFilterMeishe.h"
#include "filter/polarr/VimoFilterPolarr.h"

namespace {

constexpr uint32_t kWidth = 4000, kHeight = 3000;

const std::string& root() {
    static const std::string r = benchroot::make(
        "filter",
        {{"libFilterWrapper", R"({"journal": false, "status": {"FilterWrapperApplyFilter": 0}})"},
         {"libmsnativefilter", R"({"journal": false, "status": {"MsRender": 1}})"}},
        {});
    return r;
}

// A capture request of the look on a 12 MP frame of the format.
std::unique_ptr<android::AlgoProcessData> capture(uint32_t format) {
    auto pd = std::make_unique<android::AlgoProcessData>();
    pd->frameNum = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder)));
    pd->pParamsHolder->setValue("filter_type", "invert.bin");
    DizHostBufferSpec spec;
    spec.format = format;
    spec.width = kWidth;
    spec.height = kHeight;
    pd->dizInputBuff[0].imageBuffer = DizHostBuffers::create(spec);
    return pd;
}

void BM_PolarrFilterCapture(benchmark::State& state) {
    benchroot::use(root());
    auto pd = capture(uint32_t(state.range(0)));
    if (android::dofilterRegister(pd.get(), 0) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::dofilterProcess(pd.get(), 0));
    android::dofilterUnregister(pd.get(), 0);
}
BENCHMARK(BM_PolarrFilterCapture)->Arg(DIZ_FMT_NV21)->Arg(DIZ_FMT_P010)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MeisheFilterCapture(benchmark::State& state) {
    benchroot::use(root());
    auto pd = capture(uint32_t(state.range(0)));
    pd->srcImageSlot = &pd->srcImage;
    if (android::doFilterRegister(pd.get(), 0) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(android::doFilterProcess(pd.get(), 0));
        state.PauseTiming();
        DIZMemTrace::HardwareBuff::release(pd->srcImage);  // each capture keeps its own copy
        pd->srcImage = nullptr;
        state.ResumeTiming();
    }
    android::doFilterUnregister(pd.get(), 0);
}
BENCHMARK(BM_MeisheFilterCapture)->Arg(DIZ_FMT_NV21)->Arg(DIZ_FMT_P010)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
