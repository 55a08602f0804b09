// Request parameters the first version's capture flow and post-process read, and the value each
// read takes while the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw1 {

// One row per read; a key read at two places with two defaults has two rows.
enum class FlowKey : uint8_t {
    TenBitsEnable,
    DecisionBracketMode,
    PreviewdecisionSensorMode,
    CaptureMasterPipeline,
    RefFrameIndex,
    Count
};

// Indexed by FlowKey.
inline constexpr hybridraw::KeyRow kFlowKeyRows[] = {
    {"10bits_enable", 0},
    {"decision_bracket_mode", 0},
    {"previewdecision_sensor_mode", -1},
    {"capture_master_pipeline", -1},
    {"ref_frame_index", -1},
};
static_assert(std::size(kFlowKeyRows) == static_cast<size_t>(FlowKey::Count));

constexpr const hybridraw::KeyRow& flowKey(FlowKey k) { return rowAt(kFlowKeyRows, k); }

}  // namespace hybridraw1
}  // namespace android
