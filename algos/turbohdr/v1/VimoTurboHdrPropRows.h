// Debug properties of the first-generation turbo HDR and the value each read takes while unset.
#pragma once

#include <cstdint>
#include <iterator>

#include "turbohdr/TurboHdrDefaultRow.h"

namespace android {
namespace turbohdr1 {

// One row per read; a property read at two places with one default shares its row.
enum class Prop : uint8_t {
    SdkLog,
    Bypass,
    Dump,
    LocalHdrBypass,
    FaceRoiDrawing,
    LocalHdrDebug,
    BokehDebug,
    NightSeDisable,
    Count
};

// Indexed by Prop.
inline constexpr turbohdr::DefaultRow kPropRows[] = {
    {"persist.vendor.tavro.turbo.hdr.log", 0},
    {"persist.vendor.tavro.turbohdr.bypass", 0},
    {"persist.vendor.tavro.turbohdr.dump", 0},
    {"persist.vendor.tavro.turbohdr.localhdr.bypass", 0},
    {"vendor.tavro.tr.face.roi.drawing", 0},
    {"tavro.diz.debug.localhdr", 0},
    {"persist.vendor.tavro.turbohdr.bokeh.debug", 0},
    {"com.tavro.diz.night.se.disable", 0},
};
static_assert(std::size(kPropRows) == static_cast<size_t>(Prop::Count));

constexpr const turbohdr::DefaultRow& propRow(Prop p) { return rowAt(kPropRows, p); }
inline int32_t debugProperty(Prop p) { return turbohdr::debugProperty(propRow(p)); }

}  // namespace turbohdr1
}  // namespace android
