// The two-frame HDR parameter text of a bokeh capture: the scene values refreshed from the
// capture's tags (every generation), and the faces and parameters of the merge (the engines of
// generation 0 and of the parallel bokeh).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "bokeh/v0/hdr/VimvAridoHdr.h"

namespace android {
namespace bokehdump {

// Where a generation keeps the scene values of its HDR text.
struct HdrSceneFields {
    float* drcGain;
    float* lux;
    int32_t* scope;
    float* faceLumaRatio;
    float* shortGain;
};

// A tag of the capture: the address of its first value, or null when absent or shorter than
// `bytes`.
using HdrTagRead = std::function<const void*(const char* tag, size_t bytes)>;

// Refreshes the fields from "com.qti.stats_control.drc_gain", "com.tavro.rawhdr.isp.luxindex"
// (else "com.qti.chi.statsaec.AecLux"), the preview result's scope replaced by
// "com.tavro.rawhdr.hdr.scope", "com.tavro.aec.faceLumaRatio" and
// "com.qti.stats_control.aec_short_gain"; a missing tag keeps its field and is logged.
void readHdrScene(const HdrTagRead& read, int32_t previewScope, const HdrSceneFields& out);

// The values of the text's parameter block that do not come from the engine.
struct HdrTextValues {
    int32_t cameraMode;
    int32_t ev0, ev1;
    int32_t iso;
    float lux;
};

// Writes the text to path ("w"): the engine's faces, its tone words and the values, then the
// library's version; "dumped file: %s size:%d" or "file:%s open failed!".
void writeHdrParamText(const char* path, const hdr_2frame_engine& engine, const HdrTextValues& values);

}  // namespace bokehdump
}  // namespace android
