// Request setup of the turbo-raw bokeh: camera sizes and crop, device id, scene mode and face
// list to the library; the request metadata, faces, focus rectangle and input images.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "DIZCodecs.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZParamsHolder.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"
#include "bokeh/diz5/trbokeh/TRBokehDump.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoCalib.h"

namespace android {
namespace trb {
namespace {

// Limit for both the face list sent to the library and the faces weighed when the focus rectangle
// is chosen.
constexpr int kMaxFaces = 10;


int refFrame(AlgoProcessData* r) { return param(r, "ref_frame_index", 0); }

bool planesOf(AlgoProcessData* r, int slot, DizBufferPlanes& planes) { return paral::bokehFramePlanes(r, slot, planes); }

// Turns the gain into an ISO number, rounded to nearest by the added 0.5: a gain of 2.5 gives 250.
// The caller's default is returned when the tag is absent.
int32_t isoOf(AlgoProcessData* r, int frame, int32_t def) {
    size_t n = 0;
    const auto* gain = static_cast<const float*>(
        paral::bokehGetFrameMetaParal(r, frame, "com.qti.stats_control.aec_long_gain", &n));
    return gain != nullptr && n > 0 ? bokehTruncInt(static_cast<double>(*gain) * 100.0 + 0.5) : def;
}

// A missing tag reads as 0, which does not exceed a lux threshold of zero or more in
// setTRBokehParam.
float luxOf(AlgoProcessData* r, int frame) {
    size_t n = 0;
    const auto* lux = static_cast<const float*>(paral::bokehGetFrameMetaParal(r, frame, "com.qti.chi.statsaec.AecLux", &n));
    return lux != nullptr && n > 0 ? *lux : 0.0f;
}

// A crop rectangle of the frame: the host's crop region in input pixels, to the output ratio,
// sides up to multiples of 4, centred in the frame's buffer.
APSRECT sensorCrop(AlgoProcessData* r, int frame) {
    APSRECT region, input;
    DIZCropUtils::getCropRegion(r, region, frame, false);
    DIZCropUtils::getInputCropRegion(r, region, input, frame);
    DIZCropUtils::adjustFrameRatio(r, input);
    // Adding 3 and clearing the two low bits rounds up: 1001 becomes 1004, while 1000 stays.
    input.width = (input.width + 3u) & ~3u;
    input.height = (input.height + 3u) & ~3u;
    DizBufferPlanes planes;
    // Replaces the offsets with centred ones: a crop 3000 wide in a 4000 wide buffer starts at
    // 500. A crop as wide as the buffer or wider starts at 0, so the difference is never taken
    // below zero. If the planes can't be had, the earlier offsets stay.
    if (planesOf(r, frame, planes)) {
        input.left = planes.width > input.width ? (planes.width - input.width) / 2 : 0;
        input.top = planes.height > input.height ? (planes.height - input.height) / 2 : 0;
    }
    DIZ_LOGI(ALGO_BOKEH, "cropRegion: [%d, %d, %d, %d], metaIndex:%d", input.left, input.top, input.width, input.height,
             frame);
    return input;
}

}  // namespace

// Fills the crop block inside the context, publishes its address to the host, then sends sizes and
// rotation to the library. Returns the library's code, or -1 when it has no such entry.
int setTRBCameraImageInfo(TRBokeh* ctx, AlgoProcessData* r) {
    TRBokehParam& p = ctx->param;
    _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2& crop = ctx->proc.cropInfo;
    // The two indices have different sources: the master is the request's reference frame, the
    // slave is the frame after the base frame.
    const int master = refFrame(r), slave = getMasterBaseFrame(r) + 1;
    const bool fallback = isPortrait3xFallback(r->pParamsHolder);
    DizBufferPlanes mp, sp;
    int mw = 0, mh = 0, sw = 0, sh = 0;
    // A frame whose planes can't be had is reported with size 0 by 0.
    if (planesOf(r, master, mp)) {
        mw = static_cast<int>(mp.width);
        mh = static_cast<int>(mp.height);
        DIZCropUtils::getImageCropWidth(r, mw, mh);
    }
    if (planesOf(r, slave, sp)) {
        sw = static_cast<int>(sp.width);
        sh = static_cast<int>(sp.height);
        DIZCropUtils::getImageCropWidth(r, sw, sh);
    }
    crop.MainInputSize[0] = mw;
    crop.MainInputSize[1] = mh;
    crop.SubInputSize[0] = sw;
    crop.SubInputSize[1] = sh;
    crop.i32NeedFallback = fallback ? 1 : 0;
    // Any one of the three conditions turns cropping on. Otherwise this function leaves the master
    // and slave sizes in the parameter block as they were and sends those.
    if (paramBool(r, "portrait_support_zoom_crop") || DIZUtils::isBokehNeedCrop(r, master) || fallback) {
        const APSRECT mc = sensorCrop(r, master);
        const APSRECT sc = sensorCrop(r, slave);
        // A stored factor of 0 counts as 1, since multiplying by 0 would make the slave size
        // vanish.
        const int scale = p.slave[8] != 0 ? p.slave[8] : 1;
        p.slave[2] = static_cast<int32_t>(sc.width) * scale;
        p.slave[3] = static_cast<int32_t>(sc.height) * scale;
        // The shift divides by a power of two: a width of 4000 with a shift of 1 gives 2000.
        p.master[2] = static_cast<int32_t>(mc.width) >> p.downscaleShift;
        p.master[3] = static_cast<int32_t>(mc.height) >> p.downscaleShift;
        APSRECT ma{}, sa{};
        DIZCropUtils::getActiveArray(r, ma, master);
        DIZCropUtils::getActiveArray(r, sa, slave);
        // Stored as left, top, right, bottom, moved by the active array's origin. A crop left of
        // 500 and an array left of 8 give 508; with a reduced width of 2000 the right edge is
        // 2508.
        crop.recMainCaliCrop[0] = static_cast<float>(mc.left + ma.left);
        crop.recMainCaliCrop[1] = static_cast<float>(mc.top + ma.top);
        crop.recMainCaliCrop[2] = crop.recMainCaliCrop[0] + static_cast<float>(p.master[2]);
        crop.recMainCaliCrop[3] = crop.recMainCaliCrop[1] + static_cast<float>(p.master[3]);
        DIZ_LOGI(ALGO_BOKEH, "recMainCaliCrop: [%f, %f, %d, %d]", static_cast<double>(crop.recMainCaliCrop[0]),
                 static_cast<double>(crop.recMainCaliCrop[1]), p.master[2], p.master[3]);
        // The scaled offset is shifted by half the difference between the stored slave width and
        // the active array width. With left 100, scale 2, stored width 4100 and array width 4000
        // the result is 200 + 50 = 250. The product is formed in 64 bits so that it can't overflow
        // before the conversion to float.
        crop.recSubCaliCrop[0] = static_cast<float>(static_cast<int64_t>(sc.left) * scale) +
                                 static_cast<float>(p.slave[0] - static_cast<int32_t>(sa.width)) / 2.0f;
        crop.recSubCaliCrop[1] = static_cast<float>(static_cast<int64_t>(sc.top) * scale) +
                                 static_cast<float>(p.slave[1] - static_cast<int32_t>(sa.height)) / 2.0f;
        crop.recSubCaliCrop[2] = crop.recSubCaliCrop[0] + static_cast<float>(p.slave[2]);
        crop.recSubCaliCrop[3] = crop.recSubCaliCrop[1] + static_cast<float>(p.slave[3]);
        DIZ_LOGI(ALGO_BOKEH, "recSubCaliCrop: [%f, %f, %d, %d]", static_cast<double>(crop.recSubCaliCrop[0]),
                 static_cast<double>(crop.recSubCaliCrop[1]), p.slave[2], p.slave[3]);
    }
    // The host gets the address as decimal text, not a copy. It points into the context, so it is
    // valid only until the context is freed, and its contents are cleared by the next
    // checkAndInitTRBokeh.
    if (r->pParamsHolder != nullptr)
        r->pParamsHolder->setValue("turbo_bokeh_crop_info_struct", std::to_string(reinterpret_cast<intptr_t>(&crop)));
    TRBCameraInfo info{p.master[2], p.master[3], p.slave[2], p.slave[3], p.rotation};
    const int rc = ctx->mTRBokehOps->DCIR_SetCameraImageInfo != nullptr
                       ? dcir<DcirInfoFn>(ctx->mTRBokehOps->DCIR_SetCameraImageInfo)(ctx->mTRBokehHandle, &info)
                       : -1;
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "failed to set camera image info, rc:%d", rc);
    return rc;
}

// Only the scene mode call decides the return code. A missing sensor name or a missing SetParam is
// logged and still returns 0.
int setTRBokehParam(TRBokeh* ctx, AlgoProcessData* r) {
    const int ref = refFrame(r);
    size_t n = 0;
    const auto* sensor = static_cast<const char*>(paral::bokehGetFrameMetaParal(r, ref, "com.tavro.SensorName", &n));
    int rc = 0;
    if (sensor == nullptr || n == 0) {
        DIZ_LOGE(ALGO_BOKEH, "get meta data [%s] fail", "com.tavro.SensorName");
    } else {
        // The tag need not end in a zero byte: at most 32 bytes go into 33 zeroed ones, so the
        // name is always terminated.
        char name[33] = {};
        std::memcpy(name, sensor, std::min<size_t>(n, 32));
        TRBokehOps& ops = *ctx->mTRBokehOps;
        const void* id = nullptr;
        size_t c = 0;
        if (DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.iq.deviceid", &id, &c, "") == 0 && id != nullptr &&
            c > 0 && ops.SetParam != nullptr) {
            // Stored in the context because SetParam takes an address. The result of this call is
            // logged only.
            ctx->param.trbokehdeviceid = *static_cast<const int32_t*>(id);
            const int ret = ops.SetParam(ctx->mTRBokehHandle, 46, &ctx->param.trbokehdeviceid);
            DIZ_LOGI(ALGO_BOKEH, "setTRParam deviceId:%d, ret:%d", ctx->param.trbokehdeviceid, ret);
        }
        int threshold = 1600;
        const void* t = nullptr;
        if (DIZJsonParser::getJsonMetadata("diz.params.bokeh.night.scene.threshold", &t, &c, name) == 0 && t != nullptr &&
            c > 0) {
            threshold = *static_cast<const int32_t*>(t);
        } else {
            DIZ_LOGI(ALGO_BOKEH, "sensor %s : bokeh night scene threshold use defalut !!!", name);
        }
        // The comparison is strict. With the default of 1600, a gain of 16.0 gives ISO 1600 and
        // mode 1, while 17.0 gives 1700 and mode 3.
        int32_t mode = isoOf(r, ref, 0) > threshold ? 3 : 1;
        // If a lux threshold is configured for the sensor, it overrules the ISO decision both
        // ways: with a threshold of 400, a lux value of 450 gives mode 3 even at low ISO, and 350
        // gives mode 1 even at high ISO.
        if (DIZJsonParser::getJsonMetadata("diz.params.bokeh.night.scene.luxthreshold", &t, &c, name) == 0 && t != nullptr &&
            c > 0) {
            mode = luxOf(r, ref) > static_cast<float>(*static_cast<const int32_t*>(t)) ? 3 : 1;
        }
        ctx->param.scene = mode;
        if (ops.SetParam == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "setTRParam is null");
        } else if ((rc = ops.SetParam(ctx->mTRBokehHandle, 34, &mode)) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "failed to set TR param DCIR scenemode, rc:%d", rc);
        }
    }
    // Runs even when the sensor name was missing, and does not affect the return code.
    if (paramBool(r, "portrait_support_zoom_crop") || isPortrait3xFallback(r->pParamsHolder)) setDCIRFaceROI(r);
    return rc;
}

// Moves each face from crop region coordinates to the input image, then to the target size, and
// stores it as left, top, right, bottom. The list is emptied first, so a null or short record
// yields 0 faces. The return value equals the count in the list.
int buildDcirFaceList(const uint8_t* rec, size_t n, const APSRECT& region, int iw, int ih, int tw, int th,
                      TRBFaceList& list) {
    list = TRBFaceList{};
    if (rec == nullptr || n < kFaceRecordBytes) return 0;
    // The width ratio serves both axes: an input 2000 wide and a region 4000 wide give 0.5. The
    // guards against zero sizes avoid a division by zero.
    const double scale = region.width != 0 ? static_cast<double>(iw) / region.width : 1.0;
    const double inRatio = iw != 0 ? static_cast<double>(ih) / iw : 0.0;
    const double tRatio = tw != 0 ? static_cast<double>(th) / tw : 0.0;
    int32_t count = 0, orientation = 0;
    // Fields are copied out by byte offset, so the record needs no particular alignment. The one
    // orientation value is given to every face kept.
    std::memcpy(&count, rec + 8, 4);
    std::memcpy(&orientation, rec + 11908, 4);
    // Edges are kept in 64 bits so that left plus width can't overflow.
    const int64_t cl = region.left, ct = region.top, cr = cl + region.width, cb = ct + region.height;
    // A negative count is treated as 0, and a count above the limit is cut to it.
    for (int i = 0; i < std::min(std::max(count, 0), kMaxFaces); ++i) {
        int32_t f[4];
        std::memcpy(f, rec + 260 + 24 * i, sizeof(f));
        // Drops only faces wholly outside the region; one that touches the border stays. With a
        // region left of 1000, a face at 800 that is 150 wide ends at 950 and is dropped, while
        // one 300 wide is kept.
        if (f[0] > cr || f[1] > cb || int64_t(f[0]) + f[2] < cl || int64_t(f[1]) + f[3] < ct) {
            DIZ_LOGW(ALGO_BOKEH, "drop face ROI [face %d], num: %d, left: %d, top: %d, W: %d, H: %d ", i, count, f[0],
                     f[1], f[2], f[3]);
            continue;
        }
        // Each value is an unsigned integer after every step; a negative offset (a face starting
        // before the crop, or a ratio shift past the edge) starts at 0.
        auto u = [](double v) { return static_cast<int64_t>(std::max(0, bokehTruncInt(v))); };
        // A start clamped to 0 does not shorten the face: at scale 0.5, a face at 800 against a
        // region left of 1000 gives -100, so x is 0, and its width of 300 still becomes 150.
        int64_t x = u(scale * (f[0] - cl)), y = u(scale * (f[1] - ct)), w = u(scale * f[2]), h = u(scale * f[3]);
        // An exact comparison of the ratios: 4000 by 3000 and 2000 by 1500 are both 0.75, so plain
        // scaling on each axis is enough. Any difference goes to the branches that also shift.
        if (inRatio == tRatio) {
            DIZ_LOGI(ALGO_BOKEH, "picture could downscale");
            const double rx = iw != 0 ? static_cast<double>(tw) / iw : 1.0, ry = ih != 0 ? static_cast<double>(th) / ih : 1.0;
            x = u(x * rx);
            w = u(w * rx);
            y = u(y * ry);
            h = u(h * ry);
        } else if (tRatio < inRatio) {
            DIZ_LOGI(ALGO_BOKEH, "picture should change ratio(height/width):%f -> %f", inRatio, tRatio);
            // The target is flatter, so widths decide the scale and the surplus height is cut
            // equally at top and bottom. From 4000 by 3000 to 2000 by 1100, k is 0.5, the scaled
            // height is 1500 and the surplus 400, so a scaled y of 500 becomes 300.
            const double k = iw != 0 ? static_cast<double>(tw) / iw : 1.0;
            x = u(x * k), y = u(y * k), w = u(w * k), h = u(h * k);
            y = u(y - (ih * k - th) / 2.0);
        } else {
            // The target is taller, so heights decide the scale and the sides are cut. From 4000
            // by 3000 to 1500 by 1500, k is 0.5, the scaled width is 2000 and x moves left by 250.
            const double k = ih != 0 ? static_cast<double>(th) / ih : 1.0;
            x = u(x * k), y = u(y * k), w = u(w * k), h = u(h * k);
            x = u(x - (iw * k - tw) / 2.0);
        }
        constexpr int64_t kMax = INT32_MAX;
        const int32_t l = static_cast<int32_t>(x), t = static_cast<int32_t>(y);
        // The sums are made in 64 bits and capped at the largest 32-bit value, so narrowing can't
        // turn a far edge negative.
        const int32_t rr = static_cast<int32_t>(std::min(x + w, kMax)), bb = static_cast<int32_t>(std::min(y + h, kMax));
        // The output index is separate from the loop index, so dropped faces leave no gaps in the
        // list.
        const int k = list.count++;
        list.rects[k][0] = l;
        list.rects[k][1] = t;
        list.rects[k][2] = rr;
        list.rects[k][3] = bb;
        list.orientation[k] = orientation;
        DIZ_LOGI(ALGO_BOKEH, "set [face %d], num: %d, left: %d, top: %d, W: %d, H: %d, orientation:%d", i, count, l, t,
                 rr - l, bb - t, orientation);
    }
    return list.count;
}

// Works on the registered context, as it is given only the request. When the face record is
// missing or short nothing is sent; when it is valid but no face remains, an empty list is still
// sent.
void setDCIRFaceROI(AlgoProcessData* r) {
    TRBokeh* ctx = g_pTRBokeh;
    const int ref = refFrame(r);
    size_t n = 0;
    const auto* rec = static_cast<const uint8_t*>(
        paral::bokehGetFrameMetaParal(r, ref, "com.tavro.diz.capture.HalInputFaceROI", &n));
    if (ctx == nullptr || rec == nullptr || n < kFaceRecordBytes) {
        DIZ_LOGE(ALGO_BOKEH, "get face from meta data fail");
        return;
    }
    APSRECT region, input;
    DIZCropUtils::getCropRegion(r, region, ref, false);
    DIZCropUtils::getInputCropRegion(r, region, input, ref);
    DizBufferPlanes planes;
    int iw = 0, ih = 0;
    if (planesOf(r, ref, planes)) {
        iw = static_cast<int>(planes.width);
        ih = static_cast<int>(planes.height);
    }
    // The target starts equal to the input, so the ratios match unless the fallback size or the
    // crop step below changes it.
    int tw = iw, th = ih;
    const void* flag = nullptr;
    size_t c = 0;
    if (isPortrait3xFallback(r->pParamsHolder) &&
        DIZJsonParser::getJsonMetadata("com.tavro.bokeh.fallback.scaleisp", &flag, &c, "") == 0 && flag != nullptr &&
        c > 0 && *static_cast<const int32_t*>(flag) != 0) {
        tw = param(r, "crop_width", tw);
        th = param(r, "crop_height", th);
    }
    // Comes after the fallback choice so that it adjusts whichever size was picked.
    DIZCropUtils::getImageCropWidth(r, tw, th);
    TRBFaceList list{};
    buildDcirFaceList(rec, n, region, iw, ih, tw, th, list);
    if (ctx->mTRBokehOps != nullptr && ctx->mTRBokehOps->SetParam != nullptr)
        ctx->mTRBokehOps->SetParam(ctx->mTRBokehHandle, 67, &list);
}

// Starts from the autofocus rectangle and lets detected faces replace it. The master record must
// already hold its faces, so paral::getFaceROI has to run first.
void initTRBokehFocusParams(AlgoProcessData* r, TRBokeh* ctx, paral::BokehMetaData* meta, image_metadata_t* master) {
    TRBokehParam& p = ctx->param;
    const int frame = getMasterBaseFrame(r);
    // The AF mode is a camera tag, not a vendor one: read by its id (a lookup by name never finds it).
    void* af = nullptr;
    size_t n = 0;
    int isTouch = 0;
    // The index is checked before the metadata array is read. On failure the value stays 0, which
    // counts as no touch; a mode of 1, AUTO in the Android camera tags, is what the face choice
    // below treats as touch.
    if (frame < AlgoProcessData::kMaxBuffers && r->logicMeta[frame] != nullptr &&
        DIZMetadata::getMetadata(r->logicMeta[frame], ANDROID_CONTROL_AF_MODE, &af, &n) == 0 && af != nullptr && n > 0) {
        isTouch = *static_cast<const uint8_t*>(af);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "isTouch is NULL");
    }
    ctx->proc.isTouch = isTouch;
    // Any index other than 1 selects entry 0, so the lookup stays within the first two entries.
    const CameraMetadataDIZ& mb = meta->inputMetadata.cameraMetadata[meta->masterMetaIndex == 1 ? 1 : 0];
    master->object_distance = bokehTruncInt(mb.focusDistCm);
    paral::bokehFillAfInfoParal(mb, meta->focusRoi.region, p.focus_rect, static_cast<uint32_t>(master->face_num), true);
    p.focus_rect_valid = 1;
    DIZ_LOGD(ALGO_BOKEH, "[DIZ_REFOCUS_DBG] refocusParam (%d, %d, %d, %d), focus_rect_valid: %d", p.focus_rect[0],
             p.focus_rect[1], p.focus_rect[2], p.focus_rect[3], p.focus_rect_valid);
    auto rect = [](const int32_t* v) { return bokeh_rect_t{v[0], v[1], v[2], v[3]}; };
    // An all-zero rectangle means there is no focus area. The early return also skips the face
    // choice, so faces can't supply a focus in that case.
    if (p.focus_rect[0] == 0 && p.focus_rect[1] == 0 && p.focus_rect[2] == 0 && p.focus_rect[3] == 0) {
        DIZ_LOGI(ALGO_BOKEH, "focusRect not valid");
        p.focus_rect_valid = 0;
        return;
    }
    const int faces = std::clamp(master->face_num, 0, kMaxFaces);
    if (faces > 0) {
        // With faces present the flag drops to 0 while the rectangle is still filled in;
        // fiilFocusMetaParam passes both on.
        p.focus_rect_valid = 0;
        const int32_t* f0 = master->faces[0];
        // A lone face without touch replaces the rectangle with no overlap test, unless the face
        // is all zeros.
        if (faces == 1 && isTouch != 1) {
            if (f0[0] != 0 || f0[1] != 0 || f0[2] != 0 || f0[3] != 0) std::memcpy(p.focus_rect, f0, sizeof(p.focus_rect));
        } else {
            // A copy of the autofocus rectangle, needed because the loop overwrites the stored one
            // while overlap must still be tested against the original.
            const bokeh_rect_t focus = rect(p.focus_rect);
            bool any = false;
            for (int i = 0; i < faces; ++i) {
                const bokeh_rect_t face = rect(master->faces[i]);
                // In front bokeh mode every face is a candidate; in other modes a face must
                // overlap the autofocus rectangle.
                if (p.capMode != DIZ_CAPMODE_FRONT_BOKEH && !paral::isOverlapParal(face, focus)) continue;
                // The first candidate is taken outright; later ones replace it only if
                // isMaxlapParal favours them over the current choice.
                if (!any || paral::isMaxlapParal(face, rect(p.focus_rect))) std::memcpy(p.focus_rect, master->faces[i], 16);
                any = true;
            }
            // With no matching face the rectangle becomes a square of its shorter side with the
            // same left and top: 300 by 200 becomes 200 by 200.
            if (!any) p.focus_rect[2] = p.focus_rect[3] = std::min(p.focus_rect[2], p.focus_rect[3]);
        }
    }
    DIZ_LOGI(ALGO_BOKEH, "af focus rect(%d, %d, %d, %d), focus_rect_valid:%d", p.focus_rect[0], p.focus_rect[1],
             p.focus_rect[2], p.focus_rect[3], p.focus_rect_valid);
}

// The crop sizes come from the parameter block, so setTRBCameraImageInfo must have run for this
// request. A frame without planes keeps its previous image entry.
void lockAndFillInputImageData(AlgoProcessData* r, TRBokeh* ctx) {
    const int master = getMasterBaseFrame(r), slave = master + 1;
    DIZ_LOGI(ALGO_BOKEH, "bokehMasterFrame %d, slaveFrame: %d", master, slave);
    TRBProcessParams& q = ctx->proc;
    ctx->param.bufferIndex = 0;
    auto fill = [](InputImgeDataInfo& info, DizBufferPlanes& planes) {
        info.stride = static_cast<int32_t>(planes.planes[0].rowStride);
        info.scanline = static_cast<int32_t>(planes.planes[0].scanline);
        fillImageData(&info.image, planes);
    };
    DizBufferPlanes mp, sp;
    if (planesOf(r, master, mp)) fill(q.master, mp);
    if (planesOf(r, slave, sp)) fill(q.slave, sp);
    q.master.cropWidth = ctx->param.master[2];
    q.master.cropHeight = ctx->param.master[3];
    q.slave.cropWidth = ctx->param.slave[2];
    q.slave.cropHeight = ctx->param.slave[3];
    // Copied last so that the output entry takes over the master's crop size as well as its image
    // layout.
    q.out = q.master;
    DIZ_LOGI(ALGO_BOKEH, "pMaster: %p, pSlave: %p, buffIndex: %d", static_cast<void*>(&q.master),
             static_cast<void*>(&q.slave), ctx->param.bufferIndex);
}

void initTRBokehOISValue(AlgoProcessData* r, TRBokeh* ctx, int frameIndex, int slaveFrameIndex) {
    ctx->oisValue = paral::readOISValue(r, frameIndex, slaveFrameIndex, static_cast<int>(ctx->param.debugMode),
                                        ctx->dumpPrefix, paral::kTurboRawOisStyle);
    static_assert(sizeof(ctx->proc.ois) == sizeof(paral::BokehOISValue) - offsetof(paral::BokehOISValue, masterHall),
                  "the block runs from the master Hall to the record's end");
    // The whole record stays in the context, and only its tail, from the master Hall on, goes into
    // the block used for processing. The assertion above stops the build if the two layouts drift
    // apart.
    std::memcpy(ctx->proc.ois, &ctx->oisValue.masterHall, sizeof(ctx->proc.ois));
}

// Converts left, top, width, height into a centre and edges: 100, 200, 50, 80 gives centre 125,
// 240, right 150 and bottom 280. Halves of odd sizes are rounded down.
void fiilFocusMetaParam(TRBokeh* ctx, TRBDcirMeta& out) {
    const TRBokehParam& p = ctx->param;
    out = TRBDcirMeta{};
    out.focusX = p.focus_rect[0] + p.focus_rect[2] / 2;
    out.focusY = p.focus_rect[1] + p.focus_rect[3] / 2;
    out.focus_rect_valid = p.focus_rect_valid;
    out.left = p.focus_rect[0];
    out.top = p.focus_rect[1];
    out.right = p.focus_rect[0] + p.focus_rect[2];
    out.bottom = p.focus_rect[1] + p.focus_rect[3];
    out.objectDistance = ctx->proc.master.meta.object_distance;
    out.blurShow = p.blurShow;
    std::memcpy(out.ois, ctx->proc.ois, sizeof(out.ois));
    // Unlike the copied array, this points into the context, so the result must not be used after
    // the context is freed or its processing block is cleared.
    out.oisPtr = ctx->proc.ois;
}

void fiilReFocusMetaParam(TRBokehParam* p, TRBRefocus& out) {
    // Values are matched by position, so their order must follow the fields of TRBRefocus.
    out = TRBRefocus{p->blur_intensity, bokehTruncInt(p->curve_val), p->foregroundBlurScale, p->shine_thres,
                     p->shine_level, p->spotSharpenAmount, p->spotSharpenRadius};
}

}  // namespace trb

// Collects everything one request needs: dump name, metadata, faces, focus, OIS, parameters, then
// images. Expects checkAndInitTRBokeh to have prepared the context, and returns -1 without a
// request, a context or a complete frame pair.
int initTRBokehProcessParam(AlgoProcessData* r) {
    using namespace trb;
    TRBokeh* ctx = g_pTRBokeh;
    if (r == nullptr || ctx == nullptr) return -1;
    DIZ_LOGI(ALGO_BOKEH, "initTRBokehProcessParam E");
    const std::string title = r->pParamsHolder != nullptr ? r->pParamsHolder->getValue("picture_title") : std::string();
    if (!title.empty()) {
        // The title goes into file names: no separators, no "..".
        std::string safe;
        for (char c : title) {
            if (c != '/' && c != '\\') safe += c;
        }
        // The search restarts after each removal because dots can close up: "a....b" becomes
        // "a..b", then "ab". Separators are removed earlier, so "./." also ends up as a pair
        // caught here.
        for (size_t p; (p = safe.find("..")) != std::string::npos;) safe.erase(p, 2);
        std::snprintf(ctx->dumpPrefix, sizeof(ctx->dumpPrefix), "%s", safe.c_str());
    } else {
        getFormatTime(ctx->dumpPrefix, sizeof(ctx->dumpPrefix));
    }
    TRBProcessParams& q = ctx->proc;
    std::memset(static_cast<void*>(&q.meta), 0, sizeof(q.meta));
    const int master = getMasterBaseFrame(r);
    // The slave is the frame after the master, so both must be inside the inputs: with 2 frames,
    // master 0 passes and master 1 is refused.
    if (master + 1 >= std::min(r->frameNum, AlgoProcessData::kMaxBuffers)) {
        // The default (the frame count) names no input: nothing to read the pair from.
        DIZ_LOGE(ALGO_BOKEH, "bokehMasterFrame %d, slaveFrame: %d outside %d inputs", master, master + 1, r->frameNum);
        // The calibration data is released on this exit too, as at the normal end.
        freeCalibdata(&q.calib);
        return -1;
    }
    initTRBokehMetaData(r, &q.meta);
    // Must precede the focus step, which reads the face count and face rectangles written into the
    // master record.
    paral::getFaceROI(r, &q.meta, &q.master.meta, &q.slave.meta, master);
    initTRBokehFocusParams(r, ctx, &q.meta, &q.master.meta);
    initTRBokehOISValue(r, ctx, master, master + 1);
    setBokehParameters(ctx, r, &q.meta);
    lockAndFillInputImageData(r, ctx);
    // Dumping waits until the image entries and parameters are filled, since it is handed both.
    if (isDumpMode(ctx->param.debugMode)) dumpTRInputToFileParal(ctx->dumpPrefix, &q, &ctx->param);
    // Calibration data lasts for one request only; checkAndInitTRBokeh sets it again for the next.
    freeCalibdata(&q.calib);
    DIZ_LOGI(ALGO_BOKEH, "initTRBokehProcessParam X");
    return 0;
}

}  // namespace android
