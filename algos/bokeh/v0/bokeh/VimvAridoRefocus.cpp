// Refocus tuning: library record, neon, light spots, saturations, curve, blur intensity.
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"

namespace android {

namespace {

// Together with the 4-byte count these give the size of a full list: 4 + 32 * 128 = 4100 bytes.
constexpr size_t kListSlots = 32;
constexpr size_t kListSlot = 128;

// An untyped view of a JSON value: it stores the pointer and never frees it. The accessors check
// neither type nor length, so call found() first and read the type the key is known to hold.
struct JsonValue {
    const void* data = nullptr;
    size_t count = 0;
    bool found() const { return data != nullptr && count > 0; }
    const int32_t* ints() const { return static_cast<const int32_t*>(data); }
    const float* floats() const { return static_cast<const float*>(data); }
};

// A failed read resets both members, so a pointer or count written before the failure cannot pass
// found().
JsonValue lookup(const char* key, const char* sensor) {
    JsonValue v;
    if (DIZJsonParser::getJsonMetadata(key, &v.data, &v.count, sensor) != 0) v = JsonValue{};
    return v;
}

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Two values: the second at night; otherwise the first.
template <typename T>
T dayOrNight(const JsonValue& v, bool night) {
    // The second value counts only when there are exactly two; a list of three gives its first
    // value even at night. The caller must have checked found(), since p[0] is read
    // unconditionally.
    const T* p = static_cast<const T*>(v.data);
    return v.count == 2 && night ? p[1] : p[0];
}

// Picks the table row for a known sensor first, then lets a complete JSON record replace it. When
// neither applies, bokehLib and refocus_mode keep what they held before the call.
void libraryRecord(Vbokeh* ctx) {
    BokehParam& p = ctx->param;
    const char* sensor = p.sensorName;
    if (is(sensor, "imx362")) {
        ctx->bokehLib = bokehLibRow(3);
        p.refocusParam.refocus_mode = 1;
        DIZ_LOGI(ALGO_BOKEH, "this is imx362_s5k2t7sxPortrait");
    } else if (is(sensor, "imx586")) {
        ctx->bokehLib = bokehLibRow(2);
        p.refocusParam.refocus_mode = 1;
        DIZ_LOGI(ALGO_BOKEH, "this is imx586_Gc5035Portrait");
    } else if (is(sensor, "s5k3m5")) {
        ctx->bokehLib = bokehLibRow(4);
        p.refocusParam.refocus_mode = 1;
    }
    // The record is rebuilt on each call. Clearing it first keeps values of an earlier sensor out,
    // and leaves id 0 and a null path as the marks of a missing key.
    BokehLib& lib = ctx->jsonLib;
    std::memset(&lib, 0, sizeof(lib));
    std::memset(ctx->jsonLibPath, 0, sizeof(ctx->jsonLibPath));
    if (JsonValue id = lookup("diz.params.bokeh.blus.param.id", sensor); id.found()) lib.id = id.ints()[0];
    if (JsonValue path = lookup("diz.params.bokeh.blus.param.path", sensor); path.found()) {
        // libPath points into the context's own buffer, so the path text lives as long as the
        // record that refers to it.
        if (bokehLastListEntry(path.data, path.count, ctx->jsonLibPath)) lib.libPath = ctx->jsonLibPath;
    }
    if (JsonValue full = lookup("diz.params.bokeh.blus.param.fullportrait", sensor); full.found()) {
        ParseJsonParamForBlurParam(full.data, lib.fullPortraitBlur, full.count);
    }
    if (JsonValue half = lookup("diz.params.bokeh.blus.param.halfportrait", sensor); half.found()) {
        ParseJsonParamForBlurParam(half.data, lib.halfPortraitBlur, half.count);
    }
    // Both an id and a path are needed to take over from the table row; blur tables alone do not.
    // A blur table without a JSON key stays zero in the record that is used.
    if (lib.id != 0 && lib.libPath != nullptr) {
        ctx->bokehLib = &lib;
        p.refocusParam.refocus_mode = 1;
    }
}

// Fills the neon fields whether or not neon is enabled, each with its own default, so one missing
// key does not disturb the others. The later steps copy these fields when neonEnable is set, so
// this has to run before them.
void neonTuning(BokehParam& p, bool night) {
    const char* sensor = p.sensorName;
    struct IntKey {
        const char* key;
        int32_t* field;
        int32_t def;
        const char* warning;
    };
    const IntKey ints[] = {
        {"diz.params.bokeh.llhdr.neon.lightSpotStrength", &p.neonLightSpotStrength, 64, "lightSpotStrength"},
        {"diz.params.bokeh.llhdr.neon.trigerLightSpotBright", &p.neonTrigerLightSpotBright, 5,
         "trigerLightSpotBright"},
        {"diz.params.bokeh.llhdr.neon.blurIntensity", &p.neonBlurIntensity, 100, "blurIntensity"},
    };
    for (const IntKey& k : ints) {
        const JsonValue v = lookup(k.key, sensor);
        if (v.found()) {
            *k.field = dayOrNight<int32_t>(v, night);
        } else {
            DIZ_LOGW(ALGO_BOKEH, "sensor %s : %s use defalut !!!", sensor, k.warning);
            *k.field = k.def;
        }
    }
    // Handled apart from the table above because that table holds int32_t targets and this value
    // is a float.
    const JsonValue sat = lookup("diz.params.bokeh.llhdr.neon.lightSpotSaturation", sensor);
    if (sat.found()) {
        p.neonLightSpotSaturation = dayOrNight<float>(sat, night);
    } else {
        DIZ_LOGW(ALGO_BOKEH, "sensor %s : %s use defalut !!!", sensor, "lightSpotSaturation");
        p.neonLightSpotSaturation = 3.5f;
    }
}

// The first source that answers wins: property, neon value, fixed sensor rule, JSON table, then
// 64. A property value of -1 means "go on", so -1 cannot be forced through it.
int32_t lightSpotStrength(const BokehParam& p, bool night) {
    const int32_t prop = bokehPropInt(BokehProp::LightSpot);
    if (prop != -1) return prop;
    if (p.neonEnable) return p.neonLightSpotStrength;
    int32_t strength = -1;
    if (bokehFixedLightSpot(p.sensorName, p.aecLuxIdx, night, -1, &strength)) return strength;
    const JsonValue v = lookup("diz.params.bokeh.lightspotstrength", p.sensorName);
    // A table with fewer than eight values is refused and ends in the default of 64.
    if (v.found() && bokehLightSpotFromTable(p.aecLuxIdx, v.floats(), v.count, &strength)) return strength;
    DIZ_LOGI(ALGO_BOKEH, "getJsonMetadata lightspotstrength Null");
    return 64;
}

// Takes the parameters by non-const reference because the JSON pair is recorded in
// triggerBrightPair as well as used.
int32_t triggerBright(BokehParam& p, bool night) {
    return bokehTriggerBright("diz.params.bokeh.trigerLightSpotBright", p.sensorName, p.neonEnable != 0,
                              p.neonTrigerLightSpotBright, night, p.triggerBrightPair);
}

float lightSpotSaturation(const BokehParam& p, bool night) {
    return bokehLightSpotSaturation("diz.params.bokeh.LightSpotSaturation", p.sensorName, p.neonEnable != 0,
                                    p.neonLightSpotSaturation, night);
}

float backgroundSaturation(const Vbokeh* ctx) {
    const BokehParam& p = ctx->param;
    const float prop = bokehPropFloat(BokehProp::Intensity);
    if (prop != -1.0f) return prop;
    float saturation = 0.0f;
    const JsonValue v = lookup(p.neonEnable ? "diz.params.bokeh.neonbackgroundsaturation"
                                            : "diz.params.bokeh.backgroundsaturation",
                               p.sensorName);
    // Two lux thresholds are followed by three saturations. With {200, 300, 10, 20, 30}, lux 250
    // is not below 200 but is below 300, giving 20; lux 300 gives 30. Shorter lists leave the
    // saturation at 0.
    if (v.found() && v.count >= 5) {
        const float* t = v.floats();
        const float lux = p.aecLuxIdx;
        saturation = lux < t[0] ? t[2] : (lux < t[1] ? t[3] : t[4]);
    }
    // Without a face, a switch value of 1 overrides the table result. A property value has already
    // returned above and is not affected.
    if (ctx->master.meta.face_num <= 0) {
        const JsonValue off = lookup("BOKEH_SATURATION_DISABLE", p.sensorName);
        if (off.found() && off.ints()[0] == 1) saturation = 0.0f;
    }
    return saturation;
}

// From the level table when the sensor has one.
bool levelBlurIntensity(const BokehParam& p, int level, int32_t* out) {
    // The blur value enters the result twice, through temp and again in the product. With a blur
    // value of 50, level 8 and ratio 0.5, temp is 50 / 10 * 8 = 40 and the intensity is 0.5 * 50 *
    // 40 / 10 = 100.
    const int32_t b = p.blur_value;
    const JsonValue v = lookup("com.diz.params.bokehLevel", p.sensorName);
    if (!v.found()) return false;
    BokehBlurLevel table[kBokehBlurLevels];
    bokehParseBlurLevels(v.floats(), v.count, table);
    // The search runs over the whole table: with a positive blur value an unfilled entry (level 0,
    // ratio 0) is the first below it when no listed level is.
    float ratio = 1.0f;
    // The first entry strictly below the blur value wins, so levels must be listed from high to
    // low. With {60, 0.4}, {30, 0.5} a blur value of 50 takes 0.5; in ascending order the lowest
    // level would hide the rest.
    for (size_t i = 0; i < kBokehBlurLevels; ++i) {
        if (table[i].level < b) {
            ratio = table[i].ratio;
            DIZ_LOGI(ALGO_BOKEH, "tempblurIntensity param: appBlurValue:%f, count:%d, blurlevelRatio:%f",
                     static_cast<double>(b), static_cast<int>(i), static_cast<double>(ratio));
            break;
        }
    }
    const int32_t temp = bokehTruncInt(static_cast<double>(static_cast<float>(b) / 10.0f * static_cast<float>(level)));
    const int32_t intensity =
        bokehTruncInt(static_cast<double>(ratio) * (static_cast<double>(b) * static_cast<double>(temp)) / 10.0);
    DIZ_LOGI(ALGO_BOKEH, "tempblurIntensity is %d, blur_value is %d, blurlevelRatio is %f, blurIntensity is %d", temp,
             b, static_cast<double>(ratio), intensity);
    *out = intensity;
    return true;
}

int32_t ratioBlurIntensity(const BokehParam& p) {
    const int32_t b = p.blur_value;
    JsonValue v;
    // The 2x key is preferred from a zoom ratio of 2 on; if the sensor lacks it, the general key
    // is tried before the built-in factor.
    if (p.bokehZoomRatio >= 2) v = lookup("diz.params.bokeh.blurlevel.ratio.2x", p.sensorName);
    if (!v.found()) v = lookup("diz.params.bokeh.blurlevel.ratio", p.sensorName);
    if (!v.found()) {
        DIZ_LOGI(ALGO_BOKEH, "sensor %s : BLUR_LEVEL_RATIO use defalut %f!!!", p.sensorName, 0.48);
        return bokehTruncInt(b * 0.48);
    }
    const float ratio = v.floats()[0];
    // The line is intercept + ratio * blur value, truncated: ratio 0.5 and intercept 10 turn 60
    // into 40. The intercept is used only when the list has exactly two values.
    const float intercept = v.count == 2 ? v.floats()[1] : 0.0f;
    int32_t intensity = bokehTruncInt(static_cast<double>(intercept + ratio * static_cast<float>(b)));
    const JsonValue min = lookup("com.tavro.diz.blurIntensity.min", "");
    // The setting acts as a switch: any nonzero value lifts a zero or negative result to 1. The
    // built-in 0.48 path has returned earlier and does not get this floor.
    if (min.found() && min.ints()[0] != 0 && intensity <= 0) intensity = 1;
    DIZ_LOGD(ALGO_BOKEH, "blurlevelRatio = %f, blurlevelIntercept = %f, pBokehParam->refocusParam.blurIntensity = %d",
             static_cast<double>(ratio), static_cast<double>(intercept), intensity);
    return intensity;
}

// Neon bypasses the level calculation entirely. Otherwise a sensor's level table comes first;
// without one, isAppSetBlurintensity chooses between scaling the level by blur value / 100 (50 and
// level 80 give 40) and the ratio line, which ignores the level.
int32_t blurIntensity(Vbokeh* ctx, VimoAfFocusPos* af) {
    BokehParam& p = ctx->param;
    if (p.neonEnable) return p.neonBlurIntensity;
    const int level =
        adjustBlurLevel(&ctx->master.meta, af, static_cast<PortraitMode>(p.portraitMode), ctx->bokehLib);
    DIZ_LOGI(ALGO_BOKEH, "tempblurIntensity sensorName is %s", p.sensorName);
    if (int32_t fromLevels = 0; levelBlurIntensity(p, level, &fromLevels)) return fromLevels;
    if (p.isAppSetBlurintensity == 0) {
        return bokehTruncInt(static_cast<double>(static_cast<float>(p.blur_value) / 100.0f * static_cast<float>(level)));
    }
    return ratioBlurIntensity(p);
}

}  // namespace

size_t bokehParseBlurLevels(const float* values, size_t count, BokehBlurLevel (&table)[kBokehBlurLevels]) {
    // levelBlurIntensity scans all the entries, not just the pairs returned, so the unused tail
    // has to be zero rather than leftover stack data.
    std::memset(table, 0, sizeof(table));
    if (values == nullptr) return 0;
    const size_t pairs = std::min(count / 2, kBokehBlurLevels);
    for (size_t i = 0; i < pairs; ++i) {
        table[i].level = bokehTruncInt(static_cast<double>(values[2 * i]));
        table[i].ratio = values[2 * i + 1];
    }
    return pairs;
}

bool bokehLightSpotFromTable(float lux, const float* values, size_t count, int32_t* out) {
    if (values == nullptr || count < 8 || out == nullptr) return false;
    const float t0 = values[0], t1 = values[1], t2 = values[2], t3 = values[3];
    const float s0 = values[4], s1 = values[5], s2 = values[6], s3 = values[7];
    DIZ_LOGI(ALGO_BOKEH,
             "getJsonMetadata LightSpotStrength: aecLuxIdx:%f, outdoorLuxIdxThld: %f, indoorLuxIdxThldStart: %f, "
             "indoorLuxIdxThldEnd: %f, lowLightLuxIdxThld: %f, outdoorStrength: %f, indoorStartStrength: %f, "
             "indoorEndStrength: %f, lowlightStrength: %f",
             static_cast<double>(lux), static_cast<double>(t0), static_cast<double>(t1), static_cast<double>(t2),
             static_cast<double>(t3), static_cast<double>(s0), static_cast<double>(s1), static_cast<double>(s2),
             static_cast<double>(s3));
    // Starting from S3 covers lux at or above the last threshold. With thresholds 100, 200, 300,
    // 400 and strengths 10, 20, 40, 64, lux 250 gives 20 + 20 * 50 / 100 = 30. Two equal
    // thresholds cannot divide by zero, because the branch between them is then unreachable.
    double strength = s3;
    if (lux < t0) {
        strength = s0;
    } else if (lux < t1) {
        strength = s0 + (s1 - s0) * (lux - t0) / (t1 - t0);
    } else if (lux < t2) {
        strength = s1 + (s2 - s1) * (lux - t1) / (t2 - t1);
    } else if (lux < t3) {
        strength = s2 + (s3 - s2) * (lux - t2) / (t3 - t2);
    }
    *out = bokehTruncInt(strength);
    return true;
}

// The pair is written only when the JSON value is the source; a property, neon or default result
// leaves its old contents in place.
int32_t bokehTriggerBright(const char* key, const char* sensor, bool neon, int32_t neonValue, bool night,
                           int32_t (&pair)[2]) {
    const int32_t prop = bokehPropInt(BokehProp::TriggerLightSpot);
    if (prop != -1) return prop;
    if (neon) return neonValue;
    const JsonValue v = lookup(key, sensor);
    if (!v.found()) return 1;
    pair[0] = v.ints()[0];
    // A single value serves both cases. Night is element 0 here, the reverse of dayOrNight and of
    // the saturation pair: {5, 2} gives 5 at night and 2 otherwise.
    pair[1] = v.count >= 2 ? v.ints()[1] : v.ints()[0];
    return night ? pair[0] : pair[1];
}

float bokehLightSpotSaturation(const char* key, const char* sensor, bool neon, float neonValue, bool night) {
    const float prop = bokehPropFloat(BokehProp::Saturation);
    if (prop != -1.0f) return prop;
    if (neon) return neonValue;
    const JsonValue v = lookup(key, sensor);
    // Two or more values are enough for the night element here, whereas dayOrNight insists on
    // exactly two.
    if (v.found()) return v.count >= 2 && night ? v.floats()[1] : v.floats()[0];
    return night ? 3.5f : 2.0f;
}

// The count argument is tested only for zero; the number of entries comes from the list itself, so
// the memory must really hold the entries its leading number claims, up to 32.
bool bokehLastListEntry(const void* list, size_t count, char (&out)[128]) {
    if (list == nullptr || count == 0) return false;
    uint32_t entries = 0;
    // Copying the number out avoids assuming that the list is aligned for a 32-bit read.
    std::memcpy(&entries, list, sizeof(entries));
    if (entries < 1) return false;
    entries = std::min<uint32_t>(entries, kListSlots);
    // With three entries the last one starts at byte 4 + 2 * 128 = 260.
    const char* slot = static_cast<const char*>(list) + 4 + (entries - 1) * kListSlot;
    const void* end = std::memchr(slot, '\0', kListSlot - 1);
    const size_t length = end != nullptr ? static_cast<size_t>(static_cast<const char*>(end) - slot) : kListSlot - 1;
    // Clearing the whole buffer supplies the terminator, since at most 127 of its 128 bytes are
    // copied next.
    std::memset(out, 0, sizeof(out));
    std::memcpy(out, slot, length);
    return true;
}

bool bokehFixedLightSpot(const char* sensor, float lux, bool night, int32_t atBound, int32_t* out) {
    if (sensor == nullptr || out == nullptr) return false;
    float s = -1.0f;
    if (is(sensor, "imx586")) {
        // This sensor goes by night alone; lux plays no part.
        s = night ? 32.0f : 10.0f;
    } else if (is(sensor, "imx689")) {
        // Ramps alternate with fixed values along the lux axis. Lux 220 gives 20 / 40 * 50 + 20 =
        // 45, and lux 285 gives 15 / 30 * 50 + 50 = 75.
        if (lux < 200) s = 20;
        else if (lux <= 240) s = (lux - 200) / 40 * 50 + 20;
        else if (lux <= 270) s = 50;
        else if (lux < 300) s = (lux - 270) / 30 * 50 + 50;
        else s = lux > 300 ? 64.0f : static_cast<float>(atBound);
    } else if (is(sensor, "s5k3m5")) {
        // The same scheme with other bounds: lux 255 gives 25 / 50 * 16 + 10 = 18, and lux 310
        // gives 10 / 20 * 16 + 16 = 24.
        if (lux < 230) s = 10;
        else if (lux <= 280) s = (lux - 230) / 50 * 16 + 10;
        else if (lux <= 300) s = 16;
        else if (lux < 320) s = (lux - 300) / 20 * 16 + 16;
        else s = lux > 320 ? 64.0f : static_cast<float>(atBound);
    } else {
        // Leaves out untouched, which lets lightSpotStrength move on to the JSON table.
        return false;
    }
    *out = bokehTruncInt(s);
    return true;
}

// The parameters (sensor name, lux index, blur value, portrait mode) and the master image's
// metadata must be filled in beforehand. The library record comes first because the blur step
// passes it to adjustBlurLevel, and the neon values come before the light block that copies them.
void bokehRefocusTuning(Vbokeh* ctx, VimoAfFocusPos* af, bool night) {
    if (ctx == nullptr) return;
    BokehParam& p = ctx->param;
    libraryRecord(ctx);
    neonTuning(p, night);
    BokehLightParam& light = p.light;
    light.light_spot_strength = lightSpotStrength(p, night);
    light.trigger_light_spot_bright = triggerBright(p, night);
    light.lightSpotSaturation = lightSpotSaturation(p, night);
    p.backgroundSaturation = backgroundSaturation(ctx);
    DIZ_LOGI(ALGO_BOKEH, "trigger_light, saturation: %f, bgsaturation: %f,bright: %d, strength:%d",
             static_cast<double>(light.lightSpotSaturation), static_cast<double>(p.backgroundSaturation),
             light.trigger_light_spot_bright, light.light_spot_strength);
    // Here 2.0 is the value that means "not set", so a property of exactly 2 still ends in the
    // computed curve.
    const float curve = bokehPropFloat(BokehProp::CurveVal);
    light.curve_val = curve != 2.0f ? curve
                                    : getCurveValue(p.sensorName, &ctx->master.meta,
                                                    static_cast<PortraitMode>(p.portraitMode));
    DIZ_LOGI(ALGO_BOKEH, "curve_val %f", static_cast<double>(light.curve_val));
    if (const int32_t scale = bokehPropInt(BokehProp::ForegroundBlurScale); scale != -1) {
        // A property value of 6 is stored as 1 and others as they are; at -1 the field keeps its
        // earlier value.
        p.foregroundBlurScale = scale == 6 ? 1 : scale;
        DIZ_LOGI(ALGO_BOKEH, "foreground_blur %d", p.foregroundBlurScale);
    }
    DIZ_LOGI(ALGO_BOKEH, "portraitMode %d, isAppSetBlurintensity:%d", p.portraitMode, p.isAppSetBlurintensity);
    p.refocusParam.blur_intensity = blurIntensity(ctx, af);
}

}  // namespace android
