/*
 * Turns raw metadata blocks into small result structs, checking sizes before it reads fields, and
 * keeps no state between calls. The byte-block readers start from a default result and fill it in
 * as checks pass, so a null or short block yields that default or a status instead of an
 * out-of-range read. The readers of standard camera tags report success as a bool and leave the
 * caller's outputs alone on failure.
 */
#include "rectify/RectifyMeta.h"

#include <cstring>

#include <system/camera_metadata_tags.h>

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"

namespace android {
namespace rectifymeta {

namespace {

// memcpy is used because the block has no alignment guarantee. The caller must have checked that
// offset + 4 bytes lie inside the block.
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
    // The header check above keeps this subtraction from wrapping, and the division drops a
    // partial last entry. A 300-byte block gives (300 - 12) / 136 = 2, so with 3 inputs announced
    // two entries are walked.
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
        // After the first match the loop goes on just to log the remaining entries.
        if (z.found || cameraId != masterId) continue;
        for (int k = 0; k < 4; ++k) {
            // The crop words take bytes 28 to 43 of the entry and the sensor words 80 to 95, both
            // within its 136 bytes.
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
        // Clamping at each step keeps the 64-bit sum from overflowing whatever the count, but
        // makes the result depend on order: INT32_MAX, 1, -1 gives INT32_MAX - 1.
        if (sum > INT32_MAX) sum = INT32_MAX;
        if (sum < INT32_MIN) sum = INT32_MIN;
    }
    m.sensorCount = static_cast<int32_t>(sum);
    return m;
}

DualPacket readDualPacket(const void* data, size_t bytes) {
    DualPacket d;
    const auto* p = static_cast<const uint8_t*>(data);
    if (p == nullptr) return d;
    const bool magic = (bytes >= 4 && std::memcmp(p, "ruvi", 4) == 0) || (bytes >= 5 && std::memcmp(p, "tavro", 5) == 0);
    if (!magic) return d;
    // With the magic found the packet counts as Bad until the length check passes. A packet under
    // 52 bytes cannot hold the length field and stays Bad with length 0.
    d.status = PacketStatus::Bad;
    if (bytes >= 52) std::memcpy(&d.length, p + 48, sizeof(d.length));
    // The header size is tested first because the subtraction is unsigned and would wrap. In a
    // 1128-byte packet a length of 1000 is Ok and 1001 is Bad. The INT32_MAX bound lets the caller
    // store the length as int32_t.
    if (bytes >= kPacketHeaderBytes && d.length >= 1 && d.length <= INT32_MAX && bytes - kPacketHeaderBytes >= d.length)
        d.status = PacketStatus::Ok;
    return d;
}

// The count is in values, not bytes, and out is written only on success.
bool fourInts(camera_metadata* meta, int tag, int32_t out[4]) {
    void* value = nullptr;
    size_t count = 0;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, tag, &value, &count) != 0 || value == nullptr || count < 4)
        return false;
    std::memcpy(out, value, 4 * sizeof(int32_t));
    return true;
}

bool cropAndActive(camera_metadata* cropMeta, camera_metadata* activeMeta, bool wholeRegion, float* cropW,
                   float* cropH, float* sensorW, float* sensorH) {
    int32_t crop[4], active[4];
    if (!fourInts(cropMeta, ANDROID_SCALER_CROP_REGION, crop)) {
        DIZ_LOGE(ALGO_RECTIFY, "GetMetaData 'android.scaler.cropRegion' failed");
        return false;
    }
    if (wholeRegion)
        DIZ_LOGI(ALGO_RECTIFY, "rectify crop region(%d, %d, %d, %d)", crop[0], crop[1], crop[2], crop[3]);
    else
        DIZ_LOGI(ALGO_RECTIFY, "cropWidth, cropHeight(%d, %d)", crop[2], crop[3]);
    if (!fourInts(activeMeta, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active)) {
        DIZ_LOGE(ALGO_RECTIFY, "GetMetaData 'android.sensor.info.activeArraySize' failed");
        return false;
    }
    // The outputs are set after both tags have been read, so a failure leaves the caller's four
    // values as they were.
    DIZ_LOGI(ALGO_RECTIFY, "sensorWidth,sensorHeight(%d, %d)", active[2], active[3]);
    *cropW = static_cast<float>(crop[2]);
    *cropH = static_cast<float>(crop[3]);
    *sensorW = static_cast<float>(active[2]);
    *sensorH = static_cast<float>(active[3]);
    return true;
}

}  // namespace rectifymeta
}  // namespace android
