// The low-light HDR parameter record and its per-sensor tuning table, read from the host's JSON
// store; the bokeh captures' low-light HDR reads its own key with the same reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

constexpr int kLlhdrMaxFaces = 10;     // faces the record and the engine's face arrays hold
constexpr int kLlhdrMaxEv = 8;         // exposure values of the record
constexpr int kLlhdrTuningRows = 10;   // rows of the tuning table
constexpr int kLlhdrTuningColumns = 7;
constexpr int kLlhdrJsonValues = 1 + kLlhdrTuningRows * kLlhdrTuningColumns;  // 71
constexpr int kLlhdrSensorName = 32;   // bytes of the sensor name, terminator included

struct llhdr_face_t {
    uint32_t rect[4] = {};  // left, top, width, height in frame pixels
    int32_t angle = 0;      // in-plane angle in degrees
};

struct llhdr_face_data_t {
    int32_t num_faces = 0;
    llhdr_face_t faces[kLlhdrMaxFaces];
};

// A run's capture values, zeroed before use; width, height, stride and scanline are the first
// input frame's, set by the run.
struct llhdr_param_t {
    int32_t width = 0, height = 0;
    int32_t stride = 0, scanline = 0;   // plane 0: bytes per row and rows
    int32_t iso = 0;                    // capture ISO with the ISP digital gain
    int32_t position = 0;               // camera position
    float drcGain = 0;
    llhdr_face_data_t face_data;
    int32_t hdrScope = 0;
    int32_t m_EV[kLlhdrMaxEv] = {};     // relative to the first exposure value
    float luxIndex = 0;
    float ispGain = 0;                  // post-raw sensitivity boost / 100
    char sensorName[kLlhdrSensorName] = {};
    int32_t originEv0Value = 0;         // the first exposure value as read
};

// The tuning table: rows of ISO threshold, Intensity, LightIntensity, Saturation,
// SharpenIntensity, YReprocIntensity, UVReprocIntensity, by falling ISO threshold.
struct arcsoft_llhdr_param_t {
    int32_t rows[kLlhdrTuningRows][kLlhdrTuningColumns] = {};
};

// The JSON value array as read: the row count, then seven values per row.
struct JsonParamsLLHDR {
    float values[kLlhdrJsonValues] = {};
    size_t count = 0;  // values copied
};

// The key's array for the sensor (a key with ".face" that has none falls back to the key cut
// before ".face"). 0 with the table and the row count filled (the rows the array holds, at most
// 10), -1 with both untouched.
int parseJsonParamsLLHDR_v1(const char* key, const char* sensorName, arcsoft_llhdr_param_t* table, int& rowCount);
int parseJsonParamsLLHDR_v2(const char* key, const char* sensorName, arcsoft_llhdr_param_t* table, int& rowCount);
// The array into the table, each value truncated toward zero; always 0.
int populateJsonToDIZDataLLHDR_v1(JsonParamsLLHDR& params, arcsoft_llhdr_param_t* table);
int populateJsonToDIZDataLLHDR_v2(JsonParamsLLHDR& params, arcsoft_llhdr_param_t* table);

// The built-in table (six rows from ISO 3600 down, then zeros).
const arcsoft_llhdr_param_t& llhdrBuiltInTuning();
// The first of rowCount rows whose ISO threshold is at most iso; row 0 when none.
int llhdrChooseRow(const arcsoft_llhdr_param_t& table, int rowCount, int iso);

}  // namespace android
