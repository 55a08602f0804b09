// Second version's mapping of the request onto the library's codes: capture mode, bracket
// modes, supported raw format and the 10X QBC output size.
#include <cstring>
#include <string>

#include "DIZCodecs.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace android {

namespace {

int requestInt(AlgoProcessData* data, const char* key, int def) {
    return data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>(key, def) : def;
}

}  // namespace

int hybridrawGetCaptureMode(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is nullptr");
        return 0;
    }
    if (requestInt(data, "livephoto_enable", 0) != 0) return 7;
    const int feature = requestInt(data, "capture_feature_type", 0);
    if (DIZUtils::isMasterModeHighResolution(data)) return feature == 60 ? 4 : 5;
    if (feature == 72) return 6;
    switch (static_cast<int>(data->capMode)) {
        case 0:
        case 4:
        case 23:
        case 35:
            return 1;
        case 7:
        case 33:
            return 2;
        case 29:
            return 3;
        default:
            return 0;
    }
}

int hybridRawGetBracketMode(int decisionBracketMode) {
    DIZ_LOGI(ALGO_HYBRIDRAW, "bracketMode: %d", decisionBracketMode);
    switch (decisionBracketMode) {
        case 26:
        case 27:
            return 3;
        case 28:
            return 0;
        case 29:
        case 30:
            return 1;
        case 34:
            return 9;
        default:
            return 2;
    }
}

int hybridRawGetBracketModeProf(AlgoProcessData* data, int bracketMode) {
    const int feature = requestInt(data, "capture_feature_type", 0);
    DIZ_LOGI(ALGO_HYBRIDRAW, "bracketMode: %d", bracketMode);
    DIZ_LOGI(ALGO_HYBRIDRAW, "captureFeatureType: %d", feature);
    if (feature == 61 || feature == 62) return 10;
    if ((feature == 51 || feature == 52) && bracketMode == 33) return 14;
    return 2;
}

int hybridRawGetImgFormat(int rawFormat) {
    if ((rawFormat >= 11 && rawFormat <= 14) || (rawFormat >= 27 && rawFormat <= 38)) return rawFormat;
    return 11;
}

int hybridrawGet10XQBCConfig(AlgoProcessData* data, int& width, int& height) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam:%p is nullptr", static_cast<void*>(data));
        return -1;
    }
    void* name = nullptr;
    size_t count = 0;
    DIZMetadata::getMetadata(data->logicMeta[0], data->vendorTagMap, "com.tavro.SensorName", &name, &count);
    if (name == nullptr || count == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.SensorName is NULL");
        return -1;
    }
    // The tag's bytes need not end with a terminator.
    const std::string sensor(static_cast<const char*>(name), strnlen(static_cast<const char*>(name), count));
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.SensorName: %s", sensor.c_str());
    const void* value = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata("HYBRID_RAW_10X_QBC_DEFAULT_ASPECT_SIZE", &value, &n, sensor.c_str());
    if (value != nullptr && n >= 2) {
        int32_t size[2];
        std::memcpy(size, value, sizeof(size));
        width = size[0];
        height = size[1];
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "P010 outwidth:%d height:%d", width, height);
    return 0;
}

}  // namespace android
