// Request parameters the staged IPE and post stages read, and the value each read takes while
// the key is missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw3 {

// One row per read; a key read at two places with two defaults has two rows.
enum class PostKey : uint8_t {
    UltraHdrEnable,
    SunsetStatus,
    JobLevel,
    SizeMode,
    Count
};

// Indexed by PostKey.
inline constexpr hybridraw::KeyRow kPostKeyRows[] = {
    {"ultra_hdr_enable", 0},
    {"sunsetStatus", 0},
    {"job_level", 5},
    {"size_mode", 0},
};
static_assert(std::size(kPostKeyRows) == static_cast<size_t>(PostKey::Count));

constexpr const hybridraw::KeyRow& postKey(PostKey k) { return rowAt(kPostKeyRows, k); }

}  // namespace hybridraw3
}  // namespace android
