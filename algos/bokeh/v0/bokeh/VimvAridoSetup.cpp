// Per-capture parameters of the generation-0 bokeh, the faces handed to the library and the
// refocus record (focus rectangle, scene, blur strength).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoDenoise.h"
#include "bokeh/v0/bokeh/VimvAridoProcess.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"
#include "glue/DIZGlueCommon.h"

namespace android {

namespace {

constexpr int kDefaultOperationMode = 0x8011;
constexpr int kTeleOperationMode = 0x8010;
constexpr int kAfModeTag = 0x10007;  // android.control.afMode

// A request without a parameter holder behaves as if the key were missing, so callers need no null
// check of their own.
template <typename T>
T param(AlgoProcessData* request, const char* key, T def) {
    return request->pParamsHolder != nullptr ? request->pParamsHolder->get<T>(key, def) : def;
}

bool inSet(int v, std::initializer_list<int> set) { return std::find(set.begin(), set.end(), v) != set.end(); }

// Cleared whole: the input dump stores all 33 bytes, those past the text too.
void copyName(char (&out)[33], const char* in) {
    std::memset(out, 0, sizeof(out));
    // The precision also stops the read after 32 source characters, so a name filling its field
    // without a terminator is not overrun.
    std::snprintf(out, sizeof(out), "%.32s", in);
}

// A focus value truncated toward zero and held to +-2^29, so that sums of two stay in int32.
int32_t truncTo(double v) {
    constexpr double kLimit = 536870912.0;
    // NaN must be caught first: it passes through std::clamp unchanged, and converting it to an
    // integer is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int32_t>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

// Fills ctx->param from the metadata, the debug properties and the request's parameters. It reads
// p.debugMode without setting it, so that must be in place beforehand. If any argument is null,
// the parameters keep their previous values.
void bokehSetupParameters(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta) {
    if (ctx == nullptr || request == nullptr || meta == nullptr) return;
    BokehParam& p = ctx->param;
    copyName(p.sensorName, meta->sensorName);
    copyName(p.chromatixName, meta->chromatixName);
    p.iso_value = meta->iso;
    p.depthMapSize[0] = 900;
    p.depthMapSize[1] = 1200;

    p.hdrSelect = bokehPropInt(BokehProp::HdrSelect);
    p.bBright = bokehPropInt(BokehProp::Bbright);
    p.unfaceBlur = bokehPropInt(BokehProp::UnfaceBlur);
    p.masterType = masterTypeVimoTvArido(bokehPropInt(BokehProp::SetMaster));

    // Needs both the rear bokeh mode and the tele operation mode. A missing "operation_mode" falls
    // back to 0x8011, which gives a ratio of 1.
    const bool tele = request->capMode == DIZ_CAPMODE_REAR_BOKEH &&
                      param<int>(request, "operation_mode", kDefaultOperationMode) == kTeleOperationMode;
    p.bokehZoomRatio = tele ? 2 : 1;
    DIZ_LOGI(ALGO_BOKEH, "pBokehParam->bokehZoomRatio: %d", p.bokehZoomRatio);

    const int feature = param<int>(request, "capture_feature_type", 0);
    p.isMultiFrame = inSet(feature, {8, 9});
    p.isHdr = inSet(feature, {4, 5});
    int32_t mdhdr = 0;
    // The configuration must hold exactly 1. Features 10 and 11 then set isMdHdr, otherwise
    // isMdHdrAsHdr, and never both. Feature 10 without the key thus counts as HDR when
    // configRefocusParams picks the scene.
    const bool combined = glue::jsonFirstInt("com.tavro.mdhdr.enable", &mdhdr) && mdhdr == 1;
    p.isMdHdr = combined && inSet(feature, {10, 11});
    p.isMdHdrAsHdr = !combined && inSet(feature, {10, 11});
    p.reservedAfterMdHdr = 0;
    p.reservedAfterPortraitMode = 0;

    p.aecLuxIdx = meta->lux;
    if (request->pParamsHolder != nullptr) {
        int32_t evs[24] = {};
        const int n = request->pParamsHolder->getArray<int>("input_ev_list:", evs, 24);
        if (n > 0) {
            // The count is capped at 24 in case the holder reports more than evs can hold. With no
            // entries, inputEvList is left untouched.
            std::copy(evs, evs + std::min(n, 24), p.inputEvList);
            // A list that begins with a negative value trades its first and fifth entries: -12, 0,
            // 0, 0, 0 becomes 0, 0, 0, 0, -12.
            if (p.inputEvList[0] < 0) std::swap(p.inputEvList[0], p.inputEvList[4]);
        }
    }
    // Placed after the ISO, lux index and EV list are stored, so the helpers find them in ctx.
    // Debug mode 6 takes the debug setup, which gets no metadata.
    if (p.isMultiFrame || p.isMdHdr) {
        if (p.debugMode == 6) {
            bokehSetupDebugMultiframeParam(ctx);
        } else {
            bokehSetupMultiframeParam(ctx, meta);
        }
    }
    p.blur_value = param<int>(request, "blur_value", 0);

    void* af = nullptr;
    if (request->logicMeta[0] != nullptr && DIZMetadata::getMetadata(request->logicMeta[0], kAfModeTag, &af) == 0 &&
        af != nullptr) {
        // Despite its name, isTouch receives the raw AF mode, not a flag. The value 1 that
        // configRefocusParams tests for is Android's AUTO mode; a missing tag gives 0.
        std::memcpy(&p.isTouch, af, sizeof(int32_t));
        DIZ_LOGI(ALGO_BOKEH, "pBokehParam->isTouch is %d", p.isTouch);
    } else {
        p.isTouch = 0;
        DIZ_LOGE(ALGO_BOKEH, "pBokehParam->isTouch is NULL");
    }
}

// Scales the region from the field-of-view rectangle to the applied crop, then shrinks it about
// its centre. With a ratio of 0.5, xmin 1000, xmax 1400 and divisor 2, x is 500 and w is 200, so
// the result is width 100 at left 550. The return is -1 for null pointers only; an empty field of
// view returns 0 with a zero rectangle.
int bokehFillAfInfo(const CameraMetadataDIZ* cam, const WeightedRegion* region, rect_t* out, unsigned faceCount) {
    if (cam == nullptr || region == nullptr || out == nullptr) return -1;
    const float scale = bokehPropFloat(BokehProp::FocusScale);
    *out = rect_t{0, 0, 0, 0};
    // Without a field of view the region cannot be mapped: no rectangle (invalid for the refocus).
    if (cam->fovRectIFE.width == 0 || cam->fovRectIFE.height == 0) {
        DIZ_LOGE(ALGO_BOKEH, "fovRectIFE %dx%d: no focus rectangle", cam->fovRectIFE.width, cam->fovRectIFE.height);
        return 0;
    }
    const float widthRatio = static_cast<float>(cam->ifeAppliedCrop.width) / cam->fovRectIFE.width;
    const float heightRatio = static_cast<float>(cam->ifeAppliedCrop.height) / cam->fovRectIFE.height;
    DIZ_LOGI(ALGO_BOKEH, "widthRatio:%f, heightRatio:%f", static_cast<double>(widthRatio),
             static_cast<double>(heightRatio));
    const int32_t x = truncTo(static_cast<double>(widthRatio) * region->xmin);
    const int32_t y = truncTo(static_cast<double>(heightRatio) * region->ymin);
    // The subtraction is done in double, so far-apart bounds cannot overflow an integer before
    // scaling.
    const int32_t w = truncTo(static_cast<double>(widthRatio) * (static_cast<double>(region->xmax) - region->xmin));
    const int32_t h = truncTo(static_cast<double>(heightRatio) * (static_cast<double>(region->ymax) - region->ymin));
    // Just the whole part of the property counts: 2.7 divides by 2, while 0.5 truncates to 0 and
    // falls back to 1, which avoids a division by zero. When faces are present, the divisor is 1.
    const int32_t d = faceCount == 0 && truncTo(scale) != 0 ? truncTo(scale) : 1;
    out->width = w / d;
    out->height = h / d;
    out->left = x + w / 2 - out->width / 2;
    out->top = y + h / 2 - out->height / 2;
    return 0;
}

// Chooses the focus rectangle, then the scene, then the light values, and ends with the blur
// tuning. It relies on fields that bokehSetupParameters writes (sensor name, ISO, HDR and
// multi-frame flags, isTouch), so those must already describe this capture.
void configRefocusParams(Vbokeh* ctx, BokehMetaData* meta) {
    if (ctx == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    DIZ_LOGI(ALGO_BOKEH, "E");
    BokehParam& p = ctx->param;
    BokehRefocusParam& rf = p.refocusParam;
    const int scaleSign = bokehPropInt(BokehProp::ScaleSign);
    // Keeps the index within 0 to 7 before it selects a camera metadata entry.
    const int master = std::clamp(meta->masterIndex, 0, 7);
    const CameraMetadataDIZ& cam = meta->inputMeta.cameraMetadata[master];
    const int masterFaces = ctx->master.meta.face_num;

    rect_t af{};
    bokehFillAfInfo(&cam, &meta->focusRoi.region, &af, static_cast<unsigned>(std::max(0, masterFaces)));
    int32_t crop12m = 0;
    if (!glue::jsonFirstInt("com.tavro.diz.sensor16m.crop12m", &crop12m)) crop12m = 0;
    ctx->master.meta.object_distance = truncTo(cam.focusDistCm);
    // The blur level reads the same distance, unsigned as the library takes it.
    VimoAfFocusPos position{0, bokehFocusDistance(cam.focusDistCm), 0, 0};
    p.cameraRoll = meta->orientation;

    // A negative scale property switches the focus rectangle off, and an all-zero rectangle means
    // the region could not be mapped. focus_rect is not written on this path and keeps its earlier
    // numbers.
    if (scaleSign < 0 || (af.left == 0 && af.top == 0 && af.width == 0 && af.height == 0)) {
        DIZ_LOGD(ALGO_BOKEH, "focusRect not valid");
        rf.focus_rect_valid = 0;
    } else {
        DIZ_LOGD(ALGO_BOKEH, "focusRect valid, portrait_mode=%d", p.portraitMode);
        // Moves the rectangle up before focus is copied from it, so the overlap tests below use
        // the shifted position. A top of 1000 becomes 759 with multi-frame and 562 without.
        if (p.portraitMode == 3) af.top -= p.isMultiFrame ? 241 : 438;
        bokeh_rect_t focus{af.left, af.top, af.width, af.height};
        rf.focus_rect_valid = 1;
        if (meta->faceInfo.faceNum != 0) {
            // Reported faces clear the valid flag, yet focus_rect is still written below with a
            // face or a square, so a flag of 0 does not mean the numbers are stale.
            rf.focus_rect_valid = 0;
            const int n = std::clamp(masterFaces, 0, kBokehMaxFaces);
            auto face = [&](int k) {
                const int32_t* r = ctx->master.meta.faces[k];
                return bokeh_rect_t{r[0], r[1], r[2], r[3]};
            };
            if (n > 0 && p.isTouch != 1 && isNeedResetFocus()) {
                const bokeh_rect_t first = face(0);
                focus = first;
                // Stops at the first face that is both wider and taller than face 0, which need
                // not be the largest: sizes 100x100, 120x120 and 200x200 select the second. If
                // none qualifies, face 0 stays.
                for (int k = 0; k < n; ++k) {
                    if (isMaxlap(face(k), first)) {
                        focus = face(k);
                        break;
                    }
                }
            } else {
                // Front captures and the 12M crop setting accept face 0 without comparing
                // positions; other captures take the first face that overlaps the focus rectangle.
                const bool anyFace = p.captureMode == DIZ_CAPMODE_FRONT_BOKEH || crop12m != 0;
                bool found = false;
                for (int k = 0; k < n && !found; ++k) {
                    if (anyFace || isOverlap(face(k), focus)) {
                        focus = face(k);
                        found = true;
                    }
                }
                // With no matching face the rectangle becomes a square on its shorter side, its
                // left and top unchanged: 300x200 becomes 200x200.
                if (!found) focus.width = focus.height = std::min(af.width, af.height);
            }
        }
        rf.focus_rect[0] = focus.left;
        rf.focus_rect[1] = focus.top;
        rf.focus_rect[2] = focus.width;
        rf.focus_rect[3] = focus.height;
    }
    DIZ_LOGI(ALGO_BOKEH, "af focus rect(%d, %d, %d, %d), focus_rect_valid:%d", rf.focus_rect[0], rf.focus_rect[1],
             rf.focus_rect[2], rf.focus_rect[3], rf.focus_rect_valid);

    const bool night = isNightSceneType(p.sensorName, p.iso_value);
    // HDR takes precedence over night: it gives 1, or 2 with neon enabled, whatever the night test
    // says. Otherwise night gives 2 and any other scene 0. The night result still reaches the
    // tuning call below.
    if (p.isHdr || p.isMdHdrAsHdr) {
        rf.scene = p.neonEnable ? 2 : 1;
    } else {
        rf.scene = night ? 2 : 0;
    }
    rf.refocus_mode = 1;
    BokehLightParam& light = p.light;
    light.setDepthLowTh1 = 1;
    light.depthLowTh1BlurStrength = 0;
    light.setDepthLowTh2 = 4;
    light.depthLowTh2BlurStrength = 10;
    light.spotSharpenAmount = 150;
    light.spotSharpenRadius = 1;
    DIZ_LOGI(ALGO_BOKEH, "pBokehMetaData->sensorName:%s,pBokehParam->sensorName:%s,scene:%d", meta->sensorName,
             p.sensorName, rf.scene);
    // Comes last so that the scene and the light values set above are already in ctx when the
    // tuning receives it.
    bokehRefocusTuning(ctx, &position, night);
    DIZ_LOGI(ALGO_BOKEH, "X");
}

// Property overrides of the parameters a dump loaded.
void configSimulateModeRefocusParams(BokehParam* param) {
    if (param == nullptr) return;
    // Just the light record and the blur intensity are handed over, so the focus rectangle and
    // scene loaded from the dump stay as they were.
    bokehSimulateOverrides(param->light, param->refocusParam.blur_intensity, false);
}

}  // namespace android
