// Request parameters the second version's pre-process, hints and cancel read, and the value each
// read takes while the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw2 {

// One row per read; a key read at two places with two defaults has two rows.
enum class ControlKey : uint8_t {
    DecisionBracketMode,
    CaptureMasterPipeline,
    CaptureFeatureType,
    PreviewdecisionSensorMode,
    LivephotoEnable,
    ZoomRatio,
    AlgoCancelStatus,
    AlgoInnerVrmsEnable,
    HybridrawQmv,
    Count
};

// Indexed by ControlKey.
inline constexpr hybridraw::KeyRow kControlKeyRows[] = {
    {"decision_bracket_mode", 0},
    {"capture_master_pipeline", -1},
    {"capture_feature_type", 0},
    {"previewdecision_sensor_mode", 0},
    {"livephoto_enable", 0},
    {"zoom_ratio", 0.96},
    {"algo_cancel_status", 0},
    {"algo_inner_vrms_enable", 1},
    {"hybridraw_qmv", -1},
};
static_assert(std::size(kControlKeyRows) == static_cast<size_t>(ControlKey::Count));

constexpr const hybridraw::KeyRow& controlKey(ControlKey k) { return rowAt(kControlKeyRows, k); }

}  // namespace hybridraw2
}  // namespace android
