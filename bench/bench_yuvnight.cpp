// Rear YUV super night on six NV21 frames of 4000 x 3000 with the stand-in engine answering at
// once (its process entry skipped): what remains is our share of a run (frame locks and checks,
// the capture parameters and ISO zone, the input record, the cancel timer, the new output buffer
// swapped into slot 0). Library logs off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchCheck.h"
#include "BenchNightBurst.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "NodeTestRoot.h"
#include "dizcommon/AlgoProcessData.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"
#include "yuvnight/YuvNightLib.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000, kFrames = 6;

// Six grey NV21 frames with the sensitivity and boost a night capture carries.
std::unique_ptr<android::AlgoProcessData> nv21Burst() {
    static android::DIZVendorTagMap vendorMap;
    static camera_metadata* statics = allocate_camera_metadata(4, 64);
    auto pd = std::make_unique<android::AlgoProcessData>();
    pd->frameNum = kFrames;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
    float evs[kFrames] = {0, -2, -4, 2, 1, -1};
    pd->pParamsHolder->setArray<float>("input_ev_list:", evs, kFrames);
    for (int i = 0; i < kFrames; ++i) {
        DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, DIZ_FMT_NV21, &pd->dizInputBuff[i].imageBuffer, 0x20003,
                                            "bench", __LINE__);
        camera_metadata* m = allocate_camera_metadata(4, 64);
        const int32_t iso = 640, boost = 150;
        add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &iso, 1);
        add_camera_metadata_entry(m, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
        pd->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    android::DIZVendorTags::fillVendorTagMap(vendorMap);
    pd->vendorTagMap = &vendorMap;
    pd->staticMetadata = statics;
    return pd;
}

void BM_RearYuvNightOurShare(benchmark::State& state) {
    benchnight::quietLogs();
    NodeTestRoot::get().writeControl("libarcsoft_supernight", R"({"journal": false, "status": {"ARC_YUVSN_Process": 0}})");
    if (android::rearYuvNightRegister(nullptr) != 0) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    auto pd = nv21Burst();
    for (auto _ : state) {
        void* before = pd->dizInputBuff[0].imageBuffer;
        const auto t0 = std::chrono::steady_clock::now();
        const int status = android::rearYuvNightProcess(pd.get());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (status != 0 || pd->dizInputBuff[0].imageBuffer == before) state.SkipWithError("the run did not fuse");
    }
    android::rearYuvNightUnregister(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kWidth * kHeight * 3 / 2);
}
BENCHMARK(BM_RearYuvNightOurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

}  // namespace
