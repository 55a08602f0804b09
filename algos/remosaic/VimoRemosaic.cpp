/*
 * Routes the remosaic step to the vendor implementation chosen for the camera at register.
 * Register reads the JSON parameters and stores the choice in gSensorVendor; process and
 * unregister only look at that value, so register has to come first. Only vendor 1 has an
 * implementation here, and the others are logged and answered with 0.
 */
#include "remosaic/VimoRemosaic.h"

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"
#include "remosaic/samsung/samRemosaic.h"

namespace android {

// 0 means no vendor chosen. It remains 1 even if the vendor's register fails, so process and
// unregister still go to that vendor.
int32_t gSensorVendor = 0;

namespace {

RemosaicJsonParams gFrontParams;

// Returns 0 so that a camera without a supported vendor doesn't fail the step.
int unsupported() {
    DIZ_LOGE(ALGO_REMOSAIC, "sensor vendor %d is not supported!", gSensorVendor);
    return 0;
}

}  // namespace

int remosaicRegister(AlgoProcessData* data) {
    int result = 0;
    {
        DIZTraceScope trace("remosaicRegister");
        DIZ_LOGI(ALGO_REMOSAIC, "remosaicRegister E");
        AutoMemCalculator meter("remosaic");
        readRemosaicJsonParams(gFrontParams);
        gSensorVendor = 0;
        // Negative ids, like ids above 4, have no vendor entry.
        const int32_t vendor = data != nullptr ? gFrontParams.vendor(data->cameraId) : 0;
        if (vendor == 1) {
            gSensorVendor = 1;
            result = samRemosaicRegister(data);
            if (result != 0) DIZ_LOGE(ALGO_REMOSAIC, "samRemosaicRegister fail %d", result);
        } else {
            // Set before unsupported() so its log shows 2; other unsupported vendor values are
            // logged as 0.
            if (vendor == 2) gSensorVendor = 2;
            result = unsupported();
        }
    }
    DIZ_LOGI(ALGO_REMOSAIC, "remosaicRegister X");
    return result;
}

int remosaicUnregister(AlgoProcessData* data) {
    DIZTraceScope trace("remosaicUnregister E");
    DIZ_LOGI(ALGO_REMOSAIC, "remosaicUnregister E!");
    int result = 0;
    if (gSensorVendor == 1) {
        result = samRemosaicUnregister(data);
        if (result != 0) DIZ_LOGE(ALGO_REMOSAIC, "samRemosaicUnregister %d", result);
    } else {
        result = unsupported();
    }
    // Cleared last, since the branch and the log above still need it, and even when the vendor's
    // unregister failed.
    gSensorVendor = 0;
    DIZ_LOGI(ALGO_REMOSAIC, "remosaicUnregister X!");
    return result;
}

int remosaicProcess(AlgoProcessData* data) {
    DIZTraceScope trace("remosaicProcess");
    DIZ_LOGI(ALGO_REMOSAIC, "remosaicProcess E ");
    AutoTimeCalculater timer("remosaicProcess", 0, 0);
    int result = 0;
    if (gSensorVendor == 1) {
        result = samRemosaicProcess(data);
        if (result != 0) DIZ_LOGE(ALGO_REMOSAIC, "samRemosaicProcess fail %d", result);
    } else {
        result = unsupported();
    }
    DIZ_LOGI(ALGO_REMOSAIC, "remosaicProcess X, result:%d", result);
    return result;
}

int remosaicGetInfoFunc(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    // Fixed figures, independent of the image size in info.
    info->processTimeEstimate = 2400;
    info->runTimeMemSize = 400;
    return 0;
}

}  // namespace android
