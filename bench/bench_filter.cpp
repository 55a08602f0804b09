// Polarr colour filter at 12 MP (4000 x 3000) with the stand-in library answering at once: our
// share of a capture on an NV21 frame (lock and calls) and on a P010 frame (the NV21 copy and
// the conversion back).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "filter/polarr/VimoFilterPolarr.h"

namespace {

constexpr uint32_t kWidth = 4000, kHeight = 3000;

const std::string& root() {
    static const std::string r = benchroot::make(
        "filter", {{"libFilterWrapper", R"({"journal": false, "status": {"FilterWrapperApplyFilter": 0}})"}}, {});
    return r;
}

void BM_PolarrFilterCapture(benchmark::State& state) {
    benchroot::use(root());
    auto pd = std::make_unique<android::AlgoProcessData>();
    pd->frameNum = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder)));
    pd->pParamsHolder->setValue("filter_type", "invert.bin");
    DizHostBufferSpec spec;
    spec.format = uint32_t(state.range(0));
    spec.width = kWidth;
    spec.height = kHeight;
    pd->dizInputBuff[0].imageBuffer = DizHostBuffers::create(spec);
    if (android::dofilterRegister(pd.get(), 0) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::dofilterProcess(pd.get(), 0));
    android::dofilterUnregister(pd.get(), 0);
}
BENCHMARK(BM_PolarrFilterCapture)->Arg(DIZ_FMT_NV21)->Arg(DIZ_FMT_P010)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
