// Run-time statistics of a preview decision: largest, total and average cost of the frames
// it decided, logged after each frame while switched on.
#pragma once

#include <cstdint>

class TimeCostStatistics {
public:
    explicit TimeCostStatistics(bool isJson);

    // Counters to 0; the switch from "persist.vendor.camera.debug.pd.cost.enable" when properties
    // may be read and it is set, else -1 (on).
    void resetStatisticData();
    // Adds one cost (microseconds) unless the switch is 0.
    void statistics(unsigned long long costUs);
    // The monotonic clock in microseconds.
    static unsigned long long getTimeMicro();

    int32_t mEnable = 0;
    bool mIsJson = false;
    uint64_t mMaxCost = 0;
    uint64_t mTotalCost = 0;
    uint64_t mProcCnt = 0;
    uint64_t mAverageCost = 0;
};
