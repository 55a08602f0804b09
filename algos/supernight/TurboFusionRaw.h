// The per-frame raw values both turbo fusion engines read from a frame's metadata (the seventh
// super night generation and the turbo moon): gains, lux, exposure time, the dynamic black level,
// the static black level by ISO, the lens-shading tables and the white-balance order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "hdr/VimoHdrMeta.h"

namespace android {
namespace tfusion {

constexpr int kObPairs = 256;
constexpr int kShadingEntries = 1024;  // per channel

// The values of a sensor's JSON key where the tuning store keeps them (the common section for an
// empty name); null with *count 0 when the key is absent or holds no value.
template <typename T>
const T* jsonValues(const char* key, const char* sensor, size_t* count) {
    const void* value = nullptr;
    *count = 0;
    DIZJsonParser::getJsonMetadata(key, &value, count, sensor != nullptr ? sensor : "");
    if (value == nullptr || *count == 0) {
        *count = 0;
        return nullptr;
    }
    return static_cast<const T*>(value);
}

// What a frame's metadata holds of the values its raw record takes. A value not found is left
// 0 with its flag clear.
struct FrameValues {
    bool hasSensorGain = false;  // "com.tavro.rawhdr.sensor.gain", else ANDROID_SENSOR_SENSITIVITY / 100
    float sensorGain = 0;
    bool hasIspGain = false;  // "com.tavro.rawhdr.isp.digital.gain", else the post-RAW boost / 100
    bool ispFromBoost = false;
    float ispGain = 0;
    int32_t boost = 0;  // the post-RAW boost (percent) when the gain came from it
    bool luxFromVendor = false;  // "com.tavro.rawhdr.isp.luxindex", truncated
    bool hasLux = false;         // else "com.qti.chi.statsaec.AecLux" + 0.5, truncated
    int32_t lux = 0;
    bool hasShutter = false;  // ANDROID_SENSOR_EXPOSURE_TIME in milliseconds
    float shutterMs = 0;
};
FrameValues readFrameValues(const HdrMetaSource& frame);

// ANDROID_SENSOR_DYNAMIC_BLACK_LEVEL of a frame: true with the four values when it holds exactly
// four; *count is its count (0 when absent).
bool readDynamicBlackLevel(camera_metadata* meta, float out[4], size_t* count);

// The static black level of a sensor at an ISO from its SUPER_NIGHT_OB_OFFSET list of pairs
// (threshold, offset) with falling thresholds, rebuilt into table: the first of the 256 pairs
// (the unlisted ones zero) whose threshold lies below the ISO gives every entry of black, its
// offset when "com.tavro.diz.ob.offset.normalization" is set, else 1024 + it; an odd last value is
// ignored. No such pair leaves black as it is. Without the key every entry is absentLevel. Logged
// under the tag.
void staticBlackLevel(const DIZLogModule& tag, const char* sensor, int32_t iso, int32_t absentLevel,
                      int32_t (&table)[kObPairs][2], int32_t black[4]);

// Rebuilds table from the (threshold, offset) pairs under key (at most 256 pairs, the unlisted
// ones zero, an odd last value ignored); false when the key is absent (table untouched).
bool loadObOffsets(const DIZLogModule& tag, const char* key, const char* sensor, int32_t (&table)[kObPairs][2]);
// The first pair whose threshold lies below the ISO; -1 when none does.
int obOffsetPair(const int32_t (&table)[kObPairs][2], int32_t iso);
// base + offset, held to the 32-bit range.
int32_t offsetLevel(int64_t offset, int64_t base);

// The ISO rule of a list of (threshold, offset) pairs under key, rebuilt into table (at most 256
// pairs, the unlisted ones zero, an odd last value ignored): the first pair whose threshold lies
// below the ISO sets every entry of black to base + its offset; none leaves black as it is.
// False when the key is absent (table and black untouched).
bool obOffsetLevel(const DIZLogModule& tag, const char* key, const char* sensor, int32_t iso, int64_t base,
                   int32_t (&table)[kObPairs][2], int32_t black[4]);

// Four interleaved gains per point (R, Gr, Gb, B) of a lens-shading map of count values into the
// four tables, at most kShadingEntries points: the number of points taken.
int fillShading(const float* map, size_t count, float (&tables)[4][kShadingEntries]);

// The four gains R, G even, G odd, B stored in the 2x2 order of a raw format code.
void orderGains(int32_t code, const float rggb[4], float out[4]);

}  // namespace tfusion
}  // namespace android
