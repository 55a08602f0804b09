// The front night readers of host data from any input: the face tag (any length and counts),
// the lens-shading map and the dynamic black level (any element count), the snapshot size and
// the EV list text and the gamma tag, read by the first, third and seventh generations'
// gatherings, the third's frame hand-over (to an engine that accepts every frame) and the
// seventh's frame records: at most 11 faces, shading channels within their 1024 values, a gamma
// length within its 257 entries, no read past what the tags hold.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "frontnight/v1/VimoFrontNightV1.h"
#include "frontnight/v3/VimoFrontNightV3.h"
#include "frontnight/v7/VimoFrontNightV7.h"

namespace {

// Filled once at start-up and then lent to each request by pointer, so it has to outlive them.
android::DIZVendorTagMap gTags;
constexpr const char* kFaceTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kSizeTag = "com.tavro.ainight.snapshot.size";
constexpr const char* kGammaTag = "com.tavro.gamma.info";

long acceptFrame(void*, void*, SNImageInfo*, void*) { return 0; }

std::vector<float> floats(fuzz::Input& in, size_t max) {
    std::vector<float> out(in.range(0, static_cast<int>(max)));
    for (float& v : out) v = in.take<float>();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // The three tags are registered before the map is filled, because setMetadata below is given
    // that map to find them by name.
    android::DIZVendorTags::registerTag(kFaceTag, TYPE_BYTE);
    android::DIZVendorTags::registerTag(kSizeTag, TYPE_INT32);
    android::DIZVendorTags::registerTag(kGammaTag, TYPE_FLOAT);
    android::DIZVendorTags::fillVendorTagMap(gTags);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int frames = in.range(1, 4);
    const int width = in.range(1, 32), height = in.range(1, 16);
    const bool sizeTag = in.flag();
    // The remainder keeps the sign, so each side lies in -63..63 and zero or negative sizes are
    // tried too.
    const int32_t snapshot[2] = {in.take<int32_t>() % 64, in.take<int32_t>() % 64};
    const std::string evs = in.text(80);
    // Up to 5000 floats give 1250 for each of four channels, above the 1024 a channel may hold, so
    // inputs can go past that limit.
    const std::vector<float> shading = floats(in, 5000);
    const std::vector<float> black = floats(in, 6);
    // Drawn last, since it takes whatever the earlier draws left.
    std::string faces = in.rest();
    if (faces.size() > 16000) faces.resize(16000);

    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &gTags;
    request->frameNum = frames;
    request->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder), "fuzz", __LINE__));
    request->pParamsHolder->setValue("input_ev_list:", evs);
    for (int i = 0; i < frames; ++i) {
        if (DIZMemTrace::HardwareBuff::allocate(width, height, DIZ_FMT_RAW16, &request->dizInputBuff[i].imageBuffer,
                                                0x20003) != 0)
            return 0;
        // Room for frame 0 at its fullest: 16000 face bytes, 20000 each for shading and gamma, 8
        // for the size and 24 for the black levels make 56032 of the 65536 data bytes, in five of
        // the eight entries.
        camera_metadata* m = allocate_camera_metadata(8, 65536);
        request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
        if (!faces.empty())
            android::DIZMetadata::setMetadata(request->logicMeta[i], gTags, kFaceTag, faces.data(), int(faces.size()));
    }
    camera_metadata* m0 = request->logicMeta[0];
    if (sizeTag) android::DIZMetadata::setMetadata(m0, gTags, kSizeTag, snapshot, 2);
    if (!shading.empty())
        add_camera_metadata_entry(m0, ANDROID_STATISTICS_LENS_SHADING_MAP, shading.data(), shading.size());
    // The same floats serve as gamma, so its length can run to 5000 against a limit of 257
    // entries.
    if (!shading.empty())
        android::DIZMetadata::setMetadata(m0, gTags, kGammaTag, shading.data(), int(shading.size()));
    if (!black.empty()) add_camera_metadata_entry(m0, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, black.data(), black.size());

    android::prepareFrontParaInfo(request.get());
    if (android::g_PFaceInfo.i32FaceNum < 0 || android::g_PFaceInfo.i32FaceNum > 11) std::abort();
    // The face record is global and survives this input, so its rectangles are released once the
    // count is checked.
    android::supernight::releaseFaceRects(&android::g_PFaceInfo);

    android::fnv3::State& s = android::fnv3::state();
    android::fnv3::Lib lib{};
    lib.addOneInputInfo = acceptFrame;
    // The engine table is a local of this call; the shared state may point to it only until s.lib
    // is cleared below.
    s.lib = &lib;
    if (android::fnv3::gatherParams(request.get())) {
        if (s.faceInfo.i32FaceNum < 0 || s.faceInfo.i32FaceNum > 11) std::abort();
        android::supernight::LockedFrames locked;
        // One default plane entry per frame, set up before handOver is given the list; no image
        // buffer is locked here.
        locked.planes.resize(static_cast<size_t>(frames));
        android::fnv3::handOver(request.get(), locked);
        for (int c = 0; c < 4; ++c)
            if (s.rawInfo.i32LSChannelLength[c] < 0 || s.rawInfo.i32LSChannelLength[c] > android::fnv3::kLscValues)
                std::abort();
    }
    // Outside the branch, so that faces gathered before gatherParams gave up are released as well.
    android::supernight::releaseFaceRects(&s.faceInfo);
    s.lib = nullptr;

    camera_metadata* statics = allocate_camera_metadata(4, 256);
    request->staticMetadata = statics;
    android::fnv7::State& s7 = android::fnv7::state();
    android::fnv7::prepareFrontParaInfo(request.get());
    if (s7.faces.i32FaceNum < 0 || s7.faces.i32FaceNum > 11) std::abort();
    if (s7.isp.i32GammaLen < 0 || s7.isp.i32GammaLen > android::fnv7::kGammaValues) std::abort();
    android::fnv7::getEv0RawInfoMetaData(request.get());
    // The frames go through one rawInfo, so the channel check that follows sees what is left after
    // the last of them.
    for (int i = 0; i < frames; ++i) android::fnv7::getRawInfoMetaData(request.get(), &s7.rawInfo, i);
    for (int c = 0; c < 4; ++c)
        if (s7.rawInfo.i32LSChannelLength[c] < 0 || s7.rawInfo.i32LSChannelLength[c] > 1024) std::abort();
    android::supernight::releaseFaceRects(&s7.faces);
    // Detached before the free, so the request holds no pointer to a freed block when it is
    // destroyed at return.
    request->staticMetadata = nullptr;
    free_camera_metadata(statics);
    return 0;
}
