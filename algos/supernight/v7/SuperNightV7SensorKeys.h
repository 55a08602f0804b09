// The sensor's tuning keys the seventh generation's run parameters read, and the value each
// read takes while the sensor has no such key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "supernight/SuperNightKeyRows.h"

namespace android {
namespace snv7 {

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
inline constexpr supernight::KeyRow kSensorKeyRows[] = {
    {"NIGHT_SCENE_CAMERA_MODE_V7", 0},
    {"NIGHT_AI_PURERAW_ENABLE_LSC", 0},
    {"SENSOR_BLACK_LEVEL_ISDYNAMIC", 1},
    {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", 0},
    {"SENSOR_PHYSICAL_ID", 0},
    {"NIGHT_SCENE_SCENE_MODE", 3},
    {"NIGHT_SCENE_CAMERA_STATE", 2},
};
static_assert(std::size(kSensorKeyRows) == static_cast<size_t>(SensorKey::Count));

constexpr const supernight::KeyRow& sensorKeyRow(SensorKey k) { return rowAt(kSensorKeyRows, k); }

inline bool sensorInt(SensorKey k, const char* sensor, int32_t& out) { return supernight::keyInt(sensorKeyRow(k), sensor, out); }

}  // namespace snv7
}  // namespace android
