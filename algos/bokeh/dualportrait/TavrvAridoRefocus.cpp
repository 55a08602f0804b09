// Dual-portrait capture bokeh: the refocus block of a request (focus rectangle from the
// auto-focus region or the faces, blur tables, light spots, curve value and blur intensity).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "DIZInterfaceLog.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalExports.h"
#include "bokeh/diz5/bokeh/VimvAridoParalTables.h"
#include "bokeh/dualportrait/TavrvAridoBlur.h"
#include "bokeh/dualportrait/TavrvAridoRefocus.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "bokeh/v0/bokeh/VimvAridoRefocus.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"

namespace android {

namespace {

// Upper bound for every face index used here; faceRect does no range check of its own, so callers
// clamp the count first.
constexpr int kMaxFaces = 10;
// Lies outside the valid face indices 0 to 9, so the log can tell that the overlap search picked
// no face.
constexpr int kNoFaceId = 16;

bokeh_rect_t faceRect(const tavrv::image_metadata_t& m, int i) {
    return {m.faceRect[i][0], m.faceRect[i][1], m.faceRect[i][2], m.faceRect[i][3]};
}

void setFocus(tavrv::RefocusParam& r, const bokeh_rect_t& f) {
    r.focus_rect[0] = f.left;
    r.focus_rect[1] = f.top;
    r.focus_rect[2] = f.width;
    r.focus_rect[3] = f.height;
}

// A light-spot value by mode: the izoom key, the rear-self key, else the plain key.
paral::JsonEntry lightSpotValue(const tavrv::BokehParam& p, const char* name) {
    std::string key;
    if (p.isIzoomMode != 0) {
        key = std::string("diz.params.bokeh.") + name + ".izoom";
    } else if (p.isRearSelf != 0) {
        key = std::string("diz.params.bokeh.rearself.") + name;
    } else {
        key = std::string("diz.params.bokeh.") + name;
    }
    return paral::jsonEntry(key, p.masterSensorName);
}

}  // namespace

// A null region or rect leaves the output untouched and still returns 0, so the result does not
// tell a caller whether rect was filled.
int bokehFillAfInfoParalV2(CameraMetadataDIZ* /*metadata*/, WeightedRegion* region, tavrv::rect_t* rect,
                           unsigned int faceCount) {
    if (region == nullptr || rect == nullptr) return 0;
    const int scale = bokehPropInt(BokehProp::FocusScale);
    const int32_t w = region->xmax - region->xmin, h = region->ymax - region->ymin;
    DIZ_LOGI(ALGO_BOKEH, "pWeightedRegion[left %d, top %d, width %d, height %d]", region->xmin, region->ymin, w, h);
    // A zero scale falls back to 1, which avoids dividing by zero. With no face and scale 2, a
    // region with xmin 100 and xmax 500 has w 400 and nw 200, so left becomes 100 + 200 - 100 =
    // 200 and the centre stays at 300.
    const int divisor = scale != 0 && faceCount == 0 ? scale : 1;
    const int32_t nw = w / divisor, nh = h / divisor;
    *rect = {region->xmin + w / 2 - nw / 2, region->ymin + h / 2 - nh / 2, nw, nh};
    return 0;
}

// The return value is 0 on every path; the outcome is in focus_rect and focus_rect_valid.
int tavroUpdRefocusParamsV2(tavrv::BokehParam* param, tavrv::image_metadata_t* meta, tavrv::rect_t& af, int faceCount) {
    if (param == nullptr || meta == nullptr) return 0;
    tavrv::RefocusParam& r = param->refocus_param;
    // A negative property value marks the focus rectangle invalid whatever the region or the faces
    // are.
    const bool scaleInvalid = bokehPropInt(BokehProp::ScaleSign) < 0;
    const bokeh_rect_t a{af.left, af.top, af.width, af.height};
    // Written before the validity check, so focus_rect holds the auto-focus values even when the
    // flag ends up 0.
    setFocus(r, a);
    r.focus_rect_valid = 1;
    DIZ_LOGD(ALGO_BOKEH, "[DIZ_REFOCUS_DBG] refocusParam (%d, %d, %d, %d), focus_rect_valid: %d", r.focus_rect[0],
             r.focus_rect[1], r.focus_rect[2], r.focus_rect[3], r.focus_rect_valid);
    // All four values must be zero to fail here; an empty rectangle at a non-zero position passes.
    if ((a.left == 0 && a.top == 0 && a.width == 0 && a.height == 0) || scaleInvalid) {
        DIZ_LOGD(ALGO_BOKEH, "focusRect not valid");
        r.focus_rect_valid = 0;
        return 0;
    }
    // The face lists hold ten faces.
    const int faces = std::min(faceCount, kMaxFaces);
    // With no faces, or a negative count, the auto-focus rectangle stands and the flag stays 1.
    if (faces < 1) return 0;
    // Once there are faces the flag is 0, although focus_rect is still filled below with a face or
    // the fallback square.
    r.focus_rect_valid = 0;
    int id = kNoFaceId;
    // A lone face is taken without an overlap test, and id keeps kNoFaceId. After a touch even a
    // lone face has to pass the search below, so that a touch elsewhere is not overridden by it.
    if (faces == 1 && param->isTouch != 1) {
        setFocus(r, faceRect(*meta, 0));
    } else {
        bool found = false;
        bokeh_rect_t best{};
        for (int i = 0; i < faces; ++i) {
            const bokeh_rect_t f = faceRect(*meta, i);
            if (param->capMode != 3 && !isOverlap(f, a)) continue;
            // The first accepted face seeds best, so isMaxlap is never asked to compare with the
            // empty initial rectangle.
            if (!found || isMaxlap(f, best)) {
                best = f;
                id = i;
                found = true;
            }
        }
        if (!found) {
            // The shorter side gives the square: an auto-focus rectangle of 300 by 200 becomes 200
            // by 200 at the same left and top, not recentred.
            const int32_t side = std::min(a.width, a.height);
            best = {a.left, a.top, side, side};
        }
        setFocus(r, best);
    }
    DIZ_LOGD(ALGO_BOKEH, "[DIZ_REFOCUS_DBG] refocusParam (%d, %d, %d, %d), focus_rect_valid: %d, focus_face_id: %d",
             r.focus_rect[0], r.focus_rect[1], r.focus_rect[2], r.focus_rect[3], r.focus_rect_valid, id);
    return 0;
}

// The raw memory copies in bokehFillFaceInfoParalV2 depend on matching layouts; a change to one
// generation's records that breaks these sizes or offsets stops the build here.
static_assert(sizeof(::android::image_data_t) == sizeof(tavrv::image_data_t) &&
                  offsetof(tavrv::BokehMetaData, faceRoi) == offsetof(paral::BokehMetaData, faceRoi) &&
                  offsetof(tavrv::BokehMetaData, orientation) == offsetof(paral::BokehMetaData, orientation),
              "both generations lay out faces and images alike");

int bokehFillFaceInfoParalV2(tavrv::BokehMetaData* metadata, APSRECT* crop, tavrv::image_data_t* image,
                             bool allowDownScale, int operationMode, AlgoProcessData* request) {
    if (metadata == nullptr || crop == nullptr || image == nullptr) return 0;
    // Value-initialised, and only orientation, faceRoi and the two tele down-size values are
    // carried over. If fillFaceInfo comes to need another field, it has to be copied here too.
    auto meta = std::make_unique<paral::BokehMetaData>();
    meta->orientation = metadata->orientation;
    std::memcpy(&meta->faceRoi, &metadata->faceRoi, sizeof(meta->faceRoi));
    meta->teleDownsize[0] = metadata->teleDownSize[0];
    meta->teleDownsize[1] = metadata->teleDownSize[1];
    ::android::image_data_t record;
    // The whole image record is copied in and back out, so fields that fillFaceInfo leaves alone
    // keep the caller's values.
    std::memcpy(static_cast<void*>(&record), image, sizeof(record));
    // Single-precision scales; the scaler crop of the request's first frame.
    paral::fillFaceInfo(meta.get(), crop, &record, allowDownScale, operationMode, request, {true, 0, true});
    std::memcpy(static_cast<void*>(image), &record, sizeof(record));
    return 0;
}

namespace tavrv {

void configRefocusParamsParal(Tavrvarido* ctx, BokehMetaData* meta) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    if (ctx == nullptr || meta == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "invalid argument");
        return;
    }
    BokehParam& p = ctx->param;
    RefocusParam& r = p.refocus_param;
    image_metadata_t& master = ctx->masterImage.mData;
    // Any masterIndex other than 1 selects entry 0, so an unexpected index cannot read past the
    // second entry.
    const CameraMetadataDIZ& camera = meta->inputMeta.cameraMetadata[meta->masterIndex == 1 ? 1 : 0];
    rect_t af{};
    // The callee takes a non-const pointer while camera is a const reference, hence the local
    // copy.
    CameraMetadataDIZ cameraCopy = camera;
    // The count as the mapping takes it: unsigned, so only 0 shrinks the region.
    bokehFillAfInfoParalV2(&cameraCopy, &meta->focusRoi.region, &af, static_cast<unsigned>(master.face_num));
    // Stored before getCurveValueParalV2 runs, since that call receives master.
    master.object_distance = bokehTruncInt(static_cast<double>(camera.focusDistCm));
    tavroUpdRefocusParamsV2(&p, &master, af, master.face_num);
    loadBlurTables(ctx);

    const paral::JsonEntry threshold = paral::jsonEntry("diz.params.bokeh.night.scene.luxthreshold", p.masterSensorName);
    const float nightLux = threshold.found() ? threshold.floats()[0] : 400.0f;
    // Strictly greater: with the default threshold a lux index of exactly 400 is not night, and
    // neither is one that is not a number.
    const bool night = p.aecLuxIdx > nightLux;
    // Values shorter than read count as missing.
    const paral::JsonEntry saturation = lightSpotValue(p, "LightSpotSaturation");
    // Entry 0 is the normal value and entry 1 the night value.
    const float sat = saturation.count >= 2 && saturation.data != nullptr ? saturation.floats()[night ? 1 : 0]
                                                                         : (night ? 3.5f : 2.0f);
    int32_t strength = 64;
    const paral::JsonEntry table = lightSpotValue(p, "lightspotstrength");
    // The table call may have written strength before failing, so the default is set again in the
    // branch.
    if (!table.found() || !bokehLightSpotFromTable(p.aecLuxIdx, table.floats(), table.count, &strength)) {
        strength = 64;
        DIZ_LOGI(ALGO_BOKEH, "getJsonMetadata lightspotstrength Null");
    } else if (std::isnan(p.aecLuxIdx)) {
        strength = 0;  // a lux index that is not a number falls in no range
    }
    const paral::JsonEntry trigger = lightSpotValue(p, "trigerLightSpotBright");
    // The order is the reverse of the saturation pair: entry 0 is for night and entry 1 for other
    // scenes.
    const int32_t bright = trigger.count >= 2 && trigger.data != nullptr ? trigger.ints()[night ? 0 : 1] : 1;
    DIZ_LOGI(ALGO_BOKEH, "trigger_light, saturation: %f, bright: %d, strength:%d", static_cast<double>(r.lightSpotSaturation),
             r.trigger_light_spot_bright, r.light_spot_strength);

    r.curve_val = getCurveValueParalV2(p.masterSensorName, &master, static_cast<PortraitMode>(p.portraitMode));
    // By this point ctx already carries the new focus rectangle, object distance, blur tables and
    // curve value; the scene and light-spot fields are stored only afterwards.
    r.blur_intensity = bokehGetBlurStrengthParalV2(p.blurValue, ctx);
    DIZ_LOGI(ALGO_BOKEH, "portraitMode %d, isAppSetBlurintensity:%d, curve_val:%f", p.portraitMode,
             p.isAppSetBlurintensity, static_cast<double>(r.curve_val));
    r.scene = night ? 2 : 0;
    r.lightSpotSaturation = sat;
    r.setDepthLowTh1 = 1;
    r.depthLowTh1BlurStrength = 0;
    r.setDepthLowTh2 = 4;
    r.depthLowTh2BlurStrength = 10;
    r.spotSharpenAmount = 150;
    r.spotSharpenRadius = 1;
    r.light_spot_strength = strength;
    r.trigger_light_spot_bright = bright;
    r.refocus_mode = 1;
    p.cameraRoll = meta->orientation;
    p.metaIso = meta->iso;
    p.focusRoiType = meta->focusRoi.roiType;
    DIZ_LOGI(ALGO_BOKEH, "X");
}

}  // namespace tavrv
}  // namespace android
