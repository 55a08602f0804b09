// Request parameters the staged stage-one init and pre-process read, and the value each read
// takes while the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw3 {

// One row per read; a key read at two places with two defaults has two rows.
enum class PreKey : uint8_t {
    DecisionBracketMode,
    HybridrawPreprocessSensorgain,
    ZoomDisplayRatio,
    HybridrawRefMotionTypeModel,
    MotionCaptureEnable,
    BurstCaptureType,
    CaptureFeatureType,
    RefFrameIndex,
    CaptureThermalLevel,
    JobLevel,
    IsRefFrameAlignFailed,
    AlgoSnapshotHighTemp,
    PreviewdecisionSensorMode,
    LivephotoEnable,
    Count
};

// Indexed by PreKey.
inline constexpr hybridraw::KeyRow kPreKeyRows[] = {
    {"decision_bracket_mode", 0},
    {"hybridraw_preprocess_sensorgain", 0.0},
    {"zoom_display_ratio", -1.0},
    {"hybridraw_ref_motion_type_model", -1},
    {"motion_capture_enable", 0},
    {"burst_capture_type", -1},
    {"capture_feature_type", 0},
    {"ref_frame_index", -1},
    {"capture_thermal_level", -1},
    {"job_level", 5},
    {"is_ref_frame_align_failed", 0},
    {"algo_snapshot_high_temp", -1},
    {"previewdecision_sensor_mode", 0},
    {"livephoto_enable", 0},
};
static_assert(std::size(kPreKeyRows) == static_cast<size_t>(PreKey::Count));

constexpr const hybridraw::KeyRow& preKey(PreKey k) { return rowAt(kPreKeyRows, k); }

}  // namespace hybridraw3
}  // namespace android
