// Decision run-time statistics.
#include "TimeCostStatistics.h"

#include <cutils/properties.h>
#include <time.h>

#include <cstdlib>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"

// Keeps running totals of decision times and logs them after each sample. Construction and reset
// both clear the totals and read the enable property again, so a changed property takes effect at
// the next reset. Samples are in microseconds, the unit getTimeMicro returns.
TimeCostStatistics::TimeCostStatistics(bool isJson) : mIsJson(isJson) { resetStatisticData(); }

void TimeCostStatistics::resetStatisticData() {
    mMaxCost = 0;
    mTotalCost = 0;
    mProcCnt = 0;
    mAverageCost = 0;
    char value[PROPERTY_VALUE_MAX] = {};
    if (g_PropEnableFlag && property_get("persist.vendor.camera.debug.pd.cost.enable", value, nullptr) > 0) {
        mEnable = static_cast<int32_t>(std::strtol(value, nullptr, 10));
    } else {
        // An unset property gives -1, which still collects, since only 0 switches statistics off.
        mEnable = -1;
    }
    DIZ_LOGI(LOGIC, "PreviewDecision cost statistics enable: %d", mEnable);
}

void TimeCostStatistics::statistics(unsigned long long costUs) {
    if (mEnable == 0) return;
    if (costUs > mMaxCost) mMaxCost = costUs;
    mTotalCost += costUs;
    mProcCnt += 1;
    // Integer division drops the fraction: samples of 100 and 201 average 150.
    mAverageCost = mTotalCost / mProcCnt;
    DIZ_LOGI(LOGIC, "pd[%s] cost total: %10llu, average: %5llu us, max: %5llu, costTime: %5llu, procCnt: %llu",
             mIsJson ? "json" : "text", static_cast<unsigned long long>(mTotalCost),
             static_cast<unsigned long long>(mAverageCost), static_cast<unsigned long long>(mMaxCost), costUs,
             static_cast<unsigned long long>(mProcCnt));
}

unsigned long long TimeCostStatistics::getTimeMicro() {
    struct timespec ts {};
    // The monotonic clock ignores wall-clock changes, so differences between two readings stay
    // meaningful.
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const double us = (static_cast<double>(ts.tv_sec) * 1e9 + static_cast<double>(ts.tv_nsec)) / 1000.0;
    return static_cast<unsigned long long>(us);
}
