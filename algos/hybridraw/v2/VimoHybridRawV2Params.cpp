// Second version's process record and per-frame records filled before a run.
#include <cstring>

#include "DIZInterfaceLog.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawParams.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v2/VimoHybridRawV2.h"

namespace android {

using namespace hybridraw;
using namespace hybridraw2;

namespace {

// "com.tavro.diz.GrGb.switch" 1 swaps the Gr and Gb tables, except for the codes 14, 30, 34, 38.
bool swapGrGb(int32_t rawFormat) {
    size_t n = 0;
    const void* v = sensorJson("com.tavro.diz.GrGb.switch", &n);
    int32_t on = 0;
    // A missing or empty entry counts as switched off, so the shading tables keep the order
    // fillShadingTables gave them.
    if (v == nullptr || n == 0) return false;
    std::memcpy(&on, v, sizeof(on));
    return on == 1 && rawFormat != 14 && rawFormat != 30 && rawFormat != 34 && rawFormat != 38;
}

// One frame's record; -1 for a zero crop size.
int fillFrame(AlgoProcessData* data, int i, int feature, PictureSize dst, HybridRawMetadata& m) {
    const HybridRawSensorInfo& s = gSensorInfo;
    m.InputFrameIndex = i;
    hybridRawGetMetadataV2(data, i, &m);
    m.bFlashUsed = 0;
    m.raw_format = s.rawType;
    const RawFormatInfo info = rawFormatInfo(m.raw_format);
    m.pattern_type = info.pattern;
    m.imageBitDepth = info.bitDepth;
    fillBlackLevels(m.blackLevel, m.raw_format, s.blackLevelIsDynamic != 0, s.dynamicBlackLevel, true);
    m.bEnableLSC = s.lscEnable;
    m.lsc_width = kHybridRawLscColumns;
    m.lsc_height = gLscRows;
    const int32_t n = fillShadingTables(m.lscTable, s.lscMap, s.lscPointCount);
    if (swapGrGb(m.raw_format)) {
        // The swap covers just the n points that fillShadingTables reports as filled, and
        // exchanges rows 1 and 2 place by place, so it needs no spare table.
        for (int32_t p = 0; p < n; ++p) std::swap(m.lscTable[1][p], m.lscTable[2][p]);
    }
    const int32_t asd = asdSceneOf(data);
    m.scene_mode = sceneCode(asd, isOcrTextSceneV2(data));
    DIZ_LOGI(ALGO_HYBRIDRAW, "asd_scene: %d, hr_scene: %d", asd, m.scene_mode);
    m.expIndex = 100;
    // Each frame's exposure is filled with frame 0's record at hand. For i = 0 that record is m
    // itself, so frame 0 has to be filled before the later frames, as the caller's ascending loop
    // does.
    fillFrameExposure(m, gProcessParams.metaDatas[0]);
    fillTuningFields(data, m, gSensorInfo, gTurnONTMC, gTurnONTMCEV, gEVFixAE, gIpeGamma);
    m.captureMode = hybridrawGetCaptureMode(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridrawGetCaptureMode:%d", m.captureMode);
    zoomMode(data, feature, gSensorInfo.nightBayerPattern == 1, false, m);
    const double zoom = paramDouble(data, "zoom_ratio", 1.0);
    DIZ_LOGI(ALGO_HYBRIDRAW, "zoom ratio:%f", zoom);
    // zoomMode has to run first, as the choice of base ratio depends on data_zoom_mode. Modes 2
    // and 3 divide by the second ratio, others by the first: a zoom of 6.0 over a base ratio of
    // 3.0 gives a zoomFactor of 2.0.
    const float baseRatio = m.data_zoom_mode == 2 || m.data_zoom_mode == 3 ? s.baseRatio[1] : s.baseRatio[0];
    m.zoomFactor = static_cast<float>(zoom / baseRatio);

    const int32_t w = gProcessParams.width;
    const int32_t h = gProcessParams.height;
    uint32_t rect[4] = {uint32_t(s.cropRect[0]), uint32_t(s.cropRect[1]), uint32_t(s.cropRect[2]),
                        uint32_t(s.cropRect[3])};
    const int crop = correctCropV2(rect, i, w, h, paramInt(data, "crop_width", w), paramInt(data, "crop_height", h), dst,
                                   feature, static_cast<int>(data->capMode), m.cropRegion);
    if (crop != 0) return -1;
    // The rectangle goes back into the shared sensor record, which s refers to, so the next frame
    // starts from this frame's result and not from the sensor's first rectangle. The order of the
    // frames therefore matters.
    for (int k = 0; k < 4; ++k) gSensorInfo.cropRect[k] = int32_t(rect[k]);

    fillSceneClasses(data, m);
    return 0;
}

}  // namespace

// Fills the shared process record for the library. fillRecord must have cleared it, set frameNum
// and the P010 size and allocated the per-frame records before this is called. On -1 the records
// may be partly filled; fillRecord then frees them.
int hybridRawSetProcessParamV2(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV2 param is nullptr!");
        return -1;
    }
    const int base = baseFrameOrZero(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, " crop rect baseIdx:%d", base);
    camera_metadata* baseMeta = frameMeta(data, base);
    if (baseMeta == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pMetadata:%p is nullptr!", static_cast<void*>(baseMeta));
        return -1;
    }
    int32_t scene = 0;
    // Without the tag presetAiScene keeps the zero that fillRecord's clearing left, and the run
    // goes on.
    if (firstValue(vendorTag(data, baseMeta, "com.tavro.asd.ui.value"), &scene)) {
        gProcessParams.presetAiScene = scene;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get presetAiScene: %d", scene);
    } else {
        DIZ_LOGE(ALGO_HYBRIDRAW, "get presetAiScene null");
    }
    uint32_t dw = 0;
    uint32_t dh = 0;
    inputSize(data, base, &dw, &dh);
    if (getSensorName(data) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "getSensorName failed!");
        return -1;
    }
    // Unlike a missing sensor name, a failure here is logged and the fill goes on with whatever
    // gSensorInfo holds.
    if (hybridRawGetSensorJsonDataV2(data) != 0) DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawGetSensorJsonDataV2 failed!");
    // The list is shared between captures, so it is cleared first: a shorter list must not leave
    // exposure values of an earlier capture behind its end.
    std::memset(gInputEV, 0, sizeof(gInputEV));
    paramInts(data, "input_ev_list:", gInputEV, kHybridRawMaxFrames);
    const int feature = paramInt(data, "capture_feature_type", 0);
    const PictureSize dst = feature == 72 ? PictureSize{gP010Width, gP010Height} : PictureSize{int32_t(dw), int32_t(dh)};
    // The frames the record points at, not the request's count: metaDatas holds at most 20.
    const int frames = gProcessParams.frameNum < 0 ? 0
                                                   : (gProcessParams.frameNum > kHybridRawMaxFrames ? kHybridRawMaxFrames
                                                                                                   : gProcessParams.frameNum);
    for (int i = 0; i < frames; ++i) {
        HybridRawMetadata* m = gProcessParams.metaDatas[i];
        if (m == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "metaDatas[%d] is nullptr", i);
            continue;
        }
        if (fillFrame(data, i, feature, dst, *m) != 0) return -1;
    }
    // This replaces the 0 that fillRecord stored, and is reached only after the loop has ended
    // without a failed frame.
    gProcessParams.bypass = debugProperty(hybridraw::Prop::Bypass);
    return 0;
}

}  // namespace android
