// Request parameters the input mode of both generations reads, and the value each read takes while
// the parameter is missing.
#pragma once

#include <cstdint>
#include <iterator>

#include "turbohdr/TurboHdrDefaultRow.h"

namespace android {
namespace turbohdr {

enum class InputParam : uint8_t {
    Scene,
    Bracket,
    Ais,
    Motion,
    NightSe,
    GlobalEvEnable,
    GlobalEvValue,
    TouchEvValue,
    FeatureType,
    BurstSupport,
    BurstType,
    BurstFlicker,
    ExposureComposition,
    Count
};

// Indexed by InputParam; a bool parameter's default is 0 or 1.
inline constexpr DefaultRow kInputParamRows[] = {
    {"turbo_raw_sence", 0},
    {"decision_bracket_mode", 0},
    {"ais_state", -1},
    {"motion_capture_enable", 0},
    {"night_se_enable", 1},
    {"global_ev_enable", 0},
    {"global_ev_value", 0},
    {"touch_ev_value", 0},
    {"capture_feature_type", 0},
    {"multi_frame_burst_shot_support", 0},
    {"burst_capture_type", -1},
    {"burst_capture_is_flicker", 0},
    {"exposure_composition_from_app", 0},
};
static_assert(std::size(kInputParamRows) == static_cast<size_t>(InputParam::Count));

constexpr const DefaultRow& inputParamRow(InputParam p) { return rowAt(kInputParamRows, p); }

// The request's parameter as T; the row's default while missing.
template <typename T>
T inputParam(AlgoProcessData* data, InputParam p) {
    const DefaultRow& row = inputParamRow(p);
    return param<T>(data, row.key, static_cast<T>(row.def));
}

}  // namespace turbohdr
}  // namespace android
