// The per-frame raw values both turbo fusion engines read.
#include "supernight/TurboFusionRaw.h"

#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>

#include "DIZJsonParser.h"
#include "DIZLogTag.h"
#include "DIZMetadata.h"
#include "dizcommon/DIZSaturate.h"

namespace android {
namespace tfusion {

FrameValues readFrameValues(const HdrMetaSource& f) {
    FrameValues v;
    if (hdrReadFirst(f, "com.tavro.rawhdr.sensor.gain", v.sensorGain)) {
        v.hasSensorGain = true;
    } else if (const void* p = f.standard(ANDROID_SENSOR_SENSITIVITY)) {
        int32_t iso = 0;
        std::memcpy(&iso, p, sizeof(iso));
        v.sensorGain = static_cast<float>(iso) / 100.0f;
        v.hasSensorGain = true;
    }
    if (hdrReadFirst(f, "com.tavro.rawhdr.isp.digital.gain", v.ispGain)) {
        v.hasIspGain = true;
    } else if (const void* p = f.standard(ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST)) {
        std::memcpy(&v.boost, p, sizeof(v.boost));
        v.ispGain = static_cast<float>(v.boost) / 100.0f;
        v.hasIspGain = v.ispFromBoost = true;
    }
    float lux = 0;
    if (hdrReadFirst(f, "com.tavro.rawhdr.isp.luxindex", lux)) {
        v.lux = dizcommon::saturatedInt32(lux);
        v.luxFromVendor = v.hasLux = true;
    } else if (hdrReadFirst(f, "com.qti.chi.statsaec.AecLux", lux)) {
        v.lux = dizcommon::saturatedInt32(static_cast<double>(lux) + 0.5);
        v.hasLux = true;
    }
    if (const void* p = f.standard(ANDROID_SENSOR_EXPOSURE_TIME)) {
        int64_t ns = 0;
        std::memcpy(&ns, p, sizeof(ns));
        v.shutterMs = static_cast<float>(static_cast<float>(ns) / 1000000.0);
        v.hasShutter = true;
    }
    return v;
}

bool readDynamicBlackLevel(camera_metadata* meta, float out[4], size_t* count) {
    *count = 0;
    void* raw = nullptr;
    if (meta == nullptr || DIZMetadata::getMetadata(meta, ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL, &raw, count) != 0 ||
        raw == nullptr) {
        *count = 0;
        return false;
    }
    if (*count != 4) return false;
    std::memcpy(out, raw, 4 * sizeof(float));
    return true;
}

bool loadObOffsets(const DIZLogModule& tag, const char* key, const char* sensor, int32_t (&table)[kObPairs][2]) {
    const void* value = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, &count, sensor);
    if (value == nullptr || count == 0) return false;
    // Whole pairs only: a last threshold without its offset is dropped.
    std::memset(table, 0, sizeof(table));
    const size_t pairs = std::min<size_t>(count / 2, kObPairs);
    if (count % 2 != 0) DIZ_LOGW_TAG(tag, "%s holds %zu values: the last one is ignored", key, count);
    std::memcpy(table, value, pairs * 2 * sizeof(int32_t));
    return true;
}

int obOffsetPair(const int32_t (&table)[kObPairs][2], int32_t iso) {
    for (int i = 0; i < kObPairs; ++i)
        if (table[i][0] < iso) return i;
    return -1;
}

int32_t offsetLevel(int64_t offset, int64_t base) {
    return static_cast<int32_t>(std::max<int64_t>(std::min<int64_t>(offset + base, INT32_MAX), INT32_MIN));
}

bool obOffsetLevel(const DIZLogModule& tag, const char* key, const char* sensor, int32_t iso, int64_t base,
                   int32_t (&table)[kObPairs][2], int32_t black[4]) {
    if (!loadObOffsets(tag, key, sensor, table)) return false;
    const int i = obOffsetPair(table, iso);
    if (i < 0) return true;
    for (int k = 0; k < 4; ++k) {
        black[k] = offsetLevel(table[i][1], base);
        DIZ_LOGI_TAG(tag, "ev0iso: %d, staticOb get blacklevel[%d]: %d", iso, k, black[k]);
    }
    return true;
}

void staticBlackLevel(const DIZLogModule& tag, const char* sensor, int32_t iso, int32_t absentLevel,
                      int32_t (&table)[kObPairs][2], int32_t black[4]) {
    int32_t normalisation = 0;
    hdrJsonFirstInt("com.tavro.diz.ob.offset.normalization", "", normalisation);
    if (obOffsetLevel(tag, "SUPER_NIGHT_OB_OFFSET", sensor, iso, normalisation != 0 ? 0 : 1024, table, black)) return;
    for (int k = 0; k < 4; ++k) {
        black[k] = absentLevel;
        DIZ_LOGI_TAG(tag, "staticOb get blacklevel[%d]: %d", k, black[k]);
    }
}

int fillShading(const float* map, size_t count, float (&tables)[4][kShadingEntries]) {
    const int points = static_cast<int>(std::min<size_t>(count / 4, kShadingEntries));
    for (int k = 0; k < points; ++k)
        for (int c = 0; c < 4; ++c) tables[c][k] = map[4 * k + c];
    return points;
}

void orderGains(int32_t code, const float g[4], float out[4]) {
    static const int kRGGB[4] = {0, 1, 2, 3}, kGRBG[4] = {1, 0, 3, 2}, kGBRG[4] = {2, 3, 0, 1}, kBGGR[4] = {3, 2, 1, 0};
    const int* order = (code == 3337 || code == 3345) ? kRGGB
                       : (code == 3338 || code == 3346) ? kGRBG
                       : (code == 3339 || code == 3347) ? kGBRG
                                                        : kBGGR;
    for (int k = 0; k < 4; ++k) out[k] = g[order[k]];
}

}  // namespace tfusion
}  // namespace android
