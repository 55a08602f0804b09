#include "hybridraw/HybridRawGather.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRecords.h"
#include "hybridraw/HybridRawTuning.h"
#include "system/camera_metadata.h"
#include "system/camera_metadata_tags.h"

namespace android {
namespace hybridraw {

namespace {

// JSON values of a gamma side into the first 256 entries (0 past the values); the length used.
void jsonGamma(const char* key, float* table, int32_t* length) {
    size_t n = 0;
    const void* v = sensorJson(key, &n);
    if (v == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "TAG %s is null", key);
        return;
    }
    // The length is that of the entries set here, held to 256: a longer list would name entries
    // 256 and on, which this step does not write.
    const size_t used = n < 256 ? n : 256;
    for (size_t i = 0; i < 256; ++i) {
        float x = 0.0f;
        if (i < used) std::memcpy(&x, static_cast<const uint8_t*>(v) + i * sizeof(float), sizeof(float));
        table[i] = x;
    }
    *length = static_cast<int32_t>(used);
    DIZ_LOGI(ALGO_HYBRIDRAW, "TAG %s gammaTableLength :%d", key, *length);
}

}  // namespace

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

bool readLuxIndex(AlgoProcessData* data, camera_metadata* meta, int32_t* lux, const char* logPrefix,
                  const char* aecLogPrefix) {
    float v = 0.0f;
    if (firstValue(vendorTag(data, meta, "com.tavro.rawhdr.isp.luxindex"), &v)) {
        *lux = toInt32(v);
        DIZ_LOGI(ALGO_HYBRIDRAW, "%s%d", logPrefix, *lux);
        return true;
    }
    if (firstValue(vendorTag(data, meta, "com.qti.chi.statsaec.AecLux"), &v)) {
        *lux = toInt32(static_cast<double>(v) + 0.5);
        DIZ_LOGI(ALGO_HYBRIDRAW, "%s%d", aecLogPrefix != nullptr ? aecLogPrefix : logPrefix, *lux);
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

void readLensShading(camera_metadata* meta, camera_metadata* physical, float* map, int32_t* pointCount, int32_t* rows,
                     int frameIndex) {
    TagValue v = standardTag(meta, ANDROID_STATISTICS_LENS_SHADING_MAP);
    DIZ_LOGI(ALGO_HYBRIDRAW, "ANDROID_STATISTICS_LENS_SHADING_MAP count: %u", static_cast<unsigned>(v.count));
    if (!v && v.count == 0 && physical != nullptr) {
        v = standardTag(physical, ANDROID_STATISTICS_LENS_SHADING_MAP);
        DIZ_LOGE(ALGO_HYBRIDRAW,
                 "ANDROID_STATISTICS_LENS_SHADING_MAP count: %u, logicMeta lack the tags, use physicMeta",
                 static_cast<unsigned>(v.count));
    }
    if (!v) {
        if (frameIndex >= 0)
            DIZ_LOGE(ALGO_HYBRIDRAW, "ANDROID_STATISTICS_LENS_SHADING_MAP is null index %d ", frameIndex);
        else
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

void readGamma(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m) {
    const TagValue g = exactTag(data, meta, "com.tavro.gamma.info", 256, sizeof(float));
    if (g) {
        for (size_t i = 0; i < 256; ++i) m.gamma_table_x[i] = m.gamma_table_y[i] = g.at<float>(i);
        m.gamma_table_x[256] = m.gamma_table_y[256] = 1023.0f;
        m.gamma_table_len = 256;
        DIZ_LOGI(ALGO_HYBRIDRAW, "prepareParaInfo get gamma: %f", static_cast<double>(g.at<float>(50)));
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.gamma.info is null");
    }
    jsonGamma("HYBRIDRAW_SR_GAMMA_X", m.gamma_table_x, &m.gamma_table_len);
    jsonGamma("SUPER_NIGHT_GAMMAY", m.gamma_table_y, &m.gamma_table_len);
}

void readCcm(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m) {
    if (readCustomCcm(data, meta, m.CCM)) return;
    const TagValue t = standardTag(meta, ANDROID_COLOR_CORRECTION_TRANSFORM);
    if (t.count != 9 || t.countOf<camera_metadata_rational_t>() != 9) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.custom.ccm.sync.result is null");
        return;
    }
    size_t n = 0;
    const void* flipValue = sensorJson("com.tavro.ccm.main.diagonal.flip", &n);
    int32_t flip = 0;
    if (flipValue != nullptr && n > 0) std::memcpy(&flip, flipValue, sizeof(flip));
    for (size_t i = 0; i < 9; ++i) {
        const camera_metadata_rational_t r = t.at<camera_metadata_rational_t>(i);
        // A zero denominator gives 0.
        const float v = r.denominator != 0 ? static_cast<float>(r.numerator) / static_cast<float>(r.denominator) : 0.0f;
        m.CCM[flip != 0 ? (i % 3) * 3 + i / 3 : i] = v;
    }
}

void readFaceCurves(AlgoProcessData* data, camera_metadata* meta, HybridRawSensorInfo& s) {
    size_t n = 0;
    const void* x = sensorJson("TURBO_RAW_FACE_1DLUT_X", &n);
    if (x != nullptr) {
        // The curve holds 1024 entries.
        const size_t used = n < static_cast<size_t>(kHybridRawCurveEntries) ? n : kHybridRawCurveEntries;
        s.faceCurveXLength = static_cast<int32_t>(used);
        for (size_t i = 0; i < used; ++i) {
            int32_t value = 0;
            std::memcpy(&value, static_cast<const uint8_t*>(x) + i * sizeof(int32_t), sizeof(value));
            s.faceCurveX[i] = static_cast<uint16_t>(value);
        }
    } else {
        s.faceCurveXLength = kHybridRawGammaEntries;
        DIZ_LOGD(ALGO_HYBRIDRAW, "get 'TURBO_RAW_FACE_1DLUT_X' is null");
    }
    const TagValue y = exactTag(data, meta, "com.tavro.face.1D.LUT", 258, sizeof(int32_t));
    if (y) {
        s.faceCurveEnable = y.at<int32_t>(0) != 0 ? 1 : 0;
        s.faceCurveYLength = kHybridRawGammaEntries;
        for (size_t k = 0; k < static_cast<size_t>(kHybridRawGammaEntries); ++k)
            s.faceCurveY[k] = static_cast<uint16_t>(y.at<int32_t>(k + 1));
    } else {
        s.faceCurveEnable = 0;
        DIZ_LOGE(ALGO_HYBRIDRAW, "get 'com.tavro.face.1D.LUT' is null");
    }
}

bool readBpsGamma(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m) {
    std::memset(m.bpsGamma, 0, sizeof(m.bpsGamma));
    const TagValue g = exactTag(data, meta, "com.tavro.bps.gamma.info", 256, sizeof(uint32_t));
    if (!g) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "get 'com.tavro.bps.gamma.info' is null");
        return false;
    }
    for (size_t i = 0; i < 256; ++i) m.bpsGamma[i] = g.at<uint32_t>(i);
    const int64_t next = 2 * static_cast<int64_t>(m.bpsGamma[255]) - static_cast<int64_t>(m.bpsGamma[254]);
    m.bpsGamma[256] = static_cast<uint32_t>(next < 3178 ? next : 3178);
    return true;
}

int readToneAndOrientation(AlgoProcessData* data, camera_metadata* meta, HybridRawMetadata& m) {
    readGamma(data, meta, m);
    readCcm(data, meta, m);
    int32_t cct = 0;
    if (readCct(data, meta, &cct)) {
        m.CCT = static_cast<float>(cct);
        DIZ_LOGI(ALGO_HYBRIDRAW, "get cct: %f", static_cast<double>(m.CCT));
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "get com.tavro.pf.colortemperature is null");
    }
    m.device_orientation = readOrientation(meta);
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "staticMetadata is NULL!!!");
        return -1;
    }
    return 0;
}

}  // namespace hybridraw
}  // namespace android
