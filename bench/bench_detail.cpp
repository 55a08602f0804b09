// Our share of the detail and raw steps at 12 MP: best frame's copy of the chosen frame into
// frame 0, quad raw super resolution's gathering of its records from metadata and tuning, and
// CFR's image description with its faces and its crop window from the optical-zoom record,
// red-eye's ten-bit road (an eight-bit copy corrected and written back), UPC's run parameters,
// AI deblur's faces from the frame metadata, AISR's strengths by lux and raw-to-YUV's DNG input crop.
#include <benchmark/benchmark.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstring>
#include <memory>
#include <vector>

#include "BenchMemTrace.h"
#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "BenchDeviceRoot.h"
#include "aideblur/VimoAIDeblur.h"
#include "aisr/VimoAISR.h"
#include "cfr/v0/VimoCfr.h"
#include "raw2yuv/qcom/VimoRtoY.h"
#include "redeye/VimoRedEye.h"
#include "upcphoto/VimoUpcPhoto.h"
#include "picbest/VimoPicBest.h"
#include "rawsr/VimoRawSR.h"

namespace {

constexpr uint32_t kW = 4000, kH = 3000;

DizBufferPlanes nv21View(std::vector<uint8_t>& bytes) {
    bytes.assign(size_t(kW) * kH * 3 / 2, 0x55);
    DizBufferPlanes p;
    p.reset();
    p.format = 17;
    p.width = kW;
    p.height = kH;
    p.planeCount = 2;
    p.planes[0].data = bytes.data();
    p.planes[0].rowStride = kW;
    p.planes[0].scanline = kH;
    p.planes[1].data = bytes.data() + size_t(kW) * kH;
    p.planes[1].rowStride = kW;
    p.planes[1].scanline = kH / 2;
    return p;
}

void BM_PicBestChosenFrameIntoFrameZero(benchmark::State& state) {
    std::vector<uint8_t> chosen, frame0;
    const DizBufferPlanes src = nv21View(chosen);
    std::vector<DizBufferPlanes> planes{nv21View(frame0)};
    __tag_ASVL_OFFSCREEN out{};
    out.u32PixelArrayFormat = 0x802;
    out.i32Width = int32_t(kW);
    out.i32Height = int32_t(kH);
    out.ppu8Plane[0] = static_cast<uint8_t*>(src.planes[0].data);
    out.ppu8Plane[1] = static_cast<uint8_t*>(src.planes[1].data);
    out.pi32Pitch[0] = out.pi32Pitch[1] = int32_t(kW);
    auto param = std::make_unique<android::PicBestParam>();
    std::memset(param.get(), 0, sizeof(android::PicBestParam));
    param->outputImg = &out;
    android::AlgoProcessData request;
    for (auto _ : state) {
        android::fillOutputImgInfo(planes, &request, *param);
        benchmark::DoNotOptimize(frame0.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chosen.size()));
}
BENCHMARK(BM_PicBestChosenFrameIntoFrameZero)->Unit(benchmark::kMillisecond);

void BM_RawSRGatherRecords(benchmark::State& state) {
    benchtrace::Leftovers left(state);
    android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &tags;
    request->frameNum = 1;
    request->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
    DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RAW16, &request->dizInputBuff[0].imageBuffer, 0x20003);
    camera_metadata* m = allocate_camera_metadata(16, 32000);
    std::vector<float> shading(17 * 13 * 4, 1.25f);
    add_camera_metadata_entry(m, ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    auto faces = std::make_unique<PlatformFaceROIInfo>();
    std::memset(faces.get(), 0, sizeof(PlatformFaceROIInfo));
    faces->faceNum = 4;
    faces->fdDimensionW = 640;
    faces->fdDimensionH = 480;
    android::DIZMetadata::setMetadata(m, tags, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), int(sizeof(PlatformFaceROIInfo)));
    request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    for (auto _ : state) {
        benchmark::DoNotOptimize(android::getRawSRMetaData(request.get()));
        android::rawsr::freeFaceRects();
    }
}
BENCHMARK(BM_RawSRGatherRecords)->Unit(benchmark::kMicrosecond);

// Frame 0's metadata of a CFR capture: sensor, platform faces and the optical-zoom record.
camera_metadata* cfrMeta(android::DIZVendorTagMap& tags) {
    for (auto& group : g_dizInterfaceLogInfo.mask)
        for (uint64_t& m : group) m = 0;  // the service runs with its log off
    for (const char* t : {"com.tavro.SensorName", "com.tavro.PlatformFaceROIInfoDIZ", "com.tavro.InputMetadataOpticalZoomDIZ"})
        android::DIZVendorTags::registerTag(t, TYPE_BYTE);
    android::DIZVendorTags::fillVendorTagMap(tags);
    camera_metadata* m = allocate_camera_metadata(16, 80000);
    android::DIZMetadata::setMetadata(m, tags, "com.tavro.SensorName", "imx586", 7);
    auto faces = std::make_unique<PlatformFaceROIInfo>();
    std::memset(faces.get(), 0, sizeof(PlatformFaceROIInfo));
    faces->faceNum = 10;
    faces->fdDimensionW = 640;
    faces->fdDimensionH = 480;
    android::DIZMetadata::setMetadata(m, tags, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), int(sizeof(PlatformFaceROIInfo)));
    std::vector<uint8_t> rec(android::opticalzoom::kRecordBytes, 0);
    const uint32_t entry[] = {1, 0, 0};  // valid, camera 0 on master 0
    std::memcpy(&rec[android::opticalzoom::kValid], entry, sizeof(entry));
    const uint32_t active[2] = {8000, 6000}, snapshot[4] = {2000, 1500, 4000, 3000};
    std::memcpy(&rec[android::opticalzoom::kActiveArray], active, sizeof(active));
    std::memcpy(&rec[android::opticalzoom::kSnapshotCrop], snapshot, sizeof(snapshot));
    android::DIZMetadata::setMetadata(m, tags, "com.tavro.InputMetadataOpticalZoomDIZ", rec.data(), int(rec.size()));
    camera_metadata* copy = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    return copy;
}

void BM_CfrImageAndFaces(benchmark::State& state) {
    benchtrace::Leftovers left(state);
    android::DIZVendorTagMap tags;
    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &tags;
    request->frameNum = 1;
    request->logicMeta[0] = cfrMeta(tags);
    std::vector<uint8_t> bytes;
    const DizBufferPlanes planes = nv21View(bytes);
    android::VcfrEngine engine{};
    engine.imgWidth = kW;
    engine.imgHeight = kH;
    for (auto _ : state) {
        android::CFRInImgInfo image;
        android::alCFR_FACE_T faces{};
        bool valid = false;
        benchmark::DoNotOptimize(android::cfr::fillImage(planes, image));
        benchmark::DoNotOptimize(android::cfr::platformFaces(request.get(), &engine, faces, &valid));
    }
}
BENCHMARK(BM_CfrImageAndFaces)->Unit(benchmark::kMicrosecond);

void BM_CfrCropWindowFromTheRecord(benchmark::State& state) {
    benchtrace::Leftovers left(state);
    android::DIZVendorTagMap tags;
    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &tags;
    request->frameNum = 1;
    request->logicMeta[0] = cfrMeta(tags);
    request->staticMetadata = allocate_camera_metadata(4, 64);
    const int32_t active[4] = {0, 0, 8000, 6000};
    android::DIZMetadata::setMetadata(request->staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active, 4);
    std::vector<uint8_t> bytes;
    const DizBufferPlanes planes = nv21View(bytes);
    for (auto _ : state) {
        android::vd_cfr_param_t p;
        std::memset(&p, 0, sizeof(p));
        android::getAlgoMetaData(&p, request.get(), planes);
        benchmark::DoNotOptimize(p.zoomRatio);
    }
    free_camera_metadata(request->staticMetadata);
    request->staticMetadata = nullptr;
}
BENCHMARK(BM_CfrCropWindowFromTheRecord)->Unit(benchmark::kMicrosecond);

// The stand-in paints four landmarks; the rest is the conversion to eight bits and back.
void BM_RedeyeTenBitRoad(benchmark::State& state) {
    static const std::string root = benchroot::make("redeye", {{"libRedeyeReduce", R"({"journal": false})"}});
    benchroot::use(root);
    auto request = std::make_unique<android::AlgoProcessData>();
    request->frameNum = 1;
    DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_P010, &request->dizInputBuff[0].imageBuffer, 0x20003);
    auto* faces = new SnapFaceInfo();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(faces, sizeof(SnapFaceInfo)));
    faces->snapFaceFFdData.faceNum = 4;
    for (int f = 0; f < 4; ++f) {
        faces->snapFaceFFdData.landmarks[f].x[0] = 1000 + 400 * f;
        faces->snapFaceFFdData.landmarks[f].y[0] = 1500;
        faces->snapFaceFFdData.landmarks[f].flag[0] = 7;
    }
    request->pSnapFaceInfo = faces;
    if (android::redeyeRegister(request.get()) != 0) state.SkipWithError("red-eye register failed");
    for (auto _ : state) benchmark::DoNotOptimize(android::redeyeProcessP010(request.get()));
    android::redeyeUnregister(request.get());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kW) * kH * 3);
}
BENCHMARK(BM_RedeyeTenBitRoad)->Unit(benchmark::kMillisecond);

void BM_UpcRunParameters(benchmark::State& state) {
    benchtrace::Leftovers left(state);
    android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &tags;
    request->frameNum = 3;
    request->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder)));
    for (int i = 0; i < 3; ++i)
        DIZMemTrace::HardwareBuff::allocate(kW, kH, DIZ_FMT_RAW16, &request->dizInputBuff[i].imageBuffer, 0x20003);
    camera_metadata* m = allocate_camera_metadata(16, 32000);
    std::vector<float> shading(17 * 13 * 4, 1.25f);
    add_camera_metadata_entry(m, ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    for (int i = 0; i < 3; ++i) request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    for (auto _ : state) {
        android::UpcPhotoParam param{};
        android::getUpcPhotoParam(request.get(), param);
        benchmark::DoNotOptimize(param);
    }
}
BENCHMARK(BM_UpcRunParameters)->Unit(benchmark::kMicrosecond);

void BM_DeblurFacesFromMetadata(benchmark::State& state) {
    benchtrace::Leftovers left(state);
    android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &tags;
    request->frameNum = 1;
    camera_metadata* m = allocate_camera_metadata(8, 16000);
    auto faces = std::make_unique<PlatformFaceROIInfo>();
    std::memset(faces.get(), 0, sizeof(PlatformFaceROIInfo));
    faces->faceNum = 7;
    faces->fdDimensionW = 640;
    faces->fdDimensionH = 480;
    for (int f = 0; f < 7; ++f) faces->faces[f] = {uint32_t(40 + 60 * f), 100, 50, 50, {}};
    android::DIZMetadata::setMetadata(m, tags, "com.tavro.PlatformFaceROIInfoDIZ", faces.get(), int(sizeof(PlatformFaceROIInfo)));
    request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    for (auto _ : state) {
        android::deblurParam_t param{};
        benchmark::DoNotOptimize(android::deblurGetMetadata(&param, request.get(), int(kW), int(kH), 0));
    }
}
BENCHMARK(BM_DeblurFacesFromMetadata)->Unit(benchmark::kMicrosecond);

void BM_AisrStrengthsByLux(benchmark::State& state) {
    std::vector<float> table = {4.0f};  // rows of four: lower lux bound, three strengths
    for (int row = 0; row < 8; ++row)
        for (float v : {float(row * 100), 0.2f, 0.4f, 0.6f}) table.push_back(v);
    table.push_back(800.0f);
    float lux = 0;
    for (auto _ : state) {
        float strengths[3];
        benchmark::DoNotOptimize(android::aisr::pickStrengths(table.data(), table.size(), lux, strengths));
        lux = lux > 900 ? 0 : lux + 37;
    }
}
BENCHMARK(BM_AisrStrengthsByLux);

void BM_RtoyDngInputCrop(benchmark::State& state) {
    APSRECT k{2, 2, 8000, 6000};
    for (auto _ : state) {
        benchmark::DoNotOptimize(android::rtoy::inputCrop(k, 2, kW, kH));
        k.left ^= 1;
    }
}
BENCHMARK(BM_RtoyDngInputCrop);

}  // namespace
