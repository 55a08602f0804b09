// The sensor's tuning keys the seventh generation's run parameters read, and the value each
// read takes while the sensor has no such key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hdr/VimoHdrMeta.h"

namespace android {
namespace snv7 {

struct SensorKeyRow {
    const char* key;
    int32_t def;
};

enum class SensorKey : uint8_t {
    CameraMode,
    PureRawLsc,
    DynamicBlackLevel,
    BayerPattern,  // the pattern's value; its code comes from bayerCode
    PhysicalId,
    SceneMode,
    CameraState,
    Count
};

// Indexed by SensorKey.
inline constexpr SensorKeyRow kSensorKeyRows[] = {
    {"NIGHT_SCENE_CAMERA_MODE_V7", 0},
    {"NIGHT_AI_PURERAW_ENABLE_LSC", 0},
    {"SENSOR_BLACK_LEVEL_ISDYNAMIC", 1},
    {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", 0},
    {"SENSOR_PHYSICAL_ID", 0},
    {"NIGHT_SCENE_SCENE_MODE", 3},
    {"NIGHT_SCENE_CAMERA_STATE", 2},
};
static_assert(std::size(kSensorKeyRows) == static_cast<size_t>(SensorKey::Count));

constexpr const SensorKeyRow& sensorKeyRow(SensorKey k) { return kSensorKeyRows[static_cast<size_t>(k)]; }

// The key's first value for the sensor into out, else the row's default; true when the key is there.
inline bool sensorInt(SensorKey k, const char* sensor, int32_t& out) {
    if (hdrJsonFirstInt(sensorKeyRow(k).key, sensor, out)) return true;
    out = sensorKeyRow(k).def;
    return false;
}

}  // namespace snv7
}  // namespace android
