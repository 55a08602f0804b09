// The preview faces of a capture request as both generations' metadata step reads them: the
// platform and capture face records (any size, any values), the "face_data" text, the zoom and
// the frame size. The step returns 0, takes at most ten preview faces and leaves every value
// defined (the sanitizers watch the conversions).
#include <system/camera_metadata.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZMetadata.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "dizcommon/AlgoProcessData.h"
#include "faceinfo/FaceInfoMetadata.h"

namespace {

constexpr const char* kPlatformTag = "com.tavro.PlatformFaceROIInfoDIZ";
constexpr const char* kCaptureTag = "com.tavro.diz.capture.HalInputFaceROI";

// A face record of the size the input gives (up to a little beyond the record), its counted
// members taken from the input.
std::vector<uint8_t> faceRecord(fuzz::Input& in) {
    // The length is drawn apart from the contents, so the tag can be empty, cut off in the middle
    // of the record, exact, or up to 64 bytes too long.
    const size_t size = size_t(in.range(0, int(sizeof(PlatformFaceROIInfo)) + 64));
    PlatformFaceROIInfo r;
    // Clearing the whole struct, padding included, keeps slots that are not filled below defined,
    // so one input gives the same bytes on every run.
    std::memset(&r, 0, sizeof r);
    // The claimed count is independent of how many slots the loop fills: a record may announce far
    // more faces than it carries.
    r.faceNum = in.take<uint32_t>();
    r.fdDimensionW = in.take<int32_t>();
    r.fdDimensionH = in.take<int32_t>();
    const int faces = in.range(0, PlatformFaceROIInfo::kMaxFaces);
    for (int i = 0; i < faces; ++i) {
        for (PlatformFaceROIInfo::Face* f : {&r.faces[i], &r.captureFaces[i]}) {
            f->left = in.take<uint32_t>();
            f->top = in.take<uint32_t>();
            f->width = in.take<uint32_t>();
            f->height = in.take<uint32_t>();
        }
        r.age[i] = in.take<int32_t>();
        r.genderClass[i] = in.take<int32_t>();
        r.genderScore[i] = in.take<int32_t>();
    }
    std::vector<uint8_t> bytes(size, 0);
    // A short size copies only the front of the record, and a longer one leaves its extra tail
    // zero. With size 0 the vector's data() may be null, so the copy is skipped.
    if (size > 0) std::memcpy(bytes.data(), &r, std::min(size, sizeof r));
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // Registration has to come before the runs, because each of them fills its own tag map from
    // the registered names.
    android::DIZVendorTags::registerTag(kPlatformTag, TYPE_BYTE);
    android::DIZVendorTags::registerTag(kCaptureTag, TYPE_BYTE);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // Bit 0 adds the platform record, bit 1 the capture record, bit 2 selects camera 1, bit 3 sets
    // video_snapshot and bit 4 rearSelfMode. A value of 5 therefore means a platform record on
    // camera 1.
    const uint8_t flags = in.byte();
    DizBufferPlanes planes{};
    planes.width = uint32_t(in.range(1, 16384));
    planes.height = uint32_t(in.range(1, 16384));
    const float zoom = in.take<float>();
    const int32_t orientation = in.take<int32_t>();
    const std::vector<uint8_t> platform = (flags & 1) ? faceRecord(in) : std::vector<uint8_t>();
    const std::vector<uint8_t> capture = (flags & 2) ? faceRecord(in) : std::vector<uint8_t>();
    const std::string faceData = in.rest();

    android::DIZVendorTagMap tags;
    android::DIZVendorTags::fillVendorTagMap(tags);
    camera_metadata* block = allocate_camera_metadata(8, platform.size() + capture.size() + 256);
    if (block == nullptr) return 0;
    add_camera_metadata_entry(block, ANDROID_JPEG_ORIENTATION, &orientation, 1);
    if (!platform.empty()) android::DIZMetadata::setMetadata(block, tags, kPlatformTag, platform.data(), int(platform.size()));
    if (!capture.empty()) android::DIZMetadata::setMetadata(block, tags, kCaptureTag, capture.data(), int(capture.size()));

    auto request = std::make_unique<android::AlgoProcessData>();
    request->vendorTagMap = &tags;
    request->frameNum = 1;  // slot 0 and its metadata go with the request
    // The request gets its own copy, which is why the block can be freed on the next line while
    // both readers still use the metadata.
    request->logicMeta[0] = android::DIZMetadata::copyMetadata(block);
    free_camera_metadata(block);
    request->cameraId = (flags & 4) ? 1 : 0;
    request->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(
        DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder), "fuzz", 1));
    android::DIZParamsHolder& h = *request->pParamsHolder;
    // std::to_string turns a NaN or infinite zoom into text such as "nan" or "inf", so the stored
    // value need not look like a number.
    h.setValue("zoom_ratio", std::to_string(zoom));
    if (flags & 8) h.setValue("video_snapshot", "true");
    if (flags & 16) h.setValue("rearSelfMode", "1");
    if (!faceData.empty()) h.setValue("face_data", faceData);

    // Only bare pointers are handed over, with no capacity beside them. Ten elements is the limit
    // the count check below relies on, so the two must change together.
    std::vector<cv_face_t> faces0(10);
    std::vector<int32_t> genders0(10);
    android::faceInfo_processParam_t p0{};
    p0.preFaceInfo = faces0.data();
    p0.preGender = genders0.data();
    if (android::getAlgoMetaData(&p0, request.get(), &planes) != 0) std::abort();
    if (p0.preFaceNum < 0 || p0.preFaceNum > 10) std::abort();

    // The second generation reads the same request after the first, with buffers of its own face
    // type.
    std::vector<faceinfov1::vega_face_t> faces1(10);
    std::vector<int32_t> genders1(10);
    faceinfov1::faceInfo_processParam_t p1{};
    p1.preFaceInfo = faces1.data();
    p1.preGender = genders1.data();
    if (android::getAlgoMetaDataV1(&p1, request.get(), &planes) != 0) std::abort();
    if (p1.preFaceNum < 0 || p1.preFaceNum > 10) std::abort();
    if (p1.faceBeautyType < 0 || p1.faceBeautyType > 2) std::abort();
    return 0;
}
