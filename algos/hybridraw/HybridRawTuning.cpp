#include "hybridraw/HybridRawTuning.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "system/camera_metadata_tags.h"

namespace android {
namespace hybridraw {

namespace {

std::string& sensorNameText() {
    static std::string name = "none";
    return name;
}

const char* sensor() { return sensorNameText().c_str(); }

bool firstInt(const char* key, int32_t* value) {
    size_t count = 0;
    const void* v = sensorJson(key, &count);
    if (v == nullptr || count == 0) return false;
    std::memcpy(value, v, sizeof(int32_t));
    return true;
}

constexpr int32_t kOrdinary[8] = {11, 14, 13, 12, 28, 29, 27, 30};
constexpr int32_t kNight[8] = {31, 34, 33, 32, 36, 37, 35, 38};
// By colour filter arrangement 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR.
constexpr int32_t kRaw10[4] = {11, 13, 12, 14};
constexpr int32_t kRaw12[4] = {27, 29, 28, 30};
constexpr int32_t kQuad10[4] = {31, 33, 32, 34};
constexpr int32_t kQuad12[4] = {35, 37, 36, 38};

}  // namespace

const std::string& currentSensorName() { return sensorNameText(); }

void setCurrentSensorName(const char* name, size_t maxBytes) {
    sensorNameText().assign(name, strnlen(name, maxBytes));
}

bool takeSensorName(AlgoProcessData* data, camera_metadata* meta, char* out) {
    void* name = nullptr;
    size_t count = 0;
    if (data != nullptr && meta != nullptr)
        DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.SensorName", &name, &count);
    if (name == nullptr || count == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.SensorName is NULL");
        return false;
    }
    setCurrentSensorName(static_cast<const char*>(name), count);
    const std::string& sensor = currentSensorName();
    std::memset(out, 0, 32);
    std::memcpy(out, sensor.c_str(), sensor.size() < 31 ? sensor.size() : 31);
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.SensorName: %s", sensor.c_str());
    return true;
}

const void* sensorJson(const char* key, size_t* count) {
    const void* value = nullptr;
    *count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, count, sensor());
    if (value == nullptr) *count = 0;
    return value;
}

void readSensorSwitches(SensorTuning& t, bool modes) {
    t.lscEnable = 1;
    int32_t v = 0;
    if (firstInt("NIGHT_AI_PURERAW_ENABLE_LSC", &v)) {
        t.lscEnable = v;
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : use pure raw", sensor());
    } else {
        t.lscEnable = 0;
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : use idle raw", sensor());
    }
    if (modes) {
        t.cameraMode = 0;
        if (firstInt("HR_SUPPROT_CAMERA_MODE", &t.cameraMode))
            DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s , HR_SUPPROT_CAMERA_MODE:%d use pure raw", sensor(), t.cameraMode);
        else
            DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : use idle raw", sensor());
        t.sensorIdMode = 0;
        if (firstInt("HR_SUPPROT_SENSOR_ID_MODE", &t.sensorIdMode))
            DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s sensorID:%d", sensor(), t.sensorIdMode);
        else
            DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s", sensor());
        t.modelIdMode = 0;
        if (firstInt("HR_SUPPROT_MODEL_ID_MODE", &t.modelIdMode))
            DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s modelID:%d", sensor(), t.modelIdMode);
        else
            DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s", sensor());
    }
    if (!firstInt("SENSOR_BLACK_LEVEL_ISDYNAMIC", &t.blackLevelIsDynamic)) {
        t.blackLevelIsDynamic = 1;
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!", sensor());
    }
    if (firstInt("SENSOR_ROLE_TYPE", &v)) {
        t.sensorInfo = static_cast<uint32_t>(v) <= 4u ? v : 2;
    } else {
        t.sensorInfo = 2;
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : get SENSOR_ROLE_TYPE fail!!!", sensor());
    }
    if (firstInt("OCR_TEXT_AREA_RATIO", &v)) {
        t.ocrTextAreaRatio = v < 0 ? 0 : (v > 100 ? 100 : v);
    } else {
        t.ocrTextAreaRatio = 30;
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : get OCR_TEXT_AREA_RATIO fail!!!", sensor());
    }
    size_t count = 0;
    const void* ratio = sensorJson("HYBRID_RAW_BASE_RATIO", &count);
    // Both ratios or neither: a single value would leave the second unread.
    if (ratio != nullptr && count >= 2) {
        std::memcpy(t.baseRatio, ratio, sizeof(t.baseRatio));
    } else {
        t.baseRatio[0] = 2.7f;
        t.baseRatio[1] = 5.4f;
        DIZ_LOGI(ALGO_HYBRIDRAW, "TAG HYBRID_RAW_BASE_RATIO is null");
    }
}

void chooseRawType(AlgoProcessData* data, const int* nightFeatures, size_t nightCount, SensorTuning& t) {
    const int feature =
        data != nullptr && data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("capture_feature_type", 0) : 0;
    int32_t patternType = 0;
    const bool haveType = firstInt("SENSOR_BAYER_PATTERN_TYPE", &patternType);
    if (!haveType) DIZ_LOGW(ALGO_HYBRIDRAW, "sensor %s : bayer pattern type not config !!!", sensor());
    bool nightFeature = false;
    for (size_t i = 0; i < nightCount; ++i) nightFeature = nightFeature || nightFeatures[i] == feature;
    const bool night = haveType && patternType == 1 && nightFeature;
    int32_t p = 0;
    t.rawType = 14;
    if (firstInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", &p)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "rawType: %d json:%d", t.rawType, p);
        if (static_cast<uint32_t>(p) < 8u) t.rawType = kOrdinary[p];
        if (night) {
            if (static_cast<uint32_t>(p) < 8u) t.rawType = kNight[p];
            t.nightBayerPattern = 1;
        }
    } else {
        DIZ_LOGW(ALGO_HYBRIDRAW, "sensor %s : bayer pattern not config !!!", sensor());
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "rawType: %d", t.rawType);
    int32_t useFilter = 0;
    if (!firstInt("USE_ANDROID_SENSOR_COLOR_FILTER", &useFilter) || useFilter != 1) return;
    void* arrangement = nullptr;
    DIZMetadata::getMetadata(data != nullptr ? data->staticMetadata : nullptr,
                             ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &arrangement);
    if (arrangement == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT");
        return;
    }
    const uint8_t a = *static_cast<const uint8_t*>(arrangement);
    if (a <= 3 && t.rawType != kRaw10[a]) t.rawType = kRaw12[a];
    if (night) {
        if (a <= 3 && t.rawType != kQuad10[a]) t.rawType = kQuad12[a];
        t.nightBayerPattern = 1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "color filter arrangement: %d, rawType: %d", a, t.rawType);
}

}  // namespace hybridraw
}  // namespace android
