#include "fusion/common/FusionMeta.h"

#include <cstring>

#include "DIZMetadata.h"

namespace android {
namespace fusion {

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

const OpticalZoomCamera* entryOf(const InputMetadataOpticalZoom& record, int32_t cameraId) {
    const OpticalZoomCamera* found = nullptr;
    for (int i = 3; i >= 0; --i)
        if (record.cameraMetadata[i].cameraId == cameraId) found = &record.cameraMetadata[i];
    return found;
}

}  // namespace fusion
}  // namespace android
