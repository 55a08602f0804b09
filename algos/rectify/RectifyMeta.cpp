#include "rectify/RectifyMeta.h"

#include <cstring>

#include "DIZInterfaceLog.h"

namespace android {
namespace rectifymeta {

namespace {

int32_t wordAt(const uint8_t* p, size_t offset) {
    int32_t v = 0;
    std::memcpy(&v, p + offset, sizeof(v));
    return v;
}

}  // namespace

ZoomCrop readZoomCrop(const void* data, size_t bytes) {
    ZoomCrop z;
    if (data == nullptr || bytes < kZoomHeaderBytes) return z;
    const auto* p = static_cast<const uint8_t*>(data);
    uint32_t frameId = 0;
    std::memcpy(&frameId, p, sizeof(frameId));
    const size_t inputs = p[4];
    const size_t room = (bytes - kZoomHeaderBytes) / kZoomEntryBytes;
    const size_t n = inputs < room ? inputs : room;
    if (n < inputs)
        DIZ_LOGW(ALGO_RECTIFY, "optical zoom block of %zu bytes holds %zu of %zu inputs", bytes, n, inputs);
    z.entries = static_cast<int>(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* e = p + kZoomHeaderBytes + i * kZoomEntryBytes;
        const int32_t cameraId = wordAt(e, 0), masterId = wordAt(e, 8);
        DIZ_LOGI(ALGO_RECTIFY, "frameId: %d, numInputs: %d, cameraId: %d, masterCameraId: %d", frameId,
                 static_cast<int>(inputs), cameraId, masterId);
        if (z.found || cameraId != masterId) continue;
        for (int k = 0; k < 4; ++k) {
            z.crop[k] = wordAt(e, 28 + 4 * k);
            z.sensor[k] = wordAt(e, 80 + 4 * k);
        }
        z.found = true;
    }
    return z;
}

SensorMask readSensorMask(const int32_t* values, size_t count) {
    SensorMask m;
    if (values == nullptr || count == 0) return m;
    m.present = true;
    m.firstZero = values[0] == 0;
    int64_t sum = 0;
    for (size_t i = 0; i < count; ++i) {
        sum += values[i];
        if (sum > INT32_MAX) sum = INT32_MAX;
        if (sum < INT32_MIN) sum = INT32_MIN;
    }
    m.sensorCount = static_cast<int32_t>(sum);
    return m;
}

}  // namespace rectifymeta
}  // namespace android
