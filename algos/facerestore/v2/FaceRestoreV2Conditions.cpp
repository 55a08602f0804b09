// Face restore, second generation: the capture conditions told to the library (camera mode,
// lux index, thermal state, orientation, ISO, raw base mode, shutter bracket).
#include "facerestore/v2/VimoFaceRestoreV2.h"

#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"

namespace android {
namespace facerestorev2 {

namespace {

constexpr float kTolerance = 1e-6f;
constexpr const char* kLuxLimitsKey = "com.tavro.diz.params.facerestore.darkportrait.luxIndex.limits";
constexpr const char* kZoomLimitsKey = "com.tavro.diz.params.facerestore.darkportrait.zoom.limits";
constexpr const char* kDivideKey = "com.tavro.diz.params.facerestore.zoomratio.divide";
constexpr const char* kThermalKey = "com.tavro.diz.params.facerestore.thermalLimit";
constexpr const char* kRejectionKey = "com.tavro.diz.params.facerestore.p010.fdc.rejection.enable";

bool below(float a, float b) { return a - b < -kTolerance; }
bool atLeast(float a, float b) { return a - b >= -kTolerance; }

// The JSON list under key (32-bit elements) and its count.
template <typename T>
const T* jsonList(const char* key, size_t* count) {
    const void* value = nullptr;
    *count = 0;
    if (DIZJsonParser::getJsonMetadata(key, &value, count, "") != 0 || value == nullptr) *count = 0;
    return static_cast<const T*>(value);
}

camera_metadata* frameMetadata(AlgoProcessData* data, int frame) {
    if (frame < 0 || frame >= AlgoProcessData::kMaxBuffers) return nullptr;
    return data->logicMeta[frame];
}

// A 32-bit value (int32 or float) of a vendor tag.
template <typename T>
bool vendorValue(AlgoProcessData* data, camera_metadata* meta, const char* tag, T* out) {
    void* p = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, data->vendorTagMap, tag, &p) != 0 || p == nullptr)
        return false;
    std::memcpy(out, p, sizeof(*out));
    return true;
}

bool standardInt(camera_metadata* meta, int tag, int32_t* out) {
    void* p = nullptr;
    if (DIZMetadata::getMetadata(meta, tag, &p) != 0 || p == nullptr) return false;
    std::memcpy(out, p, sizeof(*out));
    return true;
}

// Frame 0's metadata; null (logged) when it has none.
camera_metadata* firstMetadata(AlgoProcessData* data) {
    if (data->logicMeta[0] == nullptr) DIZ_LOGE(ALGO_FACERESTORE, "metaAddr is NULL!");
    return data->logicMeta[0];
}

int debugInt(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get(name, value, "") <= 0) return 0;
    return std::atoi(value);
}

}  // namespace

int32_t baseFrameIndex(AlgoProcessData* data) {
    int32_t r = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("ref_frame_index", 0) : 0;
    if (r < 0) r = 0;
    if (r >= data->frameNum) r = data->frameNum > 0 ? data->frameNum - 1 : 0;
    return r;
}

float getLuxIndex(AlgoProcessData* data) {
    if (data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "Input param is null, return!");
        return 0;
    }
    camera_metadata* meta = frameMetadata(data, baseFrameIndex(data));
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "pMetadata:%p is nullptr!", static_cast<void*>(meta));
        return 0;
    }
    float lux = 0;
    if (!vendorValue(data, meta, "com.tavro.rawhdr.isp.luxindex", &lux)) {
        DIZ_LOGE(ALGO_FACERESTORE, "com.tavro.rawhdr.isp.luxindex is NULL");
        if (vendorValue(data, meta, "com.qti.chi.statsaec.AecLux", &lux)) {
            lux += 0.5f;
        } else {
            DIZ_LOGE(ALGO_FACERESTORE, "com.qti.chi.statsaec.AecLux is NULL");
            lux = 0;
        }
    }
    DIZ_LOGI(ALGO_FACERESTORE, "get LuxIndex: %f", static_cast<double>(lux));
    return lux;
}

int32_t getThermalLimit() {
    size_t count = 0;
    const int32_t* list = jsonList<int32_t>(kThermalKey, &count);
    int32_t limit = 2147483647;
    if (list != nullptr && count >= 1) {
        limit = list[0];
        DIZ_LOGI(ALGO_FACERESTORE, "frThermalLimit[%d] = %d", 0, limit);
    } else {
        DIZ_LOGI(ALGO_FACERESTORE, "get json data %s, count:%d", kThermalKey, static_cast<int>(count));
    }
    DIZ_LOGI(ALGO_FACERESTORE, "X, thermalLimit: %d", limit);
    return limit;
}

bool isThermalLevelOk(AlgoProcessData* data) {
    size_t count = 0;
    const int32_t* list = jsonList<int32_t>(kThermalKey, &count);
    int32_t enable = 1;
    if (list != nullptr && count >= 2) {
        enable = list[1];
        DIZ_LOGI(ALGO_FACERESTORE, "frThermalData[%d] = %d", 1, enable);
    }
    const int32_t level =
        data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("capture_thermal_level", -1) : -1;
    const int32_t limit = getThermalLimit();
    DIZ_LOGI(ALGO_FACERESTORE, "isThermalControlEnable: %d, thermalLevel: %d, thermalLimit: %d", enable, level,
             limit);
    return enable == 0 || level < limit;
}

int32_t getFaceRestoreCapMode(AlgoProcessData* data) {
    if (data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "Input param is null, use default capMode!");
        return 1;
    }
    const float zoom = static_cast<float>(data->pParamsHolder->get<double>("zoom_ratio", 1.0));
    const int darkPortraitDebug = debugInt("persist.camera.facerestore.darkportrait.debug");
    DIZ_LOGI(ALGO_FACERESTORE, "darkPortraitDebug: %d", darkPortraitDebug);

    size_t count = 0;
    const int32_t* lux = jsonList<int32_t>(kLuxLimitsKey, &count);
    int32_t lo = 0;
    int32_t hi = 0;
    const size_t first = data->cameraId == 0 ? 0 : 2;
    if (lux != nullptr && (data->cameraId == 0 || data->cameraId == 1) && count >= first + 2) {
        lo = lux[first];
        hi = lux[first + 1];
        DIZ_LOGI(ALGO_FACERESTORE, "frLimits[%d] = %d", static_cast<int>(first), lo);
        DIZ_LOGI(ALGO_FACERESTORE, "frLimits[%d] = %d", static_cast<int>(first + 1), hi);
    } else {
        DIZ_LOGE(ALGO_FACERESTORE, "get json data %s failed, count:%d", kLuxLimitsKey, static_cast<int>(count));
    }
    const float luxIndex = getLuxIndex(data);
    const bool inDarkRange = atLeast(luxIndex, static_cast<float>(lo)) && below(luxIndex, static_cast<float>(hi));

    int32_t mode = 1;
    if (data->cameraId != 0) {
        mode = darkPortraitDebug == 0 && inDarkRange ? 5 : 1;
    } else {
        const int capMode = static_cast<int>(data->capMode);
        const float* zoomLimits = jsonList<float>(kZoomLimitsKey, &count);
        float zoomLimit = capMode == 2 ? 6.0f : 10.0f;
        if (zoomLimits != nullptr && capMode >= 0 && count > static_cast<size_t>(capMode)) {
            zoomLimit = zoomLimits[capMode];
            DIZ_LOGI(ALGO_FACERESTORE, "frZoomLimits[%d] = %f", capMode, static_cast<double>(zoomLimit));
        } else {
            DIZ_LOGE(ALGO_FACERESTORE, "get json data %s failed, count:%d", kZoomLimitsKey, static_cast<int>(count));
        }
        const float* divideList = jsonList<float>(kDivideKey, &count);
        float divide = 6.0f;
        if (divideList != nullptr && count >= 1) {
            divide = divideList[0];
            DIZ_LOGI(ALGO_FACERESTORE, "frDivide[%d] = %f", 0, static_cast<double>(divide));
        } else {
            DIZ_LOGE(ALGO_FACERESTORE, "get json data %s, count:%d", kDivideKey, static_cast<int>(count));
        }
        int32_t motionMode = -1;
        const char* motionTag =
            getPlatform() == 2 ? "com.mediatek.3afeature.aishutExistMotion" : "com.qti.stats_control.motion_detected";
        if (vendorValue(data, frameMetadata(data, baseFrameIndex(data)), motionTag, &motionMode)) {
            DIZ_LOGI(ALGO_FACERESTORE, "motionMode = %d", motionMode);
        } else {
            motionMode = -1;
            DIZ_LOGE(ALGO_FACERESTORE, "motion TAG is null");
        }
        if (darkPortraitDebug == 0 && !below(zoomLimit, zoom) && inDarkRange && isThermalLevelOk(data))
            mode = 4;
        else if (below(zoom, divide))
            mode = 2;
        else if (motionMode < 1)
            mode = 3;
        else if (atLeast(zoom, 6.0f) && below(zoom, 10.0f) && isThermalLevelOk(data))
            mode = 2;
        else
            mode = 3;
    }
    DIZ_LOGI(ALGO_FACERESTORE, "zoomRatio: %f, cameraMode: %d", static_cast<double>(zoom), mode);
    return mode;
}

int32_t faceRestoreGetOrientation(AlgoProcessData* data) {
    camera_metadata* meta = firstMetadata(data);
    if (meta == nullptr) return 22;
    int32_t value = 0;
    if (!standardInt(meta, ANDROID_JPEG_ORIENTATION, &value)) {
        DIZ_LOGE(ALGO_FACERESTORE, "ANDROID_JPEG_ORIENTATION is NULL!");
        return 0;
    }
    return static_cast<int16_t>(value);
}

int32_t faceRestoreGetISO(AlgoProcessData* data) {
    camera_metadata* meta = firstMetadata(data);
    if (meta == nullptr) return 22;
    int32_t sensitivity = 0;
    int32_t boost = 100;
    if (!standardInt(meta, ANDROID_SENSOR_SENSITIVITY, &sensitivity)) {
        sensitivity = 0;
        DIZ_LOGE(ALGO_FACERESTORE, "ANDROID_SENSOR_SENSITIVITY is NULL!");
    }
    if (!standardInt(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost)) {
        boost = 100;
        DIZ_LOGE(ALGO_FACERESTORE, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST is NULL!");
    }
    // Wrapping 32-bit product, as the library's other callers compute it.
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(sensitivity) * static_cast<uint32_t>(boost));
    return product / 100;
}

int32_t faceRestoreGetRawBaseMode(AlgoProcessData* data) {
    if (data->cameraId == 0) {
        DIZ_LOGI(ALGO_FACERESTORE, "no need rawBaseMode for rear, just return");
        return 4;
    }
    struct Engine {
        int type;
        int32_t mode;
    };
    static constexpr Engine kEngines[] = {{65, 2}, {69, 1}, {74, 3}, {23, 3}};
    int32_t mode = 4;
    for (const Engine& e : kEngines) {
        if (isAlgoEnabled(data, static_cast<AlgoType>(e.type))) {
            mode = e.mode;
            break;
        }
    }
    size_t count = 0;
    const int32_t* list = jsonList<int32_t>(kRejectionKey, &count);
    const int capMode = static_cast<int>(data->capMode);
    int32_t rejection = 0;
    if (list != nullptr && capMode >= 0 && count > static_cast<size_t>(capMode)) {
        rejection = list[capMode];
        DIZ_LOGI(ALGO_FACERESTORE, "dataArray[%d] = %d", capMode, rejection);
    } else {
        DIZ_LOGE(ALGO_FACERESTORE, "get json data %s failed, count:%d", kRejectionKey, static_cast<int>(count));
    }
    const bool fdcEffective =
        data->pParamsHolder != nullptr && data->pParamsHolder->get<bool>("facerectify_effective", false);
    const int32_t result = rejection != 0 && fdcEffective ? 4 : mode;
    DIZ_LOGI(ALGO_FACERESTORE, "retRawBaseMode: %d, p010FdcRejection: %d, fdcEffective: %d", result, rejection,
             fdcEffective ? 1 : 0);
    return result;
}

bool isShutter(AlgoProcessData* data) {
    const int mode = data->pParamsHolder != nullptr ? data->pParamsHolder->get<int>("decision_bracket_mode", 0) : 0;
    const bool shutter = mode == 26 || mode == 27 || mode == 29 || mode == 36;
    if (shutter)
        DIZ_LOGI(ALGO_FACERESTORE, "isShutter == true ");
    else
        DIZ_LOGI(ALGO_FACERESTORE, "isShutter == false bracketMode NO ice ");
    DIZ_LOGI(ALGO_FACERESTORE, "bracketMode : %d, isShutter :%d", mode, shutter ? 1 : 0);
    return shutter;
}

}  // namespace facerestorev2
}  // namespace android
