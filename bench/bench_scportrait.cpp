// Super-clear portrait at 12 MP (4000 x 3000 NV21, two detected faces of 600 x 600): our share
// of a process call (locks, metadata, the clarity judgement of both faces) with the stand-in
// library answering at once, beside a call in which the stand-in raises the faces' luma; and the
// judgement of one 600 x 600 face alone.
#include <benchmark/benchmark.h>

#include <system/camera_metadata.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchDeviceRoot.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "dizcommon/DIZPreviewFaceRecords.h"
#include "scportrait/VimoSCPortrait.h"

namespace {

using android::AlgoProcessData;

constexpr uint32_t kScpWidth = 4000, kScpHeight = 3000;

android::DIZVendorTagMap& scpTags() {
    static android::DIZVendorTagMap map = [] {
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

void runScp(benchmark::State& state, const std::string& r) {
    benchroot::use(r);
    auto pd = std::make_unique<AlgoProcessData>();
    pd->frameNum = 1;
    pd->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::HardwareBuff::allocate(kScpWidth, kScpHeight, 17, &pd->dizInputBuff[0].imageBuffer, 0x20003);
    const int32_t array[4] = {0, 0, int32_t(kScpWidth), int32_t(kScpHeight)};
    camera_metadata_t* st = allocate_camera_metadata(2, 64);
    add_camera_metadata_entry(st, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, array, 4);
    camera_metadata_t* meta = allocate_camera_metadata(4, 16384);
    add_camera_metadata_entry(meta, ANDROID_SCALER_CROP_REGION, array, 4);
    auto faces = std::make_unique<android::PlatformFaceROIInfo>();
    faces->ROICount = 2;
    faces->previewScaleRatioW = faces->previewScaleRatioH = 1.0f;
    faces->fdDimensionW = kScpWidth;
    faces->fdDimensionH = kScpHeight;
    faces->faces[0] = {0, 0, 800, 600, 600, 600};
    faces->faces[1] = {1, 0, 2400, 1200, 600, 600};
    android::DIZMetadata::setMetadata(meta, scpTags(), "com.tavro.PlatformFaceROIInfoDIZ", faces.get(),
                                      int(sizeof(*faces)));
    pd->staticMetadata = st;
    pd->logicMeta[0] = meta;
    pd->vendorTagMap = &scpTags();
    if (android::scportraitRegister(pd.get()) != 0) {
        state.SkipWithError("register failed");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(android::scportraitProcess(pd.get()));
    android::scportraitUnregister(pd.get());
    pd->logicMeta[0] = nullptr;
    pd->staticMetadata = nullptr;
    pd.reset();
    free_camera_metadata(meta);
    free_camera_metadata(st);
}

void BM_ScPortraitOurShare(benchmark::State& state) {
    static const std::string r = benchroot::make(
        "scportrait_share",
        {{"libTAVRO_SCPortrait", R"({"journal": false, "status": {"SCPortrait_Process_MultipleIn_OneOut": 0}})"}});
    runScp(state, r);
}
BENCHMARK(BM_ScPortraitOurShare)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScPortraitWithStandinLighten(benchmark::State& state) {
    static const std::string r = benchroot::make("scportrait_lighten", {{"libTAVRO_SCPortrait", R"({"journal": false})"}});
    runScp(state, r);
}
BENCHMARK(BM_ScPortraitWithStandinLighten)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScPortraitClarityJudgeOfOneFace(benchmark::State& state) {
    std::vector<uint8_t> luma(size_t(kScpWidth) * 800);
    for (size_t i = 0; i < luma.size(); ++i) luma[i] = uint8_t((i * 7) ^ (i >> 5));
    SCP_img_info_t img{};
    img.data[0] = luma.data();
    img.width = img.stride = int32_t(kScpWidth);
    img.height = img.scanline = 800;
    for (auto _ : state) {
        float ratio = 0, per = 0, filt = 0, bright = 0;
        int flag = 0;
        android::scpClarity_judge(&img, {800, 100, 1400, 700}, ratio, per, filt, bright, flag);
        benchmark::DoNotOptimize(ratio);
    }
}
BENCHMARK(BM_ScPortraitClarityJudgeOfOneFace)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
