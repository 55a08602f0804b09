// Request parameters the staged raw align reads, and the value each read takes while the key is
// missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw3 {

// One row per read; a key read at two places with two defaults has two rows.
enum class AlignKey : uint8_t {
    CaptureFeatureRemapped,
    RefFrameIndex,
    CaptureFeatureType,
    FullBiningQbcOpen,
    PrefOutputWidth,
    PrefOutputHeight,
    DecisionBracketMode,
    UltraHdrEnable,
    CaptureThermalLevel,
    AiHdSdsrEnable,
    JobLevel,
    CaptureUseEvminusgamma,
    HybridrawGyroDropEv0,
    HybridrawRefEv0SbaseId,
    HybridrawRefBurstMotionType,
    AlgoSnapshotHighTemp,
    BokehHandleToHr,
    SunsetStatus,
    IsRefFrameAlignFailed,
    Count
};

// Indexed by AlignKey.
inline constexpr hybridraw::KeyRow kAlignKeyRows[] = {
    {"capture_feature_remapped", 0},
    {"ref_frame_index", -1},
    {"capture_feature_type", 0},
    {"full_bining_qbc_open", 0},
    {"pref_output_width", 0},
    {"pref_output_height", 0},
    {"decision_bracket_mode", 0},
    {"ultra_hdr_enable", 0},
    {"capture_thermal_level", -1},
    {"aiHd_sdsr_enable", 0},
    {"job_level", 5},
    {"capture_use_evminusgamma", 0},
    {"hybridraw_gyro_drop_ev0", -1},
    {"hybridraw_ref_ev0_sbaseId", -1},
    {"hybridraw_ref_burst_motion_type", -1},
    {"algo_snapshot_high_temp", 0},
    {"bokeh_handle_to_hr", 0},
    {"sunsetStatus", 0},
    {"is_ref_frame_align_failed", 0},
};
static_assert(std::size(kAlignKeyRows) == static_cast<size_t>(AlignKey::Count));

constexpr const hybridraw::KeyRow& alignKey(AlignKey k) { return rowAt(kAlignKeyRows, k); }

}  // namespace hybridraw3
}  // namespace android
