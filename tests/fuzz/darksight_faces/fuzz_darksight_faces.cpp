// The dark sight face gathering from any face tag (any length, any counts, any detection frame)
// on a small RAW16 frame: a tag shorter than the record gives no face, never more than five.
#include <system/camera_metadata.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "DIZAlgoBaseParams.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "darksight/VimoDarkSight.h"

namespace {
android::DIZVendorTagMap gTags;
constexpr const char* kTag = "com.tavro.PlatformFaceROIInfoDIZ";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    android::DIZVendorTags::registerTag(kTag, TYPE_BYTE);
    android::DIZVendorTags::fillVendorTagMap(gTags);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int width = in.range(1, 64), height = in.range(1, 32);
    const bool structured = in.flag();
    std::string tag;
    if (structured) {
        // A whole record whose counts, detection frame, orientation and rectangles come from the input.
        PlatformFaceROIInfo info{};
        info.faceNum = in.take<uint32_t>();
        info.fdDimensionW = in.take<int32_t>();
        info.fdDimensionH = in.take<int32_t>();
        info.orientation = in.take<int32_t>();
        for (PlatformFaceROIInfo::Face& f : info.faces) {
            f.left = in.take<uint32_t>();
            f.top = in.take<uint32_t>();
            f.width = in.take<uint32_t>();
            f.height = in.take<uint32_t>();
        }
        tag.assign(reinterpret_cast<const char*>(&info), sizeof(info));
    } else {
        tag = in.rest();
        if (tag.size() > 16000) tag.resize(16000);
    }
    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &gTags;
    request->frameNum = 1;
    if (DIZMemTrace::HardwareBuff::allocate(width, height, DIZ_FMT_RAW16, &request->dizInputBuff[0].imageBuffer,
                                            0x20003) != 0)
        return 0;
    camera_metadata* m = allocate_camera_metadata(4, 32768);
    request->logicMeta[0] = android::DIZMetadata::copyMetadata(m);
    free_camera_metadata(m);
    if (!tag.empty())
        android::DIZMetadata::setMetadata(request->logicMeta[0], gTags, kTag, tag.data(), int(tag.size()));
    android::DarkSightParam param{};
    android::getDarkSightAlgoMetaData(&param, request.get());
    if (param.faceCount < 0 || param.faceCount > android::kDarkSightFaces) std::abort();
    if (tag.size() < sizeof(PlatformFaceROIInfo) && param.faceCount != 0) std::abort();
    return 0;
}
