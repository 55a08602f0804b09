// The tuning keys the parameter preparation of the third and sixth generations and of the SE
// engine reads, and the value each read takes while the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "supernight/SuperNightKeyRows.h"

namespace android {
namespace snraw {

enum class RawKey : uint8_t {
    IsNeedDelete,  // global
    CameraMode,
    PureRawLsc,
    DynamicBlackLevel,
    BayerPattern,  // the pattern's value; its code comes from bayerCode
    PhysicalId,
    SceneMode,  // not read by the SE engine
    Count
};

// Indexed by RawKey.
inline constexpr supernight::KeyRow kRawKeyRows[] = {
    {"com.tavro.diz.params.isneeddelete", 0},
    {"NIGHT_SCENE_CAMERA_MODE", 0},
    {"NIGHT_AI_PURERAW_ENABLE_LSC", 0},
    {"SENSOR_BLACK_LEVEL_ISDYNAMIC", 1},
    {"NIGHT_SCENE_SENSOR_BAYER_PATTERN", 0},
    {"SENSOR_PHYSICAL_ID", 0},
    {"NIGHT_SCENE_SCENE_MODE", 3},
};
static_assert(std::size(kRawKeyRows) == static_cast<size_t>(RawKey::Count));

constexpr const supernight::KeyRow& rawKeyRow(RawKey k) { return rowAt(kRawKeyRows, k); }

inline bool rawInt(RawKey k, const char* sensor, int32_t& out) { return supernight::keyInt(rawKeyRow(k), sensor, out); }

}  // namespace snraw
}  // namespace android
