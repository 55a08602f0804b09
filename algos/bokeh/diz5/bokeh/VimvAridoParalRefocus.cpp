// Refocus parameters of the parallel bokeh: the AF region mapped to the image, the focus
// rectangle chosen among the faces (two generations of the rule), the night and scene words,
// then the effect tuning.
#include <algorithm>
#include <cstdint>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZJsonValue.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"

namespace android {
namespace paral {

namespace {

using Rect = bokeh_rect_t;

bool overlap(const Rect& a, const Rect& b) { return isOverlap(a, b); }
bool maxlap(const Rect& a, const Rect& b) { return isMaxlap(a, b); }

Rect face(const image_metadata_t& m, int i) { return {m.faces[i][0], m.faces[i][1], m.faces[i][2], m.faces[i][3]}; }
// Needs all four values to be 0; a rectangle with no size but a position does not count as zero.
bool zero(const Rect& r) { return r.left == 0 && r.top == 0 && r.width == 0 && r.height == 0; }

void setFocus(BokehRefocusParam& f, const Rect& r) {
    f.focus_rect[0] = r.left;
    f.focus_rect[1] = r.top;
    f.focus_rect[2] = r.width;
    f.focus_rect[3] = r.height;
}

void logChoice(const BokehRefocusParam& f, int id) {
    DIZ_LOGI(ALGO_BOKEH, "[DIZ_REFOCUS_DBG] refocusParam (%d, %d, %d, %d), focus_rect_valid: %d, focus_face_id: %d",
             f.focus_rect[0], f.focus_rect[1], f.focus_rect[2], f.focus_rect[3], f.focus_rect_valid, id);
}

void logValid(const BokehRefocusParam& f) {
    DIZ_LOGD(ALGO_BOKEH, "[DIZ_REFOCUS_DBG] refocusParam (%d, %d, %d, %d), focus_rect_valid: %d", f.focus_rect[0],
             f.focus_rect[1], f.focus_rect[2], f.focus_rect[3], f.focus_rect_valid);
}

// The square on the smaller side of the AF rectangle, at its place.
Rect square(const Rect& af) {
    // The top-left corner stays, not the centre: {100, 200, 300, 180} becomes {100, 200, 180,
    // 180}.
    const int32_t side = std::min(af.width, af.height);
    return {af.left, af.top, side, side};
}

// Newer rule: compares all the candidate faces and keeps the one isMaxlap prefers. Without faces
// the AF rectangle is the focus and is marked valid. With faces the flag drops to 0, although
// focus_rect still receives a face or the AF square.
void refocusV2(BokehParam& p, const image_metadata_t& m, const Rect& af, int faces) {
    BokehRefocusParam& f = p.refocusParam.focus;
    const bool scaleNegative = bokehPropInt(BokehProp::ScaleSign) < 0;
    setFocus(f, af);
    f.focus_rect_valid = 1;
    logValid(f);
    // An invalid region clears the flag but leaves the AF rectangle written above; refocusV1
    // returns before writing and keeps the previous rectangle.
    if (scaleNegative || zero(af)) {
        DIZ_LOGD(ALGO_BOKEH, "focusRect not valid");
        f.focus_rect_valid = 0;
        return;
    }
    if (faces < 1) return;
    f.focus_rect_valid = 0;
    // 16 stands for no index in the log: the count is capped at ten, so it cannot be a face. The
    // single-face branch below also logs 16.
    int id = 16;
    // A lone face is taken without an overlap test, unless isTouch is 1; then it must meet the AF
    // rectangle like the others, except in front capture.
    if (faces == 1 && p.isTouch != 1) {
        setFocus(f, face(m, 0));
    } else {
        bool found = false;
        Rect best{};
        for (int i = 0; i < faces; ++i) {
            const Rect r = face(m, i);
            if (p.capMode != DIZ_CAPMODE_FRONT_BOKEH && !overlap(r, af)) continue;
            // The first candidate is accepted as it is, since best is still empty and not worth
            // comparing.
            if (!found || maxlap(r, best)) {
                best = r;
                id = i;
                found = true;
            }
        }
        setFocus(f, found ? best : square(af));
    }
    logChoice(f, id);
}

// Older rule: works on an AF rectangle shifted for portrait mode 3 and takes the first suitable
// face instead of comparing them all. The valid flag follows refocusV2: 1 without faces, 0 with
// them.
void refocusV1(BokehParam& p, const image_metadata_t& m, const Rect& af, int faces) {
    BokehRefocusParam& f = p.refocusParam.focus;
    const int scale = bokehPropInt(BokehProp::ScaleSign);
    if (scale < 0 || zero(af)) {
        DIZ_LOGD(ALGO_BOKEH, "focusRect not valid");
        f.focus_rect_valid = 0;
        return;
    }
    DIZ_LOGD(ALGO_BOKEH, "focusRect valid, portrait_mode=%d", p.portraitMode);
    // In portrait mode 3 a top of 1000 becomes 562, or 759 with mdEnable. There is no lower limit,
    // so a top of 300 becomes -138. The shifted rectangle is also the one faces are tested against
    // below.
    const int32_t y = p.portraitMode == 3 ? af.top - (p.mdEnable ? 241 : 438) : af.top;
    const Rect moved{af.left, y, af.width, af.height};
    setFocus(f, moved);
    f.focus_rect_valid = 1;
    logValid(f);
    if (faces < 1) return;
    f.focus_rect_valid = 0;
    int id = 16;
    if (p.isTouch != 1 && isNeedResetFocus()) {
        // The search starts from face 0, or from the AF rectangle if face 0 is all zero, and stops
        // at the first face isMaxlap prefers to it. If none is preferred, the starting rectangle
        // is used and the logged id stays 16.
        Rect best = zero(face(m, 0)) ? moved : face(m, 0);
        for (int i = 0; i < faces; ++i) {
            if (maxlap(face(m, i), best)) {
                best = face(m, i);
                id = i;
                break;
            }
        }
        setFocus(f, best);
    } else {
        bool found = false;
        for (int i = 0; i < faces && !found; ++i) {
            const Rect r = face(m, i);
            // Empty faces are skipped even in front capture, which drops just the overlap test.
            if (zero(r) || (p.capMode != DIZ_CAPMODE_FRONT_BOKEH && !overlap(r, moved))) continue;
            setFocus(f, r);
            id = i;
            found = true;
        }
        if (!found) setFocus(f, square(moved));
    }
    logChoice(f, id);
}

}  // namespace

// Maps the AF region from field-of-view coordinates to the applied crop and writes left, top,
// width, height. With a full width of 4000, a crop of 2000 and xmin 1000, xmax 1400, the ratio is
// 0.5, so x0 is 500 and w0 is 200. No faces and a scale of 2 then give a width of 100 at 500 + 100
// - 50 = 550, the same centre.
void bokehFillAfInfoParal(const CameraMetadataDIZ& cam, const WeightedRegion& region, int32_t (&out)[4],
                          uint32_t faces, bool turboRawLine) {
    int scale = bokehPropInt(BokehProp::FocusScale);
    // 0 and 1 count as 1; any other value, a negative one included, divides as it is.
    if (scale == 0) scale = 1;
    // Twice the left margin plus the width equals the full width when the rectangle is centred;
    // the three sums below work the same way.
    const uint32_t fovW = 2u * static_cast<uint32_t>(cam.fovRectIFE.left) + static_cast<uint32_t>(cam.fovRectIFE.width);
    const uint32_t fovH = 2u * static_cast<uint32_t>(cam.fovRectIFE.top) + static_cast<uint32_t>(cam.fovRectIFE.height);
    const uint32_t cropW =
        2u * static_cast<uint32_t>(cam.ifeAppliedCrop.left) + static_cast<uint32_t>(cam.ifeAppliedCrop.width);
    const uint32_t cropH =
        2u * static_cast<uint32_t>(cam.ifeAppliedCrop.top) + static_cast<uint32_t>(cam.ifeAppliedCrop.height);
    // An empty field of view maps one to one.
    const float wr = fovW != 0 ? static_cast<float>(cropW) / static_cast<float>(fovW) : 1.0f;
    const float hr = fovH != 0 ? static_cast<float>(cropH) / static_cast<float>(fovH) : 1.0f;
    if (turboRawLine) {
        DIZ_LOGI(ALGO_BOKEH, "widthRatio:%f, heightRatio:%f, pWeightedRegion[xMin %d, yMin %d, xMax %d, yMax %d]",
                 static_cast<double>(wr), static_cast<double>(hr), region.xmin, region.ymin, region.xmax, region.ymax);
    } else {
        DIZ_LOGI(ALGO_BOKEH,
                 "widthRatio: %f, heightRatio: %f, focusScale: %d, pWeightedRegion[xMin %d, yMin %d, xMax %d, yMax %d]",
                 static_cast<double>(wr), static_cast<double>(hr), scale, region.xmin, region.ymin, region.xmax,
                 region.ymax);
    }
    // Ratios are applied in double, and the extents below are subtracted in 64 bits, because the
    // difference of two int32 values may not fit in 32.
    const int32_t x0 = bokehTruncInt(static_cast<double>(wr) * region.xmin);
    const int32_t y0 = bokehTruncInt(static_cast<double>(hr) * region.ymin);
    // A region whose maximum lies before its minimum is empty, not negative.
    const int32_t w0 = std::max(0, bokehTruncInt(static_cast<double>(wr) * (int64_t(region.xmax) - region.xmin)));
    const int32_t h0 = std::max(0, bokehTruncInt(static_cast<double>(hr) * (int64_t(region.ymax) - region.ymin)));
    // FocusScale shrinks the region just when there are no faces. The count arrives unsigned, so a
    // negative face_num becomes a large value and leaves the size alone.
    const int divisor = faces == 0 ? scale : 1;
    const int32_t w = w0 / divisor, h = h0 / divisor;
    out[0] = bokehTruncInt(int64_t(x0) + w0 / 2 - w / 2);
    out[1] = bokehTruncInt(int64_t(y0) + h0 / 2 - h / 2);
    out[2] = w;
    out[3] = h;
}

bool isOverlapParal(const bokeh_rect_t& a, const bokeh_rect_t& b) { return isOverlap(a, b); }
bool isMaxlapParal(const bokeh_rect_t& a, const bokeh_rect_t& b) { return isMaxlap(a, b); }
bool isNeedResetFocusParal() { return isNeedResetFocus(); }

void configSimulateModeRefocusParamsParal(BokehParam* param) {
    if (param == nullptr) return;
    bokehSimulateOverrides(param->refocusParam.light, param->refocusParam.focus.blur_intensity, true);
}

// Decides by lux if the sensor has a lux threshold, and by ISO otherwise. The comparison is
// strict: a lux equal to the threshold is not night.
bool isNightSceneTypeParal(char* sensorName, int iso, float lux) {
    // The ISO threshold is read (and logged) first; a lux threshold then decides alone.
    const bool byIso = isNightSceneType(sensorName, iso);
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata("diz.params.bokeh.night.scene.luxthreshold", &v, &n, sensorName) == 0 &&
        v != nullptr && n > 0) {
        const float threshold = *static_cast<const float*>(v);
        DIZ_LOGD(ALGO_BOKEH, "sensor %s : bokeh night scene luxthreshold is %f", sensorName, static_cast<double>(threshold));
        return lux > threshold;
    }
    return byIso;
}

// Turns the AF region and faces into a focus rectangle, then sets scene, light defaults and effect
// tuning. It relies on bokehSetupParametersParal having filled the same context for this request.
void configRefocusParamsParal(Vbokeh* ctx, image_metadata_t* meta) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    if (ctx == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    BokehParam& p = ctx->bokehParam;
    const BokehMetaData& md = ctx->bokehMetaData;
    // Any master index other than 1 reads entry 0, which keeps the access inside the array.
    const CameraMetadataDIZ& cam = md.inputMetadata.cameraMetadata[md.masterMetaIndex == 1 ? 1 : 0];
    int32_t af[4] = {};
    // At most ten faces are present; a negative count stays below one (the face rules skip it).
    const int faces = std::min(meta->face_num, static_cast<int>(kBokehMaxFaces));
    bokehFillAfInfoParal(cam, md.focusRoi.region, af, static_cast<uint32_t>(meta->face_num));
    // Written into the caller's record, so meta is an output as well as an input.
    meta->object_distance = bokehTruncInt(cam.focusDistCm);
    const Rect rect{af[0], af[1], af[2], af[3]};
    // An absent key reads as false and selects the older rule.
    if (DIZJsonParser::getJsonValue<bool>("com.tavro.bokeh.config.refocus.v2", false, "")) {
        refocusV2(p, *meta, rect, faces);
    } else {
        refocusV1(p, *meta, rect, faces);
    }
    const bool night = isNightSceneTypeParal(p.sensorName, p.iso_value, p.aecLuxIdx);
    BokehRefocusParam& f = p.refocusParam.focus;
    // HDR and low-light HDR decide first: 2 with neon, otherwise 1, even at night. Without them
    // night gives 2 and any other scene 0. mdhdrEnable has no part in this.
    f.scene = p.hdrEnable || p.llhdrEnable ? (p.neonEnable ? 2 : 1) : (night ? 2 : 0);
    f.refocus_mode = 1;
    BokehParalLight& l = p.refocusParam.light;
    // These defaults are written before the tuning call, so whatever it sets in the same fields is
    // kept. It receives night itself, which scene no longer shows once HDR is on.
    l.setDepthLowTh1 = 1;
    l.depthLowTh1BlurStrength = 0;
    l.setDepthLowTh2 = 4;
    l.depthLowTh2BlurStrength = 10;
    l.spotSharpenAmount = 150;
    l.spotSharpenRadius = 1;
    DIZ_LOGI(ALGO_BOKEH, "pBokehMetaData->sensorName:%s, pBokehParam->sensorName:%s, scene:%d", md.sensorName,
             p.sensorName, f.scene);
    bokehEffectTuningParal(ctx, night);
    DIZ_LOGI(ALGO_BOKEH, "X");
}

}  // namespace paral
}  // namespace android
