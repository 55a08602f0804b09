// Multi-frame denoise tuning of a generation-1 capture: the row of the full ISO tables (per-sensor
// JSON or built in) by faces and ISO, or the debug-property row.
#pragma once

#include <string>

#include "bokeh/v0/bokeh/VimvAridoDenoise.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"

namespace android {
namespace bokehv1 {

// 0 with out filled from the sensor's value of key; -1, out untouched, when it has fewer than 804
// entries.
int parseJsonParamsV1(std::string key, std::string sensorName, blurlessParams* out);
int populateJsonToDIZDataV1(JsonParamsBokehBlurless& json, blurlessParams* out);
void bokehSetupMultiframeParamV1(Vbokeh* ctx, BokehMetaData* meta);
void bokehSetupDebugMultiframeParamV1(Vbokeh* ctx);

}  // namespace bokehv1
}  // namespace android
