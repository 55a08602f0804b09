/*
 * Turns per-sensor configuration, request parameters and camera metadata into the tuning values
 * handed to the hybrid raw library. The configuration lookups go through sensorJson, which uses
 * the current sensor name, so takeSensorName or setCurrentSensorName has to run before any reader.
 * That name lives in one of two process-wide strings, picked by whether the calling thread is
 * inside a StagedSensorName scope. readSensorTuning gathers switches and the raw type in a local
 * record and copies it out at the end, while tone mapping and gamma are read separately.
 */
#include "hybridraw/HybridRawTuning.h"

#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawRecords.h"
#include "system/camera_metadata_tags.h"

namespace android {
namespace hybridraw {

namespace {

// A depth rather than a flag, so nested scopes work: the staged name stays selected until the
// outermost one ends. Being per thread, it leaves the choice of other threads alone.
thread_local int tStagedScopes = 0;

// Versions 1 and 2 share one current name; the staged version keeps its own.
std::string& sensorNameText() {
    // Both strings are shared by all threads; only the choice between them is per thread. Until a
    // name is set, lookups are made with "none".
    static std::string shared = "none";
    static std::string staged = "none";
    return tStagedScopes > 0 ? staged : shared;
}

// The pointer is good only until the selected name is assigned again, so it is fetched anew for
// each use.
const char* sensor() { return sensorNameText().c_str(); }

// On failure the value is left as it was, which lets callers store their default beforehand. The
// copy by memcpy asks no alignment of the configured data.
bool firstInt(const char* key, int32_t* value) {
    size_t count = 0;
    const void* v = sensorJson(key, &count);
    if (v == nullptr || count == 0) return false;
    std::memcpy(value, v, sizeof(int32_t));
    return true;
}

// Indexed by the configured pattern 0..7, whose order differs from Android's filter arrangement
// below. Pattern 1 gives 14, which is BGGR, while arrangement 1 is GRBG and gives 13. Both tables
// here share the index: pattern 4 is 28 ordinarily and 36 at night.
constexpr int32_t kOrdinary[8] = {11, 14, 13, 12, 28, 29, 27, 30};
constexpr int32_t kNight[8] = {31, 34, 33, 32, 36, 37, 35, 38};
// By colour filter arrangement 0 RGGB, 1 GRBG, 2 GBRG, 3 BGGR.
constexpr int32_t kRaw10[4] = {11, 13, 12, 14};
constexpr int32_t kRaw12[4] = {27, 29, 28, 30};
constexpr int32_t kQuad10[4] = {31, 33, 32, 34};
constexpr int32_t kQuad12[4] = {35, 37, 36, 38};

// Up to 257 floats truncated into 16 bits.
void takeGamma(const void* values, size_t count, uint16_t* side) {
    // Entries beyond the given count keep what the table held, so callers clear or fill it first.
    const size_t n = count < static_cast<size_t>(kHybridRawGammaEntries) ? count : kHybridRawGammaEntries;
    const auto* f = static_cast<const float*>(values);
    for (size_t i = 0; i < n; ++i) {
        // Toward zero, then the low 16 bits; values without an integer (NaN, huge) give 0.
        const float v = f[i];
        // For example 1023.7 gives 1023, 65537.0 wraps to 1 and -1.0 becomes 65535. The range test
        // comes first because converting a float that does not fit the integer is undefined in
        // C++.
        side[i] = v > -9.0e18f && v < 9.0e18f ? static_cast<uint16_t>(static_cast<int64_t>(v)) : 0;
    }
}

}  // namespace

// Refers to the live string, so a later change of the name shows through it; copy it to keep the
// old one.
const std::string& currentSensorName() { return sensorNameText(); }

// A scope must end on the thread that began it, or the depth of both threads goes wrong.
StagedSensorName::StagedSensorName() { ++tStagedScopes; }
StagedSensorName::~StagedSensorName() { --tStagedScopes; }

// The name need not be zero-terminated: reading stops at the first zero byte or after maxBytes.
void setCurrentSensorName(const char* name, size_t maxBytes) {
    sensorNameText().assign(name, strnlen(name, maxBytes));
}

// On failure neither the current name nor out changes, so later lookups would still use the
// previous sensor's configuration. The out buffer must have room for 32 bytes.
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
    // At most 31 bytes are copied, so the cleared last byte always terminates the text. A
    // 40-character name is cut here but kept whole as the current name used for lookups.
    std::memcpy(out, sensor.c_str(), sensor.size() < 31 ? sensor.size() : 31);
    DIZ_LOGI(ALGO_HYBRIDRAW, "com.tavro.SensorName: %s", sensor.c_str());
    return true;
}

// A null result always comes with a count of 0, so callers may test either one.
const void* sensorJson(const char* key, size_t* count) {
    const void* value = nullptr;
    *count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, count, sensor());
    if (value == nullptr) *count = 0;
    return value;
}

// With modes false, the camera, sensor and model id modes keep the values the caller's record
// already had.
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
        // Each mode is zeroed before its lookup because firstInt does not write when the key is
        // missing.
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
    // A missing key means dynamic black level, so a sensor has to configure 0 to turn it off.
    if (!firstInt("SENSOR_BLACK_LEVEL_ISDYNAMIC", &t.blackLevelIsDynamic)) {
        t.blackLevelIsDynamic = 1;
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : SENSOR_BLACK_LEVEL is DynamicObEnable From The HAL !!!", sensor());
    }
    if (firstInt("SENSOR_ROLE_TYPE", &v)) {
        // The unsigned comparison rejects negatives too: -1 turns into a huge number and falls
        // back to 2, as does 5, while 0 to 4 are kept.
        t.sensorInfo = static_cast<uint32_t>(v) <= 4u ? v : 2;
    } else {
        t.sensorInfo = 2;
        DIZ_LOGI(ALGO_HYBRIDRAW, "sensor %s : get SENSOR_ROLE_TYPE fail!!!", sensor());
    }
    if (firstInt("OCR_TEXT_AREA_RATIO", &v)) {
        // Held to a percentage, so 130 becomes 100 and -5 becomes 0; a missing key gives 30
        // instead.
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

// The configured pattern picks the type first, and the sensor's own filter arrangement may then
// replace it when the configuration asks for that.
void chooseRawType(AlgoProcessData* data, const int* nightFeatures, size_t nightCount, SensorTuning& t) {
    const int feature = paramInt(data, sharedKey(SharedKey::CaptureFeatureType));
    int32_t patternType = 0;
    const bool haveType = firstInt("SENSOR_BAYER_PATTERN_TYPE", &patternType);
    if (!haveType) DIZ_LOGW(ALGO_HYBRIDRAW, "sensor %s : bayer pattern type not config !!!", sensor());
    bool nightFeature = false;
    for (size_t i = 0; i < nightCount; ++i) nightFeature = nightFeature || nightFeatures[i] == feature;
    // Night needs both the configured pattern type 1 and a capture feature from the caller's list;
    // a missing pattern type rules it out.
    const bool night = haveType && patternType == 1 && nightFeature;
    int32_t p = 0;
    // This stays the result when the pattern is not configured or lies outside 0..7.
    t.rawType = 14;
    if (firstInt("NIGHT_SCENE_SENSOR_BAYER_PATTERN", &p)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "rawType: %d json:%d", t.rawType, p);
        if (static_cast<uint32_t>(p) < 8u) t.rawType = kOrdinary[p];
        if (night) {
            if (static_cast<uint32_t>(p) < 8u) t.rawType = kNight[p];
            // The flag is only ever raised in this function; clearing it between captures is up to
            // the owner of the record.
            t.nightBayerPattern = 1;
        }
    } else {
        DIZ_LOGW(ALGO_HYBRIDRAW, "sensor %s : bayer pattern not config !!!", sensor());
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "rawType: %d", t.rawType);
    int32_t useFilter = 0;
    // Any value other than 1 keeps the type chosen so far.
    if (!firstInt("USE_ANDROID_SENSOR_COLOR_FILTER", &useFilter) || useFilter != 1) return;
    void* arrangement = nullptr;
    DIZMetadata::getMetadata(data != nullptr ? data->staticMetadata : nullptr,
                             ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT, &arrangement);
    if (arrangement == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "can't find tag: ANDROID_SENSOR_INFO_COLOR_FILTER_ARRANGEMENT");
        return;
    }
    const uint8_t a = *static_cast<const uint8_t*>(arrangement);
    // A type that already matches the arrangement in the first table stays; anything else moves to
    // the second. Outside night, arrangement 0 keeps 11 but turns 28 into 27. Arrangements above 3
    // have no entry and change nothing.
    if (a <= 3 && t.rawType != kRaw10[a]) t.rawType = kRaw12[a];
    if (night) {
        if (a <= 3 && t.rawType != kQuad10[a]) t.rawType = kQuad12[a];
        t.nightBayerPattern = 1;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "color filter arrangement: %d, rawType: %d", a, t.rawType);
}

// Returns -1 with info untouched when the request or its static metadata is missing, otherwise 0,
// even if every key fell back to its default.
int readSensorTuning(AlgoProcessData* data, const int* nightFeatures, size_t nightCount, HybridRawSensorInfo& info,
                     bool rawType) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is NULL, return!");
        return -1;
    }
    if (data->staticMetadata == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "staticMetadata:%p, meta is NULL, return", static_cast<void*>(data->staticMetadata));
        return -1;
    }
    SensorTuning t;
    // Seeded from info because everything is copied back at the end: a night flag raised earlier
    // survives, and with rawType false the old raw type does too.
    t.nightBayerPattern = info.nightBayerPattern;
    readSensorSwitches(t, true);
    t.rawType = info.rawType;
    if (rawType) chooseRawType(data, nightFeatures, nightCount, t);
    info.lscEnable = t.lscEnable;
    info.cameraMode = t.cameraMode;
    info.sensorIdMode = t.sensorIdMode;
    info.modelIdMode = t.modelIdMode;
    info.blackLevelIsDynamic = t.blackLevelIsDynamic;
    info.sensorInfo = t.sensorInfo;
    info.ocrTextAreaRatio = t.ocrTextAreaRatio;
    info.baseRatio[0] = t.baseRatio[0];
    info.baseRatio[1] = t.baseRatio[1];
    info.rawType = t.rawType;
    info.nightBayerPattern = t.nightBayerPattern;
    return 0;
}

void readToneMapping(AlgoProcessData* data, int32_t& turnONTMC, int32_t& turnONTMCEV, float& eVFixAE) {
    size_t count = 0;
    const void* values = sensorJson("TURBO_RAW_TMC_PARAMETERS", &count);
    // Without this configuration all three outputs go to zero, whatever the request's exposure
    // composition says.
    if (values == nullptr || count == 0) {
        turnONTMC = turnONTMCEV = 0;
        eVFixAE = 0.0f;
        DIZ_LOGW(ALGO_HYBRIDRAW, "TURBO_RAW_TMC_PARAMETERS is null");
        return;
    }
    const int composition = paramInt(data, sharedKey(SharedKey::ExposureCompositionFromApp));
    const int scene = paramInt(data, sharedKey(SharedKey::TurboRawSence));
    int32_t words[3] = {turnONTMC, turnONTMCEV, 0};
    std::memcpy(&words[2], &eVFixAE, sizeof(float));
    std::memcpy(words, values, (count < 3 ? count : 3) * sizeof(int32_t));
    turnONTMC = words[0];
    const bool sceneEv = scene == 2 || scene == 3;
    turnONTMCEV = !sceneEv && composition != 0 ? 1 : 0;
    // A composition of 12 gives 2.0 with turnONTMCEV 1 in ordinary scenes, but 12.0 with
    // turnONTMCEV 0 in scenes 2 and 3. Dividing by 6.0 keeps fractions, so 3 gives 0.5.
    eVFixAE = sceneEv ? static_cast<float>(composition) : static_cast<float>(composition / 6.0);
    DIZ_LOGI(ALGO_HYBRIDRAW, "turnONTMC:%d, turnONTMCEV:%d, eVFixAE:%f", turnONTMC, turnONTMCEV, eVFixAE);
}

// Row 0 takes the configured X values. Row 1 takes the frame's own gamma first and the configured
// Y values over it. Both are cleared at the start, so whatever no source fills reads 0.
void readIpeGamma(AlgoProcessData* data, uint16_t (*gamma)[kHybridRawGammaEntries], bool faces) {
    std::memset(gamma, 0, sizeof(uint16_t) * 2 * kHybridRawGammaEntries);
    size_t count = 0;
    if (const void* x = sensorJson("TURBO_RAW_IPE_GAMMAX", &count)) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "TAG TURBO_RAW_IPE_GAMMAX is OK jsonCount: %lu", static_cast<unsigned long>(count));
        takeGamma(x, count, gamma[0]);
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "TAG TURBO_RAW_IPE_GAMMAX is null");
    }
    // Picks the last frame's metadata: a frame count of 0 or less gives slot 0, and one above the
    // limit gives the final slot.
    const int last = data->frameNum > 0 ? (data->frameNum < AlgoProcessData::kMaxBuffers ? data->frameNum : AlgoProcessData::kMaxBuffers) - 1 : 0;
    void* tag = nullptr;
    size_t tagCount = 0;
    DIZMetadata::getMetadata(data->logicMeta[last], data->vendorTagMap, "com.tavro.ipe.gamma.info", &tag, &tagCount);
    // Only a full table: a shorter value has no entry for every slot.
    if (tag != nullptr && tagCount == static_cast<size_t>(kHybridRawGammaEntries)) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "prepareParaInfo get gamma: %f", static_cast<double>(static_cast<float*>(tag)[50]));
        takeGamma(tag, tagCount, gamma[1]);
    } else if (tag != nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "com.tavro.ipe.gamma.info holds %lu values, not %d", static_cast<unsigned long>(tagCount),
                 kHybridRawGammaEntries);
    }
    // There is no fallback from the portrait key to the ordinary one; if the chosen key is
    // missing, row 1 keeps the frame's gamma or its zeros. A configured table shorter than the row
    // replaces only the leading entries.
    const char* key = faces ? "TURBO_RAW_IPE_GAMMAY_PORTRAIT" : "TURBO_RAW_IPE_GAMMAY";
    if (const void* y = sensorJson(key, &count))
        takeGamma(y, count, gamma[1]);
    else
        DIZ_LOGE(ALGO_HYBRIDRAW, "TAG HYBRID_RAW_IPE_GAMMAY is null");
}

}  // namespace hybridraw
}  // namespace android
