// Portrait segmentation at 12 MP (4000 x 3000 NV21) with the stand-in library answering at once
// and announcing four half-size masks: our share of a one-shot run and of a first-stage run
// (lock, records, output query and allocation, mask hand-over, stage copies).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "BenchHdrCapture.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "glue/DIZGlueCommon.h"
#include "segment/VimoTavroSegment.h"

namespace {

using android::AlgoProcessData;

constexpr uint32_t kWidth = 4000, kHeight = 3000;

const std::string& root() {
    static const std::string r = benchroot::make(
        "segment", {{"libTZAlgoCamSegment", R"({"journal": false, "status": {"processImage": 0}, "out_count": 4})"}});
    return r;
}

void runSegmentation(benchmark::State& state, int processType) {
    benchroot::use(root());
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    void* b = nullptr;
    DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, 17, &b, 0x20003);
    pd->dizInputBuff[0].imageBuffer = b;
    pd->logicMeta[0] = benchhdr::frameMeta("IMX_BENCH");
    pd->pParamsHolder->setValue(android::glue::processTypeKey(), std::to_string(processType));
    if (android::tavroSegmentRegister(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(android::tavroSegmentProcess(pd.get()));
        // Masks are replaced by the next run; the stage copies would pile up.
        if (pd->pSegResult != nullptr)
            for (android::bokehSegInfo& block : pd->pSegResult->bokehSeg) block.release();
    }
    android::tavroSegmentUnRegister(pd.get());
}

void BM_SegmentOneShot(benchmark::State& state) { runSegmentation(state, 0); }
void BM_SegmentStageOne(benchmark::State& state) { runSegmentation(state, 73); }

}  // namespace

BENCHMARK(BM_SegmentOneShot)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SegmentStageOne)->Unit(benchmark::kMillisecond)->UseRealTime();
