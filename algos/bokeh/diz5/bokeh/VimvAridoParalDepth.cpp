// Depth unit of the parallel bokeh (process type 3) with the library-call watchdog and the abort
// callback the library polls; the callback also serves the effect unit.
#include <algorithm>
#include <cstring>
#include <memory>

#include "DIZCodecs.h"
#include "DIZErrorCode.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalInputDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "turbohdr/TurboHdrShared.h"

namespace android {
namespace paral {
// Runs when the watchdog expires. It only raises the flag and stops nothing itself;
// processCallback sees the flag at its next poll and turns it into an abort code. The release
// store here pairs with the acquire load there.
void bokehTimerFunc(union sigval value) {
    gProcessTimeOutFlag.store(true, std::memory_order_release);
    DIZ_LOGE(ALGO_TURBO_HDR, "timeout, sigval: %d, bokeh algo flag %d error!!!", value.sival_int, 1);
}

// Answers 0 to let the library go on and 6 once the watchdog has fired or a cancel was requested.
// It works from globals and ignores its user data, which lets two units register the same
// function. The result is 6 even when no context exists to be notified.
int processCallback(void* /*userData*/) {
    const bool timeout = gProcessTimeOutFlag.load(std::memory_order_acquire);
    const bool cancel = gNeedCancel.load(std::memory_order_acquire);
    long ret = 0;
    if (timeout || cancel) {
        Vbokeh* ctx = g_pBokeh;
        // The notify entry is optional and needs a live algorithm handle, so both are checked
        // first. Its return code is logged and does not change the answer given to the library.
        if (ctx != nullptr && ctx->funcs.bokehNotifyPreDepth != nullptr && ctx->pAlgoHandle != nullptr) {
            const int rc = ctx->funcs.bokehNotifyPreDepth(ctx->pAlgoHandle);
            DIZ_LOGI(ALGO_BOKEH, "bokehNotifyPreDepth, ret: %d", rc);
        }
        ret = 6;
    }
    DIZ_LOGD(ALGO_BOKEH, "gProcessTimeOutFlag: %d, gNeedCancel: %d, nRet: %ld", timeout, cancel, ret);
    return static_cast<int>(ret);
}

std::unique_ptr<DIZTimer> bokehStartWatchdog() {
    // Clear the flag before the timer exists. A timeout left over from an earlier run would
    // otherwise abort this one at the first poll, and clearing it after the start could wipe out a
    // fresh timeout.
    gProcessTimeOutFlag.store(false, std::memory_order_release);
    // The caller owns the timer and has to hold the pointer for as long as the work should be
    // watched.
    return std::make_unique<DIZTimer>(8, bokehTimerFunc, 10, 0);
}

// Returns the global context if both the library and the algorithm handle are present, otherwise
// null after logging. The pointer is borrowed: callers must not delete it.
Vbokeh* bokehUsableContext() {
    Vbokeh* ctx = g_pBokeh;
    if (ctx == nullptr || ctx->libHandle == nullptr || ctx->pAlgoHandle == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "no bokeh instance, pBokeh: %p", static_cast<void*>(ctx));
        return nullptr;
    }
    return ctx;
}

// Copies size bytes into memory from the tracing allocator, so the result has to be released with
// bokehFreeTracked and not with plain free or delete. A null source or zero size gives null
// silently; a failed allocation gives null and logs failLine.
uint8_t* bokehTrackedCopy(const void* src, size_t size, const char* failLine) {
    if (src == nullptr || size == 0) return nullptr;
    auto* out = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(size, dizBaseName(__FILE__), __LINE__));
    if (out == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "%s", failLine);
        return nullptr;
    }
    std::memcpy(out, src, size);
    return out;
}

// Sends the three flags to the library as switches 1, 2 and 3, then mirrors them into the
// request's rear depth record if there is one. Without the library entry or handle it returns
// before the mirroring, so the record keeps its former values. The request must not be null.
void bokehSendExtraEffects(Vbokeh* ctx, AlgoProcessData* r) {
    const BokehParam& p = ctx->bokehParam;
    if (ctx->funcs.base.bokehSetExtraEffects == nullptr || ctx->pAlgoHandle == nullptr) return;
    ctx->funcs.base.bokehSetExtraEffects(ctx->pAlgoHandle, 1, p.isBigfaceEnable);
    ctx->funcs.base.bokehSetExtraEffects(ctx->pAlgoHandle, 2, p.isPetsEnable);
    ctx->funcs.base.bokehSetExtraEffects(ctx->pAlgoHandle, 3, p.isMultisemsegEnable);
    if (BokehRearDepthInfo* d = r->pRearDepthInfo) {
        d->isBigfaceEnable = p.isBigfaceEnable;
        d->isPetsEnable = p.isPetsEnable;
        d->isMultisemsegEnable = p.isMultisemsegEnable;
    }
}

// Accepts null, so callers can release a field that was not filled. The caller's pointer is left
// as it is and must be overwritten or cleared afterwards.
void bokehFreeTracked(void* p) {
    if (p != nullptr) DIZMemTrace::Native::free(p, dizBaseName(__FILE__), __LINE__);
}

namespace {

// The depth unit's tag of its depth-map dump.
constexpr const char* kDepthDumpTag = "after_calcDepthMap";

// A request without a parameter holder behaves as if the key had its default.
int param(AlgoProcessData* r, const char* key, int def) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>(key, def) : def;
}

bool paramBool(AlgoProcessData* r, const char* key, bool def) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<bool>(key, def) : def;
}

// Turns whatever code it is given into -1; the code itself survives only in the log. So fail(0),
// used where the unit stops on purpose, also reports -1 to the caller.
int fail(int rc) {
    DIZ_LOGE(ALGO_BOKEH, "process_fail, rc:%d", rc);
    return -1;
}

// The extra-effect triple by operation mode and zoom configuration (7 triples of JSON).
void chooseExtraEffects(AlgoProcessData* r, BokehParam& p) {
    // Zero-filled so that a missing or short list reads as effects switched off.
    int32_t e[21] = {};
    const void* v = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.set.extra.effects", &v, &n, "") == 0 && v != nullptr)
        std::memcpy(e, v, std::min<size_t>(n, 21) * sizeof(int32_t));
    // Limits the count again for the comparisons below, which use n as the number of entries
    // really copied.
    n = std::min<size_t>(n, 21);
    const int mode = param(r, "operation_mode", 0x8011);
    int t = 0;
    // A mode's triple is taken only if the list reaches it. With 12 entries, mode 0x8031 passes n
    // > 9 and uses entries 9 to 11; with 9 entries it fails the test and falls back to triple 0.
    if (n > 3 && mode == 0x8010) t = 1;
    else if (n > 6 && mode == 0x8030) t = 2;
    else if (n > 9 && mode == 0x8031) t = 3;
    else if (n > 12 && mode == 0x8032) t = 4;
    // The zoom configuration overrides the choice made by mode, and 1.5X is tested before 3.7X.
    // There is no length test here: entries beyond a short list are the zeros set above. The
    // highest index is 6 * 3 + 2 = 20, the last slot of the array.
    if (DIZUtils::isRearBokeh_1_5X(r)) t = 5;
    else if (DIZUtils::isRearBokeh_3_7X(r)) t = 6;
    p.isBigfaceEnable = e[t * 3];
    p.isPetsEnable = e[t * 3 + 1];
    p.isMultisemsegEnable = e[t * 3 + 2];
}

// Brings the effect flags in line with a disable mask and sends them on. Mask 0 reloads the
// configured triple, while another mask works on the flags already stored in the context. The last
// mask is kept in extraValue, so a repeated mask returns at once and the library is not called
// again.
void setExtraEffects(Vbokeh* ctx, AlgoProcessData* r, int mask) {
    BokehParam& p = ctx->bokehParam;
    if (mask == p.extraValue) return;
    if (mask == 0) {
        chooseExtraEffects(r, p);
    } else {
        // Bit 0 switches off big face, bit 1 pets and bit 2 multi-segmentation. Mask 5, for
        // example, clears the first and third and leaves pets as it was, after which each flag is
        // cut down to its lowest bit.
        if (mask & 1) p.isBigfaceEnable = 0;
        if (mask & 2) p.isPetsEnable = 0;
        if (mask & 4) p.isMultisemsegEnable = 0;
        p.isBigfaceEnable &= 1;
        p.isPetsEnable &= 1;
        p.isMultisemsegEnable &= 1;
    }
    p.extraValue = mask;
    bokehSendExtraEffects(ctx, r);
    DIZ_LOGI(ALGO_BOKEH, "extraValue: 0x%x, isBigfaceEnable: %d, isPetsEnable: %d, isMultisemsegEnable: %d",
             static_cast<unsigned>(p.extraValue), p.isBigfaceEnable, p.isPetsEnable, p.isMultisemsegEnable);
}

// Publishes the finished depth map to the request's rear record and, where supported, to its local
// HDR record. Both get copies of their own, so the context keeps its buffer and either record can
// be released separately. Call it after bokehGetDepthData, which settles the width and height read
// here.
void handOverDepth(Vbokeh* ctx, AlgoProcessData* r, const image_data_t& main, int bypass) {
    BokehParam& p = ctx->bokehParam;
    const depth_map_data_t& dm = ctx->depthMap;
    const int length = static_cast<int>(dm.bufferLen);
    if (BokehRearDepthInfo* d = r->pRearDepthInfo) {
        // An earlier request's copy is released first; a copy that failed is recorded with length 0.
        bokehFreeTracked(d->rearDepth.pData);
        d->rearDepth.pData = length >= 1 ? bokehTrackedCopy(dm.buffer, static_cast<size_t>(length),
                                                            "pParam->pRearDepthInfo->rearDepth.pData malloc fail!")
                                         : nullptr;
        d->rearDepth.size = d->rearDepth.pData != nullptr ? length : 0;
        d->depthWidth = dm.width;
        d->depthHeight = dm.height;
        const bool blurEdit = paramBool(r, "blur_edit_enable", false);
        DIZ_LOGI(ALGO_BOKEH, "bypass: %d, blur edit enable: %d, isCalcDepthmapSucceed: %d", bypass, blurEdit, 1);
        // The refocus values are filled in just for requests that allow blur editing; otherwise
        // those fields of the record are left untouched.
        if (blurEdit) {
            const BokehRefocusParam& f = p.refocusParam.focus;
            d->defaultAperture = 2.6f;
            // Elements 2 and 3 of the rectangle are used as its extents: {100, 200, 300, 80} gives
            // the centre (250, 240).
            d->focusCenterX = f.focus_rect[0] + f.focus_rect[2] / 2;
            d->focusCenterY = f.focus_rect[1] + f.focus_rect[3] / 2;
            if (r->pParamsHolder != nullptr) {
                r->pParamsHolder->getArray<float>("blur_apertures_list", d->apertures, 32);
                r->pParamsHolder->getArray<float>("blur_value_list", d->blurValues, 32);
            }
            // Each blur value as the strength of its integer part: the first always, the others
            // when above 0.
            for (int k = 0; k < 32; ++k) {
                // Converts in place, so the list must hold raw blur values when the loop starts; a
                // second pass would convert strengths again. A value of 3.7 is looked up as 3,
                // while a 0 at index 5 stays 0.
                if (k == 0 || d->blurValues[k] > 0)
                    d->blurValues[k] = static_cast<float>(bokehGetBlurStrengthParal(bokehTruncInt(d->blurValues[k]), ctx));
            }
            d->refocusWord = f.refocus_mode;
            d->extensionWord0 = p.cameraExtension.orientation;
            // Carries the four bytes over unchanged, where an assignment could convert the value.
            std::memcpy(&d->extensionWord1, &p.cameraExtension.blurShow, sizeof(int32_t));
            d->lensShift = main.meta.lens_shift_mm;
            d->isTeleMaster = p.isTeleMaster != 0;
            d->extensionWord2 = p.cameraExtension.refIndexEV;
            d->extensionWord3 = p.cameraExtension.minEV;
            d->scene = f.scene;
            d->focusRectValid = f.focus_rect_valid;
            d->blurParam = f.blur_intensity;
            const BokehParalLight& l = p.refocusParam.light;
            // The record stores these as bare words, so their order is the contract with whoever
            // reads paramWords: the light settings come first and the foreground blur scale is at
            // index 7.
            const int32_t words[8] = {l.light_spot_strength, l.trigger_light_spot_bright, l.shrink_size, l.shine_thres,
                                      l.shine_level, l.spotSharpenAmount, l.spotSharpenRadius,
                                      p.refocusParam.foregroundBlurScale};
            std::memcpy(d->paramWords, words, sizeof(words));
        }
    }
    if (isSupportLocalHdr(r) && r->pLocalHdrBokehInfo != nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "set for localhdr");
        BokehLocalHdrInfo* h = r->pLocalHdrBokehInfo;
        // As for the rear record: earlier copies go first, a failed depth copy has length 0.
        for (void* old : {static_cast<void*>(h->imageExtension), static_cast<void*>(h->refocusParam),
                          static_cast<void*>(h->imageMeta), static_cast<void*>(h->depthData)})
            bokehFreeTracked(old);
        h->isBigfaceEnable = p.isBigfaceEnable;
        h->isPetsEnable = p.isPetsEnable;
        // These are byte copies, so a pointer held inside one of the structures would still refer
        // to the original's memory. Each copy may be null after a failed allocation, without
        // stopping the others.
        h->imageExtension = reinterpret_cast<BokehCameraExtension*>(
            bokehTrackedCopy(&p.cameraExtension, sizeof(p.cameraExtension), "bokehImageExtension malloc fail!"));
        h->refocusParam = reinterpret_cast<BokehParalRefocus*>(
            bokehTrackedCopy(&p.refocusParam, sizeof(p.refocusParam), "bokehRefocusParam malloc fail!"));
        h->imageMeta = reinterpret_cast<image_metadata_t*>(
            bokehTrackedCopy(&main.meta, sizeof(main.meta), "bokehMeta malloc fail!"));
        h->depthData = length >= 1 ? bokehTrackedCopy(dm.buffer, static_cast<size_t>(length), "bokehDepthAddr malloc fail!")
                                   : nullptr;
        h->depthWidth = dm.width;
        h->depthHeight = dm.height;
        h->depthLength = h->depthData != nullptr ? length : 0;
    }
}

}  // namespace

// Prepares the images and refocus data, configures the library, calculates the depth map, then
// fetches it and hands it to the request. It returns 0 only when the map was handed over.
// Deliberate skips return -1 just as errors do, and an AIColor failure returns the library's own
// code.
int dvAridoCalDepthMap(AlgoProcessData* r) {
    DIZTraceScope trace("dvAridoCalDepthMap");
    DIZ_LOGI(ALGO_BOKEH, "E");
    // Held in a local so that the timer object exists for the whole call and is destroyed on every
    // return path.
    std::unique_ptr<DIZTimer> watchdog = bokehStartWatchdog();
    if (r == nullptr) return fail(0);
    Vbokeh* ctx = bokehUsableContext();
    if (ctx == nullptr) return fail(-1);
    BokehParam& p = ctx->bokehParam;
    DIZ_LOGI(ALGO_BOKEH, "pBokeh: %p, pBokehParam: %p", static_cast<void*>(ctx), static_cast<void*>(&p));
    const int mono = param(r, "mono_portrait", 0);
    if (mono != 0) {
        // Mode 5 ends the unit further down, after the face region and refocus setup but before
        // the camera data is sent to the library.
        p.debugMode = 5;
        DIZ_LOGI(ALGO_BOKEH, "monoPortrait: %d, debugMode: %d", mono, p.debugMode);
    }
    const int thermal = param(r, "thermal_algo_mask", 0);
    // The low three bits of the thermal mask disable effects, and 0x10 disables the depth
    // calculation. A mask of 0x13 gives effect mask 3, switching off big face and pets, and then
    // skips the calculation.
    const int extraMask = thermal & 7;
    DIZ_LOGI(ALGO_BOKEH, "thermalDisableMask: 0x%x, bokehExtraMask 0x%x", static_cast<unsigned>(thermal),
             static_cast<unsigned>(extraMask));
    int bypass = 0;
    // The bypass does not stop the calculation here. It turns blur editing off in the request,
    // which makes handOverDepth leave out the refocus values.
    if (bokehPropInt(BokehProp::RxjsBypass) != 0) {
        bypass = bokehPropInt(BokehProp::RxjsBypass);
        if (r->pParamsHolder != nullptr) r->pParamsHolder->setValue("blur_edit_enable", "0");
    }
    // Missing gravity is logged and does not stop the unit.
    float gravity[3] = {};
    if (bokehReadGravity(r, gravity)) {
        DIZ_LOGI(ALGO_BOKEH, "BokehAlgoProcess get com.tavro.nscdata.gravity success X:%f,Y:%f,Z:%f",
                 static_cast<double>(gravity[0]), static_cast<double>(gravity[1]), static_cast<double>(gravity[2]));
    } else {
        DIZ_LOGE(ALGO_BOKEH, "Get meta data [%s] fail", "com.tavro.nscdata.gravity");
    }
    const int i = param(r, "copied_base_frame_index", 0);
    if (paramBool(r, "copied_state", false)) {
        // Slots i and i + 1, both inside the request.
        DizBufferPlanes a, b;
        // The range is tested before bokehFramePlanes is asked for a slot. With a limit of 3
        // frames, i = 1 is the last start accepted, because i + 1 must be a valid slot too.
        if (i < 0 || i + 1 >= std::min(r->frameNum, AlgoProcessData::kMaxBuffers) || !bokehFramePlanes(r, i, a) ||
            !bokehFramePlanes(r, i + 1, b)) {
            DIZ_LOGE(ALGO_BOKEH, "copied frames %d and %d not in the request", i, i + 1);
            return fail(-1);
        }
        bokehInitImageDataParal(&ctx->masterImage, a);
        bokehInitImageDataParal(&ctx->slaveImage, b);
    }
    // From here on main and aux are references into the context, swapped according to the master
    // type. What is written through them changes the context's images, not local copies.
    const bool masterMain = p.masterType == masterTypeVimoTvAridoParal(0);
    image_data_t& main = masterMain ? ctx->masterImage : ctx->slaveImage;
    image_data_t& aux = masterMain ? ctx->slaveImage : ctx->masterImage;
    // The index was range-checked only for copied frames, so a negative one is raised to 0 here.
    getFaceROI(r, &ctx->bokehMetaData, &main.meta, &aux.meta, std::max(0, i));
    configRefocusParamsParal(ctx, &main.meta);
    if (isDumpModeParal(p.debugMode)) dumpImageDataToFileParal(ctx->dumpFileName, &main, "master_depth_input");
    DIZ_LOGI(ALGO_BOKEH, "pBokehParam->portraitMode:%d, rotation:%d, nreeEnable: %d, output: %p", p.portraitMode,
             p.rotation, 0, static_cast<void*>(ctx->outputImage.Y));
    const int retention = param(r, "retention_enable", 0);
    if (p.debugMode == 5) {
        DIZ_LOGE(ALGO_BOKEH, "bypass bokeh cal depthmap ");
        return fail(0);
    }
    BokehCameraImageInfo& info = p.cameraImageInfo;
    // Halves the first pair of sizes into the second: 4000 x 3000 yields 2000 x 1500. This has to
    // happen before info is passed to bokehSetCameraImageInfo.
    if (sSelectMasterType == 0 && p.portraitMode == 1) {
        info.master[2] = info.master[0] / 2;
        info.master[3] = info.master[1] / 2;
        info.slave[2] = info.slave[0] / 2;
        info.slave[3] = info.slave[1] / 2;
        DIZ_LOGI(ALGO_BOKEH, "caminfo [%d %d %d %d ]", info.master[2], info.master[3], info.slave[2], info.slave[3]);
    }
    const BokehFuncs& f = ctx->funcs.base;
    void* h = ctx->pAlgoHandle;
    // Registered before the calculation so that a timeout or cancel can interrupt it. The entry is
    // optional and a failed registration is just logged; the unit then runs on without this way of
    // aborting.
    if (ctx->funcs.bokehSetAbortCallback != nullptr) {
        const int rc = ctx->funcs.bokehSetAbortCallback(h, reinterpret_cast<void*>(&processCallback), r);
        if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "bokehSetAbortCallback failed, rc:%d ", rc);
    }
    int rc = f.bokehSetCameraImageInfo(h, &info);
    if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set camera image info, rc:%d", rc);
        return fail(rc);
    }
    // Drops the previous result before work begins, so a failure below leaves a null buffer and
    // zero length instead of an old map. The size starts as the requested one and may be replaced
    // by bokehGetDepthData.
    ctx->depthMap = {p.depthMapWidth, p.depthMapHeight, 0, 0, nullptr};
    DIZ_LOGI(ALGO_BOKEH, "bokehSetDepthmapSize, widthxheight: %d x %d", p.depthMapWidth, p.depthMapHeight);
    if ((rc = f.bokehSetDepthMapSize(h, p.depthMapWidth, p.depthMapHeight)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set depthmap size. depthmap wxh=%dx%d rc=%d", p.depthMapWidth, p.depthMapHeight, rc);
        return fail(rc);
    }
    DIZ_LOGI(ALGO_BOKEH, "BokehSetGSensorInfo GsensorX:%f, GsensorY:%f, GsensorZ:%f", static_cast<double>(gravity[0]),
             static_cast<double>(gravity[1]), static_cast<double>(gravity[2]));
    if (f.bokehSetGSensorInfo != nullptr) f.bokehSetGSensorInfo(h, gravity[0], gravity[1], gravity[2]);
    if (f.bokehSetCameraExtension != nullptr) f.bokehSetCameraExtension(h, &p.cameraExtension);
    if (gAIColorSupport == 1) {
        if ((rc = f.bokehSetAIColorEffect(h, retention)) != 0) {
            DIZ_LOGE(ALGO_BOKEH, "failed to do AIColor effect");
            // The one exit that passes the library's code on unchanged instead of going through
            // fail.
            return rc;
        }
        DIZ_LOGE(ALGO_BOKEH, "AIColor Success, effect = %d", retention);
    }
    if (isDumpModeParal(p.debugMode)) dumpInputToFileParal(ctx->dumpFileName, &main, 0, &aux, 0, &ctx->outputImage, &p);
    // Comes before the skips below so that changed flags are sent even when no depth is
    // calculated. It also settles isMultisemsegEnable, which picks the calculation path.
    setExtraEffects(ctx, r, extraMask);
    if (thermal & 0x10) {
        DIZ_LOGI(ALGO_BOKEH, "skip bokeh depth calc");
        return fail(0);
    }
    if (!isCalibdataValidParal(&p.calibData)) {
        DIZ_LOGE(ALGO_BOKEH, "NO calibdata, skip bokeh depth calc");
        return fail(0);
    }
    // Depth is calculated when retention is requested or gRTBOutputMSG is 1; with neither, the
    // unit stops here.
    if (retention == 0 && gRTBOutputMSG != 1) return fail(0);
    DIZ_LOGI(ALGO_BOKEH, "bokehCalcDepthmap enter");
    {
        AutoTimeCalculater timing("bokehCalcDepthmap", 20, 0);
        if (f.bokehSetExtraEffects != nullptr) {
            // The configured value is replaced by 0 while gTurboHdrStatus is nonzero. It goes out
            // as switch 4, apart from the three effect flags, and before the calculation starts.
            int wait = bokehPropInt(BokehProp::WaitThdrForDepth);
            if (gTurboHdrStatus != 0) wait = 0;
            const int ret = f.bokehSetExtraEffects(h, 4, wait);
            DIZ_LOGI(ALGO_BOKEH, "bokehSetExtraEffects, ARC_BOKEH_SWITCH_CALLBACK, gTurboHdrStatus: %ld, val: %d, ret: %d",
                     static_cast<long>(gTurboHdrStatus), wait, ret);
        }
        depth_ixo_seg_engine& seg = ctx->segEngine;
        // The mask path needs the segmentation library, the extended entry point and the effect
        // flag together. Thermal bit 2 clears that flag, so it also avoids the cost of
        // segmentation.
        if (seg.libHandle != nullptr && f.bokehCalcDepthMapEx != nullptr && p.isMultisemsegEnable != 0) {
            DIZ_LOGI(ALGO_BOKEH, "need multisegmask");
            seg.input = &main;
            const int segRc = bokehDepthIxoSegProcessParal(&seg);
            if (segRc == 0 && seg.mask != nullptr) {
                DIZ_LOGI(ALGO_BOKEH, "multisegmask width x height:[%d, %d]", seg.mask->width, seg.mask->height);
                if (isDumpModeParal(p.debugMode)) dumpMultisegmaskToFileParal(ctx->dumpFileName, seg.mask);
                rc = f.bokehCalcDepthMapEx(h, &main, &aux, seg.mask, &p.refocusParam);
                // The mask's pixels are released as soon as the library call returns, before rc is
                // examined, so a failed calculation frees them too. Clearing Y keeps the next run
                // from finding a dangling pointer; the mask structure itself stays with the
                // engine.
                bokehFreeTracked(seg.mask->Y);
                seg.mask->Y = nullptr;
            } else {
                DIZ_LOGE(ALGO_BOKEH, "failed to calc multisegmask, rc=%d", segRc);
                // A failed segmentation is not fatal: depth is calculated without a mask.
                rc = f.bokehCalcDepthMap(h, &main, &aux, &p.refocusParam);
            }
            if (rc != 0) {
                DIZ_LOGE(ALGO_BOKEH, "failed to calc depthmap, rc=%d", rc);
                return fail(rc);
            }
        } else {
            DIZ_LOGI(ALGO_BOKEH, "no need multisegmask");
            rc = f.bokehCalcDepthMap(h, &main, &aux, &p.refocusParam);
            if (rc != 0) {
                DIZ_LOGE(ALGO_BOKEH, "failed to calc depthmap, rc=%d", rc);
                DIZErrorCode::getInstance()->setErrorCode(0, 2, 304, true);
                return fail(rc);
            }
        }
    }
    int length = 0;
    // The length is asked for after the calculation, and the buffer is then obtained to match it.
    if ((rc = f.bokehGetDepthMapBufLen(h, &length)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap buf len, rc=%d", rc);
        return fail(rc);
    }
    ctx->depthMap.bufferLen = length;
    DIZ_LOGI(ALGO_BOKEH, "depthmap buffer length %d,size:%d X %d", length, ctx->depthMap.width, ctx->depthMap.height);
    ctx->depthMap.buffer = getDepthmapDataBufferParal(ctx, length);
    if (ctx->depthMap.buffer == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap data buffer");
        return fail(-1);
    }
    // Both are filled by bokehGetDepthData and used just for the dump, as its header length and
    // stride.
    int a = 0, b = 0;
    if ((rc = f.bokehGetDepthData(h, ctx->depthMap.buffer, &a, &ctx->depthMap.width, &ctx->depthMap.height, &b)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap data");
        return fail(rc);
    }
    if (isDepthDumpModeParal(p.debugMode)) dumpDepthMapToFileParal(ctx->dumpFileName, &ctx->depthMap, a, b, kDepthDumpTag);
    handOverDepth(ctx, r, main, bypass);
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

}  // namespace paral

// Exposes the unit in the outer namespace. The paral:: qualifier is essential: without it the
// function would call itself.
int dvAridoCalDepthMap(AlgoProcessData* r) { return paral::dvAridoCalDepthMap(r); }

}  // namespace android
