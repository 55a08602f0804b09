// Refocus tuning of a generation-0 capture after the focus rectangle and scene: the library
// record by sensor or from JSON, the neon values, light spots, saturations, curve value,
// foreground blur scale and blur intensity; and the JSON readers these steps use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bokeh/v0/bokeh/VimvAridoBlur.h"

namespace android {

constexpr size_t kBokehBlurLevels = 512;

struct BokehBlurLevel {
    int32_t level;
    float ratio;
};

// Pairs (level truncated, ratio) of a float array, at most 512, an odd last value ignored; the
// rest of the table zero. Returns the pairs read.
size_t bokehParseBlurLevels(const float* values, size_t count, BokehBlurLevel (&table)[kBokehBlurLevels]);

// Strength from eight floats {T0..T3, S0..S3} at lux: S0 below T0, linear between the
// thresholds, S3 from T3 on. False (out untouched) for fewer than eight values.
bool bokehLightSpotFromTable(float lux, const float* values, size_t count, int32_t* out);

// Trigger brightness: the property, the neon value, or the JSON pair [night, normal] of key
// (copied into pair); 1 without any.
int32_t bokehTriggerBright(const char* key, const char* sensor, bool neon, int32_t neonValue, bool night,
                           int32_t (&pair)[2]);
// Light-spot saturation: the property, the neon value, or key's pair (element 1 at night);
// 3.5 at night, else 2.0, without any.
float bokehLightSpotSaturation(const char* key, const char* sensor, bool neon, float neonValue, bool night);
// The last entry of a host text list (a 32-bit count, then 128-byte entries; at most 32 are
// held in 4100 bytes), cut to 127 characters. False when the list has no entry.
bool bokehLastListEntry(const void* list, size_t count, char (&out)[128]);

// Light-spot strength of the fixed rules ("imx586", "imx689", "s5k3m5"); atBound when the lux
// falls on the last bound, which no range covers (NaN too). False for other sensors.
bool bokehFixedLightSpot(const char* sensor, float lux, bool night, int32_t atBound, int32_t* out);

// Steps after the scene: ctx->bokehLib, the neon values, the light block, the background
// saturation, the curve value, the foreground blur scale and the blur intensity.
void bokehRefocusTuning(Vbokeh* ctx, VimoAfFocusPos* af, bool night);

}  // namespace android
