// The face readers of the older face-rectify generations: the platform face record, the
// optical-zoom record, the face-landmark record and the statistics rectangles, each of any size,
// mapped into planes and crops of any size. A short landmark tag gives no text; a face record
// over 12072 bytes or without its count word is absent; mapped boxes stay inside the planes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "facerectify/common/FdcMetaReaders.h"
#include "facerectify/lite/VimoFaceRectifyLite.h"
#include "system/camera_metadata.h"

namespace {

// The tags are registered before the map is filled, once, on first use. The static map outlives
// each request, which keeps only its address.
android::DIZVendorTagMap& fdcFuzzTags() {
    static android::DIZVendorTagMap map = [] {
        android::DIZVendorTags::registerTag("com.tavro.PlatformFaceROIInfoDIZ", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.InputMetadataOpticalZoomDIZ", TYPE_BYTE);
        android::DIZVendorTags::registerTag("com.tavro.fb.face.info", TYPE_BYTE);
        android::DIZVendorTagMap m;
        android::DIZVendorTags::fillVendorTagMap(m);
        return m;
    }();
    return map;
}

// Stretches a short payload to any length: bytes 1, 2, 3 with size 5 give 1, 2, 3, 1, 2. An empty
// payload gives zeros, and testing n first keeps the modulo from dividing by zero.
std::vector<uint8_t> repeated(const uint8_t* payload, size_t n, size_t size) {
    std::vector<uint8_t> out(size, 0);
    for (size_t i = 0; n > 0 && i < size; ++i) out[i] = payload[i % n];
    return out;
}

// Reading byte by byte needs no alignment and does not depend on host byte order: 0x34, 0x12 gives
// 0x1234.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace android;
    // The fixed header takes 16 bytes, of which the last two are not read. The payload after it
    // may be empty.
    if (size < 16) return 0;
    // Bits 0 to 3 add the face, zoom, landmark and crop entries and bit 4 the active array. Bit 5
    // is the camera id, bit 6 selects quick_jpeg_version 2 and bit 7 is the flag passed to
    // fillFaceInfo.
    const uint8_t flags = data[0];
    const size_t faceLen = le16(data + 1), zoomLen = le16(data + 3) * 4u, markLen = le16(data + 5);
    // The remainder leaves 0 to 4999, so planes with no width or height are tried too.
    const uint32_t width = le16(data + 7) % 5000, height = le16(data + 9) % 5000;
    const int faces = data[11] % 8;
    const uint8_t* payload = data + 16;
    const size_t n = size - 16;

    // Room is reserved for all three lengths even when their flags are clear. The extra 512 bytes
    // cover the crop region and alignment padding.
    camera_metadata_t* plain = allocate_camera_metadata(8, faceLen + zoomLen + markLen + 512);
    if ((flags & 1) != 0 && faceLen > 0) {
        const auto face = repeated(payload, n, faceLen);
        DIZMetadata::setMetadata(plain, fdcFuzzTags(), "com.tavro.PlatformFaceROIInfoDIZ", face.data(), static_cast<int>(faceLen));
    }
    if ((flags & 2) != 0 && zoomLen > 0) {
        const auto zoom = repeated(payload, n, zoomLen);
        DIZMetadata::setMetadata(plain, fdcFuzzTags(), "com.tavro.InputMetadataOpticalZoomDIZ", zoom.data(),
                                 static_cast<int>(zoomLen));
    }
    if ((flags & 4) != 0 && markLen > 0) {
        const auto marks = repeated(payload, n, markLen);
        DIZMetadata::setMetadata(plain, fdcFuzzTags(), "com.tavro.fb.face.info", marks.data(), static_cast<int>(markLen));
    }
    if ((flags & 8) != 0) {
        const auto crop = repeated(payload, n, 16);
        add_camera_metadata_entry(plain, ANDROID_SCALER_CROP_REGION, crop.data(), 4);
    }
    camera_metadata_t* st = allocate_camera_metadata(2, 32);
    if ((flags & 16) != 0) {
        // Starting three bytes into the payload, when it is long enough, makes the active array
        // differ from the crop region, which starts at byte 0.
        const auto active = repeated(payload + (n > 3 ? 3 : 0), n > 3 ? n - 3 : n, 16);
        add_camera_metadata_entry(st, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active.data(), 4);
    }

    auto request = std::make_unique<AlgoProcessData>();
    request->pParamsHolder = new DIZParamsHolder();
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(DIZParamsHolder)));
    request->pParamsHolder->set<int>("camera_id", (flags >> 5) & 1);
    request->pParamsHolder->set<int>("quick_jpeg_version", (flags & 64) != 0 ? 2 : 1);
    // One byte less 8 gives -8 to 247, so zero and negative preview sizes occur.
    request->pParamsHolder->set<int>("preview_width", static_cast<int>(data[12]) - 8);
    request->pParamsHolder->set<int>("preview_height", static_cast<int>(data[13]) - 8);
    request->vendorTagMap = &fdcFuzzTags();
    request->logicMeta[0] = plain;
    request->staticMetadata = st;

    std::vector<uint8_t> record;
    const bool present = fdcmeta::faceRecord(request.get(), record);
    // A record reported as present must have its full size even when the tag was shorter.
    if (present && (faceLen > fdcmeta::kFaceRecordBytes || record.size() != fdcmeta::kFaceRecordBytes)) std::abort();
    float sizes[4];
    if (fdcmeta::opticalZoomSizes(request.get(), sizes) && zoomLen < fdcmeta::kZoomRecordBytes) std::abort();

    DizBufferPlanes planes;
    planes.width = width;
    planes.height = height;
    const std::string text = fdclite::landmarkText(request.get(), planes);
    if (!text.empty() && ((flags & 4) == 0 || markLen < 6868)) std::abort();
    DIZRectEXT rects[5];
    const auto words = repeated(payload, n, sizeof(rects));
    std::memcpy(rects, words.data(), sizeof(rects));
    fdcapi::FdcFaceInfo info{};
    fdcapi::FdcRect crop{};
    // There are five rectangles while the header can ask for seven faces, so the count is cut
    // before it is used as an index.
    const int count = faces > 5 ? 5 : faces;
    // The box check is left out when the call fails, and also when quick_jpeg_version is 2 and the
    // flag argument is true. Otherwise, with width 100, a box at 60 that is 41 wide ends at 101
    // and aborts.
    if (fdclite::fillFaceInfo(request.get(), planes, count, rects, (flags & 128) != 0, info, crop) &&
        !((flags & 64) != 0 && (flags & 128) != 0)) {
        for (int i = 0; i < count; ++i)
            if (info.rects[i][0] + info.rects[i][2] > width || info.rects[i][1] + info.rects[i][3] > height) std::abort();
    }
    // The blocks are freed here, so the request must let go of them first; it is destroyed only
    // when the function returns.
    request->logicMeta[0] = nullptr;
    request->staticMetadata = nullptr;
    free_camera_metadata(plain);
    free_camera_metadata(st);
    return 0;
}
