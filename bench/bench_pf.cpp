// Automatic correction, generations 0 and 1, at 12 MP (4000 x 3000 NV21): our share of a run (the
// lock, metadata and parameters, both statistics, the rules) with the stand-in engine answering at
// once, beside a run in which the stand-in stretches the luma.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "BenchHdrCapture.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "perfectlyclear/VimoPerfectlyClearInterface.h"
#include "pf/VimoPf.h"

namespace {

using android::AlgoProcessData;

android::DIZVendorTagMap& pfTagMap() {
    static android::DIZVendorTagMap map;
    android::DIZVendorTags::fillVendorTagMap(map);
    return map;
}

struct PfEntries {
    int (*reg)(AlgoProcessData*);
    int (*process)(AlgoProcessData*);
    int (*unreg)(AlgoProcessData*);
};
constexpr PfEntries kPfV0{android::pfRegister, android::pfProcess, android::pfUnregister};

void runPf(benchmark::State& state, const std::string& r, const PfEntries& e = kPfV0) {
    benchroot::use(r);
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::HardwareBuff::allocate(4000, 3000, 17, &pd->dizInputBuff[0].imageBuffer, 0x20003);
    pd->logicMeta[0] = benchhdr::frameMeta("IMX_BENCH");
    pd->vendorTagMap = &pfTagMap();
    if (e.reg(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(e.process(pd.get()));
    e.unreg(pd.get());
}

void BM_PfOurShare(benchmark::State& state) {
    static const std::string r = benchroot::make(
        "pf_share", {{"libPerfectlyClearCrux", R"({"journal": false, "status": {"PFC_AutoCorrect": 0}})"}});
    runPf(state, r);
}
BENCHMARK(BM_PfOurShare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PfWithStandinStretch(benchmark::State& state) {
    static const std::string r = benchroot::make("pf_stretch", {{"libPerfectlyClearCrux", R"({"journal": false})"}});
    runPf(state, r);
}
BENCHMARK(BM_PfWithStandinStretch)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PfV1OurShare(benchmark::State& state) {
    static const std::string r = benchroot::make(
        "pf_v1_share", {{"libPerfectlyClearCruxOpt", R"({"journal": false, "status": {"PerfectlyClearCruxOpt": 0}})"}});
    runPf(state, r, PfEntries{android::pfRegister_V1, android::pfProcess_V1, android::pfUnregister_V1});
}
BENCHMARK(BM_PfV1OurShare)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
