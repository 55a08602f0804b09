// Crop helpers of the host.
#include "DIZCropUtils.h"

#include <cstdlib>
#include <string>

#include "DIZParamsHolder.h"
#include "dizcommon/AlgoProcessData.h"

bool DIZCropUtils::isNeedQuadToBinning(android::AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return false;
    const std::string v = data->pParamsHolder->getValue(kQuadToBinningKey);
    if (v == "true") return true;
    char* end = nullptr;
    const long n = std::strtol(v.c_str(), &end, 10);
    return end != v.c_str() && *end == '\0' && n != 0;
}

float DIZCropUtils::getRearRealZoomRatio(android::AlgoProcessData* data, int reserved) {
    (void)reserved;
    if (data == nullptr || data->pParamsHolder == nullptr) return 1.0f;
    const std::string v = data->pParamsHolder->getValue(kRearRealZoomKey);
    char* end = nullptr;
    const float zoom = std::strtof(v.c_str(), &end);
    return end != v.c_str() ? zoom : 1.0f;
}
