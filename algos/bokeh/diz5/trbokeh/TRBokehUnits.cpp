// Units of the turbo-raw bokeh: the engine run, depth, the gallery depth map, matting, the blur
// into a new output buffer and the gallery spotlight image.
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "DIZCodecs.h"
#include "DIZErrorCode.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZThreadGroupUtil.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOverlay.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"
#include "bokeh/diz5/trbokeh/TRBokehDump.h"
#include "bokeh/v0/bokeh/VimvAridoBlur.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "dizcommon/DIZRecordRelease.h"

namespace android {
namespace trb {
namespace {


// The library's input under the cancel rule: a forced-cancelled deferred job on a library that
// can skip its noise reduction gets a zeroed image.
TRBImage* cancelRule(AlgoProcessData* r, TRBokeh* ctx, TRBImage& image, TRBImage& zero) {
    if (paramBool(r, "force_canceled_deferjob") && ctx->param.isSupportBypassLPNR) {
        DIZ_LOGI(ALGO_BOKEH, "TRBokeh is cancelled, memset pInput");
        zero = TRBImage{};
        return &zero;
    }
    return &image;
}

// The request's first frame, locked with usage 51 (false when it cannot be).
bool lockFirst(AlgoProcessData* r, DizBufferPlanes& planes, TRBImage& image) {
    void* b = r->frameNum > 0 ? r->dizInputBuff[0].imageBuffer : nullptr;
    if (b == nullptr || camDizBufferLockPlanes(b, &planes, 51, -1) != 0) return false;
    fillImageData(&image, planes);
    return true;
}

void unlockFirst(AlgoProcessData* r) {
    if (r->frameNum > 0 && r->dizInputBuff[0].imageBuffer != nullptr) camDizBufferUnlock(r->dizInputBuff[0].imageBuffer);
}

// The depth and the blur-editing words into the request's rear depth-info record, and the copies
// of the local-HDR record.
void handOverDepth(TRBokeh* ctx, AlgoProcessData* r) {
    TRBokehParam& p = ctx->param;
    TRBDepthMapData& d = ctx->proc.depth;
    if (paral::BokehRearDepthInfo* info = r->pRearDepthInfo) {
        // A copy of the request's own, not the context's buffer: the next request or the
        // unregistration frees that one while the request may still read its record.
        paral::bokehFreeTracked(info->rearDepth.pData);
        info->rearDepth.pData = d.size > 0 ? paral::bokehTrackedCopy(d.data, static_cast<size_t>(d.size),
                                                                     "pParam->pRearDepthInfo->rearDepth.pData malloc fail!")
                                           : nullptr;
        info->rearDepth.size = info->rearDepth.pData != nullptr ? d.size : 0;
        info->depthWidth = d.width;
        info->depthHeight = d.height;
        if (paramBool(r, "blur_edit_enable")) {
            info->defaultAperture = 2.6f;
            info->focusRectValid = p.focus_rect_valid;
            info->focusCenterX = p.focus_rect[0] + p.focus_rect[2] / 2;
            info->focusCenterY = p.focus_rect[1] + p.focus_rect[3] / 2;
            std::memcpy(&info->extensionWord1, &p.blurShow, sizeof(int32_t));
            info->lensShift = static_cast<float>(ctx->proc.master.meta.object_distance);
            info->blurParam = p.blur_intensity;
            info->extensionWord0 = p.orientation;
            info->isTeleMaster = p.isTeleMaster != 0;
            info->extensionWord2 = p.refIndexEV;
            info->extensionWord3 = p.minEV;
            std::memcpy(info->focusRect, p.focus_rect, sizeof(info->focusRect));
            info->scene = p.scene;
            info->refocusWord = p.refocus_mode;
            const int32_t words[8] = {p.light_spot_strength, p.trigger_light_spot_bright, bokehTruncInt(p.curve_val),
                                      p.shine_thres, p.shine_level, p.spotSharpenAmount, p.spotSharpenRadius,
                                      p.foregroundBlurScale};
            std::memcpy(info->paramWords, words, sizeof(words));
            if (r->pParamsHolder != nullptr) {
                r->pParamsHolder->getArray<float>("blur_apertures_list", info->apertures, 32);
                r->pParamsHolder->getArray<float>("blur_value_list", info->blurValues, 32);
            }
            for (int k = 0; k < 32; ++k) {
                if (k != 0 && !(info->blurValues[k] > 0)) continue;
                paral::BlurStrengthInputs in{p.sensorName, p.portraitMode, p.isAppSetBlurintensity, p.izoomMode != 0, 0,
                                             p.zoomFocalLength, &ctx->proc.master.meta,
                                             ctx->proc.master.meta.object_distance, p.bokehLib};
                info->blurValues[k] = static_cast<float>(paral::bokehBlurStrengthOf(in, bokehTruncInt(info->blurValues[k])));
            }
            info->isBigfaceEnable = p.isBigfaceEnable;
            info->isPetsEnable = p.isPetsEnable;
        }
    }
    if (ctx->mTurboRaw->isSupportLocalHDR(r) && r->pLocalHdrBokehInfo != nullptr) {
        DIZ_LOGI(ALGO_BOKEH, "set for localhdr");
        paral::BokehLocalHdrInfo* h = r->pLocalHdrBokehInfo;
        for (void* old : {static_cast<void*>(h->imageExtension), static_cast<void*>(h->refocusParam),
                          static_cast<void*>(h->imageMeta), static_cast<void*>(h->depthData)})
            paral::bokehFreeTracked(old);
        h->isBigfaceEnable = p.isBigfaceEnable;
        h->isPetsEnable = p.isPetsEnable;
        // 33 words from the one before blurShow; the refocus words from the focus rectangle on.
        const auto* ext = reinterpret_cast<const uint8_t*>(&p.blurShow) - sizeof(int32_t);
        h->imageExtension = reinterpret_cast<paral::BokehCameraExtension*>(
            paral::bokehTrackedCopy(ext, sizeof(paral::BokehCameraExtension), "bokehImageExtension malloc fail!"));
        const auto* focus = reinterpret_cast<const uint8_t*>(p.focus_rect);
        h->refocusParam = reinterpret_cast<paral::BokehParalRefocus*>(paral::bokehTrackedCopy(
            focus, static_cast<size_t>(ext - focus), "bokehRefocusParam malloc fail!"));
        h->imageMeta = reinterpret_cast<image_metadata_t*>(paral::bokehTrackedCopy(
            &ctx->proc.master.meta, sizeof(image_metadata_t), "bokehMeta malloc fail!"));
        h->depthData = d.size > 0 ? paral::bokehTrackedCopy(d.data, static_cast<size_t>(d.size), "bokehDepthAddr malloc fail!")
                                  : nullptr;
        h->depthWidth = d.width;
        h->depthHeight = d.height;
        h->depthLength = h->depthData != nullptr ? d.size : 0;
    }
}

}  // namespace
}  // namespace trb

using namespace trb;

int dvAridoTRProcess(AlgoProcessData* r) {
    TRBokeh* ctx = g_pTRBokeh;
    if (r == nullptr || ctx == nullptr || ctx->mTurboRaw == nullptr) return -1;
    const bool effect = ctx->param.debugMode != 5 && ctx->param.rtbOutputMsg == 1;
    if (r->pParamsHolder != nullptr) r->pParamsHolder->setValue("do_turbo_bokeh_effect", effect ? "1" : "0");
    const int rc = ctx->mTurboRaw->turboHdrProcess(r);
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "turboHdrProcess failed");
    return rc;
}

int calcTRBokehDepthMap(AlgoProcessData* r) {
    TRBokeh* ctx = g_pTRBokeh;
    if (r == nullptr || ctx == nullptr || ctx->mTRBokehOps == nullptr) return -1;
    TRBokehOps& ops = *ctx->mTRBokehOps;
    if (ops.DCIR_SetImages == nullptr || ops.DCIR_SetEnableControl == nullptr || ops.DCIR_GetDisparityDataSize == nullptr ||
        ops.DCIR_GetDisparityData == nullptr)
        return -1;
    DIZ_LOGI(ALGO_BOKEH, "calcTRBokehDepthMap in");
    TRBImage* master = &ctx->proc.master.image;
    TRBImage* slave = &ctx->proc.slave.image;
    if (isBypass(ctx->param)) {
        master = slave = nullptr;
        DIZ_LOGI(ALGO_BOKEH, "bypass bokeh cal depthmap ");
    }
    dcir<DcirEnableFn>(ops.DCIR_SetEnableControl)(ctx->mTRBokehHandle, 1, ctx->param.isBigfaceEnable);
    dcir<DcirEnableFn>(ops.DCIR_SetEnableControl)(ctx->mTRBokehHandle, 2, ctx->param.isPetsEnable);
    TRBDcirMeta meta;
    fiilFocusMetaParam(ctx, meta);
    if (dcir<DcirImagesFn>(ops.DCIR_SetImages)(ctx->mTRBokehHandle, master, slave, &meta) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "calcTRBokehDepthMap failed !!!");
        DIZErrorCode::getInstance()->setErrorCode(0, 2, 304, true);
    }
    DIZ_LOGI(ALGO_BOKEH, "X");
    return 0;
}

int getBokehDepthMap(AlgoProcessData* r) {
    TRBokeh* ctx = g_pTRBokeh;
    if (r == nullptr || ctx == nullptr || ctx->mTurboRaw == nullptr || ctx->mTRBokehOps == nullptr) return -1;
    TRBokehOps& ops = *ctx->mTRBokehOps;
    if (ops.DCIR_GetDisparityDataSize == nullptr || ops.DCIR_GetDisparityData == nullptr) return -1;
    TRBDepthMapData& d = ctx->proc.depth;
    paral::bokehFreeTracked(d.data);
    d = TRBDepthMapData{900, 1200, 0, 0, nullptr};
    DIZ_LOGI(ALGO_BOKEH, "getBokehDepthMap in");
    if (g_PropEnableFlag && bokehPropInt(BokehProp::RxjsBypass) != 0 && r->pParamsHolder != nullptr)
        r->pParamsHolder->setValue("blur_edit_enable", "0");
    if (isBypass(ctx->param)) {
        DIZ_LOGI(ALGO_BOKEH, "bypass getBokehDepthMap ");
        return -1;
    }
    int size = 0;
    const int rc = dcir<DcirSizeFn>(ops.DCIR_GetDisparityDataSize)(ctx->mTRBokehHandle, &size);
    if (rc != 0) DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap buf len, rc=%d", rc);
    if (size <= 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap data buffer");
        return -1;
    }
    d.data = static_cast<uint8_t*>(DIZMemTrace::Native::malloc(static_cast<size_t>(size), dizBaseName(__FILE__), __LINE__));
    int header = 0;
    if (d.data == nullptr ||
        dcir<DcirDataFn>(ops.DCIR_GetDisparityData)(ctx->mTRBokehHandle, d.data, &header, &d.width, &d.height, &d.stride) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to get depthmap data");
        // Given back at once rather than kept until the next request clears the block.
        paral::bokehFreeTracked(d.data);
        d.data = nullptr;
        return -1;
    }
    d.size = size;
    DIZ_LOGI(ALGO_BOKEH, "depthmap buffer length %d,size:%d X %d, depthHeaderLen: %d", d.size, d.width, d.height, header);
    if (isDumpMode(ctx->param.debugMode)) dumpDepthMapData(ctx->dumpPrefix, &d, "dvAridoCalDepthMap");
    const bool blurEdit = paramBool(r, "blur_edit_enable");
    DIZ_LOGI(ALGO_BOKEH, "bypass: %d, blur edit enable: %d, isCalcDepthmapSucceed: %d", 0, blurEdit, 1);
    handOverDepth(ctx, r);
    return 0;
}

int doTRBokehMatting(AlgoProcessData* r) {
    TRBokeh* ctx = g_pTRBokeh;
    if (r == nullptr || ctx == nullptr) return -1;
    if (isBypass(ctx->param)) {
        DIZ_LOGI(ALGO_BOKEH, "bypass bokeh effect");
        return 0;
    }
    DizBufferPlanes planes;
    TRBImage image{}, zero{};
    if (!lockFirst(r, planes, image)) return 0;
    if (isDumpMode(ctx->param.debugMode)) dumpImageData(ctx->dumpPrefix, planes, "inputforMattingPlanes");
    TRBImage* in = cancelRule(r, ctx, image, zero);
    if (ctx->mTRBokehOps == nullptr || ctx->mTRBokehOps->DCIR_DoMatting == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "g_pTRBokeh->mTRBokehOps->doMatting NULL");
    } else {
        dcir<DcirInfoFn>(ctx->mTRBokehOps->DCIR_DoMatting)(ctx->mTRBokehHandle, in);
    }
    unlockFirst(r);
    return 0;
}

int doTRBokehEffect(AlgoProcessData* r) {
    TRBokeh* ctx = g_pTRBokeh;
    if (r == nullptr || ctx == nullptr) return -1;
    TRBokehParam& p = ctx->param;
    if (paramBool(r, "job_l1_boost")) DIZThreadGroupUtil::getInstance()->setThread2CamBgGroup(gettid(), 2);
    void* output = nullptr;
    bool extraLocked = false, inputLocked = false, madeCopy = false;
    int rc = 0;
    auto fail = [&](int code) {
        DIZ_LOGE(ALGO_BOKEH, "process_fail, rc:%d", code);
        if (inputLocked) unlockFirst(r);
        if (output != nullptr) {
            camDizBufferUnlock(output);
            DIZMemTrace::HardwareBuff::release(output, "matting", __LINE__);
        }
        // Only a copy this unit made goes back (a slot filled elsewhere is not this frame's).
        if (madeCopy && r->blurEditBuffer != nullptr && r->frameNum > 0 && r->dizInputBuff[0].imageBuffer != nullptr)
            DIZUtils::copyHardwareBuffer(r->blurEditBuffer, r->dizInputBuff[0].imageBuffer, false);
        if (extraLocked) camDizBufferUnlock(r->extraOutputBuffer);
        return code;
    };
    DizBufferPlanes inPlanes;
    TRBImage input{}, zero{};
    if (!lockFirst(r, inPlanes, input)) return fail(-1);
    inputLocked = true;
    int32_t spotMode = 0;
    const void* spot = nullptr;
    size_t n = 0;
    if (DIZJsonParser::getJsonMetadata("com.tavro.bokeh.hdr.spotlightimage.parallel", &spot, &n, "") == 0 && spot != nullptr &&
        n > 0) {
        spotMode = *static_cast<const int32_t*>(spot);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "fail get tag com.tavro.bokeh.hdr.spotlightimage.parallel");
    }
    if (isBypass(p)) {
        DIZ_LOGI(ALGO_BOKEH, "bypass bokeh effect");
        return fail(0);
    }
    if (paramBool(r, "blur_edit_enable") && inPlanes.format == 17) {
        dizrec::releaseHardware(r->blurEditBuffer, __LINE__);
        r->blurEditBuffer = DIZUtils::copyHardwareBuffer(r->dizInputBuff[0].imageBuffer, nullptr, true);
        madeCopy = r->blurEditBuffer != nullptr;
    }
    if (DIZMemTrace::HardwareBuff::allocate(static_cast<uint32_t>(input.width), static_cast<uint32_t>(input.height), 17,
                                            &output, 0x20003, "matting", __LINE__) != 0 ||
        output == nullptr) {
        output = nullptr;
        DIZ_LOGE(ALGO_BOKEH, "outputBuffer is NULL !!");
        return fail(-1);
    }
    DizBufferPlanes outPlanes;
    TRBImage out{};
    if (camDizBufferLockPlanes(output, &outPlanes, 51, -1) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "outputBuffer is NULL !!");
        DIZMemTrace::HardwareBuff::release(output, "matting", __LINE__);
        output = nullptr;
        return fail(-1);
    }
    fillImageData(&out, outPlanes);
    TRBRefocus refocus;
    fiilReFocusMetaParam(&p, refocus);
    if (isDumpMode(p.debugMode)) {
        dumpImageData(ctx->dumpPrefix, inPlanes, "before_dvAridoEffect");
        char text[128];
        std::snprintf(text, sizeof(text), "<=================Bokeh Append Param================>\ndcirSceneMode:%d\ntrbokehdeviceid:%d\n",
                      p.scene, p.trbokehdeviceid);
        ctx->mTurboRaw->dumpTRParamsTxtAppend(r, text);
    }
    TRBokehOps& ops = *ctx->mTRBokehOps;
    if (r->extraOutputBuffer != nullptr && ops.SetParam != nullptr) {
        DizBufferPlanes extra;
        if (camDizBufferLockPlanes(r->extraOutputBuffer, &extra, 3, -1) == 0) {
            extraLocked = true;
            TRBImage e{};
            fillImageData(&e, extra);
            e.format = 3713;
            ops.SetParam(ctx->mTRBokehHandle, 18, &e);
        }
    }
    if (ops.DCIR_Bokeh == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "failed to do bokeh effect");
        return fail(-1);
    }
    TRBImage* in = cancelRule(r, ctx, input, zero);
    if ((rc = dcir<DcirImagesFn>(ops.DCIR_Bokeh)(ctx->mTRBokehHandle, in, &refocus, &out)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to do bokeh effect");
        return fail(rc);
    }
    unlockFirst(r);
    inputLocked = false;
    if (spotMode == 0) {
        rc = doTRBokehSpotLightImageParal(r);
    } else {
        DIZ_LOGE(ALGO_BOKEH, "do TRBokehSpotLightImage in parallel mode");
        rc = 0;
    }
    if (isDumpMode(p.debugMode)) {
        char tag[96];
        const _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2& c = ctx->proc.cropInfo;
        if (p.draw_crop) {
            // The crop (left, top, right, bottom) outlined in white on the output's luma plane.
            DebugImage plane;
            initDebugImageParal(&plane, static_cast<int>(outPlanes.planes[0].rowStride),
                                static_cast<int>(outPlanes.planes[0].scanline),
                                static_cast<unsigned char*>(outPlanes.planes[0].data));
            const int32_t left = bokehTruncInt(c.recMainCaliCrop[0]), top = bokehTruncInt(c.recMainCaliCrop[1]);
            const rect_t crop{left, top, bokehTruncInt(c.recMainCaliCrop[2]) - left,
                              bokehTruncInt(c.recMainCaliCrop[3]) - top};
            drawDebugRectParal(&plane, &crop, 255);
        }
        std::snprintf(tag, sizeof(tag), "after_dvAridoEffect_CropRect_%d_%d_%d_%d", bokehTruncInt(c.recMainCaliCrop[0]),
                      bokehTruncInt(c.recMainCaliCrop[1]), bokehTruncInt(c.recMainCaliCrop[2]),
                      bokehTruncInt(c.recMainCaliCrop[3]));
        dumpImageData(ctx->dumpPrefix, outPlanes, tag);
        TRBAlgoStatus status{-1, -1, -1};
        if (ops.SetParam != nullptr) ops.SetParam(ctx->mTRBokehHandle, 27, &status);
        dumpBokehAlgoStatus(paramTextPath(ctx->dumpPrefix).c_str(), &status);
    }
    // The rendered frame takes the first input's place.
    camDizBufferUnlock(output);
    DIZMemTrace::HardwareBuff::release(r->dizInputBuff[0].imageBuffer, "matting", __LINE__);
    r->dizInputBuff[0].imageBuffer = output;
    if (extraLocked) camDizBufferUnlock(r->extraOutputBuffer);
    DIZ_LOGI(ALGO_BOKEH, "bokeh effect proc done");
    return rc;
}

int doTRBokehSpotLightImageParal(AlgoProcessData* r) {
    TRBokeh* ctx = g_pTRBokeh;
    if (r == nullptr || ctx == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "not do TRBokehSpotLightImageParal");
        return -1;
    }
    DIZ_LOGE(ALGO_BOKEH, "do TRBokehSpotLightImage start");
    DizBufferPlanes planes;
    TRBImage image{}, zero{};
    if (r->frameNum > 0 && paral::bokehFramePlanes(r, 0, planes)) fillImageData(&image, planes);
    int rc = 0;
    TRBokehOps* ops = ctx->mTRBokehOps;
    if (ops != nullptr && ops->DCIR_GetShineImgForGallery != nullptr && r->blurEditBuffer != nullptr) {
        const int64_t bytes = static_cast<int64_t>(image.width) * image.height;
        if (bytes <= 0) {
            DIZ_LOGE(ALGO_BOKEH, "pSpotBuffer is null failed, bufferSize: %d", static_cast<int>(bytes));
            return -1;
        }
        auto* work = static_cast<uint8_t*>(
            DIZMemTrace::Native::malloc(static_cast<size_t>(bytes), dizBaseName(__FILE__), __LINE__));
        if (work == nullptr) {
            DIZ_LOGE(ALGO_BOKEH, "pSpotBuffer is null failed, bufferSize: %d", static_cast<int>(bytes));
            return -1;
        }
        TRBImage* in = cancelRule(r, ctx, image, zero);
        long size = 0;
        const int s = dcir<DcirShineFn>(ops->DCIR_GetShineImgForGallery)(ctx->mTRBokehHandle, in->width, in->height, &size, work);
        if (s != 0) {
            DIZ_LOGE(ALGO_BOKEH, "failed to do bokehGetSpotLightDataForGallery, rc: %d", s);
        } else if (paral::BokehRearDepthInfo* d = r->pRearDepthInfo) {
            DIZ_LOGI(ALGO_BOKEH, "spotlightImage Data: %p, size: %ld", static_cast<void*>(work), size);
            // The library's size is held to the buffer it was given.
            const size_t kept = static_cast<size_t>(std::clamp<long>(size, 0, static_cast<long>(bytes)));
            paral::bokehFreeTracked(d->rearSpotlight.pData);
            d->rearSpotlight.pData =
                paral::bokehTrackedCopy(work, kept, "pParam->pRearDepthInfo->rearSpotlight.pData is null, fail!");
            d->rearSpotlight.size = d->rearSpotlight.pData != nullptr ? static_cast<int32_t>(kept) : 0;
            d->spotlightWidth = image.width;
            d->spotlightHeight = image.height;
        }
        paral::bokehFreeTracked(work);
    }
    DIZ_LOGE(ALGO_BOKEH, "do TRBokehSpotLightImage in parallel mode. end");
    return rc;
}

}  // namespace android
