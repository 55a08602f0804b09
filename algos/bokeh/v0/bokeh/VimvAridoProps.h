// Debug properties of the bokeh: read only while the host allows debug properties; a property
// without a value counts as unset.
#pragma once

#include <cstdint>

#include "bokeh/v0/bokeh/VimvAridoPropRows.h"

namespace android {

// The property's leading decimal number; def when unset or not allowed.
int bokehPropInt(const char* name, int def);
// The property's decimal fraction; def when unset or not allowed.
float bokehPropFloat(const char* name, float def);
// True when the property is allowed and has a value.
bool bokehPropSet(const char* name);
// A set property other than the ignored value replaces the field; true when it did.
bool bokehPropOverride(const char* name, int ignored, int32_t* field);
bool bokehPropOverride(const char* name, float ignored, float* field);

// The same reads of a row of kBokehPropRows, with the row's default.
inline int bokehPropInt(BokehProp p) {
    return bokehPropInt(bokehPropRow(p).key, static_cast<int>(bokehPropRow(p).def));
}
inline float bokehPropFloat(BokehProp p) { return bokehPropFloat(bokehPropRow(p).key, bokehPropRow(p).def); }
inline bool bokehPropSet(BokehProp p) { return bokehPropSet(bokehPropRow(p).key); }
inline bool bokehPropOverride(BokehProp p, int32_t* field) {
    return bokehPropOverride(bokehPropRow(p).key, static_cast<int>(bokehPropRow(p).def), field);
}
inline bool bokehPropOverride(BokehProp p, float* field) {
    return bokehPropOverride(bokehPropRow(p).key, bokehPropRow(p).def, field);
}

// The debug overrides of a simulation run: the light-spot words of a light group and the blur
// intensity. The curve value is read as a decimal fraction, or with curveAsInt as an integer.
template <typename Light>
void bokehSimulateOverrides(Light& light, int32_t& blurIntensity, bool curveAsInt) {
    bokehPropOverride(BokehProp::LightSpot, &light.light_spot_strength);
    bokehPropOverride(BokehProp::TriggerLightSpot, &light.trigger_light_spot_bright);
    bokehPropOverride(BokehProp::Saturation, &light.lightSpotSaturation);
    if (curveAsInt) {
        const int32_t unset = static_cast<int32_t>(bokehPropRow(BokehProp::CurveVal).def);
        int32_t curve = unset;
        bokehPropOverride(BokehProp::CurveVal, &curve);
        if (curve != unset) light.curve_val = static_cast<float>(curve);
    } else {
        bokehPropOverride(BokehProp::CurveVal, &light.curve_val);
    }
    bokehPropOverride(BokehProp::SpotAmount, &light.spotSharpenAmount);
    bokehPropOverride(BokehProp::SpotRadius, &light.spotSharpenRadius);
    bokehPropOverride(BokehProp::BlurImg, &blurIntensity);
}

}  // namespace android
