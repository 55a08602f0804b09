// Request parameters the second version's capture flow reads, and the value each read takes
// while the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw2 {

// One row per read; a key read at two places with two defaults has two rows.
enum class RunKey : uint8_t {
    CaptureFeatureType,
    CaptureThermalLevel,
    AiHdSdsrEnable,
    DecisionBracketMode,
    RefFrameIndex,
    Count
};

// Indexed by RunKey.
inline constexpr hybridraw::KeyRow kRunKeyRows[] = {
    {"capture_feature_type", 0},
    {"capture_thermal_level", -1},
    {"aiHd_sdsr_enable", 0},
    {"decision_bracket_mode", 0},
    {"ref_frame_index", -1},
};
static_assert(std::size(kRunKeyRows) == static_cast<size_t>(RunKey::Count));

constexpr const hybridraw::KeyRow& runKey(RunKey k) { return rowAt(kRunKeyRows, k); }

}  // namespace hybridraw2
}  // namespace android
