// Debug properties of the generation-0 bokeh and the value each read takes while the property is
// unset (or property reading is off); for an override, the value that leaves the field alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "DIZEnumRows.h"

namespace android {

using BokehPropRow = KeyDefault<float>;

// One row per read; a property read at two places with two defaults has two rows.
enum class BokehProp : uint8_t {
    HdrSelect,
    Bbright,
    UnfaceBlur,
    SetMaster,
    FocusScale,
    ScaleSign,
    SelectLib,
    DebugCap,
    DrawInfo,
    DrawAf,
    DrawFace,
    DumpCalibImg,
    BypassMultiseg,
    SegModel,
    SegLogLevel,
    LightSpot,
    TriggerLightSpot,
    Saturation,
    CurveVal,
    SpotAmount,
    SpotRadius,
    BlurImg,
    ForegroundBlurScale,
    Intensity,
    BlurlessIso,
    VdLum,
    VdChr,
    VdSha,
    VdBri,
    VdCol,
    VdMov,
    VdThr,
    DrawCrop,
    RxjsBypass,
    WaitThdrForDepth,
    DualOisEnable,
    BlurPreview,
    RefBokehDump,
    RefDumpText,
    Count
};

// Indexed by BokehProp.
inline constexpr BokehPropRow kBokehPropRows[] = {
    {"persist.camera.bokeh.hdr_select", 0},
    {"persist.camera.bokeh.Bbright", 0},
    {"persist.camera.bokeh.UnfaceBlur", 0},
    {"persist.camera.set.master", 0},
    {"persist.camera.bokeh.scale", 2},
    {"persist.camera.bokeh.scale", 1},
    {"persist.camera.bokeh.selectc", 1},
    {"persist.camera.bokeh.debugcap", 0},
    {"persist.camera.bokeh.draw_info", 0},
    {"persist.camera.bokeh.draw_af", 0},
    {"persist.camera.bokeh.draw_face", 0},
    {"tavro.camera.cali.dump_img", 0},
    {"persist.camera.bokeh.bypass.multiseg", 0},
    {"persist.camera.bokeh.seg.model", 0},
    {"vendor.camera.ixvaridoseg.loglevel", 0},
    {"persist.camera.bokeh.lightSpot", -1},
    {"persist.camera.bokeh.tlightSpot", -1},
    {"persist.camera.bokeh.saturation", -1.0f},
    {"persist.camera.bokeh.curveVal", 2.0f},
    {"persist.camera.bokeh.spotAmount", 150},
    {"persist.camera.bokeh.spotRadius", 1},
    {"persist.camera.bokeh.blur_img", -1},
    {"persist.camera.bokeh.foregroundBlurScale", -1},
    {"vendor.camera.intensity", -1.0f},
    {"persist.camera.bokeh.blurless.iso", 0},
    {"persist.camera.bokeh.vdlum", 3},
    {"persist.camera.bokeh.vdchr", 3},
    {"persist.camera.bokeh.vdsha", 1.0f},
    {"persist.camera.bokeh.vdbri", 0},
    {"persist.camera.bokeh.vdcol", 0},
    {"persist.camera.bokeh.vdmov", 2},
    {"persist.camera.bokeh.vdthr", 15},
    {"tavro.camera.bokeh.draw_crop", 0},
    {"persist.vendor.camera.rxjs.bypass", 0},
    {"com.tavro.wait.thdr.for.depth", 1},
    {"cam.diz.bokeh.dualois.enable", 1},
    {"cam.diz.bokeh.blur_preview", -1},
    {"cam.diz.ref.bokeh.dump", 0},
    {"persist.camera.diz.ref.rtb.dumptextenable", 0},
};
static_assert(std::size(kBokehPropRows) == static_cast<size_t>(BokehProp::Count));

constexpr const BokehPropRow& bokehPropRow(BokehProp p) { return rowAt(kBokehPropRows, p); }

}  // namespace android
