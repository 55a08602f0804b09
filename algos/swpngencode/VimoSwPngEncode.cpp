/*
 * Keeps two process-wide numbers, written by process and read by get-info: process times an empty
 * span, and a get-info query folds that time into the estimate.
 */
#include "swpngencode/VimoSwPngEncode.h"

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace swpng {

int32_t& lastProcessTime() {
    static int32_t last = 0;
    return last;
}

int32_t& timeEstimate() {
    static int32_t estimate = 0;
    return estimate;
}

}  // namespace swpng

int swPngEncodeRegister(AlgoProcessData*) { return 0; }
int swPngEncodeUnregister(AlgoProcessData*) { return 0; }

int swPngEncodeProcess(AlgoProcessData*) {
    DIZTraceScope trace("swPngEncodeProcess");
    DIZ_LOGI(ALGO_SWPNGENCODE, "swPngEncodeProcess in");
    const int64_t start = getPresentTime();
    swpng::lastProcessTime() = int32_t(getPresentTime() - start);
    DIZ_LOGI(ALGO_SWPNGENCODE, "process_time: %d", swpng::lastProcessTime());
    DIZ_LOGI(ALGO_SWPNGENCODE, "swPngEncodeProcess x");
    return 0;
}

int swPngEncodeGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    int32_t& estimate = swpng::timeEstimate();
    // Half the weight goes to the newest measurement: an estimate of 100 and a last time of 0 give
    // 50, then 25. The sum is taken in 64 bits, so two large values cannot overflow.
    estimate = int32_t((int64_t(estimate) + swpng::lastProcessTime()) / 2);
    info->processTimeEstimate = estimate;
    info->runTimeMemSize = 0;
    return 0;
}

}  // namespace android
