// Frame parameters as the preview nodes read them, and the integer arithmetic over them.
#pragma once

#include <algorithm>
#include <cstdint>

#include "DIZParamsHolder.h"
#include "dizcommon/AlgoPreviewProcessData.h"

namespace android {

// A frame's parameter, or def when the frame has no parameters.
template <typename T>
T param(AlgoPreviewProcessData* frame, const char* key, T def) {
    if (frame == nullptr || frame->pParamsHolder == nullptr) return def;
    return frame->pParamsHolder->get<T>(key, def);
}

// Integer division that gives 0 for a divisor of 0.
inline int divide(int64_t a, int64_t b) { return b == 0 ? 0 : int(a / b); }

// The interval between processed frames, "frame_skip_cnt" + 1, held to 0..kMaxFrameInterval:
// every window and threshold the nodes derive from it is a small quotient of it.
constexpr int32_t kMaxFrameInterval = 1 << 16;
inline int32_t frameInterval(AlgoPreviewProcessData* frame) {
    const int64_t skip = param<int64_t>(frame, "frame_skip_cnt", 0);
    return int32_t(std::clamp<int64_t>(skip, -1, kMaxFrameInterval - 1) + 1);
}

}  // namespace android
