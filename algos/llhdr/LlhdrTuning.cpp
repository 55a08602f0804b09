// The low-light HDR tuning table: the per-sensor JSON array, the built-in table and the row
// chosen by ISO.
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "hdr/VimoHdrSupport.h"
#include "llhdr/LlhdrParams.h"

namespace android {

namespace {

// Each row is an ISO threshold followed by six settings, in the column order that populate logs.
// llhdrChooseRow stops at the first threshold not above the ISO, so the rows must stay in falling
// order, and the final threshold of 0 gives every non-negative ISO a match.
constexpr arcsoft_llhdr_param_t kBuiltIn = {{
    {3600, 30, 0, 50, 50, 60, 40},
    {1600, 25, 0, 50, 50, 60, 20},
    {1200, 20, 0, 50, 45, 60, 20},
    {800, 15, 0, 60, 40, 60, 20},
    {300, 10, 0, 60, 35, 50, 20},
    {0, 8, 0, 60, 35, 50, 20},
}};

// Rows the array holds: its row count, at most the table's rows and the whole rows copied.
int usableRows(const JsonParamsLLHDR& p) {
    if (p.count < 1) return 0;
    int rows = hdrToInt32(p.values[0]);
    // The first float is the row count, so only count - 1 floats belong to rows. With 7 columns
    // and a count of 20, (20 - 1) / 7 gives 2: a header asking for 6 rows is cut to 2 and the 5
    // floats left over are ignored.
    const int available = static_cast<int>((p.count - 1) / kLlhdrTuningColumns);
    if (rows > available) rows = available;
    if (rows > kLlhdrTuningRows) rows = kLlhdrTuningRows;
    return rows < 0 ? 0 : rows;
}

bool lookUp(const char* key, const char* sensorName, JsonParamsLLHDR& params) {
    const void* data = nullptr;
    size_t count = 0;
    DIZJsonParser::getJsonMetadata(key, &data, &count, sensorName);
    DIZ_LOGI(ALGO_HDR, "get json param %s , pData: %p, count: %d, sensorName: %s", key, data, static_cast<int>(count),
             sensorName);
    if (data == nullptr || count == 0) return false;
    // The clamp keeps the copy within kLlhdrJsonValues floats however long the JSON array is. The
    // count is in floats, not bytes, hence the sizeof below.
    params.count = count < static_cast<size_t>(kLlhdrJsonValues) ? count : static_cast<size_t>(kLlhdrJsonValues);
    std::memcpy(params.values, data, params.count * sizeof(float));
    DIZ_LOGI(ALGO_HDR, "getJsonMetadata, pData: %p, count: %lu, isoZoneNumber: %f", data, static_cast<unsigned long>(count),
             static_cast<double>(params.values[0]));
    return true;
}

// Rows past the usable ones keep what the table held before, so a reader has to stay within the
// row count that parse reports.
int populate(JsonParamsLLHDR& params, arcsoft_llhdr_param_t* table) {
    const int n = usableRows(params);
    for (int r = 0; r < n; ++r) {
        // The leading 1 skips the row count: row 1, column 2 comes from values[1 + 7 * 1 + 2],
        // which is values[10].
        for (int c = 0; c < kLlhdrTuningColumns; ++c) table->rows[r][c] = hdrToInt32(params.values[1 + kLlhdrTuningColumns * r + c]);
        const int32_t* v = table->rows[r];
        DIZ_LOGI(ALGO_HDR,
                 "final LLHDRParams[%d/%d]: iso: %-5d, Intensity: %3d, LightIntensity: %3d, Saturation: %3d, "
                 "SharpenIntensity: %3d, YReprocIntensity: %3d, UVReprocIntensity: %3d",
                 r, n, v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    }
    return 0;
}

// On -1 neither the table nor rowCount has been written, so the caller's own values stay valid as
// defaults.
int parse(const char* key, const char* sensorName, arcsoft_llhdr_param_t* table, int& rowCount) {
    if (key == nullptr || table == nullptr) return -1;
    if (sensorName == nullptr) sensorName = "";
    JsonParamsLLHDR params;
    bool found = lookUp(key, sensorName, params);
    if (!found) {
        // Only a key containing ".face" gets a second lookup. The key is cut where that text first
        // starts, so "a.face" is retried as "a", and anything after the suffix is dropped too.
        const char* face = std::strlen(key) >= 5 ? std::strstr(key, ".face") : nullptr;
        if (face == nullptr) {
            DIZ_LOGI(ALGO_HDR, "get json param %s failed, use default params", key);
            return -1;
        }
        DIZ_LOGI(ALGO_HDR, "get json param %s failed, try to get no face params", key);
        const std::string withoutFace(key, static_cast<size_t>(face - key));
        found = lookUp(withoutFace.c_str(), sensorName, params);
        if (!found) {
            DIZ_LOGI(ALGO_HDR, "get json param %s failed, use default params", withoutFace.c_str());
            return -1;
        }
    }
    rowCount = usableRows(params);
    populate(params, table);
    return 0;
}

}  // namespace

int parseJsonParamsLLHDR_v1(const char* key, const char* sensorName, arcsoft_llhdr_param_t* table, int& rowCount) {
    return parse(key, sensorName, table, rowCount);
}

int parseJsonParamsLLHDR_v2(const char* key, const char* sensorName, arcsoft_llhdr_param_t* table, int& rowCount) {
    return parse(key, sensorName, table, rowCount);
}

int populateJsonToDIZDataLLHDR_v1(JsonParamsLLHDR& params, arcsoft_llhdr_param_t* table) {
    return table != nullptr ? populate(params, table) : 0;
}

int populateJsonToDIZDataLLHDR_v2(JsonParamsLLHDR& params, arcsoft_llhdr_param_t* table) {
    return table != nullptr ? populate(params, table) : 0;
}

const arcsoft_llhdr_param_t& llhdrBuiltInTuning() { return kBuiltIn; }

// With the built-in table ISO 1000 fails 3600, 1600 and 1200 and matches 800, giving row 3. An ISO
// below every threshold, or a rowCount of 0 or less, gives row 0.
int llhdrChooseRow(const arcsoft_llhdr_param_t& table, int rowCount, int iso) {
    if (rowCount > kLlhdrTuningRows) rowCount = kLlhdrTuningRows;
    for (int r = 0; r < rowCount; ++r) {
        if (table.rows[r][0] <= iso) return r;
    }
    return 0;
}

}  // namespace android
