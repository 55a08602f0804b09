// The MFNR face copy from any face tag (any length, any counts) on any face frame: frame 0 ends up
// with its own tag untouched or with exactly the face frame's first 12072 bytes.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "DIZHostUtils.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "mfnr/VimoMFNR.h"

namespace {
android::DIZVendorTagMap gTags;
constexpr size_t kRecord = 12072;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    android::DIZVendorTags::registerTag(android::kMfnrFaceTag, TYPE_BYTE);
    android::DIZVendorTags::fillVendorTagMap(gTags);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::setPlatform(in.flag() ? 1 : 2);
    auto request = std::make_unique<android::AlgoProcessData>();
    request->metaIndex = int8_t(in.byte());
    request->frameNum = in.range(0, 4);
    const int tagFrame = in.range(0, 3);
    std::string tag = in.rest();
    if (tag.size() > 16000) tag.resize(16000);
    request->vendorTagMap = &gTags;
    for (int i = 0; i < 4; ++i) {
        camera_metadata* m = allocate_camera_metadata(4, 32768);
        request->logicMeta[i] = android::DIZMetadata::copyMetadata(m);
        free_camera_metadata(m);
    }
    if (!tag.empty())
        android::DIZMetadata::setMetadata(request->logicMeta[tagFrame], gTags, android::kMfnrFaceTag, tag.data(),
                                          int(tag.size()));
    android::setFaceInfo(request.get());
    void* v = nullptr;
    size_t n = 0;
    const bool has = android::DIZMetadata::getMetadata(request->logicMeta[0], gTags, android::kMfnrFaceTag, &v, &n) == 0;
    if (has) {
        const bool own = tagFrame == 0 && n == tag.size() && std::memcmp(v, tag.data(), n) == 0;
        const bool copied = n == kRecord && tag.size() >= kRecord && std::memcmp(v, tag.data(), kRecord) == 0;
        if (!own && !copied) std::abort();
    }
    android::setPlatform(1);
    request->frameNum = 4;  // the request releases the metadata of its frames
    return 0;
}
