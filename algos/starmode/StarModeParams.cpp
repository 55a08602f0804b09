/*
 * Turns a star-mode request's metadata and the sensor's JSON tuning into the BaseParameters record
 * that the star-mode library takes. prepareInputParametersInfo drives the rest: it reads the
 * sensor name first, because the JSON lookups are keyed by it, then the Bayer code, which decides
 * the order of the white-balance gains. It also sets the globals rawImageType and gOrientation,
 * which the image records are built from afterwards, so it has to run before those are filled. It
 * needs a registered gStarModeLib and sends the finished record to that library's instance. Most
 * missing inputs are logged and replaced by a default, while missing frame 0 or static metadata
 * ends the preparation with -1.
 */
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZDump.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZStepInputs.h"
#include "dizcommon/DIZSaturate.h"
#include "starmode/VimoStarMode.h"

namespace android {

namespace {

// Names past 127 characters are cut: a bound of our own, the tag gives none.
constexpr size_t kSensorNameBytes = 128;

// The sensor name of a frame's metadata, bounded and terminated; false when absent.
bool sensorName(AlgoProcessData* data, camera_metadata* meta, char (&out)[kSensorNameBytes]) {
    // Terminated before any test, so a caller that carries on after false still holds a valid
    // string to log and to use as a lookup key.
    out[0] = '\0';
    void* v = nullptr;
    size_t n = 0;
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.SensorName", &v, &n) != 0 || v == nullptr || n == 0)
        return false;
    // The tag's value need not end in a zero byte: the scan stops at the tag's own count or at
    // 127, which leaves room for the terminator added below.
    const size_t len = strnlen(static_cast<const char*>(v), std::min(n, kSensorNameBytes - 1));
    std::memcpy(out, v, len);
    out[len] = '\0';
    return true;
}

// Reads the first int32 of a sensor's JSON entry. On failure out keeps its value, so callers
// preset it with their default.
bool jsonFirst(const char* key, const char* sensor, int32_t& out) {
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata(key, &v, &n, sensor) != 0 || v == nullptr || n == 0) return false;
    std::memcpy(&out, v, sizeof(out));
    return true;
}

// Copies the first count values of a tag, or none when the tag holds fewer. T must be as wide as
// the tag's element type (float gains, int32 sensitivity, int64 exposure time), since the copy is
// by bytes. On false, out is untouched.
template <typename T>
bool metaFirst(camera_metadata* meta, uint32_t tag, T* out, size_t count = 1) {
    void* v = nullptr;
    size_t n = 0;
    if (DIZMetadata::getMetadata(meta, int(tag), &v, &n) != 0 || v == nullptr || n < count) return false;
    std::memcpy(out, v, sizeof(T) * count);
    return true;
}

// One JSON key and the st_starModeParam field it fills. The offset is written through raw bytes,
// so flag must match the field: true for one-byte fields, false for four-byte ones. A wrong flag
// would overwrite neighbours or set part of a value.
struct TuningKey {
    const char* key;
    const char* field;
    bool flag;
    size_t offset;
};
constexpr TuningKey kTuningKeys[] = {
    {"NORMAL_STAR_MODE_FIRST_PREVIEW_FRAME", "hasFirstPreviewFrame", true, offsetof(st_starModeParam, hasFirstPreviewFrame)},
    {"NORMAL_STAR_MODE_IS_BAD_SENSOR", "isBadSensor", true, offsetof(st_starModeParam, isBadSensor)},
    {"NORMAL_STAR_MODE_DEEPNET_ENABLE", "deepNetInference_enable", true, offsetof(st_starModeParam, deepNetInference_enable)},
    {"NORMAL_STAR_MODE_MAX_THREAD", "multiThread_num", false, offsetof(st_starModeParam, multiThread_num)},
    {"NORMAL_STAR_MODE_MIN_FRAME_NUM", "minProcessFrameNum", false, offsetof(st_starModeParam, minProcessFrameNum)},
    {"NORMAL_STAR_MODE_LOWLIGHT_REFER", "lowLight_Brightness_referValue", false,
     offsetof(st_starModeParam, lowLight_Brightness_referValue)},
    {"NORMAL_STAR_MODE_SLIGHTLY_REFER", "slightlyHigher_Brightness_referValue", false,
     offsetof(st_starModeParam, slightlyHigher_Brightness_referValue)},
};

void readTuning(st_starModeParam& p, const char* sensor) {
    // Cleared first because the caller reuses one static record: a key missing for this sensor
    // then gives 0, not the value left by the previous request.
    p = st_starModeParam{};
    auto* bytes = reinterpret_cast<uint8_t*>(&p);
    for (const TuningKey& k : kTuningKeys) {
        int32_t v = 0;
        if (!jsonFirst(k.key, sensor, v)) {
            DIZ_LOGW(ALGO_STAR_MODE, "sensor %s : %s not config !!!", sensor, k.key);
            continue;
        }
        if (k.flag) {
            // Only 1 switches a flag on; a configured 2 or -1 is stored and logged as 0.
            bytes[k.offset] = v == 1 ? 1 : 0;
            v = v == 1 ? 1 : 0;
        } else {
            std::memcpy(bytes + k.offset, &v, sizeof(v));
        }
        DIZ_LOGI(ALGO_STAR_MODE, "st_starModeParam.%s: %d", k.field, v);
    }
}

}  // namespace

// 0 degrees and any angle not listed share code 2, which is also what the preparation uses when
// the orientation tag is missing.
int32_t starModeOrientationCode(int32_t degrees) {
    switch (degrees) {
        case 90:
            return 1;
        case 270:
            return 3;
        case 180:
            return 0;
        default:
            return 2;
    }
}

int32_t starModeRawTypeOfPattern(uint32_t pattern) {
    // Indexed by pattern: 0 gives 13, 1 gives 16, 3 and 4 both give 14. A negative JSON value
    // arrives here as a large unsigned number, fails the range test and gives 14.
    static constexpr int32_t kTypes[] = {13, 16, 15, 14, 14, 15, 13, 16};
    return pattern < 8 ? kTypes[pattern] : 14;
}

// Has three separate fallbacks: 0 without metadata, 13 without a sensor name or a configured
// pattern, and 14 for a pattern outside the table.
int getRawImageType(AlgoProcessData* data, camera_metadata* meta) {
    if (meta == nullptr || data == nullptr) {
        DIZ_LOGE(ALGO_STAR_MODE, "metaAddr _%p meta is NULL, return", static_cast<void*>(meta));
        return 0;
    }
    char sensor[kSensorNameBytes];
    const bool named = sensorName(data, meta, sensor);
    // The found name's line is our own wording.
    if (named)
        DIZ_LOGI(ALGO_STAR_MODE, "SensorName %s", sensor);
    else
        DIZ_LOGE(ALGO_STAR_MODE, "SensorName is null");
    int32_t pattern = 0;
    if (!named || !jsonFirst("NIGHT_SCENE_SENSOR_BAYER_PATTERN", sensor, pattern)) {
        DIZ_LOGW(ALGO_STAR_MODE, "sensor %s : bayer pattern not config !!!", sensor);
        return 13;
    }
    return starModeRawTypeOfPattern(uint32_t(pattern));
}

int prepareInputParametersInfo(AlgoProcessData* data) {
    if (data == nullptr || gStarModeLib == nullptr) return -1;
    camera_metadata* meta = data->logicMeta[0];
    char sensor[kSensorNameBytes];
    if (sensorName(data, meta, sensor))
        DIZ_LOGI(ALGO_STAR_MODE, "SensorName %s", sensor);
    else
        DIZ_LOGE(ALGO_STAR_MODE, "SensorName is null");
    // Stays 0 when the key is not configured, and 0 is the value that selects the sensor's own
    // sensitivity below.
    int32_t forceGain = 0;
    jsonFirst("IS_FORCE_STAR_MODE_GAIN_TO_3", sensor, forceGain);
    if (meta == nullptr || data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_STAR_MODE, "metaAddr _%p staticMetadata:%p, meta is NULL, return", static_cast<void*>(meta),
                 static_cast<void*>(data->staticMetadata));
        return -1;
    }
    rawImageType = getRawImageType(data, meta);
    DIZ_LOGI(ALGO_STAR_MODE, "bayer pattern is: %d", rawImageType);
    void* v = nullptr;
    int32_t degrees = 0;
    if (DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.preview.orientation", &v) == 0 && v != nullptr) {
        std::memcpy(&degrees, v, sizeof(degrees));
        gOrientation = starModeOrientationCode(degrees);
        DIZ_LOGI(ALGO_STAR_MODE, "orientation: %d", degrees);
    } else {
        DIZ_LOGE(ALGO_STAR_MODE, "com.tavro.preview.orientation is null");
        gOrientation = 2;
    }
    // Static like the tuning record below, so the pointers given to the library outlive this call.
    // Each call rewrites both, so calls must not overlap.
    static BaseParameters params;
    std::memset(&params, 0, sizeof(params));
    for (float& b : params.fBlackLevel) b = 64.0f;
    float g[4] = {};
    if (metaFirst(meta, ANDROID_COLOR_CORRECTION_GAINS, g, 4)) {
        // Reorders the four gains to follow the Bayer code, one row per code from 13 to 16. With
        // gains 2.0, 1.0, 1.1, 1.8, code 13 keeps the order, code 14 gives 1.0, 2.0, 1.8, 1.1 and
        // code 16 gives 1.8, 1.1, 1.0, 2.0.
        static constexpr int kOrder[4][4] = {{0, 1, 2, 3}, {1, 0, 3, 2}, {2, 3, 0, 1}, {3, 2, 1, 0}};
        const int row = rawImageType >= 13 && rawImageType <= 15 ? rawImageType - 13 : 3;
        for (int i = 0; i < 4; ++i) {
            params.fWbGain[i] = g[kOrder[row][i]];
            DIZ_LOGI(ALGO_STAR_MODE, "get EV 0 WBGain[%d]: %f", i, double(params.fWbGain[i]));
        }
    } else {
        DIZ_LOGE(ALGO_STAR_MODE, "ANDROID_COLOR_CORRECTION_GAINS is null");
    }
    int32_t sensitivity = 0;
    int32_t iso = 0;
    if (forceGain == 1) {
        iso = 3;
        DIZ_LOGI(ALGO_STAR_MODE, "isForceStarModeGainTo3: %d, sensor ISO: %d", 1, 3);
    } else if (forceGain == 0 && metaFirst(meta, ANDROID_SENSOR_SENSITIVITY, &sensitivity)) {
        iso = sensitivity;
        DIZ_LOGI(ALGO_STAR_MODE, "ANDROID_SENSOR_SENSITIVITY sensor ISO: %d", iso);
    } else {
        DIZ_LOGE(ALGO_STAR_MODE, "ANDROID_SENSOR_SENSITIVITY null");
    }
    int32_t boost = 0;
    if (metaFirst(meta, ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &boost)) {
        // The boost is in hundredths, 100 meaning no gain.
        const float gain = float(boost) / 100.0f;
        const float value = gain * float(iso);
        // Rounds to the nearest hundred: ISO 3200 with boost 133 is 4256, then 42.56 + 0.5 is cut
        // to 43 and gives 4300. The saturating conversion holds an oversized product to the int32
        // range.
        iso = dizcommon::saturatedInt32(std::trunc(double(value) / 100.0 + 0.5) * 100.0);
        DIZ_LOGI(ALGO_STAR_MODE, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST isp gain %f sensor ISO: %d", double(gain),
                 iso);
    } else {
        DIZ_LOGE(ALGO_STAR_MODE, "ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST ISP digital gain is null");
    }
    params.iso = iso;
    int64_t exposure = 0;
    if (metaFirst(meta, ANDROID_SENSOR_EXPOSURE_TIME, &exposure)) {
        // Nanoseconds to milliseconds: 10000000 becomes 10.0.
        params.fShutter = float(exposure) / 1000000.0f;
        DIZ_LOGI(ALGO_STAR_MODE, "get iShutter(ms): %f", double(params.fShutter));
    } else {
        DIZ_LOGE(ALGO_STAR_MODE, "exposuretime is null");
    }
    static st_starModeParam tuning;
    readTuning(tuning, sensor);
    params.starModeParam = &tuning;
    if (stepinput::propertyInt("persist.camera.starmode.debug", 0) != 0)
        starDizDumpParams((DIZDump::getDumpPath() + "starDump/").c_str(), &params);
    if (gStarModeLib->api.setParameters != nullptr) gStarModeLib->api.setParameters(gStarModeLib->instance, &params);
    return 0;
}

int starDizDumpParams(const char* path, const BaseParameters* params) {
    if (path == nullptr || params == nullptr) {
        DIZ_LOGE(ALGO_STAR_MODE, "pPath: %p, baseParam: %p", static_cast<const void*>(path),
                 static_cast<const void*>(params));
        return -1;
    }
    std::string text;
    // The longest float line fits: a 17-character label, 47 characters for the largest negative
    // float, a newline and the terminator make 66.
    char line[96];
    auto addFloat = [&](const char* label, float v) {
        std::snprintf(line, sizeof(line), "%s%f\n", label, double(v));
        text += line;
    };
    auto addInt = [&](const char* label, int32_t v) {
        std::snprintf(line, sizeof(line), "%s%d\n", label, v);
        text += line;
    };
    static const char* const kBlack[] = {"fBlackLevel[0] = ", "fBlackLevel[1] = ", "fBlackLevel[2] = ",
                                         "fBlackLevel[3] = "};
    static const char* const kWb[] = {"fWbGain[0] = ", "fWbGain[1] = ", "fWbGain[2] = ", "fWbGain[3] = "};
    for (int i = 0; i < 4; ++i) addFloat(kBlack[i], params->fBlackLevel[i]);
    addInt("sensor = ", params->sensor);
    for (int i = 0; i < 4; ++i) addFloat(kWb[i], params->fWbGain[i]);
    addInt("iso = ", params->iso);
    addFloat("fShutter = ", params->fShutter);
    // Taken from the global, as BaseParameters is not its source here, so the dump shows the right
    // code only after gOrientation is set for this request.
    addInt("orientation = ", gOrientation);
    DIZDump::dumpParam("_star_Params.txt", text, "starVideo");
    return 0;
}

}  // namespace android
