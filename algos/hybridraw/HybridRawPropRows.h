// Debug system properties of hybrid raw and the value each read takes while the property is
// unset (or property reading is off).
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "hybridraw/HybridRawRows.h"

namespace android {
namespace hybridraw {

using PropRow = KeyDefault<int>;

// One row per read; a property read at two places with two defaults has two rows.
enum class Prop : uint8_t {
    RawDebug,
    InitBypass,
    ProcessBypass,
    Bypass,
    SwRaw2P010,
    GtmDebug,
    LinearMask,
    LocalHdrDebug,
    Count
};

// Indexed by Prop.
inline constexpr PropRow kPropRows[] = {
    {"vendor.camera.hybrid.raw.debug", 0},
    {"vendor.camera.hybridraw.init.bypass", 0},
    {"vendor.camera.hybridraw.process.bypass", 0},
    {"vendor.camera.hybridraw.bypass", 0},
    {"vendor.camera.hybridraw.sw.raw2p010", 0},
    {"vendor.camera.gtm.debug", 1},
    {"persist.diz.hybridraw.linearmask.enable", 1},
    {"tavro.diz.debug.localhdr", 0},
};
static_assert(std::size(kPropRows) == static_cast<size_t>(Prop::Count));

constexpr const PropRow& propRow(Prop p) { return rowAt(kPropRows, p); }

}  // namespace hybridraw
}  // namespace android
