// ISO tuning of the fusion's blurless merge: the built-in table, the JSON form, the conversion
// and the row choice.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "fusion/qcom/blurless/VimoFusionBlurless.h"

namespace android {
namespace fusion {

// Chooses the blurless engine's tuning for an ISO value. dizFusionBlurlessProcessRear builds a key
// from the sensor name, copies the built-in table, lays JSON values over the copy, converts the
// result into this global table and picks a row. The configuration it hands out points into this
// table, so the next call overwrites it; a caller that needs the values longer must copy them.
BlurlessIsoTable g_diz_fusion_blurless_iso_params;

namespace {

JsonParamsBlurlessISO makeDefaults() {
    // ISO, noiseReduction, colorFilter, sharpen (hundredths), brightening, colorBoost, Removal,
    // SharpnessThreshold.
    static const int32_t kRows[8][8] = {
        {100, 100, 100, 100, 0, 0, 0, 5},     {200, 100, 0, 100, 0, 0, 0, 15},
        {400, 100, 200, 120, 0, 0, 0, 10},    {800, 100, 100, 100, 0, 0, 0, 15},
        {1600, 200, 200, 120, 0, 0, 1, 30},   {3200, 200, 200, 100, 0, 0, 1, 30},
        {6400, 300, 300, 120, 0, 0, 1, 30},   {12800, 300, 200, 100, 0, 0, 1, 30},
    };
    JsonParamsBlurlessISO json;
    std::snprintf(json.name, sizeof(json.name), "default");
    json.rowCount = 8;
    for (int r = 0; r < 8; ++r) {
        std::copy(kRows[r], kRows[r] + 8, json.rows[r]);
        // Words 8 and 17 are the two set outside the literal rows, which cover words 0 to 7.
        json.rows[r][8] = 1;
        json.rows[r][17] = -1;
    }
    return json;
}

}  // namespace

const JsonParamsBlurlessISO& blurlessIsoDefaults() {
    static const JsonParamsBlurlessISO kDefaults = makeDefaults();
    return kDefaults;
}

// The list is the row count followed by the rows, packed one after another. A short list replaces
// just the leading cells: nine values set the count and the first eight words of row 0, and the
// rest of the table stays.
void copyBlurlessIsoValues(JsonParamsBlurlessISO& json, const int32_t* values, size_t count) {
    if (values == nullptr) count = 0;
    if (count > static_cast<size_t>(kBlurlessIsoValues)) {
        DIZ_LOGE(ALGO_BLURLESS, "blurless iso table of %zu values held to %d", count, kBlurlessIsoValues);
        count = kBlurlessIsoValues;
    }
    // An empty list must skip this block, since count - 1 would wrap around to a huge copy length.
    if (count > 0) {
        json.rowCount = values[0];
        std::memcpy(&json.rows[0][0], values + 1, (count - 1) * sizeof(int32_t));
    }
    // A count outside 0..16 is held to the table's rows, with an error line.
    if (json.rowCount < 0 || json.rowCount > kBlurlessIsoRows) {
        DIZ_LOGE(ALGO_BLURLESS, "blurless iso row count %d held to 0..%d", json.rowCount, kBlurlessIsoRows);
        json.rowCount = std::clamp(json.rowCount, 0, kBlurlessIsoRows);
    }
}

// Words are matched to fields by position, so the JSON rows and the built-in rows must share this
// order. Returns the number of rows converted.
int fusionParseJsonParamsIso(const JsonParamsBlurlessISO& json, BlurlessIsoTable& table) {
    std::memset(table.sensorName, 0, sizeof(table.sensorName));
    table.rowCount = 0;
    table.rows = table.storage;
    // Row 0 is reset even for an empty table, because blurlessIsoRow answers 0 when no row matches
    // and that row is then used.
    table.storage[0] = blurless_params_framecnt{};
    const int n = std::clamp(json.rowCount, 0, kBlurlessIsoRows);
    for (int r = 0; r < n; ++r) {
        const int32_t* w = json.rows[r];
        blurless_params_framecnt& row = table.storage[r];
        row.iso = w[0];
        // Hundredths become factors: 120 gives 1.2.
        row.cfg.noiseReduction = static_cast<float>(w[1]) / 100.0f;
        row.cfg.colorFilter = static_cast<float>(w[2]) / 100.0f;
        row.cfg.sharpen = static_cast<float>(w[3]) / 100.0f;
        row.cfg.brightening = w[4];
        row.cfg.colorBoost = w[5];
        row.cfg.Removal = w[6];
        row.cfg.SharpnessThreshold = w[7];
        row.cfg.word8 = w[8];
        row.cfg.forceTwoF = w[9];
        row.cfg.word10 = w[10];
        std::copy(w + 11, w + 17, row.cfg.noiseReductionAdjustment);
        row.word17 = w[17];
        row.word18 = w[18];
        row.word19 = w[19];
    }
    std::snprintf(table.sensorName, sizeof(table.sensorName), "%s", json.name);
    table.rowCount = n;
    return n;
}

// Searches from the last row down for the first ISO strictly below the request, so rows must
// ascend by ISO. In the built-in table 800 takes row 2 (400) and 801 takes row 3 (800). Requests
// of 100 or less match nothing and get row 0.
int blurlessIsoRow(const BlurlessIsoTable& table, int iso) {
    const int n = std::clamp(table.rowCount, 0, kBlurlessIsoRows);
    for (int r = n - 1; r >= 0; --r) {
        if (table.storage[r].iso < iso) return r;
    }
    return 0;
}

std::string fusionBlurlessIsoKey(const char* sensorName, bool face, bool fusion) {
    char key[256];
    std::snprintf(key, sizeof(key), face ? "%s.%s.face" : "%s.%s", "com.tavro.diz.params.blurless.iso",
                  sensorName != nullptr ? sensorName : "");
    std::string out = key;
    // Appended to the string rather than the fixed buffer, so a long sensor name cannot cut this
    // suffix off.
    if (fusion) out += ".fusion";
    return out;
}

}  // namespace fusion

int dizFusionBlurlessProcessRear(fusion::vd_blurless_param_t* param, fusion::engine_cfg_t** cfg,
                                 fusion::blurless_params_framecnt* /*rows*/, int iso, int /*unused*/, int* index,
                                 int enableFusion, fusion::Fusion_Result fusionResult) {
    using namespace fusion;
    const char* sensor = param != nullptr ? param->sensorName : "";
    // The key always has the face part. The fusion suffix needs both the switch at 1 and a fusion
    // that succeeded.
    const std::string key = fusionBlurlessIsoKey(sensor, true, enableFusion == 1 && fusionResult == FUSION_RESULT_OK);
    DIZ_LOGI(ALGO_BLURLESS, "get blurless json param ,tags:%s", key.c_str());
    // A fresh copy per call keeps one sensor's JSON values from leaking into the next call's
    // table.
    JsonParamsBlurlessISO json = blurlessIsoDefaults();
    const void* value = nullptr;
    size_t count = 0;
    if (DIZJsonParser::getJsonMetadata(key.c_str(), &value, &count, "") == 0 && value != nullptr && count > 0) {
        copyBlurlessIsoValues(json, static_cast<const int32_t*>(value), count);
    } else {
        DIZ_LOGE(ALGO_BLURLESS, "get blurless json param %s failed, use default param", key.c_str());
    }
    fusionParseJsonParamsIso(json, g_diz_fusion_blurless_iso_params);
    const int row = blurlessIsoRow(g_diz_fusion_blurless_iso_params, iso);
    if (index != nullptr) *index = row;
    // Set on every path when the caller passes a pointer, so the caller can read the configuration
    // without a null test.
    if (cfg != nullptr) *cfg = &g_diz_fusion_blurless_iso_params.storage[row].cfg;
    return row;
}

}  // namespace android
