// Effect tuning of the parallel bokeh: the library row by sensor, the neon values, light-spot
// strength, trigger brightness and saturation, the background saturation, the foreground blur
// scale and the camera extension's orientation.
#include <cstring>
#include <string>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/v0/bokeh/VimvArido.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"

namespace android {
namespace paral {

namespace {

struct Entry {
    const void* data = nullptr;
    size_t count = 0;
    bool found() const { return data != nullptr && count > 0; }
    const int32_t* ints() const { return static_cast<const int32_t*>(data); }
    const float* floats() const { return static_cast<const float*>(data); }
};

Entry lookup(const std::string& key, const char* sensor) {
    Entry e;
    if (DIZJsonParser::getJsonMetadata(key.c_str(), &e.data, &e.count, sensor) != 0) e = Entry{};
    return e;
}

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The key of a mode: the ".izoom" form in in-sensor zoom, the ".rearself" form (prefix
// inserted after "diz.params.bokeh.") in the rear self-portrait, else the key.
std::string modeKey(const BokehParam& p, const char* name) {
    if (p.izoomMode) return std::string("diz.params.bokeh.") + name + ".izoom";
    if (rearSelfMode == 1) return std::string("diz.params.bokeh.rearself.") + name;
    return std::string("diz.params.bokeh.") + name;
}

void neonValues(BokehParam& p, bool night) {
    const std::string base = rearSelfMode == 1 ? "diz.params.bokeh.llhdr.neon.rearself." : "diz.params.bokeh.llhdr.neon.";
    struct IntKey {
        const char* name;
        int32_t* field;
        int32_t def;
    };
    for (const IntKey& k : {IntKey{"lightSpotStrength", &p.neonLightSpotStrength, 64},
                            IntKey{"trigerLightSpotBright", &p.neonTrigerLightSpotBright, 5},
                            IntKey{"blurIntensity", &p.neonBlurIntensity, 100}}) {
        const Entry e = lookup(base + k.name, p.sensorName);
        if (e.found()) {
            *k.field = e.count == 2 && night ? e.ints()[1] : e.ints()[0];
        } else {
            DIZ_LOGW(ALGO_BOKEH, "sensor %s : %s use defalut !!!", p.sensorName, k.name);
            *k.field = k.def;
        }
    }
    const Entry sat = lookup(base + "lightSpotSaturation", p.sensorName);
    if (sat.found()) {
        p.neonLightSpotSaturation = sat.count == 2 && night ? sat.floats()[1] : sat.floats()[0];
    } else {
        DIZ_LOGW(ALGO_BOKEH, "sensor %s : %s use defalut !!!", p.sensorName, "lightSpotSaturation");
        p.neonLightSpotSaturation = 3.5f;
    }
}

int32_t lightSpotStrength(const BokehParam& p, bool night) {
    const int32_t prop = bokehPropInt("persist.camera.bokeh.lightSpot", -1);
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

float backgroundSaturation(const BokehParam& p) {
    const float prop = bokehPropFloat("vendor.camera.intensity", -1.0f);
    if (prop != -1.0f) return prop;
    const std::string key = p.neonEnable ? "diz.params.bokeh.neonbackgroundsaturation"
                            : p.izoomMode ? "diz.params.bokeh.backgroundsaturation.izoom"
                                          : "diz.params.bokeh.backgroundsaturation";
    const Entry e = lookup(key, p.sensorName);
    if (!e.found() || e.count < 5) return 0.0f;
    const float* v = e.floats();
    const float l = p.aecLuxIdx;
    return l < v[0] ? v[2] : l < v[1] ? v[3] : v[4];
}

}  // namespace

void bokehEffectTuningParal(Vbokeh* ctx, bool night) {
    BokehParam& p = ctx->bokehParam;
    if (is(p.sensorName, "imx362")) {
        ctx->bokehLibRow = gBokehLibTable[3];
        p.refocusParam.focus.refocus_mode = 1;
        DIZ_LOGI(ALGO_BOKEH, "this is imx362_s5k2t7sxPortrait");
    } else if (is(p.sensorName, "imx586") || is(p.sensorName, "s5k3m5")) {
        ctx->bokehLibRow = gBokehLibTable[is(p.sensorName, "imx586") ? 2 : 4];
        p.refocusParam.focus.refocus_mode = 1;
        DIZ_LOGI(ALGO_BOKEH, "this is imx586_Gc5035Portrait");
    }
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
    light.curve_val = bokehPropFloat("persist.camera.bokeh.curveVal", 2.0f);
    if (const int32_t scale = bokehPropInt("persist.camera.bokeh.foregroundBlurScale", -1); scale != -1) {
        p.refocusParam.foregroundBlurScale = scale == 6 ? 1 : scale;
        DIZ_LOGI(ALGO_BOKEH, "foreground_blur %d", p.refocusParam.foregroundBlurScale);
    }
    DIZ_LOGI(ALGO_BOKEH, "portraitMode %d, isAppSetBlurintensity:%d", p.portraitMode, p.isAppSetBlurintensity);
    p.refocusParam.focus.blur_intensity = p.neonEnable ? p.neonBlurIntensity : p.blurValue;
    p.cameraExtension.orientation = ctx->bokehMetaData.orientation;
}

}  // namespace paral
}  // namespace android
