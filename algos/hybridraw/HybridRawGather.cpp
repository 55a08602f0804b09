#include "hybridraw/HybridRawGather.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRecords.h"
#include "system/camera_metadata_tags.h"

namespace android {
namespace hybridraw {

bool readColorGains(AlgoProcessData* /*data*/, camera_metadata* meta, float* gains) {
    const TagValue v = standardTag(meta, ANDROID_COLOR_CORRECTION_GAINS);
    if (v.countOf<float>() < 4) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "ANDROID_COLOR_CORRECTION_GAINS is null");
        return false;
    }
    for (size_t i = 0; i < 4; ++i) gains[i] = v.at<float>(i);
    return true;
}

void readSensorGain(AlgoProcessData* data, camera_metadata* meta, float* gain) {
    int32_t iso = 0;
    if (firstValue(vendorTag(data, meta, "com.tavro.rawhdr.sensor.gain"), gain)) return;
    if (firstValue(standardTag(meta, ANDROID_SENSOR_SENSITIVITY), &iso)) {
        *gain = static_cast<float>(iso) / 100.0f;
        return;
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "ANDROID_SENSOR_SENSITIVITY and com.tavro.rawhdr.sensor.gain is null");
}

void readIspGain(AlgoProcessData* data, camera_metadata* meta, float* gain) {
    int32_t boost = 0;
    if (firstValue(vendorTag(data, meta, "com.tavro.rawhdr.isp.digital.gain"), gain)) return;
    if (firstValue(standardTag(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST), &boost)) {
        *gain = static_cast<float>(boost) / 100.0f;
        return;
    }
    DIZ_LOGE(ALGO_HYBRIDRAW, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST and com.tavro.rawhdr.isp.digital.gain is null");
}

void readShutter(camera_metadata* meta, float* shutterMs) {
    int64_t ns = 0;
    if (firstValue(standardTag(meta, ANDROID_SENSOR_EXPOSURE_TIME), &ns))
        *shutterMs = static_cast<float>(static_cast<double>(ns) / 1e6);
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "ANDROID_SENSOR_EXPOSURE_TIME is null");
}

float readDrcGain(AlgoProcessData* data, camera_metadata* meta) {
    float gain = 1.0f;
    firstValue(vendorTag(data, meta, "com.qti.stats_control.drc_gain"), &gain);
    return gain;
}

bool readLuxIndex(AlgoProcessData* data, camera_metadata* meta, int32_t* lux, const char* logPrefix) {
    float v = 0.0f;
    if (firstValue(vendorTag(data, meta, "com.tavro.rawhdr.isp.luxindex"), &v)) {
        *lux = toInt32(v);
        DIZ_LOGI(ALGO_HYBRIDRAW, "%s%d", logPrefix, *lux);
        return true;
    }
    if (firstValue(vendorTag(data, meta, "com.qti.chi.statsaec.AecLux"), &v)) {
        *lux = toInt32(static_cast<double>(v) + 0.5);
        DIZ_LOGI(ALGO_HYBRIDRAW, "%s%d", logPrefix, *lux);
        return true;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.rawhdr.isp.luxindex is NULL");
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.qti.chi.statsaec.AecLux is NULL");
    return false;
}

void readDynamicBlackLevel(camera_metadata* meta, float* levels) {
    const TagValue v = standardTag(meta, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL);
    if (v.count != 4 || v.countOf<float>() != 4) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL is NULL");
        return;
    }
    for (size_t i = 0; i < 4; ++i) levels[i] = v.at<float>(i);
    DIZ_LOGI(ALGO_HYBRIDRAW, "dynamicBlackLevel is %f, %f, %f, %f, count is %lu", static_cast<double>(levels[0]),
             static_cast<double>(levels[1]), static_cast<double>(levels[2]), static_cast<double>(levels[3]),
             static_cast<unsigned long>(v.count));
}

void readLensShading(camera_metadata* meta, camera_metadata* physical, float* map, int32_t* pointCount, int32_t* rows) {
    TagValue v = standardTag(meta, ANDROID_STATISTICS_LENS_SHADING_MAP);
    DIZ_LOGI(ALGO_HYBRIDRAW, "ANDROID_STATISTICS_LENS_SHADING_MAP count: %u", static_cast<unsigned>(v.count));
    if (!v && v.count == 0 && physical != nullptr) {
        v = standardTag(physical, ANDROID_STATISTICS_LENS_SHADING_MAP);
        DIZ_LOGE(ALGO_HYBRIDRAW,
                 "ANDROID_STATISTICS_LENS_SHADING_MAP count: %u, logicMeta lack the tags, use physicMeta",
                 static_cast<unsigned>(v.count));
    }
    if (!v) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "ANDROID_STATISTICS_LENS_SHADING_MAP is null");
        return;
    }
    const size_t values = v.countOf<float>();
    *pointCount = static_cast<int32_t>(values / 4 > INT32_MAX ? INT32_MAX : values / 4);
    *rows = *pointCount / kHybridRawLscColumns;
    if (*pointCount % kHybridRawLscColumns != 0)
        DIZ_LOGE(ALGO_HYBRIDRAW, "the length of each row is not int32egral multiple of column!");
    // The map holds 4096 values; the rest has no place.
    const size_t n = values < static_cast<size_t>(kHybridRawLscMapValues) ? values : kHybridRawLscMapValues;
    std::memcpy(map, v.data, n * sizeof(float));
}

int32_t scaledFaces(const PlatformFaceROIInfo& block, uint32_t refWidth, uint32_t refHeight, int32_t (*rects)[4],
                    int32_t* rotation) {
    const int32_t count = block.faceNum > static_cast<uint32_t>(kHybridRawMaxFaces) ? kHybridRawMaxFaces
                                                                                     : static_cast<int32_t>(block.faceNum);
    *rotation = block.orientation;
    float sx = 1.0f;
    float sy = 1.0f;
    if (block.fdDimensionW >= 1 && block.fdDimensionH >= 1) {
        sx = static_cast<float>(refWidth) / static_cast<float>(block.fdDimensionW);
        sy = static_cast<float>(refHeight) / static_cast<float>(block.fdDimensionH);
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "face scalex:%f , scaley:%f ", static_cast<double>(sx), static_cast<double>(sy));
    for (int32_t i = 0; i < count; ++i) {
        const PlatformFaceROIInfo::Face& f = block.faces[i];
        const uint32_t left = toUint32(sx * static_cast<float>(f.left));
        const uint32_t top = toUint32(sy * static_cast<float>(f.top));
        rects[i][0] = static_cast<int32_t>(left);
        rects[i][1] = static_cast<int32_t>(top);
        rects[i][2] = static_cast<int32_t>(toUint32(sx * static_cast<float>(f.width) + static_cast<float>(left)));
        rects[i][3] = static_cast<int32_t>(toUint32(sy * static_cast<float>(f.height) + static_cast<float>(top)));
    }
    return count;
}

bool readCustomCcm(AlgoProcessData* data, camera_metadata* meta, float* ccm) {
    const TagValue v = exactTag(data, meta, "com.tavro.custom.ccm.sync.result", 9, sizeof(float));
    if (!v) return false;
    for (size_t i = 0; i < 9; ++i) ccm[i] = v.at<float>(i);
    return true;
}

bool readCct(AlgoProcessData* data, camera_metadata* meta, int32_t* cct) {
    return firstValue(vendorTag(data, meta, "com.tavro.pf.colortemperature"), cct);
}

int32_t readOrientation(camera_metadata* meta) {
    int32_t orientation = 0;
    if (firstValue(standardTag(meta, ANDROID_JPEG_ORIENTATION), &orientation))
        DIZ_LOGI(ALGO_HYBRIDRAW, "get device  orientation:%d ", orientation);
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "get device  orientation is null!");
    return orientation;
}

bool readFaceBlock(AlgoProcessData* data, camera_metadata* meta, const char* name, PlatformFaceROIInfo* block) {
    const TagValue v = exactTag(data, meta, name, kFaceBlockBytes, 1);
    if (!v) return false;
    std::memcpy(block, v.data, kFaceBlockBytes);
    return true;
}

}  // namespace hybridraw
}  // namespace android
