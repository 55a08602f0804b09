// Blurless tuning tables: conversion of JSON rows, the built-in tables and the custom keys.
#include "blurless/common/BlurlessTuning.h"

#include <cmath>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "blurless/common/BlurlessLibrary.h"
#include "blurless/common/BlurlessVersions.h"
#include "dizcommon/DIZSaturate.h"

namespace android {

uint8_t gVdSupportIzoom_v6 = 0;

namespace {

constexpr float kNoValue = 0.0f;

// A float truncated toward zero into the 32-bit range (NaN gives 0).
int32_t toInt(float v) {
    return dizcommon::saturatedInt32(v);
}

uint32_t toUnsigned(float v) {
    if (std::isnan(v) || v <= 0.0f) return 0;
    if (v >= 4294967295.0f) return UINT32_MAX;
    return static_cast<uint32_t>(v);
}

// Reads one row's values in field order.
class RowReader {
public:
    explicit RowReader(const float* values) : mValues(values) {}
    float f() { return mValues[mAt++]; }
    int32_t i() { return toInt(mValues[mAt++]); }
    uint32_t u() { return toUnsigned(mValues[mAt++]); }
    void array(float (&out)[10]) {
        for (float& v : out) v = f();
    }

private:
    const float* mValues;
    int mAt = 0;
};

template <typename Cfg>
void readHead(RowReader& r, BlurlessZone<Cfg>& z) {
    z.frames = r.i();
    z.scene = r.u();
    z.iso = r.i();
}

void convert(const float* values, blurless_params_framecnt& z) {
    RowReader r(values);
    readHead(r, z);
    engine_cfg_t& c = z.cfg;
    r.array(c.lnr);
    r.array(c.cnr);
    r.array(c.sharpen);
    c.brightening = r.i();
    c.colorBoost = r.i();
    c.movingObjectNoiseRemoval = r.i();
    c.inputSharpnessThreshold = r.i();
    c.inputBrightnessThreshold = r.f();
    c.allocate = r.i();
    c.runtimeField144 = r.i();
    c.baseFrame = r.i();
    c.faceNoiseReductionStrength = r.f();
    c.skinNoiseReductionStrength = r.f();
    c.runtimeField160 = r.i();
    c.runtimeField164 = r.i();
    c.runtimeField176 = r.i();
}

// The tail shared by the middle and late layouts after brightening and colorBoost.
template <typename Cfg>
void readMiddleTail(RowReader& r, Cfg& c) {
    c.movingObjectNoiseRemoval = r.i();
    c.inputSharpnessThreshold = r.i();
    c.inputBrightnessThreshold = r.f();
    c.allocate = r.i();
    c.baseFrame = r.i();
    c.faceNoiseReductionStrength = r.f();
    c.skinNoiseReductionStrength = r.f();
    c.faceSharpnessWeight = r.f();
    c.effectiveFrames = r.i();
    c.deghostingStrength = r.i();
    c.ispPreProcessingUsed = r.i();
}

void convert(const float* values, blurless_params_framecnt_v4& z) {
    RowReader r(values);
    readHead(r, z);
    r.array(z.cfg.lnr);
    r.array(z.cfg.cnr);
    r.array(z.cfg.sharpen);
    z.cfg.brightening = r.i();
    z.cfg.colorBoost = r.i();
    readMiddleTail(r, z.cfg);
}

void convert(const float* values, blurless_params_framecnt_v5& z) {
    RowReader r(values);
    readHead(r, z);
    r.array(z.cfg.lnr);
    r.array(z.cfg.cnr);
    r.array(z.cfg.sharpen);
    z.cfg.brightening = r.f();
    z.cfg.colorBoost = r.f();
    readMiddleTail(r, z.cfg);
}

void convert(const float* values, blurless_params_framecnt_v6& z) {
    RowReader r(values);
    readHead(r, z);
    engine_cfg_v6_t& c = z.cfg;
    r.array(c.luminanceNoiseReduction);
    r.array(c.chromaNoiseReduction);
    r.array(c.sharpen);
    c.brightening = r.f();
    c.colorBoost = r.f();
    readMiddleTail(r, c);
    r.array(c.lowFrequencyNoiseReduction);
    c.saveFilteringWeightMask = r.i();
}

// The debug line of a converted row.
void logRow(int i, const blurless_params_framecnt& z, bool infoLevel) {
    const engine_cfg_t& c = z.cfg;
#define BLURLESS_ROW_ARGS                                                                                       \
    z.frames, z.scene, z.iso, i, static_cast<double>(c.lnr[0]), static_cast<double>(c.cnr[0]),                   \
        static_cast<double>(c.sharpen[0]), c.brightening, c.colorBoost, c.movingObjectNoiseRemoval,             \
        c.inputSharpnessThreshold, static_cast<double>(c.inputBrightnessThreshold), c.allocate, c.runtimeField144, \
        c.baseFrame, static_cast<double>(c.faceNoiseReductionStrength), static_cast<double>(c.skinNoiseReductionStrength), \
        c.runtimeField160, c.runtimeField164, c.runtimeField176
#define BLURLESS_ROW_FORMAT                                                                                      \
    "final framecntParams: frames: %d, scene: %d, iso: %d, engine_cfg[%d]: lnr[0]: %.1f, cnr[0]: %.1f, "         \
    "sharpen[0]: %.1f, {%d, %d, %d, %d, %.1f, %d, %d, %d, %.1f, %.1f, %d, %d, %d}"
    if (infoLevel) {
        DIZ_LOGI(ALGO_BLURLESS, BLURLESS_ROW_FORMAT, BLURLESS_ROW_ARGS);
    } else {
        DIZ_LOGD(ALGO_BLURLESS, BLURLESS_ROW_FORMAT, BLURLESS_ROW_ARGS);
    }
#undef BLURLESS_ROW_ARGS
#undef BLURLESS_ROW_FORMAT
}

template <typename Zone>
void logMiddleRow(int i, const Zone& z, bool floatBoost) {
    const auto& c = z.cfg;
    if (floatBoost) {
        DIZ_LOGD(ALGO_BLURLESS,
                 "final framecntParams: frames: %d, scene: %d, iso: %d, engine_cfg[%d]: lnr[0]: %.1f, cnr[0]: %.1f, "
                 "sharpen[0]: %.1f, {%f, %f, %d, %d, %.1f, %d, %d, %.1f, %.1f, %.1f, %d, %d}",
                 z.frames, z.scene, z.iso, i, static_cast<double>(c.lnr[0]), static_cast<double>(c.cnr[0]),
                 static_cast<double>(c.sharpen[0]), static_cast<double>(c.brightening), static_cast<double>(c.colorBoost),
                 c.movingObjectNoiseRemoval, c.inputSharpnessThreshold, static_cast<double>(c.inputBrightnessThreshold),
                 c.allocate, c.baseFrame, static_cast<double>(c.faceNoiseReductionStrength),
                 static_cast<double>(c.skinNoiseReductionStrength), static_cast<double>(c.faceSharpnessWeight),
                 c.effectiveFrames, c.deghostingStrength);
    } else {
        DIZ_LOGD(ALGO_BLURLESS,
                 "final framecntParams: frames: %d, scene: %d, iso: %d, engine_cfg[%d]: lnr[0]: %.1f, cnr[0]: %.1f, "
                 "sharpen[0]: %.1f, {%d, %d, %d, %d, %.1f, %d, %d, %.1f, %.1f, %.1f, %d, %d}",
                 z.frames, z.scene, z.iso, i, static_cast<double>(c.lnr[0]), static_cast<double>(c.cnr[0]),
                 static_cast<double>(c.sharpen[0]), static_cast<int>(c.brightening), static_cast<int>(c.colorBoost),
                 c.movingObjectNoiseRemoval, c.inputSharpnessThreshold, static_cast<double>(c.inputBrightnessThreshold),
                 c.allocate, c.baseFrame, static_cast<double>(c.faceNoiseReductionStrength),
                 static_cast<double>(c.skinNoiseReductionStrength), static_cast<double>(c.faceSharpnessWeight),
                 c.effectiveFrames, c.deghostingStrength);
    }
}

void logRow(int i, const blurless_params_framecnt_v4& z, bool) { logMiddleRow(i, z, false); }
void logRow(int i, const blurless_params_framecnt_v5& z, bool) { logMiddleRow(i, z, true); }

void logRow(int i, const blurless_params_framecnt_v6& z, bool) {
    const engine_cfg_v6_t& c = z.cfg;
    DIZ_LOGD(ALGO_BLURLESS,
             "final framecntParams: frames: %d, scene: %d, iso: %d, engine_cfg[%d]: lnr[0]: %.1f, cnr[0]: %.1f, "
             "sharpen[0]: %.1f, {%f, %f, %d, %d, %.1f, %d, %d, %.1f, %.1f, %.1f, %d, %d}"
             "lowFrequencyNoiseReduction[0]: %.1f, saveFilteringWeightMask: %d\n",
             z.frames, z.scene, z.iso, i, static_cast<double>(c.luminanceNoiseReduction[0]),
             static_cast<double>(c.chromaNoiseReduction[0]), static_cast<double>(c.sharpen[0]),
             static_cast<double>(c.brightening), static_cast<double>(c.colorBoost), c.movingObjectNoiseRemoval,
             c.inputSharpnessThreshold, static_cast<double>(c.inputBrightnessThreshold), c.allocate, c.baseFrame,
             static_cast<double>(c.faceNoiseReductionStrength), static_cast<double>(c.skinNoiseReductionStrength),
             static_cast<double>(c.faceSharpnessWeight), c.effectiveFrames, c.deghostingStrength,
             static_cast<double>(c.lowFrequencyNoiseReduction[0]), c.saveFilteringWeightMask);
}

// The row count of an image: its first value truncated, held to 0..15 (NaN: 0).
int rowCount(float isoZoneNumber) {
    const int32_t n = toInt(isoZoneNumber);
    if (n > kBlurlessMaxZones) {
        DIZ_LOGW(ALGO_BLURLESS, "isoZoneNumber %d above %d, %d rows read", n, kBlurlessMaxZones, kBlurlessMaxZones);
        return kBlurlessMaxZones;
    }
    return n < 0 ? 0 : n;
}

template <typename Image, typename Zone>
void convertRows(Image& json, Zone* rows, int n, bool infoLevel) {
    for (int i = 0; i < n; ++i) {
        convert(json.rows[i], rows[i]);
        logRow(i, rows[i], infoLevel);
    }
}

template <typename Image, typename Zone>
int populate(Image& json, Zone* rows, bool infoLevel) {
    convertRows(json, rows, rowCount(json.isoZoneNumber), infoLevel);
    return 0;
}

template <typename Image, typename Zone>
int parse(const std::string& key, const std::string& sensorName, Zone* rows, int& count, bool errorLevel,
          bool infoRows) {
    Image image;
    std::memset(&image, 0, sizeof(image));
    const void* data = nullptr;
    size_t n = 0;
    DIZJsonParser::getJsonMetadata(key.c_str(), &data, &n, sensorName.c_str());
    DIZ_LOGI(ALGO_BLURLESS, "get blurless json param %s , pData: %p, count: %d, sensorName: %s", key.c_str(), data,
             static_cast<int>(n), sensorName.c_str());
    if (data == nullptr || n == 0) {
        if (errorLevel) {
            DIZ_LOGE(ALGO_HDR, "get blurless json param %s failed, use default param", key.c_str());
        } else {
            DIZ_LOGI(ALGO_HDR, "get blurless json param %s failed, use default param", key.c_str());
        }
        return -1;
    }
    const size_t room = sizeof(Image) / sizeof(float);
    std::memcpy(&image, data, (n < room ? n : room) * sizeof(float));
    DIZ_LOGI(ALGO_BLURLESS, "getJsonMetadata, pData: %p, count: %lu, isoZoneNumber: %f", data,
             static_cast<unsigned long>(n), static_cast<double>(image.isoZoneNumber));
    count = rowCount(image.isoZoneNumber);
    convertRows(image, rows, count, infoRows);
    return 0;
}

// ---- Built-in tables, as JSON rows (frames, scene, iso, then the settings in field order) ----

constexpr int kEarlyRows = kBlurlessBuiltinRows_v1;
constexpr int kMiddleRows = kBlurlessBuiltinRows_v4;
using Row = float[JsonParamsBlurless::kRowValues];

// Versions 1 and 2.
const Row kEarlyTable[kEarlyRows] = {
    {0, 0, 100, 0.8f, 0.5f, 0.2f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.4f, 0.3f, 0.2f, 0.1f, 0, 0, 0, 0, 0, 0,
     0.2f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.7f, 0.7f, 0.7f, 0.7f, 0, 0, 1, 15, 0.15f, 1, 0, -1, 0, 0, 0, 6, 50},
    {0, 0, 400, 1.8f, 0.7f, 0.2f, 0.2f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 2, 0.8f, 0.2f, 0.1f, 0, 0, 0, 0, 0, 0,
     0.1f, 0.3f, 0.6f, 0.6f, 0.6f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f, 0, 0, 2, 20, 0.2f, 1, 0, -1, 0, 0, 0, 6, 50},
    {0, 0, 800, 2.4f, 1.6f, 0.8f, 0.4f, 0.3f, 0.2f, 0.4f, 0.4f, 0.4f, 0.4f, 2.4f, 0.9f, 0.2f, 0.1f, 0, 0, 0, 0, 0, 0,
     0.1f, 0.3f, 0.7f, 0.7f, 0.7f, 0.7f, 0.9f, 0.9f, 0.9f, 0.9f, 0, 0, 2, 25, 0.2f, 1, 0, -1, 0, 0, 0, 6, 50},
    {0, 0, 1600, 2.8f, 1.6f, 0.9f, 0.6f, 0.3f, 0.3f, 0.6f, 0.6f, 0.6f, 0.6f, 2.8f, 0.9f, 0.2f, 0.1f, 0, 0, 0, 0, 0, 0,
     0.1f, 0.3f, 0.7f, 0.7f, 0.7f, 0.7f, 1, 1, 1, 1, 0, 0, 3, 30, 0.2f, 1, 0, -1, 0, 0, 0, 6, 50},
    {0, 0, 2400, 3.2f, 1.8f, 1, 0.7f, 0.4f, 0.3f, 0.6f, 0.6f, 0.6f, 0.6f, 3.2f, 0.9f, 0.2f, 0.1f, 0, 0, 0, 0, 0, 0,
     0.1f, 0.3f, 0.7f, 0.7f, 0.7f, 0.7f, 1, 1, 1, 1, 0, 0, 3, 30, 0.2f, 1, 0, -1, 0, 0, 0, 6, 50},
    {0, 0, 3200, 3.8f, 2, 1.3f, 0.9f, 0.5f, 0.4f, 0.8f, 0.8f, 0.8f, 0.8f, 3.6f, 0.9f, 0.3f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.3f, 0.7f, 0.7f, 0.7f, 0.7f, 1.1f, 1.1f, 1.1f, 1.1f, 0, 0, 3, 30, 0.25f, 1, 0, -1, 0, 0,
     0, 6, 50},
    {0, 0, 4000, 4.2f, 2.6f, 1.8f, 1.1f, 0.7f, 0.5f, 0.9f, 0.9f, 0.9f, 0.9f, 4, 1.2f, 0.4f, 0.3f, 0.3f, 0.3f, 0.3f,
     0.3f, 0.3f, 0.3f, 0.1f, 0.3f, 0.7f, 0.7f, 0.7f, 0.7f, 1.1f, 1.1f, 1.1f, 1.1f, 0, 0, 4, 30, 0.2f, 1, 0, -1, 0, 0,
     0, 6, 50},
    {0, 0, 5700, 4.8f, 3.1f, 2.3f, 1.6f, 0.8f, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f, 4.4f, 1.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
     0.5f, 0.5f, 0.5f, 0.1f, 0.3f, 0.4f, 0.5f, 0.6f, 0.6f, 1.1f, 1.1f, 1.1f, 1.1f, 0, 0, 4, 30, 0.2f, 1, 0, -1, 0, 0,
     0, 6, 50},
    {0, 0, 8000, 5.2f, 3.4f, 2.5f, 1.8f, 1, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f, 4.8f, 1.8f, 0.8f, 0.5f, 0.5f, 0.5f, 0.5f,
     0.5f, 0.5f, 0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 1.1f, 1.1f, 1.1f, 1.1f, 0, 0, 5, 30, 0.2f, 1, 0, -1, 0, 0,
     0, 6, 50},
    {0, 0, 12000, 5.4f, 3.6f, 2.7f, 2, 1, 0.6f, 0.9f, 0.9f, 0.9f, 0.9f, 5.2f, 2.2f, 0.8f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
     0.5f, 0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 1.1f, 1.1f, 1.1f, 1.1f, 0, 0, 5, 30, 0.2f, 1, 0, -1, 0, 0, 0, 6,
     50},
};

// Versions 4, 5 and 6 (version 6 adds ten low-frequency values of 1 and the mask switch 1).
const Row kMiddleTable[kMiddleRows] = {
    {0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.5f, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
     0, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 1, 20, 0.15f, 0, -1, 0, 0, 0, 3, 70, 0},
    {0, 0, 200, 0.4f, 0.3f, 0.2f, 0, 0, 0, 0, 0, 0, 0, 1.5f, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
     0, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 1, 20, 0.15f, 0, -1, 0, 0, 0, 3, 70, 0},
    {0, 0, 400, 1, 0.6f, 0.3f, 0.1f, 0, 0, 0, 0, 0, 0, 2, 1.5f, 1.2f, 1, 1, 1, 1, 1, 1, 1,
     0.1f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 2, 25, 0.2f, 0, -1, 0, 0, 0, 3, 70, 0},
    {0, 0, 800, 1.3f, 0.8f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 0.6f, 2, 1.5f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f,
     1.2f, 1.2f, 1.2f, 0.1f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 2, 25, 0.2f, 0, -1, 0, 0, 0,
     3, 70, 0},
    {0, 0, 1600, 1.6f, 1, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 2.5f, 2.2f, 2, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
     1.5f, 1.5f, 0.1f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 2, 25, 0.2f, 0, -1, 0, 0, 0, 4, 69,
     0},
    {0, 0, 2400, 2, 1.5f, 1, 1, 1, 1, 1, 1, 1, 1, 2.5f, 2.5f, 2, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
     0.1f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 3, 25, 0.2f, 0, -1, 0, 0, 0, 4, 68, 0},
    {0, 0, 3200, 2, 1.5f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 1.2f, 2.5f, 2.5f, 2, 1.5f, 1.5f, 1.5f, 1.5f, 1.5f,
     1.5f, 1.5f, 0.1f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 4, 25, 0.25f, 0, -1, 0, 0, 0, 4, 67,
     0},
    {0, 0, 4000, 2, 1.5f, 1, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 0.8f, 3, 2.5f, 2.5f, 2, 2, 2, 2, 2, 2, 2,
     0.1f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 4, 30, 0.2f, 0, -1, 0, 0, 0, 4, 66, 0},
    {0, 0, 6000, 2, 1.5f, 0.7f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 3, 2.5f, 2.5f, 2, 2, 2, 2, 2, 2, 2,
     0, 0.1f, 0.2f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 5, 30, 0.2f, 0, -1, 0, 0, 0, 4, 65, 0},
    {0, 0, 8000, 2.5f, 1.5f, 0.8f, 0.5f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 3.5f, 2.5f, 2.5f, 2, 2, 2, 2, 2, 2, 2,
     0, 0.1f, 0.2f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 6, 30, 0.2f, 0, -1, 0, 0, 0, 4, 60, 0},
    {0, 0, 12000, 3, 2, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 3.5f, 2.5f, 2.5f, 2, 2, 2, 2, 2, 2, 2,
     0, 0.1f, 0.2f, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 6, 30, 0.2f, 0, -1, 0, 0, 0, 4, 60, 0},
};

// The front settings (frames, scene and iso unused).
const Row kEarlyFront = {0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                         1, 1, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 0, 0, 0, 15, 0.15f, 1, 0, -1, 0, 0, 0, 6, 0};
const Row kMiddleFront = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.5f, 1, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                          0, 0.3f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0, 0, 1, 20, 0.15f, 0, -1, 0, 0, 0, 6, 70, 0};

// A version-6 row from a middle-layout row.
void v6Row(const Row& middle, float (&out)[JsonParamsBlurless_v6::kRowValues]) {
    std::memcpy(out, middle, sizeof(middle));
    for (int i = 0; i < 10; ++i) out[JsonParamsBlurless::kRowValues + i] = 1.0f;
    out[JsonParamsBlurless_v6::kRowValues - 1] = 1.0f;
}

template <typename Zone, int N>
struct Table {
    Zone rows[N];
    explicit Table(const Row (&source)[N]) {
        for (int i = 0; i < N; ++i) convert(source[i], rows[i]);
    }
};

template <typename Zone>
Zone frontZone(const Row& row) {
    Zone z{};
    convert(row, z);
    return z;
}

}  // namespace

const blurless_params_framecnt* blurlessBuiltinTable() {
    static const Table<blurless_params_framecnt, kEarlyRows> table(kEarlyTable);
    return table.rows;
}
const blurless_params_framecnt_v4* blurlessBuiltinTable_v4() {
    static const Table<blurless_params_framecnt_v4, kMiddleRows> table(kMiddleTable);
    return table.rows;
}
const blurless_params_framecnt_v5* blurlessBuiltinTable_v5() {
    static const Table<blurless_params_framecnt_v5, kMiddleRows> table(kMiddleTable);
    return table.rows;
}
const blurless_params_framecnt_v6* blurlessBuiltinTable_v6() {
    static const auto* rows = [] {
        static blurless_params_framecnt_v6 out[kMiddleRows];
        for (int i = 0; i < kMiddleRows; ++i) {
            float row[JsonParamsBlurless_v6::kRowValues];
            v6Row(kMiddleTable[i], row);
            convert(row, out[i]);
        }
        return out;
    }();
    return rows;
}

const engine_cfg_t& blurlessFrontDefault() {
    static const blurless_params_framecnt z = frontZone<blurless_params_framecnt>(kEarlyFront);
    return z.cfg;
}
const engine_cfg_v4_t& blurlessFrontDefault_v4() {
    static const blurless_params_framecnt_v4 z = frontZone<blurless_params_framecnt_v4>(kMiddleFront);
    return z.cfg;
}
const engine_cfg_v5_t& blurlessFrontDefault_v5() {
    static const blurless_params_framecnt_v5 z = frontZone<blurless_params_framecnt_v5>(kMiddleFront);
    return z.cfg;
}
const engine_cfg_v6_t& blurlessFrontDefault_v6() {
    static const blurless_params_framecnt_v6 z = [] {
        float row[JsonParamsBlurless_v6::kRowValues];
        v6Row(kMiddleFront, row);
        blurless_params_framecnt_v6 out{};
        convert(row, out);
        return out;
    }();
    return z.cfg;
}

int populateJsonToDIZData(JsonParamsBlurless& json, blurless_params_framecnt* rows) { return populate(json, rows, false); }
int populateJsonToDIZData_v2(JsonParamsBlurless& json, blurless_params_framecnt* rows) { return populate(json, rows, true); }
int populateJsonToDIZData_v4(JsonParamsBlurless& json, blurless_params_framecnt_v4* rows) {
    return populate(json, rows, false);
}
int populateJsonToDIZData_v5(JsonParamsBlurless& json, blurless_params_framecnt_v5* rows) {
    return populate(json, rows, false);
}
int populateJsonToDIZData_v6(JsonParamsBlurless_v6& json, blurless_params_framecnt_v6* zones) {
    return populate(json, zones, false);
}

int parseJsonParams(std::string key, std::string sensorName, blurless_params_framecnt* rows, int& count) {
    return parse<JsonParamsBlurless>(key, sensorName, rows, count, false, false);
}
int parseJsonParams_v2(std::string key, std::string sensorName, blurless_params_framecnt* rows, int& count) {
    return parse<JsonParamsBlurless>(key, sensorName, rows, count, true, true);
}
int parseJsonParams_v4(std::string key, std::string sensorName, blurless_params_framecnt_v4* rows, int& count) {
    return parse<JsonParamsBlurless>(key, sensorName, rows, count, false, false);
}
int parseJsonParams_v5(std::string key, std::string sensorName, blurless_params_framecnt_v5* rows, int& count) {
    return parse<JsonParamsBlurless>(key, sensorName, rows, count, false, false);
}
int parseJsonParams_v6(std::string key, std::string sensorName, blurless_params_framecnt_v6* zones, int* zoneCount) {
    int count = 0;
    const int status = parse<JsonParamsBlurless_v6>(key, sensorName, zones, count, false, false);
    if (status == 0 && zoneCount != nullptr) *zoneCount = count;
    return status;
}

// ---- Custom keys ----

namespace {

// The three keys of versions 4 and 5 (and 6).
void readCommonCustomKeys(vd_blurless_param_t* p, bool keepFovLine) {
    const char* sensor = p->frameInfo.sensorName;
    int32_t v = 0;
    if (blurless::jsonFirst("ENABLE_BLURLESS_2IPE", sensor, &v)) {
        p->jsonEnable2IPE = v;
    } else {
        DIZ_LOGI(ALGO_INTERFACE, "ENABLE_BLURLESS_2IPE not find, blurless+2ipe is disabled");
    }
    if (blurless::jsonFirst("MODIFY_BLURLESS_SIMULATE", sensor, &v)) {
        p->modifyBlurlessSimulate = static_cast<float>(v);
        DIZ_LOGI(ALGO_INTERFACE, "MODIFY_BLURLESS_SIMULATE is %f", static_cast<double>(p->modifyBlurlessSimulate));
    } else {
        p->modifyBlurlessSimulate = kNoValue;
        DIZ_LOGI(ALGO_INTERFACE, "MODIFY_BLURLESS_SIMULATE not find, usedefault value 0");
    }
    if (blurless::jsonFirst("IS_NEWBLURLESSLIB_SUPPORTKEEPFOV", sensor, &v)) {
        p->isNewBluressSupportKeepFov = v;
        if (keepFovLine) DIZ_LOGI(ALGO_INTERFACE, "isNewBluressSupportKeepFov is %d", v);
    }
}

}  // namespace

void getCustomJasonPara(vd_blurless_param_t* p) {
    if (p == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "p_param:NULL");
        return;
    }
    readCommonCustomKeys(p, false);
    DIZ_LOGE(ALGO_INTERFACE, "jsonEnable2IPE:%d,modifyBlurlessSimulate: %f, isNewBluressSupportKeepFov is %d",
             p->jsonEnable2IPE, static_cast<double>(p->modifyBlurlessSimulate), p->isNewBluressSupportKeepFov);
}

void getCustomJasonPara_v5(vd_blurless_param_t* p) {
    if (p == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "p_param:NULL");
        return;
    }
    readCommonCustomKeys(p, false);
    DIZ_LOGI(ALGO_INTERFACE, "jsonEnable2IPE:%d,modifyBlurlessSimulate: %f, isNewBluressSupportKeepFov is %d",
             p->jsonEnable2IPE, static_cast<double>(p->modifyBlurlessSimulate), p->isNewBluressSupportKeepFov);
}

// The izoom choice belongs to the request: a sensor without the key does not inherit it.
void getCustomJasonPara_v6(vd_blurless_param_t* p) {
    gVdSupportIzoom_v6 = 0;
    if (p == nullptr) {
        DIZ_LOGE(ALGO_INTERFACE, "p_param:NULL");
        return;
    }
    readCommonCustomKeys(p, true);
    const char* sensor = p->frameInfo.sensorName;
    float f = 0.0f;
    int32_t v = 0;
    if (blurless::jsonFirst("MOVING_PIXELS_RATIO_REJECTION_THRESHOLD", sensor, &f)) {
        p->movingPixelsRatioRejectionThreshold = f;
        DIZ_LOGI(ALGO_INTERFACE, "MOVING_PIXELS_RATIO_REJECTION_THRESHOLD is %f", static_cast<double>(f));
    } else {
        p->movingPixelsRatioRejectionThreshold = 0.3f;
        DIZ_LOGI(ALGO_INTERFACE, "MOVING_PIXELS_RATIO_REJECTION_THRESHOLD not find, usedefault value 0.3f");
    }
    if (blurless::jsonFirst("LOCAL_CONTRAST_ENHANCE", sensor, &v)) {
        p->localContrastEnhance = v;
        DIZ_LOGI(ALGO_INTERFACE, "LOCAL_CONTRAST_ENHANCE is %d", v);
    } else {
        p->localContrastEnhance = 0;
        DIZ_LOGI(ALGO_INTERFACE, "LOCAL_CONTRAST_ENHANCE not find, usedefault value 0");
    }
    if (blurless::jsonFirst("LOCAL_CONTRAST_SIGMA", sensor, &f)) {
        p->localContrastSigma = f;
        DIZ_LOGI(ALGO_INTERFACE, "LOCAL_CONTRAST_SIGMA is %f", static_cast<double>(f));
    } else {
        p->localContrastSigma = 1.5f;
        DIZ_LOGI(ALGO_INTERFACE, "LOCAL_CONTRAST_SIGMA not find, usedefault value 1.5f");
    }
    if (blurless::jsonFirst("VD_SUPPORT_IZOOM_PARAM", sensor, &v)) {
        gVdSupportIzoom_v6 = static_cast<uint8_t>(v & 0xFF);
        DIZ_LOGI(ALGO_INTERFACE, "VD_SUPPORT_IZOOM %d", gVdSupportIzoom_v6);
    } else {
        DIZ_LOGI(ALGO_INTERFACE, "VD_SUPPORT_IZOOM not find, usedefault value false");
    }
    DIZ_LOGI(ALGO_INTERFACE, "jsonEnable2IPE:%d,modifyBlurlessSimulate: %f, isNewBluressSupportKeepFov is %d",
             p->jsonEnable2IPE, static_cast<double>(p->modifyBlurlessSimulate), p->isNewBluressSupportKeepFov);
}

}  // namespace android

// ---- Brightness gains ----

namespace android {

namespace {

// Eight runs of eight equal gains per table.
constexpr float kBrightnessRuns[4][8] = {
    {2.0f, 1.7f, 1.5f, 1.3f, 1.1f, 0.9f, 0.7f, 0.5f},
    {1.8f, 1.6f, 1.4f, 1.2f, 1.1f, 0.9f, 0.8f, 0.7f},
    {1.5f, 1.4f, 1.3f, 1.2f, 1.1f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f},
};

void brightnessGains(float* out, float ratio, int n) {
    if (out == nullptr) return;
    const int table = ratio > 3.0f ? 0 : (ratio > 2.0f ? 1 : (ratio > 1.3f ? 2 : 3));
    const int count = n < 0 ? 0 : (n > 64 ? 64 : n);
    for (int i = 0; i < count; ++i) out[i] = kBrightnessRuns[table][i / 8];
}

}  // namespace

void getBrightnessAdj_v4(float* out, float ratio, int n) { brightnessGains(out, ratio, n); }
void getBrightnessAdj_v5(float* out, float ratio, int n) { brightnessGains(out, ratio, n); }
void getBrightnessAdj_v6(float* out, float ratio, int n) { brightnessGains(out, ratio, n); }

}  // namespace android
