// Portrait repair: the per-sensor tuning, a fixed record or a table of ten rows by ISO.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "portraitrepair/PortraitRepair.h"

namespace android {

namespace portraitrepair {

PortraitRepairParams defaultParams() {
    return PortraitRepairParams{{0.8f, 0.2f, 0.5f, 0.9f, 0.6f, 0.1f, 0.0f, 0.0f, 600.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                 0.65f, 0.0f}};
}

namespace {

template <int Cols>
void defaultRows(PortraitRepairIsoTable<Cols>& t) {
    const PortraitRepairParams d = defaultParams();
    for (auto& row : t.rows) {
        row[0] = 0.0f;
        std::memcpy(&row[1], d.f, sizeof(float) * (Cols - 1));
    }
}

}  // namespace

Tuning& tuning() {
    static Tuning t = [] {
        Tuning v;
        v.param = defaultParams();
        v.exTwo = defaultParams();
        defaultRows(v.table10);
        defaultRows(v.table15);
        defaultRows(v.table16);
        return v;
    }();
    return t;
}

void resetTuning() {
    Tuning& t = tuning();
    t = Tuning{};
    t.param = defaultParams();
    t.exTwo = defaultParams();
    defaultRows(t.table10);
    defaultRows(t.table15);
    defaultRows(t.table16);
}

void refreshTuning(AlgoProcessData* data, camera_metadata* meta, float& iso) {
    Tuning& t = tuning();
    if (t.byIsoLoaded) {
        getportraitRepairJson(data, meta, iso);
        return;
    }
    if (!t.cached || t.capMode != int32_t(data->capMode)) {
        getportraitRepairJson(data, meta, iso);
        t.cached = true;
        t.capMode = int32_t(data->capMode);
    }
}

}  // namespace portraitrepair

namespace {

using portraitrepair::tuning;

// The applied values; a row's line starts with the current ISO and the row's ISO.
void logParams(const float* isoPair, const float* f, int fields) {
    char text[512];
    int n = isoPair == nullptr ? 0
                               : std::snprintf(text, sizeof(text), "currentIso: %f, iso: %f, ", double(isoPair[0]),
                                               double(isoPair[1]));
    n += std::snprintf(text + n, sizeof(text) - size_t(n),
                       "alpha: %f, beta: %f, mouth: %f, eye: %f, eyebrow: %f, smmothness: %f, qualityStrength: %f, "
                       "qualityDebug: %f, runTimeMemSize: %f",
                       f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
    if (fields >= 14 && n > 0 && size_t(n) < sizeof(text))
        n += std::snprintf(text + n, sizeof(text) - size_t(n),
                           ", blendWeightMouth: %f, blendWeightEye: %f, blendWeightEyebrow: %f, blendWeightFace: %f, "
                           "blendweightborder: %f",
                           f[9], f[10], f[11], f[12], f[13]);
    if (fields >= 15 && n > 0 && size_t(n) < sizeof(text))
        std::snprintf(text + n, sizeof(text) - size_t(n), ", blendweightjaw: %f", f[14]);
    DIZ_LOGI(ALGO_PORTRAITREPAIR, "%s", text);
}

template <int Cols>
PortraitRepairIsoTable<Cols>& storedTable();
template <>
PortraitRepairJsonParamsByIso& storedTable<10>() { return tuning().table10; }
template <>
PortraitRepairJsonParamsByIsoEx& storedTable<15>() { return tuning().table15; }
template <>
PortraitRepairJsonParamsByIsoExTwo& storedTable<16>() { return tuning().table16; }

// Float to int32 by truncation; values outside the range (and NaN) give its nearest end or 0.
int32_t truncIso(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

template <int Cols>
void applyTable(const PortraitRepairIsoTable<Cols>* table, float& iso) {
    if (table == nullptr) return;
    auto& t = tuning();
    storedTable<Cols>() = *table;
    t.byIsoLoaded = true;
    const int32_t current = truncIso(iso);
    const float* row = nullptr;
    for (const auto& r : table->rows)
        if (truncIso(r[0]) <= current) {
            row = r;
            break;
        }
    if (row == nullptr) return;
    constexpr int kFields = Cols - 1;
    PortraitRepairParams& target = Cols == 16 ? t.exTwo : t.param;
    if (Cols == 10)
        for (int i = kPrBlendWeightMouth; i <= kPrBlendWeightBorder; ++i) target.f[i] = 0.0f;
    std::memcpy(target.f, row + 1, sizeof(float) * kFields);
    const float isoPair[2] = {iso, row[0]};
    logParams(isoPair, target.f, kFields);
}

// A key of the sensor: data and count, or null.
const float* sensorFloats(const char* key, const std::string& sensor, size_t* count) {
    const void* data = nullptr;
    *count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, count, sensor.c_str());
    if (data == nullptr) *count = 0;
    return static_cast<const float*>(data);
}

}  // namespace

void getportraitRepairValue(const PortraitRepairJsonParamsByIso* table, float& iso) { applyTable(table, iso); }
void getportraitRepairValue(const PortraitRepairJsonParamsByIsoEx* table, float& iso) { applyTable(table, iso); }
void getportraitRepairValue(const PortraitRepairJsonParamsByIsoExTwo* table, float& iso) { applyTable(table, iso); }

void getportraitRepairJson(AlgoProcessData* data, camera_metadata* meta, float& iso) {
    if (data == nullptr) return;
    void* nameData = nullptr;
    size_t nameCount = 0;
    if (meta == nullptr ||
        DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.SensorName", &nameData, &nameCount) != 0 ||
        nameData == nullptr) {
        DIZ_LOGE(ALGO_PORTRAITREPAIR, "get com.tavro.SensorName fail");
        return;
    }
    const auto* chars = static_cast<const char*>(nameData);
    const std::string sensor(chars, strnlen(chars, nameCount));
    const int mode = int(data->capMode);
    const bool night = mode == 0 || mode == 4 || mode == 5;
    const char* tableKey = night ? "diz.params.portrait.repair.nightbyiso" : "diz.params.portrait.repair.byiso";
    size_t count = 0;
    const float* table = sensorFloats(tableKey, sensor, &count);
    // The table is copied whole only when the value holds exactly one of the three shapes.
    if (table != nullptr && count == 100)
        getportraitRepairValue(reinterpret_cast<const PortraitRepairJsonParamsByIso*>(table), iso);
    else if (table != nullptr && count == 150)
        getportraitRepairValue(reinterpret_cast<const PortraitRepairJsonParamsByIsoEx*>(table), iso);
    else if (table != nullptr && count == 160)
        getportraitRepairValue(reinterpret_cast<const PortraitRepairJsonParamsByIsoExTwo*>(table), iso);
    else
        DIZ_LOGW(ALGO_PORTRAITREPAIR, "%s get %s failed", sensor.c_str(), tableKey);
    if (table == nullptr) {
        // Front night looks the night record up into the same slots.
        const float* fixed = sensorFloats("diz.params.portrait.repair", sensor, &count);
        if (mode == 5) fixed = sensorFloats("diz.params.portrait.repair.night", sensor, &count);
        PortraitRepairParams& p = tuning().param;
        if (fixed != nullptr && (count == 9 || count == 14)) {
            for (int i = 0; i < 14; ++i) p.f[i] = 0.0f;
            std::memcpy(p.f, fixed, sizeof(float) * count);
            logParams(nullptr, p.f, int(count));
        } else {
            DIZ_LOGW(ALGO_PORTRAITREPAIR, "%s get diz.params.portrait.repair/night failed", sensor.c_str());
        }
    }
    size_t isoCount = 0;
    const float* thres = sensorFloats("diz.params.portrait.repair.iso", sensor, &isoCount);
    portraitrepair::Tuning& t = tuning();
    if (thres != nullptr && isoCount >= 1) {
        t.isoThres = thres[0];
        DIZ_LOGD(ALGO_PORTRAITREPAIR, "iso_thres: %f", double(t.isoThres));
    } else {
        DIZ_LOGD(ALGO_PORTRAITREPAIR, "git iso_thres fail iso_thres: %f", double(t.isoThres));
    }
}

}  // namespace android
