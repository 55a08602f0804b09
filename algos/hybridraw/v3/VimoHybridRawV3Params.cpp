// Hybrid raw, staged version: the request's process record and every frame's record filled
// before raw align's library call, and the small mappings of the request onto the library's
// codes (capture mode, bracket codes, pattern, black level, scene, zoom mode, output sizes).
#include <algorithm>
#include <cstring>
#include <string>

#include "DIZCodecs.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "hybridraw/HybridRawMeta.h"
#include "hybridraw/HybridRawParams.h"
#include "hybridraw/HybridRawTuning.h"
#include "hybridraw/v3/HybridRawV3HdrTransform.h"
#include "hybridraw/v3/HybridRawV3Meta.h"
#include "hybridraw/v3/HybridRawV3ParamKeys.h"
#include "hybridraw/v3/VimoHybridRawV3.h"

namespace android {

using namespace hybridraw;
using hybridraw3::ParamKey;
using hybridraw3::paramKey;

namespace {

// Turns one capture request into the process record that raw align reads, with a request-wide part
// and one metadata block per frame. hybridRawSetProcessParamV3 drives it: it checks the request,
// settles the base frame and the shared settings, runs fillFrame on the frames in ascending order,
// then publishes gain and shutter arrays and the HDR metadata. The per-frame helpers take the
// request and an index, look the block up again through frameRecord and write their result into
// it, so a helper can depend on fields set by an earlier one. Sensor facts and output sizes come
// from the shared staged capture, not from arguments.
struct CodeRow {
    int32_t key;
    int32_t code;
};

// Request capture mode -> capture mode code (after the feature-type rules).
constexpr CodeRow kCaptureModeCodes[] = {{0, 1}, {1, 1}, {4, 1}, {5, 1}, {23, 1}, {2, 9},
                                         {3, 9}, {7, 2}, {33, 2}, {29, 3}};
// Decision bracket mode -> bracket code of the staged pre-process and raw align.
constexpr CodeRow kBracketCodes[] = {{7, 0},  {28, 0}, {32, 0}, {35, 0}, {26, 3}, {27, 3},
                                     {29, 1}, {30, 1}, {31, 1}, {34, 15}, {36, 9}};

// Scans the rows in order, so the first row with the key wins, and a key without a row gives def.
// With the capture table, key 2 gives 9 and key 24 gives the caller's default.
int32_t lookup(const CodeRow* rows, size_t n, int32_t key, int32_t def) {
    for (size_t i = 0; i < n; ++i)
        if (rows[i].key == key) return rows[i].code;
    return def;
}

// Returns a borrowed pointer. The request state owns the record and its clear() resets it, so
// don't keep the pointer past that. Null means there is no state or no record yet.
HybridRawProcess_InputParamsV3* processRecord(AlgoProcessData* data) {
    HybridRawRequestState* state = requestStateOf(data);
    return state != nullptr ? state->params.get() : nullptr;
}

// Frame i's record; null (logged) for an index outside the frames or a request without one.
HybridRawMetadata* frameRecord(AlgoProcessData* data, int i) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is nullptr");
        return nullptr;
    }
    HybridRawProcess_InputParamsV3* params = processRecord(data);
    // A request without a record counts as 0 frames, so the range test below rejects any index
    // before params is dereferenced. The cap keeps the index inside metaDatas even if frameNum is
    // larger.
    const int frames = params != nullptr ? std::min(params->frameNum, kHybridRawMaxFrames) : 0;
    if (i < 0 || i >= frames || params->metaDatas[i] == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "index:%d, pParam->frameNum:%d", i, params != nullptr ? params->frameNum : 0);
        return nullptr;
    }
    return params->metaDatas[i];
}

}  // namespace

// Needs raw_format to be set already. Formats 11 to 14 map to 0 to 3, and 27 to 38 repeat the same
// four patterns three times: 13 gives 2, 30 gives 3, 31 gives 0 again. Other formats also give 0,
// so 0 does not prove that the format was recognised.
int hybridrawGetPatternType(AlgoProcessData* data, int i) {
    HybridRawMetadata* m = frameRecord(data, i);
    if (m == nullptr) return -1;
    const int32_t f = m->raw_format;
    m->pattern_type = (f >= 11 && f <= 14) ? f - 11 : (f >= 27 && f <= 38) ? (f - 27) % 4 : 0;
    return 0;
}

int hybridrawSetBlackLevel(AlgoProcessData* data, int i) {
    HybridRawMetadata* m = frameRecord(data, i);
    if (m == nullptr) return -1;
    const HybridRawSensorInfo& s = hybridraw3::staged().sensor;
    const RawFormatInfo info = rawFormatInfo(s.rawType);
    m->imageBitDepth = info.bitDepth;
    float levels[4];
    // The current levels are copied out first because the same array is passed below as the first
    // argument; the helper gets the input levels from separate storage and cannot read a value it
    // has just replaced.
    std::memcpy(levels, m->blackLevel, sizeof(levels));
    // The filling logged the dynamic copies and the pattern already.
    fillBlackLevels(m->blackLevel, s.rawType, s.blackLevelIsDynamic != 0, levels, true, false);
    return 0;
}

int hybridrawGetAISceneMode(AlgoProcessData* data, int i) {
    HybridRawMetadata* m = frameRecord(data, i);
    if (m == nullptr) return -1;
    m->scene_mode = sceneCode(asdSceneOf(data), isOcrTextSceneV3(data));
    return 0;
}

// Settles data_zoom_mode, which fillFrame reads afterwards to choose the base ratio. The null test
// on the block also covers data, which is why the input buffer can be indexed without another
// check.
int hybridrawGetSensorMode(AlgoProcessData* data, int i, int featureType) {
    HybridRawMetadata* m = frameRecord(data, i);
    if (m == nullptr) return -1;
    m->isIZoomMode = 0;
    // A buffer with qbcMode 6 decides the mode by itself: 3 is stored and the feature type and
    // sensor pattern are not consulted.
    if (data->dizInputBuff[i].qbcMode == 6) {
        m->data_zoom_mode = 3;
        return 0;
    }
    zoomMode(data, featureType, hybridraw3::staged().sensor.nightBayerPattern == 1, true, *m);
    return 0;
}

// The rules are tried in order and the first match returns, so their order is part of the result.
// Underwater beats everything, and high resolution comes before feature 72: such a request gives
// 5, not 6. A null request and a capture mode without a row both give 0.
int hybridrawGetCaptureModeV3(AlgoProcessData* data) {
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is nullptr");
        return 0;
    }
    const int f = paramInt(data, paramKey(ParamKey::CaptureFeatureType));
    if (paramBool(data, paramKey(ParamKey::UnderWaterStatus))) {
        DIZ_LOGI(ALGO_HYBRIDRAW, "HRupderWaterMode captureMode:%d!!!", 12);
        return 12;
    }
    // Feature 77 returns here in both cases, so none of the later rules apply to it.
    if (f == 77) return paramBool(data, paramKey(ParamKey::FullBiningQbcOpen)) ? 8 : 1;
    // The conditional covers the whole comparison: features 56 and 60 give 4, the others give 5.
    if (DIZUtils::isMasterModeHighResolution(data)) return f == 56 || f == 60 ? 4 : 5;
    if (f == 72) return 6;
    const int mode = static_cast<int>(data->capMode);
    // Modes 28 and 34 depend on the feature type, so they are handled before the table and have no
    // row there. Mode 34 gives 11 with feature 60 and 3 otherwise.
    if (mode == 28) return f == 60 ? 10 : 1;
    if (mode == 34) return f == 60 ? 11 : 3;
    return lookup(kCaptureModeCodes, sizeof(kCaptureModeCodes) / sizeof(CodeRow), mode, 0);
}

int hybridRawGetBracketModeV3(AlgoProcessData* data, int bracketMode) {
    const int f = paramInt(data, paramKey(ParamKey::CaptureFeatureType));
    const int motion = paramInt(data, paramKey(ParamKey::MotionCaptureEnable));
    const int burst = paramInt(data, paramKey(ParamKey::BurstCaptureType));
    const int flicker = paramInt(data, paramKey(ParamKey::BurstCaptureIsFlicker));
    const int ais = paramInt(data, paramKey(ParamKey::AisState));
    DIZ_LOGI(ALGO_HYBRIDRAW, "bracketMode: %d", bracketMode);
    DIZ_LOGI(ALGO_HYBRIDRAW,
             "captureFeatureType: %d motionCaptureEnable:%d burstCaptureType:%d burstShotIsFlicker:%d aisState: %d", f,
             motion, burst, flicker, ais);
    // Motion capture or burst type 2 overrides the bracket mode altogether. Code 10 needs flicker
    // 1 and a feature other than 63; otherwise it is 9.
    if (motion == 1 || burst == 2) return flicker == 1 && f != 63 ? 10 : 9;
    // Bracket mode 25 gives 11 whatever the AIS state, while 37 does so only with state 7. Mode 37
    // with state 3 therefore gives 10.
    if (f == 61 || f == 78) return bracketMode == 25 || (bracketMode == 37 && ais == 7) ? 11 : 10;
    if (f == 77) return ais == 7 ? 17 : 16;
    // Modes without a row fall back to 2, so a new bracket mode silently gets 2 until it has a
    // row.
    return lookup(kBracketCodes, sizeof(kBracketCodes) / sizeof(CodeRow), bracketMode, 2);
}

// This mapping is separate from hybridRawGetBracketModeV3 and the two are not interchangeable:
// mode 7 gives 15 here, but 0 from that table. Modes 0 and 12 give 10 only for features 61, 62 and
// 78, and 15 otherwise.
int hybridRawGetBracketModeProfV3(AlgoProcessData* data, int bracketMode) {
    const int f = paramInt(data, paramKey(ParamKey::CaptureFeatureType));
    DIZ_LOGI(ALGO_HYBRIDRAW, "bracketMode: %d", bracketMode);
    DIZ_LOGI(ALGO_HYBRIDRAW, "captureFeatureType: %d", f);
    int code = 15;
    if (bracketMode == 33)
        code = 14;
    else if (bracketMode == 35 || bracketMode == 38)
        code = 0;
    else if (bracketMode < 33 && (bracketMode == 0 || bracketMode == 12) && (f == 61 || f == 62 || f == 78))
        code = 10;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawGetBracketModeProfV3 inputMode: %d", code);
    return code;
}

int hybridRawGetImgFormatV3(int format) { return hybridRawGetImgFormat(format); }

// size works as input and output: without a JSON entry of at least two values it keeps what the
// caller put in, and the result is still 0. Only a null request gives -1, so callers must preset
// size.
int hybridrawGet25MOutputSize(AlgoProcessData* data, PictureSize& size) {
    StagedSensorName name;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pParam is nullptr");
        return -1;
    }
    size_t n = 0;
    const void* v = sensorJson("TR_2DOL_QBC_4_3_OUTPUT_SIZE", &n);
    if (v != nullptr && n >= 2) {
        int32_t wh[2];
        std::memcpy(wh, v, sizeof(wh));
        size.width = wh[0];
        size.height = wh[1];
    }
    return 0;
}

int hybridrawGet10XQBCConfigV3(AlgoProcessData* data, int& width, int& height) {
    return hybridrawGet10XQBCConfig(data, width, height);
}

namespace {

// One frame's record (step 10 of the filling); -1 for a zero crop size.
int fillFrame(AlgoProcessData* data, int i, int base, int burstType, int feature, HybridRawMetadata& m) {
    hybridraw3::StagedCapture& c = hybridraw3::staged();
    const HybridRawSensorInfo& s = c.sensor;
    // Dereferenced without a test: the caller must have made sure that the request has a record.
    HybridRawProcess_InputParamsV3& params = *processRecord(data);
    m.InputFrameIndex = i;
    hybridRawGetMetadataV3(data, i, &m);
    HybridRawMetadataV3& r = *staged(&m);
    m.bFlashUsed = 0;
    // Must come before hybridrawSetBlackLevel, which takes its input levels from m.blackLevel.
    // With static levels the array keeps what it already holds.
    if (s.blackLevelIsDynamic != 0) {
        for (int k = 0; k < 4; ++k) {
            m.blackLevel[k] = s.dynamicBlackLevel[k];
            DIZ_LOGI(ALGO_HYBRIDRAW, "DynamicOb blacklevel[%d]: %f", k, static_cast<double>(m.blackLevel[k]));
        }
    }
    // hybridrawGetPatternType derives the pattern from this field, so the assignment has to come
    // first.
    m.raw_format = s.rawType;
    hybridrawGetPatternType(data, i);
    DIZ_LOGI(ALGO_HYBRIDRAW, "rawFormat[%d], patternType:%d", m.raw_format, m.pattern_type);
    hybridrawSetBlackLevel(data, i);
    hybridrawGetAISceneMode(data, i);
    r.burstCaptureType = burstType;
    DIZ_LOGI(ALGO_HYBRIDRAW, "asd_scene: %d, hr_scene: %d", asdSceneOf(data), m.scene_mode);
    m.expIndex = 100;
    DIZ_LOGI(ALGO_HYBRIDRAW, "[InputFrameIndex:%d] gHybridRawData.expTime:%f, adrcGain:%f", i,
             static_cast<double>(m.shutter), static_cast<double>(m.adrc_gain));
    // Frame 0 is the reference for the exposure step. Ascending order means its block is already
    // filled when later frames use it; for frame 0 itself, first and m are the same block. It can
    // be null if that slot is empty.
    const HybridRawMetadata* first = params.metaDatas[0];
    DIZ_LOGI(ALGO_HYBRIDRAW, "metaDatas[0]->iso = %f, metaDatas[index]->iso = %f",
             static_cast<double>(first != nullptr ? first->ISO : 0.0f), static_cast<double>(m.ISO));
    fillFrameExposure(m, first);
    fillTuningFields(data, m, s, c.turnONTMC, c.turnONTMCEV, c.eVFixAE, c.ipeGamma);
    m.captureMode = hybridrawGetCaptureModeV3(data);
    r.livephotoMode = paramInt(data, paramKey(ParamKey::LivephotoEnable)) != 0 ? 2 : 1;
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridrawGetCaptureModeV3: %d livephotoMode:%d", m.captureMode, r.livephotoMode);
    // 0 means the feature is not 77; within feature 77, PSL frames get 2 and the others 1.
    r.shutterLag = feature == 77 ? (isPslFrame(data, frameMeta(data, i)) ? 2 : 1) : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, "index:%d, ev:%d, metaEV:%d, shutterLag %d", i, m.EV, m.MetaEV, r.shutterLag);
    hybridrawGetSensorMode(data, i, feature);
    r.uiZoomFactor = static_cast<float>(paramDouble(data, paramKey(ParamKey::ZoomDisplayRatio)));
    DIZ_LOGI(ALGO_HYBRIDRAW, "ui zoom ratio:%f", static_cast<double>(r.uiZoomFactor));
    const double zoom = paramDouble(data, paramKey(ParamKey::ZoomRatio));
    DIZ_LOGI(ALGO_HYBRIDRAW, "zoom ratio:%f", zoom);
    // Depends on the hybridrawGetSensorMode call above. Zoom modes 2 and 3 divide by the second
    // base ratio: a zoom of 6.0 with baseRatio[1] at 2.0 gives a factor of 3.0.
    const float baseRatio = m.data_zoom_mode == 2 || m.data_zoom_mode == 3 ? s.baseRatio[1] : s.baseRatio[0];
    m.zoomFactor = static_cast<float>(zoom / baseRatio);
    const int cw = paramInt(data, "crop_width", params.width);
    const int ch = paramInt(data, "crop_height", params.height);
    // By now most of the frame's block is written. The -1 ends the whole request, so the remaining
    // frames, the LSC step and the published arrays are skipped too.
    if (cw == 0 || ch == 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "cropWidth: %d, cropHeight: %d", cw, ch);
        return -1;
    }
    // These fields belong to the request, not the frame; each frame stores them again from the
    // same parameters.
    params.aspectMode = paramInt(data, paramKey(ParamKey::SizeMode));
    params.aspectWidth = cw;
    params.aspectHeight = ch;
    DIZ_LOGI(ALGO_HYBRIDRAW, "aspectMode: %d aspectWidth: %d aspectHeight: %d", params.aspectMode, cw, ch);
    hybridrawUpdateCropRegion(data, i, base);
    fillSceneClasses(data, m);
    return 0;
}

}  // namespace

// Returns -1 for a missing request, record, parameter holder, sensor name or base-frame metadata,
// or when a frame fails; otherwise the result is that of the HDR metadata step. A failure part-way
// leaves the fields written so far in place.
int hybridRawSetProcessParamV3(AlgoProcessData* data) {
    StagedSensorName name;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV3 param is nullptr!");
        return -1;
    }
    HybridRawProcess_InputParamsV3* params = processRecord(data);
    if (params == nullptr || data->pParamsHolder == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawSetProcessParamV3 param is nullptr!");
        return -1;
    }
    if (getSensorNameV3(data) != 0) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "getSensorNameV3 failed!");
        return -1;
    }
    hybridraw3::StagedCapture& c = hybridraw3::staged();
    DIZParamsHolder& p = *data->pParamsHolder;
    // A negative frame count becomes 0, so the frame loop is skipped instead of running with a bad
    // bound.
    const int frames = std::max(0, std::min(params->frameNum, kHybridRawMaxLibFrames));
    const int base = baseFrameOrZero(data);
    const int motion = paramInt(data, paramKey(ParamKey::MotionCaptureEnable));
    // Motion capture is recorded as burst type 2, matching hybridRawGetBracketModeV3, which treats
    // the two alike.
    const int burstType = motion == 1 ? 2 : paramInt(data, paramKey(ParamKey::BurstCaptureType));
    DIZ_LOGI(ALGO_HYBRIDRAW, " crop rect baseIdx:%d gIsHR2Dol:%d burstCaptureType:%d motionCaptureEnable:%d", base,
             c.isHR2Dol, burstType, motion);
    camera_metadata* baseMeta = frameMeta(data, base);
    if (baseMeta == nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "pMetadata:%p is nullptr!", static_cast<void*>(baseMeta));
        return -1;
    }
    // Without the tag, presetAiScene is left as it was, unlike fallbackEnable below, which is
    // written on every path.
    int32_t scene = 0;
    if (firstValue(vendorTag(data, baseMeta, "com.tavro.asd.ui.value"), &scene)) {
        params->presetAiScene = scene;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get presetAiScene: %d", scene);
    } else {
        DIZ_LOGI(ALGO_HYBRIDRAW, "get presetAiScene null");
    }
    if (static_cast<int>(data->capMode) == 2) {
        params->fallbackEnable = isPortrait6xFallback(data->pParamsHolder) ? 1 : 0;
        DIZ_LOGI(ALGO_HYBRIDRAW, "get fallbackEnable: %d", params->fallbackEnable);
    } else {
        int32_t micro = 0;
        if (firstValue(vendorTag(data, baseMeta, "com.tavro.MicroDistance"), &micro)) {
            params->fallbackEnable = micro != 0 ? 1 : 0;
            DIZ_LOGI(ALGO_HYBRIDRAW, "get com.tavro.MicroDistance fallbackEnable: %d", params->fallbackEnable);
        } else {
            params->fallbackEnable = 0;
            DIZ_LOGE(ALGO_HYBRIDRAW, "get com.tavro.MicroDistance null");
        }
    }
    int32_t lscMode = 0;
    const bool lscTag = firstValue(vendorTag(data, baseMeta, "com.tavro.local.gain.to.lsc"), &lscMode);
    // With five frames and base 1, tag value 1 or 2 selects index 1; another value or no tag
    // selects the last frame, index 4.
    const int lscIndex = lscTag && (lscMode == 1 || lscMode == 2) ? base : data->frameNum - 1;
    DIZ_LOGI(ALGO_HYBRIDRAW, "baseIdx %d lscTableIndex %d ", base, lscIndex);
    const int feature = paramInt(data, paramKey(ParamKey::CaptureFeatureType));
    if (feature == 77 && paramBool(data, paramKey(ParamKey::FullBiningQbcOpen))) {
        // Seeded with the current P010 size because the lookup may leave size untouched; the two
        // assignments after it then change nothing.
        PictureSize size{c.outputWidthP010, c.outputHeightP010};
        hybridrawGet25MOutputSize(data, size);
        c.outputWidthP010 = size.width;
        c.outputHeightP010 = size.height;
    }
    // A failure here is only logged, and the filling goes on.
    if (hybridRawGetSensorJsonDataV3(data) != 0) DIZ_LOGE(ALGO_HYBRIDRAW, "hybridRawGetSensorJsonDataV3 failed!");
    // The list lives in the shared staged capture, so it is cleared first; slots the parameter
    // does not supply then hold 0 rather than an earlier request's value.
    std::memset(c.evList, 0, sizeof(c.evList));
    paramInts(data, "input_ev_list:", c.evList, kHybridRawMaxFrames);
    const int slots = std::min(data->frameNum, kHybridRawMaxFrames);
    if (c.isHR2Dol == 1 && slots >= 1) rewriteTwoDolEvList(data, c.evList, slots);
    // The three arrays are published at full length, so they start at zero: with three frames,
    // entries from index 3 on are 0, as is the entry of a frame skipped for a null block.
    float adrc[kHybridRawMaxFrames] = {};
    float total[kHybridRawMaxFrames] = {};
    float shutter[kHybridRawMaxFrames] = {};
    for (int i = 0; i < frames; ++i) {
        HybridRawMetadata* m = params->metaDatas[i];
        if (m == nullptr) {
            DIZ_LOGE(ALGO_HYBRIDRAW, "metaDatas[%d] is nullptr", i);
            continue;
        }
        if (fillFrame(data, i, base, burstType, feature, *m) != 0) return -1;
        total[i] = m->totalGain;
        adrc[i] = m->adrc_gain;
        shutter[i] = m->shutter;
    }
    // Placed after the loop, once the frames' blocks have been filled.
    getLastFrameLSCTableToEach(data, lscIndex);
    p.setArray<float>("fr_adrc_gain", adrc, kHybridRawMaxFrames);
    p.setArray<float>("fr_total_gain", total, kHybridRawMaxFrames);
    p.setArray<float>("ft_shutter", shutter, kHybridRawMaxFrames);
    params->macroCloseUpEnable = paramInt(data, paramKey(ParamKey::MacroCloseupEnable)) != 0 ? 1 : 0;
    DIZ_LOGI(ALGO_HYBRIDRAW, " macroCloseUpEnable %d", params->macroCloseUpEnable);
    params->bypass = debugProperty(hybridraw::Prop::Bypass);
    // What the post stage reads of this request's crop steps.
    if (HybridRawRequestState* state = requestStateOf(data)) {
        // Copied into the request's own state, so a later change to the staged capture does not
        // alter them. The P010 size already includes any replacement made above for feature 77.
        std::copy(c.sensor.cropRect, c.sensor.cropRect + 4, state->cropRect);
        state->p010Size[0] = c.outputWidthP010;
        state->p010Size[1] = c.outputHeightP010;
    }
    return publishHdrTransformMetadata(data, *params);
}

}  // namespace android
