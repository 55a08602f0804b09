// Request parameters the staged version's lifecycle, hints, per-frame metadata, stage one,
// bokeh hand-off, crop, professional stages and dumps read, and the value each read takes while
// the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw3 {

// One row per read; a key read at two places with two defaults has two rows.
enum class StageKey : uint8_t {
    HybridrawGlobalObject,
    AlgoDeferBoostImplPtr,
    HrAlreadyUninit,
    AlgoInnerVrmsEnable,
    HybridrawQmv,
    AlgoCancelStatus,
    RefFrameIndex,
    CaptureFeatureType,
    DecisionBracketMode,
    AisState,
    BurstCaptureType,
    MotionCaptureEnable,
    HybridrawRefMotionTypeModel,
    JobL1Boost,
    IsRefFrameAlignFailed,
    SunsetStatus,
    HybridRawMetadata,
    SizeMode,
    FullBiningQbcOpen,
    ZoomRatio,
    UltraHdrEnable,
    JobLevel,
    CaptureFeatureRemapped,
    CaptureUseEvminusgamma,
    AlgoSnapshotHighTemp,
    Count
};

// Indexed by StageKey.
inline constexpr hybridraw::KeyRow kStageKeyRows[] = {
    {"hybridraw_global_object", 0},
    {"algo_defer_boost_impl_ptr", 0},
    {"hr_already_uninit", 0},
    {"algo_inner_vrms_enable", 1},
    {"hybridraw_qmv", -1},
    {"algo_cancel_status", 0},
    {"ref_frame_index", -1},
    {"capture_feature_type", 0},
    {"decision_bracket_mode", 0},
    {"ais_state", -1},
    {"burst_capture_type", -1},
    {"motion_capture_enable", -1},
    {"hybridraw_ref_motion_type_model", -1},
    {"job_l1_boost", 0},
    {"is_ref_frame_align_failed", 0},
    {"sunsetStatus", 0},
    {"hybridRawMetadata", 0},
    {"size_mode", 0},
    {"full_bining_qbc_open", 0},
    {"zoom_ratio", 1.0},
    {"ultra_hdr_enable", 0},
    {"job_level", 5},
    {"capture_feature_remapped", 0},
    {"capture_use_evminusgamma", 0},
    {"algo_snapshot_high_temp", 0},
};
static_assert(std::size(kStageKeyRows) == static_cast<size_t>(StageKey::Count));

constexpr const hybridraw::KeyRow& stageKey(StageKey k) { return rowAt(kStageKeyRows, k); }

}  // namespace hybridraw3
}  // namespace android
