// Tuning of the YUV HDR runs: the per-sensor ISO-zone table from the host's JSON store (with a
// built-in table), the lux-to-scene-type table, and the noise-calibration packs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hdr/VimoHdrRecords.h"

namespace android {

// Raw values of the JSON table: needNcf, isoZoneNumber, then rows of 9 (JsonParamsHDR) or 10
// (JsonParamsHDR2, and version 2's JsonParamsHDR) values.
struct JsonParamsHDR {
    static constexpr size_t kV1Values = 2 + kHdrIsoRows * 9;  // 137
    static constexpr size_t kMaxValues = 2 + kHdrIsoRows * 10;
    float values[kMaxValues] = {};
    size_t capacity = kV1Values;
    size_t count = 0;  // values copied
};
struct JsonParamsHDR2 {
    static constexpr size_t kMaxValues = 2 + kHdrIsoRows * 10;  // 152
    float values[kMaxValues] = {};
    size_t count = 0;
};

// 0 with the table filled and count = its rows, -1 with the table untouched. A ".face" section
// that is missing falls back to the name without ".face". Rows beyond 15, or beyond the values
// read, are not taken.
int parseJsonParams_v1(const char* section, const char* sensor, arcsoft_hdr_sensor_param_t* table, int& count);
int parseJsonParams_v2(const char* section, const char* sensor, arcsoft_hdr_sensor_param_t* table, int& count);
int populateJsonToDIZData_v1(JsonParamsHDR& params, JsonParamsHDR2& params2, arcsoft_hdr_sensor_param_t* table);
int populateJsonToDIZData_v2(JsonParamsHDR& params, arcsoft_hdr_sensor_param_t* table);

// The raw values of a tuning key for the sensor, or of the key cut before its ".face" when that
// is missing; false (after the "use default params" line) when neither is found.
bool hdrLookUpTuning(const char* key, const char* sensor, const float*& data, size_t& count);

// Whether the last version-1 read had rows of 10 values.
bool hdrContrastValid();
// The built-in table (15 rows, the last five zero; needNcf 1).
const arcsoft_hdr_sensor_param_t& hdrBuiltInTuning();
// The first of count rows whose ISO threshold is at most iso; row 0 when none.
int hdrChooseIsoRow(const arcsoft_hdr_sensor_param_t& table, int count, int iso);

// The run's tuning: the section's table for the sensor (version 1 or 2 reader), or the built-in
// table after the run's error line. Returns the row for iso (hdrChooseIsoRow).
int hdrLoadTuningRow(const char* section, const char* sensor, int iso, bool v2, arcsoft_hdr_sensor_param_t& table);

// A tuning row into the engine and denoise records (both engine layouts name the fields alike).
template <typename Engine>
void hdrApplyTuningRow(const arcsoft_hdr_sensor_param_t& table, int row, Engine& engine, HdrDenoiseParam& denoise) {
    const int32_t* r = table.rows[row];
    denoise.i32LuminDenoiseLevel = r[1];
    denoise.i32ColorDenoiseLevel = r[2];
    denoise.i32SharpLevel = r[3];
    denoise.i32RingNoiseLevel = r[4];
    engine.i32ToneLength = r[5];
    engine.i32Brightness = r[6];
    engine.i32Saturation = r[7];
    engine.i32SceneType = r[8];
    engine.i32Contrast = r[9];
    denoise.DenoiserType = 0;
    denoise.needNcf = table.needNcf;
}

// The sensor's lux table (exactly 12 integers under the key), else the default six pairs.
constexpr int kHdrLuxRows = 6;
void hdrLoadLuxTable(const char* sensor, hdr_array_lux_to_scenetype (&rows)[kHdrLuxRows]);

// A noise-calibration pack read for one run; its buffer is freed with the object.
class HdrNoisePack {
public:
    static constexpr const char* kFolder = "/odm/etc/camera/ashdr/";
    static constexpr size_t kHeaderBytes = 256;
    static constexpr size_t kEntryBytes = 4108;

    HdrNoisePack() = default;
    ~HdrNoisePack();
    HdrNoisePack(const HdrNoisePack&) = delete;
    HdrNoisePack& operator=(const HdrNoisePack&) = delete;

    // The table of the pack of the sensor (or the default pack) for the frame size and ISO, or
    // null; needNcf is cleared when no pack can be opened, and also when the pack holds no table
    // unless keepOnUnusable (the engine is never told to use a table it is not given). A sensor
    // name that would not fit the path takes the default pack.
    const uint8_t* choose(const char* sensor, int width, int height, int iso, int64_t& needNcf,
                          bool keepOnUnusable = false);
    void release();

private:
    uint8_t* mBuffer = nullptr;
    long mSize = 0;
};

}  // namespace android
