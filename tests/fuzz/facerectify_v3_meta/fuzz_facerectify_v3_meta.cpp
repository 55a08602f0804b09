// The staged face-rectify generation's process record read from the frame metadata: the
// platform face tag, the optical-zoom tag, the scene lux and the crop region, each of any size.
// A face count is taken only from a tag of at most 12072 bytes that holds the count word; a
// record that prepared points at the object's scene information.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "facerectify/v3/VimoFaceRectifyV3.h"
#include "system/camera_metadata.h"

namespace {

android::DIZVendorTagMap& tagMap() {
    static android::DIZVendorTagMap map = [] {
        android::DIZVendorTags::registerTag("com.tavro.SensorName", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.InputMetadataOpticalZoomDIZ", TYPE_BYTE);
        // The lux tag is registered as float, so its length is counted in values, while the other
        // tags are counted in bytes.
        android::DIZVendorTags::registerTag("com.qti.chi.statsaec.AecLux", TYPE_FLOAT);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

// size bytes taken cyclically from the payload (zeros without one).
std::vector<uint8_t> cyclic(const uint8_t* payload, size_t n, size_t size) {
    // Bytes 7, 9 with size 3 give 7, 9, 7. The n > 0 test comes before the modulo, so an empty
    // payload cannot divide by zero.
    std::vector<uint8_t> out(size, 0);
    for (size_t i = 0; n > 0 && i < size; ++i) out[i] = payload[i % n];
    return out;
}

uint16_t u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    // Only "wide2" gets a physical id here; the runs switch between that name and "main", which is
    // given none.
    DIZJsonParser::setJsonInts("SENSOR_PHYSICAL_ID", {2}, "wide2");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace android;
    if (size < 6) return 0;
    // One object serves all runs, so its process parameters carry over. A face count left from an
    // earlier input would show up in the check below.
    static VimoFaceRectifyV3* self = new VimoFaceRectifyV3();
    const uint8_t flags = data[0];
    // Zoom lengths are even, up to 131070 bytes, and the lux tag holds 0 to 7 floats.
    const size_t faceLen = u16(data + 1), zoomLen = u16(data + 3) * 2u, luxLen = data[5] & 7u;
    const uint8_t* payload = data + 6;
    const size_t n = size - 6;

    camera_metadata_t* plain = allocate_camera_metadata(8, faceLen + zoomLen + luxLen * 4 + 256);
    const char* sensor = (flags & 1) != 0 ? "wide2" : "main";
    // The extra byte stores the terminator, so "wide2" takes 6 bytes and "main" 5.
    DIZMetadata::setMetadata(plain, tagMap(), "com.tavro.SensorName", sensor, static_cast<int>(std::strlen(sensor) + 1));
    if ((flags & 2) != 0 && faceLen > 0) {
        const std::vector<uint8_t> face = cyclic(payload, n, faceLen);
        DIZMetadata::setMetadata(plain, tagMap(), "com.tavro.PlatformFaceROIInfoDIZ", face.data(), static_cast<int>(faceLen));
    }
    if ((flags & 4) != 0 && zoomLen > 0) {
        const std::vector<uint8_t> zoom = cyclic(payload, n, zoomLen);
        DIZMetadata::setMetadata(plain, tagMap(), "com.tavro.InputMetadataOpticalZoomDIZ", zoom.data(),
                                 static_cast<int>(zoomLen));
    }
    if (luxLen > 0) {
        const std::vector<uint8_t> lux = cyclic(payload, n, luxLen * 4);
        // The count passed is in floats: a luxLen of 3 means 12 bytes of data but a count of 3.
        DIZMetadata::setMetadata(plain, tagMap(), "com.qti.chi.statsaec.AecLux", lux.data(), static_cast<int>(luxLen));
    }
    if ((flags & 8) != 0) {
        // Bits 4 to 6 choose 0 to 7 int32 values, so the crop region can be shorter or longer than
        // its usual four. Flags 0x38 give three values, 12 bytes.
        const std::vector<uint8_t> crop = cyclic(payload, n, 4 * ((flags >> 4) & 7));
        if (!crop.empty())
            add_camera_metadata_entry(plain, ANDROID_SCALER_CROP_REGION, crop.data(), crop.size() / 4);
    }
    camera_metadata_t* st = allocate_camera_metadata(1, 8);

    auto request = std::make_unique<AlgoProcessData>();
    request->pParamsHolder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder)));
    request->vendorTagMap = &tagMap();
    request->logicMeta[0] = plain;
    request->staticMetadata = st;
    // Bit 7 selects capture mode 1, otherwise mode 4 is used.
    request->capMode = static_cast<DIZCapMode>(flags >> 7 ? 1 : 4);

    const int ret = self->prepareFDCProcessParams(request.get());
    if (ret == 0 && self->mFDCProcessParams.pSceneInfo != &self->mSceneInfo) std::abort();
    // Without a tag, or with one of 11 or 12073 bytes, a successful call must leave the count at
    // 0. Lengths from 12 to 12072 are not checked, since the count then depends on the payload.
    if (ret == 0 && ((flags & 2) == 0 || faceLen > 12072 || faceLen < 12) && self->mFDCProcessParams.faceCnt != 0)
        std::abort();
    // Clearing the pointer on the shared object means the next run passes the check above only if
    // its own call sets it again.
    self->mFDCProcessParams.pSceneInfo = nullptr;
    request->logicMeta[0] = nullptr;
    free_camera_metadata(plain);
    free_camera_metadata(st);
    return 0;
}
