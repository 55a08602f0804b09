// JSON settings the engine's register reads and their defaults: for a kept setting the value it
// starts with (an absent key keeps the previous value), for the others the value an absent key
// gives.
#pragma once

#include <cstdint>
#include <iterator>

#include "turbohdr/TurboHdrDefaultRow.h"

namespace android {
namespace turbohdr2 {

// One row per setting; a key of two values has a row for each.
enum class Setting : uint8_t {
    NormalMemSize,
    DolMemSize,
    IzoomMemSize,
    ProcessTimeout,
    SeparateLpnr,
    ThreadPriority,
    LowMemoryThreshold,
    InitThreadPriority,
    FrontZoomCrop,
    Spotlight,
    TmcCallback,
    SinglePortraitSpotlight,
    Count
};

// Indexed by Setting.
inline constexpr turbohdr::DefaultRow kSettingRows[] = {
    {"com.tavro.diz.turbohdr.runtime.memsize", 500},
    {"com.tavro.diz.turbohdr.2dol.memsize", 500},
    {"com.tavro.diz.turbohdr.izoom.memsize", 500},
    {"com.tavro.diz.turbohdr.process.canceltime", 15000},
    {"com.tavro.turbohdr.support.separate.lpnr", 0},
    {"com.tavro.diz.turbohdr.thread.priority", 0},
    {"com.tavro.diz.turbohdr.thread.priority", 16000000},
    {"com.tavro.diz.turbohdr.init.thread.priority", 0},
    {"com.tavro.diz.upscale.frontzoomsupport", 0},
    {"com.tavro.diz.spotlight.enable", 0},
    {"com.tavro.diz.turboraw.tmccallback.enable", 0},
    {"com.tavro.diz.singleportrait.spotlight.enable", 0},
};
static_assert(std::size(kSettingRows) == static_cast<size_t>(Setting::Count));

constexpr const turbohdr::DefaultRow& settingRow(Setting k) { return rowAt(kSettingRows, k); }

}  // namespace turbohdr2
}  // namespace android
