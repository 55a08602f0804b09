// The rule-based preview decision. Shared with the capture side: the per-algorithm counters of
// captures taken and not yet processed.
#pragma once

#include <atomic>
#include <cstdint>

namespace android {
struct AlgoProcessData;
}

class DizPreviewDecision {
public:
    static constexpr int kAlgoTypeCount = 95;
    // One counter per AlgoType (0..94): captures whose enabled list holds the type, counted
    // up by afterCapture and down by afterProcess. Zero at load.
    static std::atomic<int32_t> mAlgoFlagCnt[kAlgoTypeCount];
};
