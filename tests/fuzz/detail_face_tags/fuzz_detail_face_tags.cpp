// The platform face record as best-frame selection and AI deblur read it: any size, count,
// detection frame, rectangles and angles, any image size. At most ten (best frame) and five
// (deblur) faces are taken, best-frame rectangles start inside the image, every conversion is
// defined (the sanitizers watch them).
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "aideblur/VimoAIDeblur.h"
#include "dizcommon/AlgoProcessData.h"
#include "picbest/VimoPicBest.h"

namespace {
constexpr const char* kTag = "com.tavro.PlatformFaceROIInfoDIZ";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    android::DIZVendorTags::registerTag(kTag, TYPE_BYTE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const int width = in.range(1, 16384), height = in.range(1, 16384);
    const size_t recordSize = size_t(in.range(0, int(sizeof(PlatformFaceROIInfo)) + 16));
    PlatformFaceROIInfo r;
    std::memset(&r, 0, sizeof r);
    r.faceNum = in.take<uint32_t>();
    r.fdDimensionW = in.take<int32_t>();
    r.fdDimensionH = in.take<int32_t>();
    r.orientation = in.take<int32_t>();
    for (int i = 0; i < PlatformFaceROIInfo::kMaxFaces && !in.empty(); ++i) {
        r.faces[i] = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
        r.yaw[i] = in.take<float>();
        r.roll[i] = in.take<float>();
        r.pitch[i] = in.take<float>();
    }
    std::vector<uint8_t> bytes(recordSize, 0);
    if (recordSize > 0) std::memcpy(bytes.data(), &r, std::min(recordSize, sizeof r));

    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    camera_metadata* meta = allocate_camera_metadata(4, bytes.size() + 64);
    if (meta == nullptr) return 0;
    if (!bytes.empty()) android::DIZMetadata::setMetadata(meta, tags, kTag, bytes.data(), int(bytes.size()));
    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &tags;
    request->frameNum = 1;
    request->logicMeta[0] = meta;

    static android::PicBestParam param;
    std::memset(&param, 0, sizeof param);
    __tag_ASVL_OFFSCREEN image{};
    image.i32Width = width;
    image.i32Height = height;
    param.frameNum = 1;
    param.inputImg[0] = &image;
    android::fillInputFaceInfo(request.get(), param);
    const android::PicBestParam::FrameFaces& faces = param.faces.frames[0];
    if (faces.faceNum < 0 || faces.faceNum > android::PicBestParam::kMaxFaces) std::abort();
    for (int f = 0; f < faces.faceNum; ++f)
        if (faces.faces[f].left < 0 || faces.faces[f].top < 0 || faces.faces[f].lFaceOrient < 1 ||
            faces.faces[f].lFaceOrient > 4)
            std::abort();

    android::deblurParam_t deblur{};
    android::deblurGetMetadata(&deblur, request.get(), width, height, 0);
    if (deblur.faceNum < 0 || deblur.faceNum > android::deblurParam_t::kMaxFaces) std::abort();

    request->logicMeta[0] = nullptr;
    request->vendorTagMap = nullptr;
    free_camera_metadata(meta);
    return 0;
}
