// Couple HDR on two NV21 frames of 4000 x 3000 with the stand-in libraries answering at once
// (their merge skipped): what remains is our share of a run (order, locks, the metadata record,
// tuning, the records, the engine made and destroyed; generation 2 also its new output buffer,
// and with "quick_jpeg_b2y" the luma scaling of its short frame). Library logs off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "BenchCheck.h"
#include "BenchNightBurst.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "NodeTestRoot.h"
#include "couplehdr/VimoCoupleHdrInterface.h"
#include "dizcommon/AlgoProcessData.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// Frames at EV 0 and -2 with the sensitivity a capture carries.
std::unique_ptr<android::AlgoProcessData> framePair(bool quickJpeg) {
    static android::DIZVendorTagMap vendorMap;
    auto pd = std::make_unique<android::AlgoProcessData>();
    pd->frameNum = 2;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
    pd->pParamsHolder->setValue("input_ev_list:", "[0, -2]");
    if (quickJpeg) {
        pd->pParamsHolder->set<bool>("quick_jpeg_b2y", true);
        pd->enabledAlgoList.push_back(DIZ_ALGO_BASIC_TONE_LMT_ODT);
    }
    for (int i = 0; i < 2; ++i) {
        android::DIZBufferInfo& s = pd->dizInputBuff[i];
        DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, DIZ_FMT_NV21, &s.imageBuffer, 0x20003, "bench", __LINE__);
        s.frameId = i;
        s.reserved40 = i == 0 ? 0 : -2;
        camera_metadata* m = allocate_camera_metadata(4, 64);
        const int32_t iso = 1200;
        add_camera_metadata_entry(m, ANDROID_SENSOR_SENSITIVITY, &iso, 1);
        pd->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    android::DIZVendorTags::fillVendorTagMap(vendorMap);
    pd->vendorTagMap = &vendorMap;
    return pd;
}

void runCoupleHdr(benchmark::State& state, bool v4, bool quickJpeg) {
    benchnight::quietLogs();
    NodeTestRoot::get().writeControl(v4 ? "libarcsoft_hdr_couple_api_v4" : "libarcsoft_hdr_couple_api_V2",
                                     R"({"journal": false, "status": {"hdrApiProcess": 0}})");
    if ((v4 ? android::coupleHdrRegister_v4(nullptr) : android::coupleHdrRegister_v2(nullptr)) != 0) {
        state.SkipWithError("the stand-in library did not load");
        return;
    }
    auto pd = framePair(quickJpeg);
    // Platform 0: the result keeps the NV21 format, so slot 0 stays of input 1's geometry.
    const int platform = android::getPlatform();
    android::setPlatform(0);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int status = v4 ? android::coupleHdrProcess_v4(pd.get()) : android::coupleHdrProcess_v2(pd.get());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (status != 0) state.SkipWithError("the run failed");
    }
    android::setPlatform(platform);
    if (v4)
        android::coupleHdrUnregister_v4(nullptr);
    else
        android::coupleHdrUnregister_v2(nullptr);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * kWidth * kHeight * 3 / 2);
}

void BM_CoupleHdrV4OurShare(benchmark::State& state) { runCoupleHdr(state, true, false); }
BENCHMARK(BM_CoupleHdrV4OurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

void BM_CoupleHdrV2OurShare(benchmark::State& state) { runCoupleHdr(state, false, false); }
BENCHMARK(BM_CoupleHdrV2OurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

// The short frame's luma scaled to 0.8 before the merge.
void BM_CoupleHdrV2QuickJpegOurShare(benchmark::State& state) { runCoupleHdr(state, false, true); }
BENCHMARK(BM_CoupleHdrV2QuickJpegOurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

}  // namespace
