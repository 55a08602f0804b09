// Face restore, second generation, at 12 MP (4000 x 3000 NV21, two capture faces of 600 x 600 and
// a P010 copy): our share of a capture call (binding, locks, input record, write-back) with the
// stand-in library answering at once, beside a call in which the stand-in sharpens the faces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "BenchTwoFaces.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facerestore/v2/VimoFaceRestoreV2.h"

namespace {

using android::AlgoProcessData;
namespace fr = android::facerestorev2;

using benchfaces::kHeight;
using benchfaces::kWidth;

void run(benchmark::State& state, const std::string& r) {
    benchroot::use(r);
    auto pd = benchfaces::twoFaceCapture(1);
    android::FaceRestoreResultInfo result{};
    pd->pFaceRestoreResult = &result;
    if (fr::faceRestoreRegisterV2(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, 54, &pd->imageBufferP010, 0x20003);
        state.ResumeTiming();
        benchmark::DoNotOptimize(fr::faceRestoreProcessV2(pd.get()));
    }
    fr::faceRestoreUnregisterV2(pd.get());
    pd->pFaceRestoreResult = nullptr;
    pd.reset();
    fr::faceRestoreUnregisterV2(nullptr);
}

void BM_FaceRestoreV2OurShare(benchmark::State& state) {
    static const std::string r = benchroot::make(
        "facerestore_share", {{"libTZAlgoCamFaceRestore", R"({"journal": false, "status": {"processImage": 0}})"}});
    run(state, r);
}
BENCHMARK(BM_FaceRestoreV2OurShare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FaceRestoreV2WithStandinSharpen(benchmark::State& state) {
    static const std::string r =
        benchroot::make("facerestore_sharpen", {{"libTZAlgoCamFaceRestore", R"({"journal": false})"}});
    run(state, r);
}
BENCHMARK(BM_FaceRestoreV2WithStandinSharpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
