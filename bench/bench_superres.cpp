// Our share of a zoom super-resolution capture, the libraries left out: the older SuperPhoto
// interface's tuning (a whole stored set converted and its entry chosen), the engine interface's
// (a stored set and a brightness set read into the process record) and the YUV super
// resolution's per-run parameter blocks and crop rectangle from a frame's metadata (a 221-point
// shading map, a 65-point gamma curve, the Qualcomm zoom record).
#include <benchmark/benchmark.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstring>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FusionRecords.h"
#include "superphoto/v2/SuperphotoV2.h"
#include "superphoto/v3/SuperphotoV3.h"
#include "yuvsr/VimoYuvsr.h"

namespace {

void BM_SuperphotoV2TuningSet(benchmark::State& state) {
    std::vector<float> set(2406, 1.0f);
    set[0] = 12;
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface", set, "IMX_BENCH");
    char sensor[] = "IMX_BENCH";
    android::superphotov2::SuperPhotoV2ProcessParams params;
    for (auto _ : state) {
        android::APSsuperZoomConfigPara(sensor, 2.0f, false, false, 800, &params, 0,
                                        android::fusion::SUPERPHOTO_SCENE_NOFACE, android::DIZ_CAPMODE_REAR_NORMAL, 0);
        benchmark::DoNotOptimize(params);
    }
    DIZJsonParser::clearJsonValues();
}
BENCHMARK(BM_SuperphotoV2TuningSet)->Unit(benchmark::kMicrosecond);

void BM_SuperphotoV3TuningSets(benchmark::State& state) {
    namespace sp3 = android::superphotov3;
    std::vector<float> set(sp3::kSetValues, 1.0f), bright(sp3::kBrightSetValues, 1.0f);
    set[0] = 12;
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface.v3", set, "IMX_BENCH");
    DIZJsonParser::setJsonFloats("com.tavro.diz.params.superphoto.noface.brightnessNR", bright, "IMX_BENCH");
    char sensor[] = "IMX_BENCH";
    sp3::VDSuperPhotoProcessParameters_s params{};
    for (auto _ : state) {
        android::parseJsonParamsV3(sensor, 2.0f, 800, 0, &params, 0, 0);
        android::parseJsonBrightNRAdjustments(sensor, 2.0f, 800, 0, &params, 0);
        benchmark::DoNotOptimize(params);
    }
    DIZJsonParser::clearJsonValues();
}
BENCHMARK(BM_SuperphotoV3TuningSets)->Unit(benchmark::kMicrosecond);

void BM_YuvsrBlocksAndCrop(benchmark::State& state) {
    android::DIZVendorTags::registerTag("com.tavro.gamma.info", TYPE_INT32);
    android::DIZVendorTags::registerTag(android::fusion::kOpticalZoomTag, TYPE_BYTE);
    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    camera_metadata* frame = allocate_camera_metadata(8, 128 * 1024);
    std::vector<float> shading(221 * 4, 1.5f);
    add_camera_metadata_entry(frame, ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    std::vector<int32_t> gamma(65, 512);
    android::DIZMetadata::setMetadata(frame, tags, "com.tavro.gamma.info", gamma.data(), int(gamma.size()));
    std::vector<uint8_t> zoom(sizeof(android::fusion::InputMetadataOpticalZoom), 0);
    const int32_t entry[3] = {1, 3, 3};  // valid, camera, master
    std::memcpy(zoom.data() + 16, entry, sizeof(entry));
    const uint32_t active[2] = {4000, 3000}, snapshot[4] = {1000, 750, 2000, 1500};
    std::memcpy(zoom.data() + 184, active, sizeof(active));
    std::memcpy(zoom.data() + 396, snapshot, sizeof(snapshot));
    android::DIZMetadata::setMetadata(frame, tags, android::fusion::kOpticalZoomTag, zoom.data(), int(zoom.size()));
    camera_metadata* still = allocate_camera_metadata(2, 64);
    const int32_t array[4] = {0, 0, 4000, 3000};
    add_camera_metadata_entry(still, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, array, 4);

    android::AlgoProcessData request;
    android::DIZParamsHolder holder;
    request.pParamsHolder = &holder;
    request.vendorTagMap = &tags;
    request.staticMetadata = still;
    request.logicMeta[0] = frame;
    request.frameNum = 1;
    DIZMemTrace::HardwareBuff::allocate(4000, 3000, DIZ_FMT_NV21, &request.dizInputBuff[0].imageBuffer, 0x20003);
    DizBufferPlanes view;
    camDizBufferLockPlanes(request.dizInputBuff[0].imageBuffer, view, 0x33, -1);
    for (auto _ : state) {
        android::vd_yuvsr_param_t crop{};
        android::getCropRect(&crop, &request, view);
        android::getPreParams(&request);
        android::fillProcessParams(&request);
        benchmark::DoNotOptimize(crop);
    }
    camDizBufferUnlock(request.dizInputBuff[0].imageBuffer);
    request.logicMeta[0] = nullptr;
    request.staticMetadata = nullptr;
    request.pParamsHolder = nullptr;
    request.vendorTagMap = nullptr;
    free_camera_metadata(frame);
    free_camera_metadata(still);
}
BENCHMARK(BM_YuvsrBlocksAndCrop)->Unit(benchmark::kMicrosecond);

}  // namespace
