/*
 * Collects the inputs of a turbo HDR run from three sources: frame or static metadata, tuning keys
 * looked up per sensor, and buffer descriptors. The two metadata getters check the size of an
 * entry before handing out its pointer, and the gamma, lux and format functions build on such
 * lookups. A missing source is reported by null, false, -1, zeros or a default record, so the
 * caller can choose a fallback. Nothing is carried over from one call to the next.
 */
#include "turbohdr/TurboHdrAssembly.h"

#include <system/camera_metadata.h>

#include <cmath>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace turbohdr {

const void* metaEntry(AlgoProcessData* data, camera_metadata* meta, const char* name, size_t need,
                      size_t elementBytes) {
    if (data == nullptr || meta == nullptr || data->vendorTagMap == nullptr) return nullptr;
    void* value = nullptr;
    size_t count = 0;
    size_t size = 0;
    if (DIZMetadata::getMetadata(meta, *data->vendorTagMap, name, &value, &count, &size) != 0 || value == nullptr) {
        return nullptr;
    }
    // Compares total bytes, not element counts: 256 elements of 4 bytes need an entry of at least
    // 1024 bytes. A shorter entry counts as absent, so callers can index up to need without a
    // further check.
    return count * size >= need * elementBytes ? value : nullptr;
}

const void* metaTag(camera_metadata* meta, int tag, size_t need, size_t elementBytes) {
    if (meta == nullptr) return nullptr;
    void* value = nullptr;
    size_t count = 0;
    size_t size = 0;
    if (DIZMetadata::getMetadata(meta, tag, &value, &count, &size) != 0 || value == nullptr) return nullptr;
    return count * size >= need * elementBytes ? value : nullptr;
}

camera_metadata* frameMeta(AlgoProcessData* data, int index) {
    // Both limits are needed: frameNum says how many frames the request has, kMaxBuffers keeps the
    // index inside the array whatever frameNum holds. The returned pointer can itself be null.
    if (data == nullptr || index < 0 || index >= AlgoProcessData::kMaxBuffers || index >= data->frameNum) {
        return nullptr;
    }
    return data->logicMeta[index];
}

bool sensorNameOf(AlgoProcessData* data, camera_metadata* meta, char* out, size_t outSize) {
    void* value = nullptr;
    size_t count = 0;
    size_t size = 0;
    if (data != nullptr && meta != nullptr && data->vendorTagMap != nullptr &&
        DIZMetadata::getMetadata(meta, *data->vendorTagMap, "com.tavro.SensorName", &value, &count, &size) == 0 &&
        value != nullptr && count * size > 0) {
        // The value need not end in a zero byte, so the copy stops at the first zero, at the
        // entry's end or at outSize - 1, and adds its own terminator. The buffer must hold at
        // least one byte.
        const size_t bytes = count * size;
        size_t n = 0;
        const char* text = static_cast<const char*>(value);
        while (n < bytes && n + 1 < outSize && text[n] != '\0') ++n;
        std::memcpy(out, text, n);
        out[n] = '\0';
        return true;
    }
    // The false result tells the caller that this name is the default and not read from the frame.
    std::strncpy(out, "imx586", outSize - 1);
    out[outSize - 1] = '\0';
    return false;
}

// Picks the code in three steps, each able to override the last: tuning pattern, Android's
// arrangement tag, then the raise for two feature types. For example pattern 1 gives 3340, an
// arrangement of 2 replaces it with 3347, and a raised feature makes that 4391.
int32_t rawFormat(const char* sensor, camera_metadata* staticMeta, int featureType, const RawFormatRules& rules) {
    static constexpr int32_t kBayer[8] = {3337, 3340, 3338, 3339, 3347, 3346, 3345, 3348};
    int32_t v = 0;
    int32_t code = 3337;
    // A present key without values has no first value to map: it counts as absent.
    if (jsonPresent("NIGHT_SCENE_SENSOR_BAYER_PATTERN", sensor) &&
        jsonInts("NIGHT_SCENE_SENSOR_BAYER_PATTERN", &v, 1, sensor) > 0) {
        // A pattern outside 0 to 7 gives 3339, whereas an absent key keeps 3337.
        code = v >= 0 && v <= 7 ? kBayer[v] : 3339;
    } else {
        DIZ_LOGW(ALGO_TURBO_HDR, "sensor %s : bayer pattern not config !!!", sensor);
    }
    int32_t filter = 0;
    if (jsonInts("USE_ANDROID_SENSOR_COLOR_FILTER", &filter, 1, sensor) > 0 &&
        (rules.colourFilterAnyValue ? filter != 0 : filter == 1)) {
        const uint8_t* a = tagValues<uint8_t>(staticMeta, ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT);
        if (a != nullptr) {
            // Arrangements above 3 have no code in this range, so the code chosen before stays.
            if (*a <= 3) code = 3345 + *a;
            DIZ_LOGI(ALGO_TURBO_HDR, "color filter arrangement: %d, src_format: 0x%x", *a, code);
        } else if (rules.missingArrangementInfo) {
            DIZ_LOGI(ALGO_TURBO_HDR, "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT");
        } else {
            DIZ_LOGE(ALGO_TURBO_HDR, "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT");
        }
    }
    if (featureType == rules.raiseFeatureA || featureType == rules.raiseFeatureB) {
        // The two ranges need different offsets: 3337 to 3340 become 4373 to 4376, and 3345 to
        // 3348 become 4389 to 4392.
        if (code >= 3337 && code <= 3340) {
            code += 1036;
        } else if (code >= 3345 && code <= 3348) {
            code += 1044;
        }
    }
    return code;
}

TRTmcParam tmcParam(const char* sensor, int exposureComposition, int scene) {
    TRTmcParam tmc;
    int32_t values[3] = {};
    if (jsonInts("TURBO_RAW_TMC_PARAMETERS", values, 3, sensor) == 0) {
        DIZ_LOGW(ALGO_TURBO_HDR, "TURBO_RAW_TMC_PARAMETERS is null");
        return tmc;
    }
    // Dropping the lowest bit treats scenes 2 and 3 alike. An exposure composition of 3 gives them
    // eVFixAE 3.0 with turnONTMCEV 0; other scenes get 0.5 with turnONTMCEV 1.
    const int kind = scene & ~1;
    tmc.turnONTMC = values[0];
    tmc.turnONTMCEV = kind == 2 ? 0 : (exposureComposition != 0 ? 1 : 0);
    tmc.eVFixAE = kind == 2 ? static_cast<float>(exposureComposition)
                            : static_cast<float>(static_cast<double>(exposureComposition) / 6.0);
    DIZ_LOGI(ALGO_TURBO_HDR, "turnONTMC:%d, turnONTMCEV:%d, eVFixAE:%f", tmc.turnONTMC, tmc.turnONTMCEV,
             static_cast<double>(tmc.eVFixAE));
    return tmc;
}

namespace {

// One tuning gamma axis: entries 0..255 from the key (zero beyond its values); count = m held to 256.
void tuningAxis(const char* key, const char* sensor, float* table, int32_t* count) {
    float values[256] = {};
    const size_t m = jsonFloats(key, values, 256, sensor);
    if (m == 0) {
        DIZ_LOGE(ALGO_TURBO_HDR, "TAG %s is null", key);
        return;
    }
    // Reached only when the key has values; an absent key leaves the caller's table and count as
    // they were.
    for (size_t k = 0; k < 256; ++k) table[k] = k < m ? values[k] : 0.0f;
    *count = static_cast<int32_t>(m < 256 ? m : 256);
}

// An empty list arrives as an absent key (the store has no first item to point at), so the second
// generation's count of 257 "also for an empty y list" never applies.
int ipeAxis(const char* key, const char* sensor, uint16_t* table) {
    // Returns the number of entries written, at most kGammaEntries, or -1 for none. Entries past
    // that number keep what the caller had in them.
    float values[kGammaEntries] = {};
    const size_t n = jsonFloats(key, values, kGammaEntries, sensor);
    if (n == 0) return -1;
    const size_t taken = n < static_cast<size_t>(kGammaEntries) ? n : kGammaEntries;
    for (size_t k = 0; k < taken; ++k) table[k] = static_cast<uint16_t>(saturateToInt(values[k]));
    return static_cast<int>(taken);
}

}  // namespace

// Both axes write the same count, so the Y key's length stands when both keys are present.
void tuningGamma(const char* sensor, float* gammaX, float* gammaY, int32_t* count) {
    tuningAxis("SUPER_NIGHT_GAMMA", sensor, gammaX, count);
    tuningAxis("SUPER_NIGHT_GAMMAY", sensor, gammaY, count);
}

bool metaGamma(AlgoProcessData* data, camera_metadata* meta, float* gammaX, float* gammaY) {
    const float* g = metaValues<float>(data, meta, "com.tavro.gamma.info", 256);
    if (g == nullptr) return false;
    for (int k = 0; k < 256; ++k) gammaX[k] = gammaY[k] = g[k];
    // The frame's single curve serves both axes, and its last point is forced to 1023 whatever the
    // metadata holds.
    gammaX[255] = gammaY[255] = 1023.0f;
    return true;
}

int ipeGammaX(const char* sensor, uint16_t* x) {
    const int n = ipeAxis("TURBO_RAW_IPE_GAMMAX", sensor, x);
    if (n < 0) DIZ_LOGD(ALGO_TURBO_HDR, "TAG TURBO_RAW_IPE_GAMMAX is null");
    return n;
}

int ipeGammaY(const char* sensor, bool portrait, uint16_t* y) {
    const int n = ipeAxis(portrait ? "TURBO_RAW_IPE_GAMMAY_PORTRAIT" : "TURBO_RAW_IPE_GAMMAY", sensor, y);
    if (n < 0) DIZ_LOGD(ALGO_TURBO_HDR, "TAG TURBO_RAW_IPE_GAMMAY is null");
    return n;
}

bool metaIpeGamma(AlgoProcessData* data, camera_metadata* meta, uint16_t* y) {
    const float* g = metaValues<float>(data, meta, "com.tavro.ipe.gamma.info", kGammaEntries);
    if (g == nullptr) return false;
    for (int k = 0; k < kGammaEntries; ++k) y[k] = static_cast<uint16_t>(saturateToInt(g[k]));
    return true;
}

bool luxIndex(AlgoProcessData* data, camera_metadata* meta, int32_t* lux) {
    if (const float* v = metaValues<float>(data, meta, "com.tavro.rawhdr.isp.luxindex")) {
        *lux = saturateToInt(*v);
        DIZ_LOGI(ALGO_TURBO_HDR, "previewLuxIndex %d", *lux);
        return true;
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "com.tavro.rawhdr.isp.luxindex is NULL");
    // Second choice when the first tag is absent. Half is added before the conversion here, while
    // the first tag's value is converted as it is.
    if (const float* v = metaValues<float>(data, meta, "com.qti.chi.statsaec.AecLux")) {
        *lux = saturateToInt(static_cast<double>(*v) + 0.5);
        DIZ_LOGI(ALGO_TURBO_HDR, "previewLuxIndex: %d", *lux);
        return true;
    }
    DIZ_LOGI(ALGO_TURBO_HDR, "com.qti.chi.statsaec.AecLux is NULL");
    return false;
}

Geometry bufferGeometry(void* buffer) {
    DizBufferDesc desc;
    Geometry g{0, 0, 0};
    if (buffer != nullptr && camDizBufferDesc(buffer, &desc) == 0) {
        g = {static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height), static_cast<int32_t>(desc.rowStride)};
    }
    return g;
}

void spreadEvList(int32_t* ev, int frames, int divisor) {
    if (divisor < 1) return;
    const int n = frames < kEvEntries ? frames : kEvEntries;
    // Runs from the end because each entry reads one at or before its own index, which must not be
    // overwritten yet. With divisor 2 and 6 frames, 0, -6, -12 becomes 0, 0, -6, -6, -12, -12.
    for (int i = n - 1; i >= 0; --i) ev[i] = ev[i / divisor];
}

int firstNegativeEv(const int32_t* ev, int frames, bool info) {
    const int n = frames < kEvEntries ? frames : kEvEntries;
    for (int i = 0; i < n; ++i) {
        if (info) {
            DIZ_LOGI(ALGO_TURBO_HDR, "capture decision evlist[%d]: %d", i, ev[i]);
        } else {
            DIZ_LOGD(ALGO_TURBO_HDR, "capture decision evlist[%d]: %d", i, ev[i]);
        }
    }
    // A separate loop, so the whole list is logged even when an early entry is negative.
    for (int i = 0; i < n; ++i) {
        if (ev[i] < 0) return i;
    }
    return -1;
}

bool backgroundRow(const char* sensor, int32_t lux, TRBackGroundParam* record) {
    static thread_local float rows[1536];
    // The buffer outlives the call, one per thread, so rows of an earlier, longer list must be
    // wiped. Unfilled rows then hold a limit of 0, which no lux of 0 or more falls below.
    std::memset(rows, 0, sizeof(rows));
    if (jsonFloats("TURBO_HDR_RAW_BACKGROUND_INFO", rows, 1536, sensor) == 0) return false;
    const float l = static_cast<float>(lux);
    for (int r = 0; r < 512; ++r) {
        // Each row is index, exposure value, upper lux limit, and the first limit above the lux
        // wins, so rows must rise by limit. With limits 200 and 400, a lux of 199 takes row 0, and
        // 200 takes row 1.
        if (rows[3 * r + 2] > l) {
            record->index = saturateToInt(rows[3 * r]);
            record->fBackBroundFixAE = rows[3 * r + 1];
            DIZ_LOGI(ALGO_TURBO_HDR, "arcBackGroundParam:previewLuxIndex:%d, fBackBroundFixAE:%f, index:%d", lux,
                     static_cast<double>(record->fBackBroundFixAE), r);
            return true;
        }
    }
    return false;
}

bool sdkSwitch(const char* key, const char* sensor, int32_t* value) {
    if (jsonInts(key, value, 1, sensor) > 0) {
        DIZ_LOGI(ALGO_TURBO_HDR, "%s:%d", key, *value);
        return true;
    }
    DIZ_LOGW(ALGO_TURBO_HDR, "%s is null", key);
    return false;
}

int32_t modeTableEntry(const int32_t* table, size_t count, int mode) {
    // The mode is checked for being negative before the cast, which would turn it into a huge
    // index; a mode outside the table reads as 0.
    if (mode < 0 || mode >= 64 || static_cast<size_t>(mode) >= count) return 0;
    return table[mode];
}

}  // namespace turbohdr
}  // namespace android
