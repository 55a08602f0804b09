// Effect tuning of the parallel bokeh: the library row by sensor, the neon values, light-spot
// strength, trigger brightness and saturation, the background saturation, the foreground blur
// scale and the camera extension's orientation.
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "bokeh/diz5/bokeh/VimvAridoParalBlur.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"

namespace android {
namespace paral {

namespace {

using Entry = JsonEntry;

Entry lookup(const std::string& key, const char* sensor) { return jsonEntry(key, sensor); }

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The key of a mode: the ".izoom" form in in-sensor zoom, the ".rearself" form (prefix
// inserted after "diz.params.bokeh.") in the rear self-portrait, else the key.
std::string modeKey(const BokehParam& p, const char* name) {
    // In-sensor zoom is tested first, so with both modes on the ".izoom" key is used and the rear
    // self-portrait key is not looked up.
    if (p.izoomMode) return std::string("diz.params.bokeh.") + name + ".izoom";
    if (rearSelfMode == 1) return std::string("diz.params.bokeh.rearself.") + name;
    return std::string("diz.params.bokeh.") + name;
}

// Fills the neon fields of p whether or not neon is enabled. It has to run before
// lightSpotStrength, the trigger brightness and saturation calls and the final blur intensity,
// which take these fields.
void neonValues(BokehParam& p, bool night) {
    const std::string base = rearSelfMode == 1 ? "diz.params.bokeh.llhdr.neon.rearself." : "diz.params.bokeh.llhdr.neon.";
    // Read in the table's order: strength, trigger brightness, saturation, blur intensity.
    auto readInt = [&](const char* name, int32_t* field, int32_t def) {
        const Entry e = lookup(base + name, p.sensorName);
        // An entry of exactly two values is a day and night pair: {64, 80} gives 80 at night and
        // 64 otherwise. With any other count the first value is taken, even at night.
        if (e.found()) {
            *field = e.count == 2 && night ? e.ints()[1] : e.ints()[0];
        } else {
            DIZ_LOGW(ALGO_BOKEH, "sensor %s : %s use defalut !!!", p.sensorName, name);
            *field = def;
        }
    };
    readInt("lightSpotStrength", &p.neonLightSpotStrength, 64);
    readInt("trigerLightSpotBright", &p.neonTrigerLightSpotBright, 5);
    const Entry sat = lookup(base + "lightSpotSaturation", p.sensorName);
    // Same pair rule as readInt, written out because this field is a float.
    if (sat.found()) {
        p.neonLightSpotSaturation = sat.count == 2 && night ? sat.floats()[1] : sat.floats()[0];
    } else {
        DIZ_LOGW(ALGO_BOKEH, "sensor %s : %s use defalut !!!", p.sensorName, "lightSpotSaturation");
        p.neonLightSpotSaturation = 3.5f;
    }
    readInt("blurIntensity", &p.neonBlurIntensity, 100);
}

// The first source that answers wins: the debug property, the neon value, the sensor's fixed rule,
// the JSON table by lux index, then 64. A JSON entry that exists but yields no strength also ends
// at 64.
int32_t lightSpotStrength(const BokehParam& p, bool night) {
    const int32_t prop = bokehPropInt(BokehProp::LightSpot);
    if (prop != -1) return prop;
    if (p.neonEnable) return p.neonLightSpotStrength;
    // The last bound of each fixed rule belongs to the range below it (no sentinel -1).
    const int32_t atBound = is(p.sensorName, "imx689") ? 100 : 32;
    int32_t strength = -1;
    if (bokehFixedLightSpot(p.sensorName, p.aecLuxIdx, night, atBound, &strength)) return strength;
    const Entry e = lookup(modeKey(p, "lightspotstrength"), p.sensorName);
    if (e.found() && bokehLightSpotFromTable(p.aecLuxIdx, e.floats(), e.count, &strength)) return strength;
    DIZ_LOGI(ALGO_BOKEH, "getJsonMetadata lightspotstrength Null");
    return 64;
}

// The JSON blur record (id, library path, both tables), rebuilt per call; the path is its own copy.
BokehLib gJsonBlurParamLib;
// Static because gJsonBlurParamLib.libPath points into it after the call has returned. There is
// one record for the process, so a row pointer handed out earlier shows the new content after the
// next call.
char gJsonBlurParamPath[128];

// Runs after the sensor's built-in row was chosen, so that a complete JSON record replaces it.
// Complete means a nonzero id and a library path; with either one absent, ctx->bokehLibRow and the
// refocus mode stay as they were, even if the blur tables were parsed.
void jsonBlurRecord(Vbokeh* ctx) {
    BokehParam& p = ctx->bokehParam;
    // Clearing everything keeps the id, path or table values of an earlier sensor from surviving
    // when a key is absent this time.
    std::memset(&gJsonBlurParamLib, 0, sizeof(gJsonBlurParamLib));
    std::memset(gJsonBlurParamPath, 0, sizeof(gJsonBlurParamPath));
    if (const Entry id = lookup("diz.params.bokeh.blus.param.id", p.sensorName); id.found())
        gJsonBlurParamLib.id = id.ints()[0];
    if (const Entry path = lookup("diz.params.bokeh.blus.param.path", p.sensorName); path.found()) {
        // An empty last entry leaves libPath null, which keeps the record from being used below.
        if (bokehLastListEntry(path.data, path.count, gJsonBlurParamPath) && gJsonBlurParamPath[0] != '\0')
            gJsonBlurParamLib.libPath = gJsonBlurParamPath;
    }
    // The two keys are chosen independently: zoom affects only the full-portrait table, the rear
    // self-portrait only the half-portrait one.
    const char* full = p.izoomMode ? "diz.params.bokeh.blus.param.fullportrait.izoom" : "diz.params.bokeh.blus.param.fullportrait";
    const char* half = rearSelfMode == 1 ? "diz.params.bokeh.blus.param.rearself.halfportrait"
                                         : "diz.params.bokeh.blus.param.halfportrait";
    if (const Entry e = lookup(full, p.sensorName); e.found()) ParseJsonParamForBlurParamParal(e.data, gJsonBlurParamLib.fullPortraitBlur, e.count);
    if (const Entry e = lookup(half, p.sensorName); e.found()) ParseJsonParamForBlurParamParal(e.data, gJsonBlurParamLib.halfPortraitBlur, e.count);
    if (gJsonBlurParamLib.id != 0 && gJsonBlurParamLib.libPath != nullptr) {
        ctx->bokehLibRow = &gJsonBlurParamLib;
        p.refocusParam.focus.refocus_mode = 1;
    }
}

// The (level, ratio) pairs of the level table's section for the zoom focal length: [begin, end)
// of values, pairs only; the default part (or all of it) when no section serves the length.
void levelSection(const float* v, size_t n, int32_t focal, size_t* begin, size_t* end) {
    // The table starts with default pairs, and each (-1, focal length) marker opens a section.
    // With {60, 1.0, 30, 0.8, -1, 50, 60, 1.2, 30, 0.9}, length 50 finds the marker at index 4 and
    // returns [6, 10), while length 35 returns the default part [0, 4). A table that opens with a
    // marker has an empty default part.
    size_t firstMarker = n;
    // The step of two keeps i on the first value of a pair, so a ratio is never tested as a
    // marker; an odd last value is ignored.
    for (size_t i = 0; i + 1 < n; i += 2) {
        if (bokehTruncInt(v[i]) != -1) continue;
        if (firstMarker == n) firstMarker = i;
        if (bokehTruncInt(v[i + 1]) == focal) {
            *begin = i + 2;
            // The section runs to the next marker or to the last whole pair.
            size_t j = *begin;
            while (j + 1 < n && bokehTruncInt(v[j]) != -1) j += 2;
            *end = j;
            return;
        }
    }
    *begin = 0;
    *end = firstMarker;
}

float backgroundSaturation(const BokehParam& p) {
    const float prop = bokehPropFloat(BokehProp::Intensity);
    if (prop != -1.0f) return prop;
    // Neon takes precedence over zoom in the choice of key.
    const std::string key = p.neonEnable ? "diz.params.bokeh.neonbackgroundsaturation"
                            : p.izoomMode ? "diz.params.bokeh.backgroundsaturation.izoom"
                                          : "diz.params.bokeh.backgroundsaturation";
    const Entry e = lookup(key, p.sensorName);
    // Fewer than five numbers count as missing (the rest would be read past the entry's end).
    if (!e.found() || e.count < 5) return 0.0f;
    const float* v = e.floats();
    const float l = p.aecLuxIdx;
    // The first two numbers are lux bounds, the other three the saturations. With {100, 300, 1.0,
    // 0.8, 0.5}, a lux index of 99 gives 1.0, 100 gives 0.8 and 300 gives 0.5: a bound belongs to
    // the range above it.
    return l < v[0] ? v[2] : l < v[1] ? v[3] : v[4];
}

}  // namespace

// Collects the inputs from the context and leaves the work to bokehBlurStrengthOf. The two
// trailing switches keep their defaults, so focal-length sections are honoured and the ratio
// product is in double precision. Library row 1 stands in when the context has none, and any
// master index other than 1 reads camera 0's focus distance.
int32_t bokehGetBlurStrengthParal(int32_t bv, Vbokeh* ctx) {
    BokehParam& p = ctx->bokehParam;
    const BokehMetaData& meta = ctx->bokehMetaData;
    BlurStrengthInputs in{p.sensorName, p.portraitMode, p.isAppSetBlurintensity, p.izoomMode != 0,
                          p.registerOperationMode, p.zoomFocalLength, &ctx->masterImage.meta,
                          bokehFocusDistance(meta.inputMetadata.cameraMetadata[meta.masterMetaIndex == 1 ? 1 : 0].focusDistCm),
                          ctx->bokehLibRow != nullptr ? ctx->bokehLibRow : bokehLibRow(1)};
    return bokehBlurStrengthOf(in, bv);
}

// With a level table the result grows with the square of bv; without one it is linear in bv, by
// the adjusted level, the JSON ratio or the constant 0.48, in that order.
int32_t bokehBlurStrengthOf(const BlurStrengthInputs& p, int32_t bv) {
    DIZ_LOGI(ALGO_BOKEH, "tempblurIntensity sensorName is %s", p.sensorName);
    VimoAfFocusPos af{};
    af.objectDistance = p.objectDistance;
    // The adjusted level is looked up only where a formula takes it.
    auto level = [&] { return adjustBlurLevelParal(p.faces, &af, static_cast<PortraitMode>(p.portraitMode), p.lib); };
    const Entry enable = lookup("com.diz.params.bokehlevel.izoom.enable", p.sensorName);
    // The zoom level table is also used outside izoomMode, when the operation mode matches and the
    // enable entry is nonzero. The ratio key further down depends on izoomMode alone.
    const bool izoomLevels = p.izoomMode || (p.registerOperationMode == 32784 && enable.found() && enable.ints()[0] != 0);
    const Entry table = lookup(izoomLevels ? "com.diz.params.bokehLevel.izoom" : "com.diz.params.bokehLevel", p.sensorName);
    if (!table.found()) {
        // Used only when the application did not set the intensity. A bv of 50 with a level of 80
        // gives 50 / 100 * 80 = 40.
        if ((p.portraitMode == 1 || is(p.sensorName, "s5k3m5") || is(p.sensorName, "imx586")) && p.isAppSetBlurintensity == 0)
            return bokehTruncInt(static_cast<double>(static_cast<float>(bv) / 100.0f * static_cast<float>(level())));
        const Entry ratio = lookup(p.izoomMode ? "diz.params.bokeh.blurlevel.ratio.izoom" : "diz.params.bokeh.blurlevel.ratio",
                                   p.sensorName);
        if (ratio.found()) return bokehTruncInt(static_cast<double>(ratio.floats()[0] * static_cast<float>(bv)));
        DIZ_LOGI(ALGO_BOKEH, "sensor %s : BLUR_LEVEL_RATIO use defalut %f!!!", p.sensorName, 0.48);
        // A bv of 60 makes 28.8 before the conversion to int.
        return bokehTruncInt(bv * 0.48);
    }
    size_t begin = 0, end = table.count;
    if (p.levelSections) levelSection(table.floats(), table.count, p.zoomFocalLength, &begin, &end);
    BokehBlurLevel levels[kBokehBlurLevels];
    bokehParseBlurLevels(table.floats() + begin, end - begin, levels);
    float ratio = 1.0f;
    // Takes the first level strictly below bv, so the table must run from high to low for this to
    // be the nearest one. With levels 80, 60, 30 and a bv of 60, the ratio of 30 is chosen; if no
    // level is below bv, the ratio stays 1.
    for (size_t k = 0; k < kBokehBlurLevels; ++k) {
        if (static_cast<float>(levels[k].level) < static_cast<float>(bv)) {
            ratio = levels[k].ratio;
            DIZ_LOGI(ALGO_BOKEH, "tempblurIntensity param: blurlevelRatio:%f, count:%d, blurlevelRatio:%f",
                     static_cast<double>(bv), static_cast<int>(k), static_cast<double>(ratio));
            break;
        }
    }
    // With bv 50, level 8 and ratio 0.5, temp is 40, the product 2000 and the intensity 0.5 * 2000
    // / 10 = 100.
    const int32_t temp = bokehTruncInt(static_cast<double>(static_cast<float>(bv) / 10.0f * static_cast<float>(level())));
    // A 32-bit product that wraps as the device's does, without overflowing in C++.
    const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(temp) * static_cast<uint32_t>(bv));
    // The two precisions can round to different sides of a whole number and so differ by one after
    // the conversion; keep both forms.
    const int32_t intensity =
        p.singlePrecision
            ? bokehTruncInt(static_cast<double>(ratio * static_cast<float>(product) / 10.0f))
            : bokehTruncInt(static_cast<double>(ratio) * static_cast<double>(product) / 10.0);
    DIZ_LOGI(ALGO_BOKEH, "tempblurIntensity is %d, blur_value is %d, blurlevelRatio is %f, blurIntensity is %d", temp,
             bv, static_cast<double>(ratio), intensity);
    return intensity;
}

// The order matters: the library row is settled first, since the blur strength at the end reads
// it, and the neon values come before the light settings that may take them. A sensor not named
// here keeps the row the context already has unless JSON supplies one.
void bokehEffectTuningParal(Vbokeh* ctx, bool night) {
    BokehParam& p = ctx->bokehParam;
    if (is(p.sensorName, "imx362")) {
        ctx->bokehLibRow = bokehLibRow(3);
        p.refocusParam.focus.refocus_mode = 1;
        DIZ_LOGI(ALGO_BOKEH, "this is imx362_s5k2t7sxPortrait");
    } else if (is(p.sensorName, "imx586") || is(p.sensorName, "s5k3m5")) {
        ctx->bokehLibRow = bokehLibRow(is(p.sensorName, "imx586") ? 2 : 4);
        p.refocusParam.focus.refocus_mode = 1;
        DIZ_LOGI(ALGO_BOKEH, "this is imx586_Gc5035Portrait");
    }
    jsonBlurRecord(ctx);
    neonValues(p, night);
    BokehParalLight& light = p.refocusParam.light;
    light.light_spot_strength = lightSpotStrength(p, night);
    light.trigger_light_spot_bright =
        bokehTriggerBright(modeKey(p, "trigerLightSpotBright").c_str(), p.sensorName, p.neonEnable != 0,
                           p.neonTrigerLightSpotBright, night, p.trigerLightSpotBrightPair);
    light.lightSpotSaturation = bokehLightSpotSaturation(modeKey(p, "LightSpotSaturation").c_str(), p.sensorName,
                                                         p.neonEnable != 0, p.neonLightSpotSaturation, night);
    p.bgsaturation = backgroundSaturation(p);
    DIZ_LOGI(ALGO_BOKEH, "trigger_light, saturation: %f, bgsaturation: %f,bright: %d, strength:%d",
             static_cast<double>(light.lightSpotSaturation), static_cast<double>(p.bgsaturation),
             light.trigger_light_spot_bright, light.light_spot_strength);
    light.curve_val = bokehPropFloat(BokehProp::CurveVal);
    // A property value of 2 asks for a curve computed from the faces and portrait mode; other
    // values are used as they are.
    if (bokehTruncInt(light.curve_val) == 2) {
        light.curve_val = getCurveValueParal(p.sensorName, &ctx->masterImage.meta, static_cast<PortraitMode>(p.portraitMode));
        DIZ_LOGI(ALGO_BOKEH, "curve_val %f", static_cast<double>(light.curve_val));
    }
    // -1 leaves the field alone, 6 is stored as 1, and any other value is stored unchanged.
    if (const int32_t scale = bokehPropInt(BokehProp::ForegroundBlurScale); scale != -1) {
        p.refocusParam.foregroundBlurScale = scale == 6 ? 1 : scale;
        DIZ_LOGI(ALGO_BOKEH, "foreground_blur %d", p.refocusParam.foregroundBlurScale);
    }
    DIZ_LOGI(ALGO_BOKEH, "portraitMode %d, isAppSetBlurintensity:%d", p.portraitMode, p.isAppSetBlurintensity);
    // With neon on, the application's blur value is not consulted.
    p.refocusParam.focus.blur_intensity = p.neonEnable ? p.neonBlurIntensity : bokehGetBlurStrengthParal(p.blurValue, ctx);
    p.cameraExtension.orientation = ctx->bokehMetaData.orientation;
}

JsonEntry jsonEntry(const std::string& key, const char* sensor) {
    JsonEntry e;
    // On failure both fields are reset, so found() is false even if the parser had already written
    // one of them.
    if (DIZJsonParser::getJsonMetadata(key.c_str(), &e.data, &e.count, sensor) != 0) e = JsonEntry{};
    return e;
}

}  // namespace paral
}  // namespace android
