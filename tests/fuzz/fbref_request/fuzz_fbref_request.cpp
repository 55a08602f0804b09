// The reference path's request gathering: holder texts (custom and portrait values, make-up name,
// face data, beauty type) and frame tags (platform face record, face luma, sensor name) of any
// content; the record's texts stay terminated, the preview face count within its bounds, and
// the make-up type one of the table.
#include <system/camera_metadata.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "facebeauty/ref/FaceBeautyMetaRef.h"

namespace {

android::DIZVendorTagMap& tags() {
    static android::DIZVendorTagMap map = [] {
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.aec.faceLuma", TYPE_FLOAT);
        android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

// The next piece of the input up to a NUL.
std::string piece(const uint8_t*& p, const uint8_t* end) {
    const uint8_t* start = p;
    while (p < end && *p != 0) ++p;
    std::string s(reinterpret_cast<const char*>(start), size_t(p - start));
    if (p < end) ++p;
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    tags();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    auto r = std::make_unique<android::AlgoProcessData>();
    r->vendorTagMap = &tags();
    r->pParamsHolder = new android::DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(r->pParamsHolder, sizeof(android::DIZParamsHolder), "fuzz", 1));
    for (const char* key : {"custom_beauty_param", "portrait_beauty_param", "makeup_type", "face_data",
                            "face_beauty_type", "support_makeup"})
        r->pParamsHolder->setValue(key, piece(p, end));
    camera_metadata* meta = allocate_camera_metadata(16, 8192);
    const std::string face = piece(p, end);
    const std::string sensor = piece(p, end);
    if (!face.empty())
        android::DIZMetadata::setMetadata(meta, tags(), "com.tavro.PlatformFaceROIInfoDIZ", face.data(), int(face.size()));
    if (!sensor.empty())
        android::DIZMetadata::setMetadata(meta, tags(), "com.tavro.SensorName", sensor.data(), int(sensor.size()));
    if (end - p >= 4) android::DIZMetadata::setMetadata(meta, tags(), "com.tavro.aec.faceLuma", p, 1);
    r->logicMeta[0] = meta;
    android::face_beauty_meta_t m{};
    android::getAlgoMetaData_Ref(&m, r.get());
    for (const char* text : {m.sensorName, m.locale, m.version, m.region})
        if (std::memchr(text, 0, 64) == nullptr) std::abort();
    if (m.makeUpType < 0 || m.makeUpType > 15) std::abort();
    if (m.faceBeautyType < 0 || m.faceBeautyType > 2) std::abort();
    if (r->pParamsHolder->getValue("face_data").size() >= 1001 && m.previewFaceNum > 4) std::abort();
    r->logicMeta[0] = nullptr;
    free_camera_metadata(meta);
    return 0;
}
