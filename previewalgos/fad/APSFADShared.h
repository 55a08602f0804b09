// The face attribute node's process-wide state: the engine, the frame geometry block, the
// detect interval last set, and the result queue read by the face beauty node.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "APSFADNode.h"

namespace android {

// Frame geometry for the tracker: width and height hold the stride and scanline.
struct FADRegister {
    uint32_t width;
    uint32_t height;
    uint32_t stride;
    uint32_t scanline;
    uint32_t cameraId;
    uint32_t orientation;
};

struct FADShared {
    FADLibInfo* libInfo = nullptr;   // g_fadLibInfo
    FADRegister* reg = nullptr;      // cv_fad_register
    int32_t detectInterval = 0;      // g_fadDetectInterval
    std::mutex queueLock;            // guards queue, lastResult, cachedNum
    std::vector<FADResult> queue;    // m_fadResultQueue, oldest first
    FADResult lastResult;            // m_lastFadResult
    int32_t cachedNum = 1;           // m_cachedNum
    std::atomic<bool> active{false}; // m_active
};

FADShared& fadShared();

}  // namespace android
