// JSON settings the first-generation register reads and the value each setting starts with; a
// register whose key is absent keeps the previous value, except for the thread priorities, which
// return to theirs.
#pragma once

#include <cstdint>
#include <iterator>

#include "turbohdr/TurboHdrDefaultRow.h"

namespace android {
namespace turbohdr1 {

// One row per setting; a key of two values has a row for each.
enum class Setting : uint8_t {
    RunTimeMemSize,
    IzoomMemSize,
    CancelTime,
    ExtensionLogicCameraId,
    SatLogicCameraId,
    Spotlight,
    SinglePortraitSpotlight,
    SeparateLpnr,
    ThreadPriority,
    LowMemoryThreshold,
    InitThreadPriority,
    Count
};

// Indexed by Setting.
inline constexpr turbohdr::DefaultRow kSettingRows[] = {
    {"com.tavro.diz.turbohdr.runtime.memsize", 500},
    {"com.tavro.diz.turbohdr.izoom.memsize", 500},
    {"com.tavro.diz.turbohdr.process.canceltime", 15000},
    {"com.tavro.diz.extension.logicCameraId", -1},
    {"com.tavro.diz.sat.logicCameraId", -1},
    {"com.tavro.diz.spotlight.enable", 0},
    {"com.tavro.diz.singleportrait.spotlight.enable", 0},
    {"com.tavro.turbohdr.support.separate.lpnr", 0},
    {"com.tavro.diz.turbohdr.thread.priority", 0},
    {"com.tavro.diz.turbohdr.thread.priority", 16000000},
    {"com.tavro.diz.turbohdr.init.thread.priority", 0},
};
static_assert(std::size(kSettingRows) == static_cast<size_t>(Setting::Count));

constexpr const turbohdr::DefaultRow& settingRow(Setting k) { return rowAt(kSettingRows, k); }

}  // namespace turbohdr1
}  // namespace android
