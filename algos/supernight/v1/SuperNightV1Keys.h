// The texts the first generation reads with a default (the sensor's tuning keys, the request's
// scene parameter, the debug properties) and the value each read takes while the text is absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "supernight/SuperNightFrames.h"
#include "supernight/SuperNightKeyRows.h"

namespace android {
namespace snv1 {

enum class Key : uint8_t {
    CameraMode,
    BayerPattern,  // the pattern's value; its code comes from bayerCode
    PhysicalId,
    SuperNightScene,  // request parameter
    AlgoEnable,       // property
    RawDump,          // property
    Count
};

// Indexed by Key.
inline constexpr supernight::KeyRow kKeyRows[] = {
    {"NIGHT_SCENE_CAMERA_MODE", 0},
    {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", 0},
    {"SENSOR_PHYSICAL_ID", 0},
    {"super_night_scene", 2},
    {"vendor.tavro.dizSN.algo.enable", 1},
    {"vendor.tavro.rawhdr.dump", 0},
};
static_assert(std::size(kKeyRows) == static_cast<size_t>(Key::Count));

constexpr const supernight::KeyRow& keyRow(Key k) { return rowAt(kKeyRows, k); }

// A tuning key's first value for the sensor, else the row's default; true when the key is there.
inline bool sensorInt(Key k, const char* sensor, int32_t& out) { return supernight::keyInt(keyRow(k), sensor, out); }

// A debug property, read only while the host's property switch is on; the row's default otherwise
// or while unset.
inline int propertyInt(Key k) { return supernight::propertyInt(keyRow(k).key, keyRow(k).def); }

}  // namespace snv1
}  // namespace android
