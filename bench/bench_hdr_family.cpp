// HDR version 2, low-light HDR of both versions and raw Bayer HDR at 4000x3000 with engines that
// answer at once: what is measured is the library's own share of each run (capture values,
// tuning, the engine's records, the locks and the delivery into the first slot).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "hdr/VimoHdrInterface.h"
#include "rawhdr/VimoRawHdr.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoProcessData;

constexpr int kWidth = 4000, kHeight = 3000;

// A device root of the process's own: the staged libraries and each engine's control file, which
// makes its merge answer at once. Made once; pointed at on each call.
const std::string& benchRoot() {
    static const std::string root = benchroot::make(
        "family", {{"libarcsoft_hdr_denoise_api_v4", R"({"journal": false, "status": {"hdrApiProcess": 0}})"},
                   {"libarcsoft_low_light_hdr", R"({"journal": false, "status": {"ARC_LLHDR_Process": 0}})"},
                   {"libVDBayerHDR", R"({"journal": false, "status": {"VDBayerHDRProcess": 0}})"}});
    benchroot::use(root);
    return root;
}

camera_metadata* frameMeta(int64_t exposure) {
    camera_metadata* meta = allocate_camera_metadata(8, 1024);
    const int32_t iso = 800, boost = 150;
    add_camera_metadata_entry(meta, ANDROID_SENSOR_SENSITIVITY, &iso, 1);
    add_camera_metadata_entry(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost, 1);
    add_camera_metadata_entry(meta, ANDROID_SENSOR_EXPOSURE_TIME, &exposure, 1);
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);  // the request's slot owns it
    free_camera_metadata(meta);
    return copy;
}

// frames buffers of the format (contents left as allocated) with their metadata and EV list.
std::unique_ptr<AlgoProcessData> capture(int frames, uint32_t format, int cameraId) {
    static android::DIZVendorTagMap vendorMap;
    auto pd = std::make_unique<AlgoProcessData>();
    pd->cameraId = cameraId;
    pd->logicCameraId = cameraId;
    pd->frameNum = frames;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
    std::string evs = "[";
    for (int i = 0; i < frames; ++i) {
        void* buffer = nullptr;
        DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, format, &buffer, 0x20003, "bench", __LINE__);
        pd->dizInputBuff[i].imageBuffer = buffer;
        pd->dizInputBuff[i].frameId = 10 + i;
        pd->logicMeta[i] = frameMeta(10000000LL << (i % 3));
        evs += (i != 0 ? ", " : "") + std::to_string(2 * (i % 3) - 2);
    }
    android::DIZVendorTags::fillVendorTagMap(vendorMap);
    pd->vendorTagMap = &vendorMap;
    pd->pParamsHolder->setValue("input_ev_list:", evs + "]");
    return pd;
}

struct Algo {
    int (*reg)(AlgoProcessData*);
    int (*process)(AlgoProcessData*);
    int (*unreg)(AlgoProcessData*);
};

void run(benchmark::State& state, const Algo& a, int frames, uint32_t format, int cameraId) {
    benchRoot();
    auto pd = capture(frames, format, cameraId);
    if (a.reg(pd.get()) != 0) {
        state.SkipWithError("the stand-in engine did not load");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(a.process(pd.get()));
    a.unreg(pd.get());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_HdrV2LibraryShare(benchmark::State& state) {
    run(state, {android::hdrRegister_v2, android::hdrProcess_v2, android::hdrUnregister_v2}, 4,
        static_cast<uint32_t>(state.range(0)), 0);
}
BENCHMARK(BM_HdrV2LibraryShare)->Arg(DIZ_FMT_NV21)->Arg(DIZ_FMT_P010)->Unit(benchmark::kMillisecond);

void BM_LowLightHdrV1LibraryShare(benchmark::State& state) {
    run(state, {android::llhdrRegister_v1, android::llhdrProcess_v1, android::llhdrUnregister_v1}, 5, DIZ_FMT_NV21, 1);
}
BENCHMARK(BM_LowLightHdrV1LibraryShare)->Unit(benchmark::kMillisecond);

void BM_LowLightHdrV2LibraryShare(benchmark::State& state) {
    run(state, {android::llhdrRegister_v2, android::llhdrProcess_v2, android::llhdrUnregister_v2}, 6, DIZ_FMT_NV21, 0);
}
BENCHMARK(BM_LowLightHdrV2LibraryShare)->Unit(benchmark::kMillisecond);

void BM_RawHdrLibraryShare(benchmark::State& state) {
    run(state, {android::rawhdrRegister, android::rawhdrProcess, android::rawhdrUnregister}, 2, DIZ_FMT_RAW16, 0);
}
BENCHMARK(BM_RawHdrLibraryShare)->Unit(benchmark::kMillisecond);

}  // namespace
