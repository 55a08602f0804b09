// Face rectify at 12 MP (4000 x 3000 NV21, one face near the left border), the stand-in libraries
// answering at once: our share of a second-generation correction (process record from metadata,
// locks, image) and of the light generation's capture path (the turn into a swapped-size buffer
// and back).
#include <benchmark/benchmark.h>

#include <system/camera_metadata.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"
#include "facerectify/VimoFaceRectifyInterface.h"
#include "facerectify/lite/VimoFaceRectifyLite.h"

namespace {

using android::AlgoProcessData;

constexpr uint32_t kWidth = 4000, kHeight = 3000;

android::DIZVendorTagMap& rectifyTags() {
    static android::DIZVendorTagMap map;
    static bool filled = false;
    if (!filled) {
        android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTags::fillVendorTagMap(map);
        filled = true;
    }
    return map;
}

// A rear capture (back-facing characteristics) whose frame metadata carries the face as the
// platform record and as the statistics rectangles.
std::unique_ptr<AlgoProcessData> borderFaceCapture() {
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    pd->vendorTagMap = &rectifyTags();
    DIZMemTrace::HardwareBuff::allocate(kWidth, kHeight, 17, &pd->dizInputBuff[0].imageBuffer, 0x20003);
    std::vector<uint8_t> faces(12072, 0);
    auto put = [&faces](size_t at, uint32_t v) { std::memcpy(&faces[at], &v, 4); };
    put(8, 1);
    put(11468, 100), put(11472, 1200), put(11476, 500), put(11480, 500);
    const int32_t stats[4] = {100, 1200, 600, 1700};
    camera_metadata_t* plain = allocate_camera_metadata(8, 20000);
    android::DIZMetadata::setMetadata(plain, rectifyTags(), "com.tavro.SensorName", "wide", 5);
    android::DIZMetadata::setMetadata(plain, rectifyTags(), "com.tavro.PlatformFaceROIInfoDIZ", faces.data(),
                                      static_cast<int>(faces.size()));
    add_camera_metadata_entry(plain, ANDROID_STATISTICS_FACE_RECTANGLES, stats, 4);
    pd->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
    free_camera_metadata(plain);
    camera_metadata_t* characteristics = allocate_camera_metadata(2, 16);
    const uint8_t facing = 0;
    add_camera_metadata_entry(characteristics, ANDROID_LENS_FACING, &facing, 1);
    pd->staticMetadata = characteristics;  // the caller's, as the host keeps it
    return pd;
}

void endCapture(std::unique_ptr<AlgoProcessData>& pd) {
    free_camera_metadata(pd->staticMetadata);
    pd->staticMetadata = nullptr;
    pd.reset();
}

const std::string& answeringRoot() {
    static const std::string r = benchroot::make(
        "facerectify_share", {{"libFaceDistortionCorrection", R"({"journal": false, "status": {"v1_processImage": 0}})"},
                              {"libFDClite", R"({"journal": false, "status": {"FDC_APIProcess": 0}})"}});
    return r;
}

void BM_FaceRectifyV2OurShare(benchmark::State& state) {
    benchroot::use(answeringRoot());
    auto pd = borderFaceCapture();
    if (android::faceRectifyRegisterV2(pd.get()) != 0) {
        state.SkipWithError("register failed");
        endCapture(pd);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::faceRectifyProcessV2(pd.get()));
    android::faceRectifyUnregisterV2(pd.get());
    endCapture(pd);
}
BENCHMARK(BM_FaceRectifyV2OurShare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FaceRectifyLiteRotateAndBack(benchmark::State& state) {
    benchroot::use(answeringRoot());
    auto pd = borderFaceCapture();
    if (android::faceRectifyRegisterLite(pd.get()) != 0) {
        state.SkipWithError("register failed");
        endCapture(pd);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::faceRectifyProcessLite(pd.get()));
    android::faceRectifyUnregisterLite(pd.get());
    endCapture(pd);
}
BENCHMARK(BM_FaceRectifyLiteRotateAndBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
