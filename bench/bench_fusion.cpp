// Zoom fusion, first and second generations, on a six-frame (two-frame) 12 MP NV21 burst (three wide, three tele) and the
// own ultra-wide rectify on a 12 MP frame, with the stand-in engines answering at once (their
// process, sharpness and merge entries skipped): what remains is our share (frame locks, the
// optical-zoom record and the engine records, the output buffers and slot exchanges; for the
// rectify the metadata, the lock and, in output mode, the new buffer). Library logs off.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchCheck.h"
#include "BenchDeviceRoot.h"
#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoTypes.h"
#include "FusionRecords.h"
#include "fusion/common/VimoFusionV2.h"
#include "fusion/qcom/VimoFusion.h"
#include "glue/DIZGlueEntries.h"
#include "standin_rectify.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace {

using android::AlgoProcessData;
using namespace android::fusion;

constexpr int kWidth = 4000, kHeight = 3000;

void quietRoot() {
    static const std::string root = benchroot::make(
        "fusion", {{"libtriplecam_image_optical_zoom", R"({"journal": false, "status": {"ARC_TCIOZ_Process": 0}})"},
                   {"libVDBlurlessAPI_v2", R"({"journal": false, "status": {"VDBlurless_GetSharpness": 5,
                        "VDBlurless_ProcessRear_YUVPlanar": 0}})"},
                   {"lib_rectify", R"({"journal": false, "status": {"DC_APIProcess": 0}})"},
                   {"libarc_fusion", R"({"journal": false, "answer_at_once": 1})"}});
    (void)root;
}

uint32_t tag(const char* name, uint8_t type) { return android::DIZVendorTags::registerTag(name, type); }

// The capture gains of ISO 800 and, on frame 0, the optical-zoom record (wide master, tele aux).
camera_metadata* frameMeta(bool zoom) {
    camera_metadata* meta = allocate_camera_metadata(8, 64 * 1024);
    const float two = 2.0f;
    for (const char* g : {"com.qti.stats_control.aec_short_gain", "com.qti.stats_control.drc_gain",
                          "com.qti.stats_control.dark_boost_gain"})
        add_camera_metadata_entry(meta, tag(g, TYPE_FLOAT), &two, 1);
    if (zoom) {
        auto r = std::make_unique<InputMetadataOpticalZoom>();
        std::memset(r.get(), 0, sizeof(*r));
        for (int at : {0, 3}) r->cameraMetadata[at].cameraId = r->cameraMetadata[at].masterCameraId = 7;
        auto fill = [&](int at, int32_t id, uint32_t w, uint32_t h) {
            OpticalZoomCamera& e = r->cameraMetadata[at];
            e.cameraId = id;
            e.masterCameraId = CameraIdTypeWide;
            e.activeWidth = e.fetchWidth = w;
            e.activeHeight = e.fetchHeight = h;
            e.pipelineCropRegion = e.userCropRegion = {0, 0, int32_t(w), int32_t(h)};
            e.ISO = 800;
        };
        fill(2, CameraIdTypeWide, 8000, 6000);
        fill(1, CameraIdTypeTele, 4208, 3120);
        add_camera_metadata_entry(meta, tag(kOpticalZoomTag, TYPE_BYTE), r.get(), sizeof(*r));
    }
    camera_metadata* copy = android::DIZMetadata::copyMetadata(meta);  // the request's slot owns it
    free_camera_metadata(meta);
    return copy;
}

camera_metadata* staticMeta() {
    camera_metadata* meta = allocate_camera_metadata(4, 16 * 1024);
    const std::vector<uint8_t> dual(3230, 3), tele(2578, 5);
    add_camera_metadata_entry(meta, tag("com.tavro.bokeh.dual.calibration", TYPE_BYTE), dual.data(), dual.size());
    add_camera_metadata_entry(meta, tag("com.tavro.tele.calibration", TYPE_BYTE), tele.data(), tele.size());
    const standin_rectify::LensCalibration lens = standin_rectify::centredLens(kWidth, kHeight, 0.625f, -0.25f, 0.03f);
    std::vector<uint8_t> blob(3441, 0);
    std::memcpy(blob.data(), &lens, sizeof(lens));
    add_camera_metadata_entry(meta, tag("com.tavro.distortion.calibration", TYPE_BYTE), blob.data(), blob.size());
    return meta;
}

// n frames of 12 MP NV21 (frame i at luma 60 + 20 i) with their metadata; slot roles 2.
std::unique_ptr<AlgoProcessData> request(int n, int camera) {
    static android::DIZVendorTagMap vendorMap;
    static camera_metadata* statics = staticMeta();
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = n;
    pd->logicCameraId = camera;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(pd->pParamsHolder, sizeof(android::DIZParamsHolder), "bench", __LINE__));
    for (int i = 0; i < n; ++i) {
        void* buffer = nullptr;
        DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, 17, &buffer, 0x20003, "bench", __LINE__);
        for (int y = 0; y < kHeight; ++y) std::memset(DizHostBuffers::planeRow(buffer, 0, uint32_t(y)), 60 + 20 * i, kWidth);
        for (int y = 0; y < kHeight / 2; ++y) std::memset(DizHostBuffers::planeRow(buffer, 1, uint32_t(y)), 128, kWidth);
        pd->dizInputBuff[i].imageBuffer = buffer;
        pd->dizInputBuff[i].role = 2;
        pd->logicMeta[i] = frameMeta(i == 0);
    }
    android::DIZVendorTags::fillVendorTagMap(vendorMap);
    pd->vendorTagMap = &vendorMap;
    pd->staticMetadata = statics;
    pd->enabledAlgoList.push_back(DIZ_ALGO_FUSION);
    return pd;
}

// Releases what a request still holds (the slots' buffers and metadata, the holder).
void release(std::unique_ptr<AlgoProcessData>& pd) {
    for (int i = 0; i < pd->frameNum; ++i) {
        if (pd->dizInputBuff[i].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(pd->dizInputBuff[i].imageBuffer, "bench", __LINE__);
        pd->dizInputBuff[i].imageBuffer = nullptr;
    }
    pd.reset();
}

// One burst for every run: a run leaves six frames in the request, the base frame replaced.
void BM_FusionV1SixFrames12MpOurShare(benchmark::State& state) {
    quietRoot();
    auto pd = request(6, 0);
    if (android::fusionRegisterV1(pd.get()) != 0) {
        state.SkipWithError("the stand-in engine did not load");
        return;
    }
    for (auto _ : state) {
        const void* base = pd->dizInputBuff[0].imageBuffer;
        const auto t0 = std::chrono::steady_clock::now();
        const int status = android::fusionProcessV1(pd.get());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        // A fusion replaces the base frame (slot 0, all frames equally sharp) by its output.
        if (status != 0 || pd->dizInputBuff[0].imageBuffer == base) state.SkipWithError("the fusion did not run");
    }
    android::fusionUnregisterV1(pd.get());
    release(pd);
}
BENCHMARK(BM_FusionV1SixFrames12MpOurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

// Zoom fusion, second generation, on two 12 MP NV21 frames (tele in slot 0, the wide master in slot
// 1 at zoom 2): the locks, the focus check, the camera records, the working buffer, the slot
// exchange and the release; each run gets a fresh request (a run leaves one frame).
void BM_FusionV2TwoFrames12MpOurShare(benchmark::State& state) {
    quietRoot();
    auto first = request(2, 0);
    if (android::fusionRegisterV2(first.get()) != 0) {
        state.SkipWithError("the stand-in fusion object did not load");
        return;
    }
    release(first);
    for (auto _ : state) {
        auto pd = request(2, 0);
        pd->dizInputBuff[0].role = 3;
        pd->dizInputBuff[1].role = 0;
        pd->pParamsHolder->setValue("zoom_ratio", "2.0");
        const auto t0 = std::chrono::steady_clock::now();
        const int status = android::fusionProcessV2(pd.get());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (status != 0 || pd->frameNum != 1) state.SkipWithError("the fusion did not run");
        release(pd);
    }
    android::fusionUnregisterV2(nullptr);
}
BENCHMARK(BM_FusionV2TwoFrames12MpOurShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(20));

// The own rectify (camera 2, slot 0 role 2) in place (0) or into a new buffer (1).
void BM_Rectify12MpOurShare(benchmark::State& state) {
    quietRoot();
    android::setPlatform(1);
    const bool output = state.range(0) != 0;
    DIZJsonParser::loadJsonString(std::string(R"({"global": {"com.tavro.diz.params.rectify": [7, 2, -1, 3441, 50, 210, 1, 0],
        "com.tavro.diz.rectify.process.on.output.buffer": )") + (output ? "1" : "0") + "}}");
    auto pd = request(1, 2);
    pd->enabledAlgoList.clear();
    if (android::RectifyRegister(pd.get()) != 0) {
        state.SkipWithError("the stand-in rectify did not load");
        return;
    }
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const int status = android::RectifyProcess(pd.get());
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (status != 0) state.SkipWithError("the rectify did not run");
    }
    android::RectifyUnregister(pd.get());
    release(pd);
    android::setPlatform(0);
}
BENCHMARK(BM_Rectify12MpOurShare)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(benchcheck::iterations(50));

}  // namespace
