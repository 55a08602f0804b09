// Face restore, second generation, at 12 MP (4000 x 3000 NV21, two capture faces of 600 x 600 and
// a P010 copy): our share of a capture call (binding, locks, input record, write-back) with the
// stand-in library answering at once, beside a call in which the stand-in sharpens the faces.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

#include "BenchDeviceRoot.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZFaceRecords.h"
#include "facerestore/v2/VimoFaceRestoreV2.h"

namespace {

using android::AlgoProcessData;
namespace fr = android::facerestorev2;

constexpr uint32_t kWidth = 4000, kHeight = 3000;

void run(benchmark::State& state, const std::string& r) {
    benchroot::use(r);
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = 1;
    pd->cameraId = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, 17, &pd->dizInputBuff[0].imageBuffer, 0x20003);
    auto* block = static_cast<SnapFaceInfo*>(::operator new(sizeof(SnapFaceInfo)));
    std::memset(block, 0, sizeof(SnapFaceInfo));
    block->snapFaceFFdData.faceNum = 2;
    block->snapFaceFFdData.rect[0] = {800, 600, 1400, 1200};
    block->snapFaceFFdData.rect[1] = {2400, 1200, 3000, 1800};
    pd->pSnapFaceInfo = block;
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
