// The fusion tuning record from the JSON store: taken whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FusionRecords.h"

namespace android {
namespace fusion {

constexpr const char* kJsonParamsFusionKey = "com.tavro.diz.params.fusion";
constexpr size_t kJsonParamsFusionValues = sizeof(JsonParamsFusion) / sizeof(int32_t);  // 24

// Replaces every field of out when exactly 24 values are given; false (out untouched) otherwise.
bool jsonParamsFusionFrom(const int32_t* values, size_t count, JsonParamsFusion* out);
// Logs the record: "<who> fovCfg: ...", the first `entries` fovMap and defaultCameraInfo entries,
// then "<who> estimateTime: ...".
void logJsonParamsFusion(const JsonParamsFusion& j, const char* who, int entries);
// Reads the global key into out (kept, with a line logged, unless it holds exactly 24 integers).
bool readJsonParamsFusion(JsonParamsFusion* out);

}  // namespace fusion
}  // namespace android
