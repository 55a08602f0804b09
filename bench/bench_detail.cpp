// Our share of the detail and raw steps at 12 MP: best frame's copy of the chosen frame into
// frame 0, and quad raw super resolution's gathering of its records from metadata and tuning.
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

}  // namespace
