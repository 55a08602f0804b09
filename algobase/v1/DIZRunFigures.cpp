/*
 * Computes a step's time estimate and memory need for the scheduler.
 */
#include "DIZRunFigures.h"

namespace android {

int fillRunInfo(AlgoInfoData* info, RunFigures& figures) {
    if (info == nullptr) return 0;
    // From 100 with a last run of 41 it becomes 70, rounded down.
    figures.estimate = uint32_t((uint64_t(figures.estimate) + figures.lastRunMs) / 2);
    info->processTimeEstimate = int32_t(figures.estimate);
    const int32_t pixels = int32_t(uint32_t(info->width) * uint32_t(info->height));
    if (pixels <= 0xFFFFFF)
        info->runTimeMemSize = int32_t((3 * int64_t(pixels) + (int64_t(info->count) * pixels) / 2) >> 20);
    return 0;
}

}  // namespace android
