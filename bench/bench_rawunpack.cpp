// Our share of the MFNR hand-off and the raw unpack at 12 MP: MFNR's checks, face copy and path
// with the host's merge answering at once, and the whole unpack taking four pre-sent frames over
// (no conversion left to the host) with the motion map copied from the base frame.
#include <benchmark/benchmark.h>
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZHostPasses.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "mfnr/VimoMFNR.h"
#include "unpackmipiraw/VimoUnpackMipiRaw.h"

namespace {

constexpr uint32_t kW = 4000, kH = 3000;
constexpr int kFrames = 4;

android::DIZVendorTagMap& tags() {
    static android::DIZVendorTagMap t = [] {
        android::DIZVendorTags::registerTag(android::kMfnrFaceTag, TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.qti.stats_control.motion_detected", TYPE_INT32);
        android::DIZVendorTags::registerTag("com.tavro.motionmap.info", TYPE_BYTE);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return t;
}

void* buffer(uint32_t format) {
    void* b = nullptr;
    DIZMemTrace::HardwareBuff::allocate(kW, kH, format, &b, 0x20003);
    return b;
}

std::unique_ptr<android::AlgoProcessData> request(uint32_t format) {
    auto r = std::make_unique<android::AlgoProcessData>();
    r->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder)));
    r->vendorTagMap = &tags();
    r->frameNum = kFrames;
    for (int i = 0; i < kFrames; ++i) {
        r->dizInputBuff[i].imageBuffer = buffer(format);
        camera_metadata* m = allocate_camera_metadata(8, 1 << 20);
        r->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    return r;
}

void BM_MfnrHandOffHostAnsweringAtOnce(benchmark::State& state) {
    auto r = request(DIZ_FMT_RAW10);
    r->pParamsHolder->setValue(android::kMfnrStatusKey, "1");
    PlatformFaceROIInfo faces{};
    faces.faceNum = 4;
    android::DIZMetadata::setMetadata(r->logicMeta[1], tags(), android::kMfnrFaceTag, &faces, int(sizeof(faces)));
    for (auto _ : state) benchmark::DoNotOptimize(android::mfnrProcess(r.get()));
    android::clearMfnrJournal();
}
BENCHMARK(BM_MfnrHandOffHostAnsweringAtOnce)->Unit(benchmark::kMicrosecond);

void BM_UnpackTakingPreSentFramesOver(benchmark::State& state) {
    std::vector<uint8_t> map(size_t(kW / 4) * (kH / 4), 7);
    DIZJsonParser::loadJsonString(R"({"com.tavro.diz.params.facerestore.candid.photo.enable": [1]})");
    for (auto _ : state) {
        state.PauseTiming();
        auto r = request(DIZ_FMT_RAW10);
        android::DIZParamsHolder& p = *r->pParamsHolder;
        p.set<int>("image_format", DIZ_FMT_RAW10);
        p.set<int>("ref_frame_index", 1);
        p.setValue("is_preUnpacked", "[1, 1, 1, 1]");
        for (int i = 0; i < kFrames; ++i) {
            android::PreSendFrameInfo e;
            e.imagePtr = buffer(DIZ_FMT_RAW16);
            e.slotIndex = i;
            r->preSendFrameInfos.push_back(e);
        }
        const int motion = 2;
        android::DIZMetadata::setMetadata(r->logicMeta[1], tags(), "com.qti.stats_control.motion_detected", &motion, 1);
        android::DIZMetadata::setMetadata(r->logicMeta[1], tags(), "com.tavro.motionmap.info", map.data(),
                                          int(map.size()));
        state.ResumeTiming();
        benchmark::DoNotOptimize(android::unpackMipiRawProcess(r.get()));
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
    DIZJsonParser::clearJsonValues();
}
BENCHMARK(BM_UnpackTakingPreSentFramesOver)->Unit(benchmark::kMicrosecond);

}  // namespace
