// Pieces of the turbo HDR parameter assembly that both generations run alike: metadata entries
// read at the sizes they must have, the raw pixel format, the TMC record, gamma tables, lux,
// snapshot size, the EV list and the background row.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZCommon.h"
#include "TurboHdrRecords.h"

struct camera_metadata;

namespace android {
namespace turbohdr {

// An entry of at least `need` values of `elementBytes` bytes each, or null (absent, or shorter).
const void* metaEntry(AlgoProcessData* data, camera_metadata* meta, const char* name, size_t need,
                      size_t elementBytes);
const void* metaTag(camera_metadata* meta, int tag, size_t need, size_t elementBytes);
template <typename T>
const T* metaValues(AlgoProcessData* data, camera_metadata* meta, const char* name, size_t need = 1) {
    return static_cast<const T*>(metaEntry(data, meta, name, need, sizeof(T)));
}
template <typename T>
const T* tagValues(camera_metadata* meta, int tag, size_t need = 1) {
    return static_cast<const T*>(metaTag(meta, tag, need, sizeof(T)));
}

// The request's frame metadata at index, null outside its frames.
camera_metadata* frameMeta(AlgoProcessData* data, int index);

// "com.tavro.SensorName" of meta, or "imx586" (copied into out, ended within outSize).
bool sensorNameOf(AlgoProcessData* data, camera_metadata* meta, char* out, size_t outSize);

struct RawFormatRules {
    bool colourFilterAnyValue;   // the colour filter path for any non-zero switch (else only 1)
    bool missingArrangementInfo; // a missing arrangement tag is an INFO line (else ERROR)
    int raiseFeatureA;           // feature types that raise the code
    int raiseFeatureB;
};
// The raw pixel format code from the sensor's bayer pattern, the colour filter arrangement and
// the feature type.
int32_t rawFormat(const char* sensor, camera_metadata* staticMeta, int featureType, const RawFormatRules& rules);

// TURBO_RAW_TMC_PARAMETERS with the exposure composition and scene.
TRTmcParam tmcParam(const char* sensor, int exposureComposition, int scene);

// SUPER_NIGHT_GAMMA / SUPER_NIGHT_GAMMAY into gammaX / gammaY (each sets count); true when any.
void tuningGamma(const char* sensor, float* gammaX, float* gammaY, int32_t* count);
// com.tavro.gamma.info (256 floats) into both tables, entry 255 = 1023; true when present.
bool metaGamma(AlgoProcessData* data, camera_metadata* meta, float* gammaX, float* gammaY);
// TURBO_RAW_IPE_GAMMAX into x; the y key (portrait with faces) into y. Counts taken (-1 absent).
int ipeGammaX(const char* sensor, uint16_t* x);
int ipeGammaY(const char* sensor, bool portrait, uint16_t* y);
// com.tavro.ipe.gamma.info (257 floats) into y; true when present.
bool metaIpeGamma(AlgoProcessData* data, camera_metadata* meta, uint16_t* y);

// Lux index from the ISP tag or the AEC lux; false when both are absent.
bool luxIndex(AlgoProcessData* data, camera_metadata* meta, int32_t* lux);

// The snapshot tag's size against the buffer (inclusive bounds); see the callers.
struct Geometry {
    int32_t width;
    int32_t height;
    int32_t stride;
};
Geometry bufferGeometry(void* buffer);

// Spreads an EV list over streams (entry i takes entry i / divisor, from the top down) and
// returns the index of the first negative EV among the first frames, or -1. At most 20 entries.
void spreadEvList(int32_t* ev, int frames, int divisor);
int firstNegativeEv(const int32_t* ev, int frames, bool info = false);

// TURBO_HDR_RAW_BACKGROUND_INFO rows: the first whose third value exceeds lux. False when the key
// is absent or no row matches (record untouched).
bool backgroundRow(const char* sensor, int32_t lux, TRBackGroundParam* record);

// A per-sensor SDK switch: its first value, with the INFO "<key>:%d" or WARN "<key> is null" line.
bool sdkSwitch(const char* key, const char* sensor, int32_t* value);

// Capture-mode table entry: modes outside 0..63, and entries beyond the values, count as 0.
int32_t modeTableEntry(const int32_t* table, size_t count, int mode);

}  // namespace turbohdr
}  // namespace android
