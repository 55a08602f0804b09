// The optical-zoom block reader of the rectify node.
#include "DIZRectifyMeta.h"

#include <cstring>

#include "DIZInterfaceLog.h"

namespace android {
namespace rectifypreview {

UltraWideZoom readUltraWideZoom(const void* data, size_t bytes) {
    UltraWideZoom z;
    const auto* base = static_cast<const uint8_t*>(data);
    if (base == nullptr || bytes < kZoomFirstRecord) return z;
    const size_t whole = (bytes - kZoomFirstRecord) / kZoomRecordBytes;
    for (int i = kZoomRecords - 1; i >= 0; --i) {
        if (static_cast<size_t>(i) >= whole) continue;
        const uint8_t* r = base + kZoomFirstRecord + static_cast<size_t>(i) * kZoomRecordBytes;
        ++z.visited;
        int32_t id = 0;
        std::memcpy(&id, r, sizeof(id));
        DIZ_LOGI(ALGO_RECTIFY, "cameraID: %d", id);
        if (id != kUltraWideCameraId) continue;
        uint32_t sensor[2], crop[2];
        std::memcpy(z.appliedCrop, r + 104, sizeof(z.appliedCrop));
        std::memcpy(sensor, r + 164, sizeof(sensor));
        std::memcpy(crop, r + 384, sizeof(crop));
        DIZ_LOGI(ALGO_RECTIFY, "sensorIFEAppliedCrop(l,t,w,h)_UtraWide_[%d,%d,%d,%d]:", z.appliedCrop[0],
                 z.appliedCrop[1], z.appliedCrop[2], z.appliedCrop[3]);
        z.found = true;
        z.sensorWidth = static_cast<float>(sensor[0]);
        z.sensorHeight = static_cast<float>(sensor[1]);
        z.cropWidth = static_cast<float>(crop[0]);
        z.cropHeight = static_cast<float>(crop[1]);
    }
    return z;
}

}  // namespace rectifypreview
}  // namespace android
