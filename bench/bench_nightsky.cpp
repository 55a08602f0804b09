// Star mode on 15 RAW16 frames and the AI noise reduction on one NV21 frame, both 4000 x 3000,
// with the stand-in libraries answering at once (their process entries skipped): what remains is
// our share of a run (frame locks and checks, the capture parameters, the input records, the
// output block or buffer and the copy of the result). Library logs off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchCheck.h"
#include "BenchNightBurst.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "NodeTestRoot.h"
#include "dizcommon/AlgoProcessData.h"
#include "iceainr/VimoIceAinr.h"
#include "starmode/VimoStarMode.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000, kStarFrames = 15;

void BM_StarModeOurShare(benchmark::State& state) {
    benchnight::quietLogs();
    NodeTestRoot::get().writeControl("libStarMode", R"({"journal": false, "status": {"star_process": 0}})");
    if (android::starModeRegister(nullptr) != 0) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    benchnight::BurstShape shape;
    shape.frames = kStarFrames;
    auto pd = benchnight::burst(shape);
    pd->capMode = android::DIZCapMode(17);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int status = android::starModeProcess(pd.get());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (status != 0) state.SkipWithError("the run failed");
    }
    android::starModeUnregister(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kStarFrames * kWidth * kHeight * 2);
}
BENCHMARK(BM_StarModeOurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

void BM_IceAinrOurShare(benchmark::State& state) {
    benchnight::quietLogs();
    NodeTestRoot::get().writeControl("libiceainr", R"({"journal": false, "status": {"multiProcessImage": 0}})");
    android::AlgoProcessData pd;
    if (android::iceAinrRegister(&pd) != 0) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, DIZ_FMT_NV21, &pd.dizInputBuff[0].imageBuffer, 0x20003, "bench",
                                        __LINE__);
    pd.frameNum = 1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int status = android::iceAinrProcess(&pd);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (status != 0) state.SkipWithError("the run failed");
    }
    android::iceAinrUnregister(nullptr);
    DIZMemTrace::HardwareBuff::release(pd.dizInputBuff[0].imageBuffer, "bench", __LINE__);
    pd.dizInputBuff[0].imageBuffer = nullptr;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight * 3 / 2);
}
BENCHMARK(BM_IceAinrOurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

}  // namespace
