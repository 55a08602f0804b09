// Per-capture parameters of a generation-1 bokeh context: names, ISO, lux, master type, depth
// size, engine enables by frame count, EV list, denoise row and blur value; then the refocus
// block (focus rectangle from the AF region and the faces, scene, light spots, curve, foreground
// scale and blur intensity) and its simulation overrides.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "DIZInterfaceLog.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v1/bokeh/VimvAridoBlurV1.h"
#include "bokeh/v1/bokeh/VimvAridoDenoiseV1.h"
#include "bokeh/v1/bokeh/VimvAridoV1.h"
#include "glue/DIZGlueCommon.h"

namespace android {
namespace bokehv1 {

namespace {

bool is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

int32_t truncFloat(float v) { return bokehTruncInt(static_cast<double>(v)); }

// Clamping keeps the index inside entries 0 to 7: a masterIndex of -1 reads entry 0 and one of 12
// reads entry 7. The reference points into meta and is valid only as long as meta is.
const CameraMetadataDIZ& masterCamera(const BokehMetaData* meta) {
    return meta->inputMeta.cameraMetadata[std::clamp(meta->masterIndex, 0, 7)];
}

// The focus rectangle from the AF region r and, with capture faces, the master image's faces.
void focusRect(Vbokeh* ctx, const BokehMetaData* meta, bokeh_rect_t r, int32_t crop12m) {
    BokehParam& p = ctx->param;
    BokehRefocusParam& rf = p.refocusParam;
    DIZ_LOGD(ALGO_BOKEH, "focusRect valid, portrait_mode=%d", p.portraitMode);
    // r is a copy, so the shift moves the stored rectangle and the overlap test below but not the
    // caller's rectangle. A top of 1000 becomes 759 with mdEnable set and 562 without it, which is
    // why mdEnable must already be decided for this capture.
    if (p.portraitMode == 3) r.top -= p.mdEnable ? 241 : 438;
    rf.focus_rect = r;
    rf.focus_rect_valid = 1;
    // Two face sources meet here: the capture metadata decides whether faces matter at all, while
    // the rectangles come from the master image's own list. If the first reports faces and the
    // second is empty, the loop does not run and the square at the end applies.
    if (meta->faceInfo.faceNum == 0) return;
    // The flag stays 0 from here on, whether or not a face matches; the rectangle is still filled
    // in, so readers must not take 0 to mean an empty rectangle.
    rf.focus_rect_valid = 0;
    const int n = std::clamp(ctx->master.meta.face_num, 0, kBokehMaxFaces);
    // With this set the first face wins without an overlap test; otherwise it is the first face in
    // list order that overlaps the AF region, not the one that overlaps most.
    const bool anyFace = p.captureMode == DIZ_CAPMODE_FRONT_BOKEH || crop12m != 0;
    for (int k = 0; k < n; ++k) {
        const int32_t* f = ctx->master.meta.faces[k];
        const bokeh_rect_t face{f[0], f[1], f[2], f[3]};
        if (anyFace || isOverlapV1(face, r)) {
            rf.focus_rect = face;
            return;
        }
    }
    // No face matched: the AF rectangle keeps its left and top corner and becomes a square of its
    // shorter side, so 300 by 200 turns into 200 by 200.
    rf.focus_rect.width = rf.focus_rect.height = std::min(r.width, r.height);
}

// The sources are asked in order of rank: the property first, even over neon, then the fixed neon
// strength, then the value by sensor, lux and ISO.
int32_t lightSpotStrength(Vbokeh* ctx, int nightIso) {
    const BokehParam& p = ctx->param;
    int32_t strength = -1;
    if (bokehPropOverride(BokehProp::LightSpot, &strength)) return strength;
    if (ctx->neonEnable) return 64;
    return bokehLightSpotStrengthV1(p.sensorName, p.lux, nightIso);
}

}  // namespace

// Fills the fields that configRefocusParamsV1 reads later (names, ISO, lux, the engine switches,
// blur value), so it has to run before that for the same capture. A null argument leaves the
// context untouched.
void bokehSetupParametersV1(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta) {
    if (ctx == nullptr || request == nullptr || meta == nullptr) return;
    BokehParam& p = ctx->param;
    // The precision caps the read at 32 characters, which with the terminator fits the 33-byte
    // field; a source name of 32 characters without a terminator is therefore not overrun.
    std::snprintf(p.sensorName, sizeof(p.sensorName), "%.32s", meta->sensorName);
    std::snprintf(p.chromatixName, sizeof(p.chromatixName), "%.32s", meta->chromatixName);
    p.iso = meta->iso;
    p.depthMapSize[0] = 900;
    p.depthMapSize[1] = 1200;
    p.masterType = 1;
    // The property is inverted: a value of 0 gives master type 1 and any other value gives 0.
    // Without the property the type stays 1.
    if (bokehPropSet(BokehProp::SetMaster)) p.masterType = bokehPropInt(BokehProp::SetMaster) == 0;
    const int n = request->frameNum;
    // The frame count alone picks the engine, and the ranges do not overlap, so at most one switch
    // is on: 8 frames turn on mdEnable, 5 hdrEnable, 10 llhdrEnable, and 1 or 6 none. All three
    // are rewritten on each capture, so none carries over.
    p.mdEnable = n == 8 || n == 9;
    p.hdrEnable = n == 4 || n == 5;
    p.llhdrEnable = n == 10 || n == 11;
    p.relightType = 0;
    p.lux = meta->lux;
    if (request->pParamsHolder != nullptr) {
        request->pParamsHolder->getArray<int>("input_ev_list:", ctx->evList, 24);
    }
    // Needs mdEnable from the frame count above. For other counts the denoise parameters are not
    // set up here.
    if (p.mdEnable) {
        if (p.debugMode == 6) {
            bokehSetupDebugMultiframeParamV1(ctx);
        } else {
            bokehSetupMultiframeParamV1(ctx, meta);
        }
    }
    p.blurValue = request->pParamsHolder != nullptr ? request->pParamsHolder->get<int>("blur_value", 0) : 0;
}

// Derives the refocus block from the parameters of this capture and the master image's faces.
// configSimulateModeRefocusParamsV1 overrides parts of the result, so it belongs after this call.
void configRefocusParamsV1(Vbokeh* ctx, BokehMetaData* meta) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    if (ctx == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    BokehParam& p = ctx->param;
    BokehRefocusParam& rf = p.refocusParam;
    const int scale = bokehPropInt(BokehProp::ScaleSign);
    // Camera and region are local copies because the AF helper takes plain pointers; meta's own
    // entries are not reached through them.
    CameraMetadataDIZ camera = masterCamera(meta);
    WeightedRegion region = meta->focusRoi.region;
    bokeh_rect_t r{};
    // A negative face count is raised to 0 before the cast, since -1 would otherwise arrive as
    // 4294967295.
    bokehFillAfInfoV1(&camera, &region, &r, static_cast<unsigned>(std::max(0, ctx->master.meta.face_num)));
    int32_t crop12m = 0;
    if (!glue::jsonFirstInt("com.tavro.diz.sensor16m.crop12m", &crop12m)) crop12m = 0;
    const int32_t afDistance = bokehFocusDistance(camera.focusDistCm);
    // A negative scale property or an all-zero AF rectangle clears only the flag; focus_rect keeps
    // whatever it held before.
    if (scale < 0 || (r.left == 0 && r.top == 0 && r.width == 0 && r.height == 0)) {
        DIZ_LOGD(ALGO_BOKEH, "focusRect not valid");
        rf.focus_rect_valid = 0;
    } else {
        focusRect(ctx, meta, r, crop12m);
    }
    DIZ_LOGI(ALGO_BOKEH, "af focus rect(%d, %d, %d, %d), focus_rect_valid:%d", rf.focus_rect.top,
             rf.focus_rect.left, rf.focus_rect.height, rf.focus_rect.width, rf.focus_rect_valid);
    const bool night = isNightSceneTypeV1(p.sensorName, p.iso);
    // With an HDR engine on, neon alone decides between 2 and 1 and the night test has no say.
    // Without one, neon has no say: a neon capture of one frame gets 2 only if the sensor and ISO
    // count as night.
    if (p.hdrEnable || p.llhdrEnable) {
        rf.scene = ctx->neonEnable ? 2 : 1;
    } else {
        rf.scene = night ? 2 : 0;
    }
    rf.spotAmount = 150;
    rf.spotRadius = 1;
    DIZ_LOGI(ALGO_BOKEH, "pBokehMetaData->sensorName:%s, pBokehParam->sensorName:%s, scene:%d", meta->sensorName,
             p.sensorName, rf.scene);
    rf.light_spot_strength = lightSpotStrength(ctx, p.iso);
    if (!bokehPropOverride(BokehProp::TriggerLightSpot, &rf.trigger_light_spot_bright)) {
        rf.trigger_light_spot_bright = ctx->neonEnable ? 5 : 1;
    }
    DIZ_LOGI(ALGO_BOKEH, "trigger_light, bright: %d, strength:%d", rf.trigger_light_spot_bright,
             rf.light_spot_strength);
    const auto mode = static_cast<PortraitMode>(p.portraitMode);
    rf.curve_val = getCurveValueV1(p.sensorName, &ctx->master.meta, mode);
    DIZ_LOGI(ALGO_BOKEH, "curve_val %f", static_cast<double>(rf.curve_val));
    int32_t foreground = 0;
    // A property value of 6 is stored as 1 and others as they are. Without the property the scale
    // already in the context stays.
    if (bokehPropOverride(BokehProp::ForegroundBlurScale, &foreground)) {
        p.foregroundBlurScale = foreground == 6 ? 1 : foreground;
        DIZ_LOGI(ALGO_BOKEH, "foreground_blur %d", p.foregroundBlurScale);
    }
    DIZ_LOGI(ALGO_BOKEH, "portraitMode %d", p.portraitMode);
    // Neon ignores the blur value. For half portraits and the two named sensors the value is a
    // percentage of the adjusted level: 50 at level 80 gives 40. Elsewhere it is scaled by 0.48,
    // so 50 gives 24.
    if (ctx->neonEnable) {
        rf.blur_intensity = 100;
    } else if (mode == kHalfPortrait || is(p.sensorName, "s5k3m5") || is(p.sensorName, "imx586")) {
        VimoAfFocusPos position{0, afDistance, 0, 0};
        const int level = adjustBlurLevelV1(&ctx->master.meta, &position, mode, ctx->bokehLib);
        rf.blur_intensity = truncFloat(static_cast<float>(p.blurValue) / 100.0f * static_cast<float>(level));
    } else {
        rf.blur_intensity = bokehTruncInt(p.blurValue * 0.48);
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
}

// The property overrides leave a field alone when they have nothing to supply, but curve_val is
// assigned without such a test, so the value from configRefocusParamsV1 does not survive this
// call.
void configSimulateModeRefocusParamsV1(BokehParam* param) {
    if (param == nullptr) return;
    BokehRefocusParam& rf = param->refocusParam;
    bokehPropOverride(BokehProp::LightSpot, &rf.light_spot_strength);
    bokehPropOverride(BokehProp::TriggerLightSpot, &rf.trigger_light_spot_bright);
    rf.curve_val = bokehPropFloat(BokehProp::CurveVal);
    bokehPropOverride(BokehProp::SpotAmount, &rf.spotAmount);
    bokehPropOverride(BokehProp::SpotRadius, &rf.spotRadius);
    bokehPropOverride(BokehProp::BlurImg, &rf.blur_intensity);
}

}  // namespace bokehv1
}  // namespace android
