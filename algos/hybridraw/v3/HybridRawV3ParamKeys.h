// Request parameters the staged version's process parameter fill reads, and the value each read
// takes while the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw3 {

// One row per read; a key read at two places with two defaults has two rows.
enum class ParamKey : uint8_t {
    CaptureFeatureType,
    UnderWaterStatus,
    FullBiningQbcOpen,
    MotionCaptureEnable,
    BurstCaptureType,
    BurstCaptureIsFlicker,
    AisState,
    LivephotoEnable,
    ZoomDisplayRatio,
    ZoomRatio,
    SizeMode,
    MacroCloseupEnable,
    Count
};

// Indexed by ParamKey.
inline constexpr hybridraw::KeyRow kParamKeyRows[] = {
    {"capture_feature_type", 0},
    {"under_water_status", 0},
    {"full_bining_qbc_open", 0},
    {"motion_capture_enable", 0},
    {"burst_capture_type", -1},
    {"burst_capture_is_flicker", 0},
    {"ais_state", -1},
    {"livephoto_enable", 0},
    {"zoom_display_ratio", -1.0},
    {"zoom_ratio", 1.0},
    {"size_mode", -1},
    {"macro_closeup_enable", 0},
};
static_assert(std::size(kParamKeyRows) == static_cast<size_t>(ParamKey::Count));

constexpr const hybridraw::KeyRow& paramKey(ParamKey k) { return rowAt(kParamKeyRows, k); }

}  // namespace hybridraw3
}  // namespace android
