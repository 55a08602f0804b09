/*
 * Moves the optical-zoom record between frame metadata and plain structures, and describes locked
 * buffers as ASVLOffscreen images. Readers check the size before they copy or hand out a pointer,
 * and writeCurrentZooms relies on that check having been made by opticalZoomBytes.
 */
#include "fusion/common/FusionMeta.h"

#include <cstring>

#include <algorithm>

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"

namespace android {
namespace fusion {

// Data longer than the record is accepted and the excess ignored.
bool readOpticalZoom(const void* data, size_t bytes, InputMetadataOpticalZoom* out) {
    if (data == nullptr || out == nullptr || bytes < sizeof(InputMetadataOpticalZoom)) return false;
    std::memcpy(out, data, sizeof(*out));
    return true;
}

bool opticalZoomOf(camera_metadata* meta, DIZVendorTagMap* tags, InputMetadataOpticalZoom* out) {
    void* value = nullptr;
    size_t count = 0;
    return meta != nullptr && DIZMetadata::getMetadata(meta, tags, kOpticalZoomTag, &value, &count) == 0 &&
           readOpticalZoom(value, count, out);
}

uint8_t* opticalZoomBytes(AlgoProcessData* data) {
    camera_metadata* meta = data != nullptr ? data->logicMeta[0] : nullptr;
    void* value = nullptr;
    size_t count = 0, element = 0;
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, kOpticalZoomTag, &value, &count, &element) != 0 ||
        value == nullptr || count * (element > 0 ? element : 1) < sizeof(InputMetadataOpticalZoom))
        return nullptr;
    return static_cast<uint8_t*>(value);
}

// bytes must be non-null and hold a full record, so test the result of opticalZoomBytes first.
// Fields other than currentZoom keep their values. The float goes through memcpy because a
// metadata address need not be aligned for it.
void writeCurrentZooms(uint8_t* bytes, const InputMetadataOpticalZoom& record) {
    for (int k = 0; k < 4; ++k) {
        const size_t at = offsetof(InputMetadataOpticalZoom, cameraMetadata) + k * sizeof(OpticalZoomCamera) +
                          offsetof(OpticalZoomCamera, currentZoom);
        std::memcpy(bytes + at, &record.cameraMetadata[k].currentZoom, sizeof(float));
    }
}

rect_info_t rectInfoOf(const ArcRect& r) {
    rect_info_t rect;
    rect.left = r.left;
    rect.top = r.top;
    rect.right = r.right;
    rect.bottom = r.bottom;
    return rect;
}

bool offscreenOf(const DizBufferPlanes& planes, ASVLOffscreen* image, const char* prefix, const char* refused,
                 bool clearRefused, bool p010) {
    uint32_t format = 0;
    // Without p010 both of these formats fall through to the refusal at the end of the chain.
    if (p010 && (planes.format == 54 || planes.format == 0x7FA30C0A)) {
        format = ASVL_PAF_P010;
        DIZ_LOGI(ALGO_FUSION, "%sformat is %s", prefix, planes.format == 54 ? "FORMAT_YCBCR_P010" : "FORMAT_P010");
    } else if (planes.format == 17) {
        format = ASVL_PAF_NV21;
        DIZ_LOGI(ALGO_FUSION, "%sformat is ASVL_PAF_NV21", prefix);
    } else if (planes.format == 35) {
        format = ASVL_PAF_NV12;
        DIZ_LOGI(ALGO_FUSION, "%sformat is ASVL_PAF_NV12", prefix);
    } else {
        DIZ_LOGE(ALGO_FUSION, "%s", refused);
        if (clearRefused) *image = ASVLOffscreen();
        return false;
    }
    *image = ASVLOffscreen();
    image->u32PixelArrayFormat = format;
    image->i32Width = static_cast<int32_t>(planes.width);
    image->i32Height = static_cast<int32_t>(planes.height);
    // The descriptor has four plane slots. Slots beyond the buffer's plane count keep the cleared
    // state set just above.
    const int n = std::min<int>(static_cast<int>(planes.planeCount), 4);
    for (int i = 0; i < n; ++i) {
        image->ppu8Plane[i] = static_cast<uint8_t*>(planes.planes[i].data);
        image->pi32Pitch[i] = static_cast<int32_t>(planes.planes[i].rowStride);
    }
    return true;
}

const OpticalZoomCamera* entryOf(const InputMetadataOpticalZoom& record, int32_t cameraId) {
    const OpticalZoomCamera* found = nullptr;
    // Running from 3 down to 0 lets the lowest index win when an id occurs twice. The result
    // points into record, which must outlive it, and is null when no entry matches.
    for (int i = 3; i >= 0; --i)
        if (record.cameraMetadata[i].cameraId == cameraId) found = &record.cameraMetadata[i];
    return found;
}

}  // namespace fusion
}  // namespace android
