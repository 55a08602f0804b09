// CFR's readers of the capture metadata: the optical-zoom record (any size, any entries, shifts
// and crops), the crop region, active array, in-sensor factors and flags, and the platform face
// record. Every conversion is defined (the sanitizers watch them), nothing is read past a tag's
// data, at most ten faces are handed over.
#include <system/camera_metadata.h>
#include <system/camera_metadata_tags.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZAlgoBaseParams.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "FuzzSupport.h"
#include "cfr/v0/VimoCfr.h"
#include "dizcommon/AlgoProcessData.h"

namespace {
namespace oz = android::opticalzoom;
constexpr const char* kZoom = "com.tavro.InputMetadataOpticalZoomDIZ";
constexpr const char* kFaces = "com.tavro.PlatformFaceROIInfoDIZ";
// Filled once at start-up and shared by all runs; each request only points to it.
android::DIZVendorTagMap gTags;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // The type decides how setMetadata's count is meant below: bytes for these tags, int32 values
    // for the next group.
    for (const char* t : {kZoom, kFaces, "com.tavro.SensorName"}) android::DIZVendorTags::registerTag(t, TYPE_BYTE);
    for (const char* t : {"com.tavro.IZOOMsnapshot", "com.mediatek.control.capture.inSensorZoom.mode",
                          "com.tavro.diz.sat.snapshot.sensors.mask"})
        android::DIZVendorTags::registerTag(t, TYPE_INT32);
    android::DIZVendorTags::fillVendorTagMap(gTags);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    // Zero is a legal draw for all three, and an empty input gives 0 x 0 with no frames.
    const uint32_t width = uint32_t(in.range(0, 16384)), height = uint32_t(in.range(0, 16384));
    const int frames = in.range(0, 3);
    camera_metadata* m = allocate_camera_metadata(16, 60000);
    // The record: its size, then shifts and per-entry fields from the input.
    std::vector<uint8_t> rec(size_t(in.range(0, int(oz::kRecordBytes) + 8)), 0);
    // Takes its four bytes from the input even when the word does not fit, so the record's size
    // does not shift the fields decoded later. Only whole words are stored: in a record of 10
    // bytes, put(8) would end at 12 and is dropped.
    auto put = [&](size_t at) {
        const uint32_t v = in.take<uint32_t>();
        if (at + 4 <= rec.size()) std::memcpy(&rec[at], &v, 4);
    };
    put(8);
    put(12);
    for (int k = 0; k < oz::kEntries; ++k)
        for (size_t at : {oz::kValid, oz::kCameraId, oz::kMasterId, oz::kActiveArray, oz::kActiveArray + 4,
                          oz::kPipelineCrop, oz::kPipelineCrop + 4, oz::kPipelineCrop + 8, oz::kPipelineCrop + 12,
                          oz::kSnapshotCrop, oz::kSnapshotCrop + 4, oz::kSnapshotCrop + 8, oz::kSnapshotCrop + 12})
            put(oz::kEntryBytes * size_t(k) + at);
    // The flag byte is consumed only for a record that is not empty, as the test stops at the
    // first false part.
    if (!rec.empty() && in.flag()) android::DIZMetadata::setMetadata(m, gTags, kZoom, rec.data(), int(rec.size()));
    // Values in braces are evaluated left to right, so the same input always gives the same
    // rectangle. They are consumed even if the tag is then left out.
    const int32_t crop[4] = {in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>()};
    if (in.flag()) android::DIZMetadata::setMetadata(m, ANDROID_SCALER_CROP_REGION, crop, 4);
    const int32_t flags[2] = {in.take<int32_t>(), in.take<int32_t>()};
    android::DIZMetadata::setMetadata(m, gTags, "com.tavro.IZOOMsnapshot", &flags[0], 1);
    android::DIZMetadata::setMetadata(m, gTags, "com.mediatek.control.capture.inSensorZoom.mode", &flags[1], 1);
    const int32_t mask[2] = {in.take<int32_t>(), in.take<int32_t>()};
    android::DIZMetadata::setMetadata(m, gTags, "com.tavro.diz.sat.snapshot.sensors.mask", mask, 2);
    auto faces = std::make_unique<PlatformFaceROIInfo>();
    std::memset(faces.get(), 0, sizeof(PlatformFaceROIInfo));
    faces->faceNum = in.take<uint32_t>();
    faces->fdDimensionW = in.take<int32_t>();
    faces->fdDimensionH = in.take<int32_t>();
    // All faces are filled regardless of faceNum, which can be any 32-bit value and so far larger
    // than the array.
    for (auto& f : faces->faces) f = {in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), in.take<uint32_t>(), {}};
    // The record may be cut at any byte, even inside a face, while faceNum still claims more. A
    // length of 0 leaves the tag out.
    const int faceBytes = in.range(0, int(sizeof(PlatformFaceROIInfo)));
    if (faceBytes > 0) android::DIZMetadata::setMetadata(m, gTags, kFaces, faces.get(), faceBytes);
    const std::vector<int32_t> xin1 = {in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>()};
    // The parser's values outlive a run; without this, an earlier input's factors would still be
    // there when the flag below is off.
    DIZJsonParser::clearJsonValues();
    if (in.flag()) DIZJsonParser::setJsonInts("com.tavro.diz.inSensorZoom.Xin1", xin1);

    android::AlgoProcessData request;
    request.vendorTagMap = &gTags;
    request.frameNum = frames;
    // Each frame gets a copy of its own, so m stays with this function and is freed at the end.
    for (int i = 0; i < frames; ++i) request.logicMeta[i] = android::DIZMetadata::copyMetadata(m);
    // With no frames, slot 0 still receives a block, so the readers are also run with a frame
    // count of 0 and metadata present.
    camera_metadata* meta0 = frames > 0 ? request.logicMeta[0] : android::DIZMetadata::copyMetadata(m);
    if (frames == 0) request.logicMeta[0] = meta0;
    request.staticMetadata = allocate_camera_metadata(2, 64);
    // The origin is fixed at 0, 0, but width and height can be any int32, zero and negative
    // included.
    const int32_t active[4] = {0, 0, in.take<int32_t>(), in.take<int32_t>()};
    android::DIZMetadata::setMetadata(request.staticMetadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active, 4);
    DizBufferPlanes planes;
    planes.width = width;
    planes.height = height;
    android::vd_cfr_param_t p;
    // Fields the reader leaves alone are then zero and not leftover stack bytes.
    std::memset(&p, 0, sizeof(p));
    android::getAlgoMetaData(&p, &request, planes);

    android::VcfrEngine engine{};
    engine.imgWidth = width;
    engine.imgHeight = height;
    android::alCFR_FACE_T out{};
    bool valid = false;
    // The face count is judged only when the call reports success.
    if (android::cfr::platformFaces(&request, &engine, out, &valid) &&
        (out.m_dFaceInfoCount < 0 || out.m_dFaceInfoCount > android::alCFR_FACE_T::kMaxFaces))
        std::abort();
    free_camera_metadata(request.staticMetadata);
    request.staticMetadata = nullptr;
    // This block lies outside the frame count, so it is released here by hand, through the tracker
    // because copyMetadata made it. Clearing the slot leaves no dangling pointer in the request
    // when it is destroyed.
    if (frames == 0) {
        DIZMemTrace::Native::free(meta0, "fuzz", 0);
        request.logicMeta[0] = nullptr;
    }
    free_camera_metadata(m);
    return 0;
}
