// Dual-portrait capture bokeh: the per-request part of the parameter record (sensor names, depth
// size, exposure values, EV list, user values, focal-length class and touch state).
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/dualportrait/TavrvAridoExports.h"
#include "bokeh/dualportrait/TavrvAridoRecords.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "glue/DIZGlueCommon.h"

namespace android {

// Copies the capture metadata, request parameters and debug properties of one request into the
// BokehParam record of its context. bokehSetupParametersParal does this in one pass: names and
// properties first, then the exposure list, the blur and focal values, and last the focus mode of
// the first frame. The EV list has to be loaded before the reference and minimum EV, because both
// are read back from it. The two functions outside the inner namespace only forward to shared
// bokeh helpers.
bool isNightSceneTypeParalV2(char* sensorName, int value) { return isNightSceneType(sensorName, value); }

// Edits the refocus block in place; its current blur intensity goes in as an argument beside the
// block itself. A null record is ignored.
void configSimulateModeRefocusParamsParalV2(tavrv::BokehParam* param) {
    if (param == nullptr) return;
    tavrv::RefocusParam& r = param->refocus_param;
    bokehSimulateOverrides(r, r.blur_intensity, true);
}

namespace tavrv {

namespace {

constexpr int kEvSlots = 24;

// Clears all 33 bytes first, so a short name leaves no tail of an earlier one. At most 32
// characters are copied, which keeps the last byte zero even when the source has no terminator.
void copyName(char (&out)[33], const char (&in)[33]) {
    std::memset(out, 0, sizeof(out));
    std::memcpy(out, in, strnlen(in, sizeof(out) - 1));
}

// android.control.afMode of the first frame; false without it.
bool afModeOf(AlgoProcessData* data, int32_t* mode) {
    void* value = nullptr;
    size_t count = 0, unit = 0;
    if (data->logicMeta[0] == nullptr ||
        DIZMetadata::getMetadata(data->logicMeta[0], ANDROID_CONTROL_AF_MODE, &value, &count, &unit) != 0 ||
        value == nullptr || count == 0)
        return false;
    // The entry is accepted as a single byte or as a value of at least four bytes; a unit size in
    // between is refused and mode stays untouched.
    if (unit == 1) {
        *mode = *static_cast<const uint8_t*>(value);
    } else if (unit >= sizeof(int32_t)) {
        std::memcpy(mode, value, sizeof(int32_t));
    } else {
        return false;
    }
    return true;
}

}  // namespace

void bokehSetupParametersParal(Tavrvarido* context, AlgoProcessData* data, BokehMetaData* meta) {
    BokehParam& p = context->param;
    copyName(p.masterSensorName, meta->sensorName);
    copyName(p.slaveSensorName, meta->chromatixName);
    p.iso_value = meta->iso;
    p.depthWidth = 900;
    p.depthHeight = 1200;
    DIZ_LOGI(ALGO_BOKEH, "bokehSetDepthmapSize, widthxheight: %d x %d", p.depthWidth, p.depthHeight);
    p.hdr_select = bokehPropInt(BokehProp::HdrSelect);
    p.Bbright = bokehPropInt(BokehProp::Bbright);
    p.UnfaceBlur = bokehPropInt(BokehProp::UnfaceBlur);
    p.cleared848 = p.cleared860 = 0;
    p.aecLuxIdx = meta->aecLux;

    // Cleared first: a shorter or absent list must not leave an earlier capture's EVs behind.
    std::fill(std::begin(p.evList), std::end(p.evList), 0);
    // Without a holder the list stays all zero, so both EVs below come out as 0.
    if (data->pParamsHolder != nullptr) data->pParamsHolder->getArray<int>("input_ev_list:", p.evList, kEvSlots);
    const int ref = glue::param<int>(data, "ref_frame_index", -1);
    p.refIndexEV = 0;
    // The index is checked before it is used on the 24 slots. With EVs 0, -12, -24 and ref 1,
    // refIndexEV is -12; -1 means no reference was named and is not logged as an error.
    if (ref >= 0 && ref < kEvSlots) {
        p.refIndexEV = p.evList[ref];
    } else if (ref != -1) {
        DIZ_LOGE(ALGO_BOKEH, "ref_frame_index %d out of range", ref);
    }
    p.minEV = 0;
    // Starts from 0, so a list of positive EVs gives 0, while 0, -12, -24 over three frames gives
    // -24.
    for (int i = 0; i < std::min(data->frameNum, kEvSlots); ++i) p.minEV = std::min(p.minEV, p.evList[i]);
    const std::string evText = data->pParamsHolder != nullptr ? data->pParamsHolder->getValue("thdr_ev_list") : "";
    DIZ_LOGI(ALGO_BOKEH, "imageExtension info,refIndex: %d, refIndexEV: %d, minEV: %d ,EVlist: %s", ref, p.refIndexEV,
             p.minEV, evText.c_str());

    p.blurValue = glue::param<int>(data, "blur_value", 0);
    p.f_num = static_cast<float>(glue::param<double>(data, "blur_show", 16.0));
    const int mode = glue::param<int>(data, "operation_mode", 0x8011);
    if (mode == 0x8010) {
        p.focusLength = 3;
    } else if (mode == 0x8011) {
        // The two plain modes are decided before the 6x fallback check, and that check comes
        // before 0x8031 and 0x8030. A mode matching no branch leaves focusLength as the context
        // already holds it.
        p.focusLength = 1;
    } else if (isPortrait6xFallback(data->pParamsHolder)) {
        p.focusLength = 3;
    } else if (mode == 0x8031) {
        p.focusLength = 6;
    } else if (mode == 0x8030) {
        p.focusLength = 2;
    }
    DIZ_LOGE(ALGO_BOKEH, "logicMetadata: %p  %f  %d ", static_cast<void*>(data->logicMeta[0]),
             static_cast<double>(p.f_num), p.focusLength);
    p.zoomRatio = glue::param<float>(data, "zoom_ratio", 1.0f);
    int32_t afMode = 0;
    if (afModeOf(data, &afMode)) {
        p.isTouch = afMode;
        DIZ_LOGI(ALGO_BOKEH, "pTavrvAridoParam->isTouch is %d", p.isTouch);
    } else {
        p.isTouch = 0;
        DIZ_LOGE(ALGO_BOKEH, "pTavrvAridoParam->isTouch is NULL");
    }
}

}  // namespace tavrv
}  // namespace android
