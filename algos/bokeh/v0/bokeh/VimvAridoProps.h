// Debug properties of the bokeh: read only while the host allows debug properties; a property
// without a value counts as unset.
#pragma once

#include <cstdint>

namespace android {

// The property's leading decimal number; def when unset or not allowed.
int bokehPropInt(const char* name, int def);
// The property's decimal fraction; def when unset or not allowed.
float bokehPropFloat(const char* name, float def);
// True when the property is allowed and has a value.
bool bokehPropSet(const char* name);
// A set property other than the ignored value replaces the field.
void bokehPropOverride(const char* name, int ignored, int32_t* field);
void bokehPropOverride(const char* name, float ignored, float* field);

// The debug overrides of a simulation run: the light-spot words of a light group and the blur
// intensity. The curve value is read as a decimal fraction, or with curveAsInt as an integer.
template <typename Light>
void bokehSimulateOverrides(Light& light, int32_t& blurIntensity, bool curveAsInt) {
    bokehPropOverride("persist.camera.bokeh.lightSpot", -1, &light.light_spot_strength);
    bokehPropOverride("persist.camera.bokeh.tlightSpot", -1, &light.trigger_light_spot_bright);
    bokehPropOverride("persist.camera.bokeh.saturation", -1.0f, &light.lightSpotSaturation);
    if (curveAsInt) {
        int32_t curve = 2;
        bokehPropOverride("persist.camera.bokeh.curveVal", 2, &curve);
        if (curve != 2) light.curve_val = static_cast<float>(curve);
    } else {
        bokehPropOverride("persist.camera.bokeh.curveVal", 2.0f, &light.curve_val);
    }
    bokehPropOverride("persist.camera.bokeh.spotAmount", 150, &light.spotSharpenAmount);
    bokehPropOverride("persist.camera.bokeh.spotRadius", 1, &light.spotSharpenRadius);
    bokehPropOverride("persist.camera.bokeh.blur_img", -1, &blurIntensity);
}

}  // namespace android
