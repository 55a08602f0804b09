/*
 * Copies the tuning integers of the JSON store over a JsonParamsFusion in one block, and logs such
 * a record. A count mismatch refuses the copy before a field is touched, so a caller that filled
 * in defaults first keeps them complete.
 */
#include "fusion/common/FusionJsonParams.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZStepInputs.h"

namespace android {
namespace fusion {

bool jsonParamsFusionFrom(const int32_t* values, size_t count, JsonParamsFusion* out) {
    if (values == nullptr || out == nullptr || count != kJsonParamsFusionValues) return false;
    // This is a raw copy, so the JSON list must give its values in the order of the record's
    // fields.
    std::memcpy(out, values, sizeof(*out));
    return true;
}

void logJsonParamsFusion(const JsonParamsFusion& j, const char* who, int entries) {
    DIZ_LOGI(ALGO_FUSION, "%s fovCfg: defaultCameraId: %d, calibrationSizeUW: %d, calibrationSizeWT: %d", who,
             j.defaultCameraId, j.calibrationSizeUW, j.calibrationSizeWT);
    // The index is not checked here: entries must not exceed the rows of fovMap and
    // defaultCameraInfo.
    for (int i = 0; i < entries; ++i) DIZ_LOGI(ALGO_FUSION, "fovMap[%d] {%d, %d}", i, j.fovMap[i][0], j.fovMap[i][1]);
    for (int i = 0; i < entries; ++i)
        DIZ_LOGI(ALGO_FUSION, "defaultCameraInfo[%d] {%d, %d, %d, %d}", i, j.defaultCameraInfo[i][0],
                 j.defaultCameraInfo[i][1], j.defaultCameraInfo[i][2], j.defaultCameraInfo[i][3]);
    DIZ_LOGI(ALGO_FUSION, "%s estimateTime: %d, runTimeMemSize: %d", who, j.estimateTime, j.runTimeMemSize);
}

bool readJsonParamsFusion(JsonParamsFusion* out) {
    size_t count = 0;
    const int32_t* values = stepinput::jsonInts(kJsonParamsFusionKey, &count);
    if (jsonParamsFusionFrom(values, count, out)) return true;
    DIZ_LOGE(ALGO_FUSION, "json param %s holds %zu of %zu values, defaults kept", kJsonParamsFusionKey, count,
             kJsonParamsFusionValues);
    return false;
}

}  // namespace fusion
}  // namespace android
