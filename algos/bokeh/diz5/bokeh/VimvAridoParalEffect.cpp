// Effect unit of the parallel bokeh (process type 5): brightness, blur outside faces,
// saturation, spotlight and the blur under the depth unit's watchdog and abort callback; the
// blur-edit copy and the gallery spotlight for the request.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "DIZDump.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "bokeh/VimvAridoCapture.h"
#include "bokeh/diz5/bokeh/VimvAridoParalDump.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnitSteps.h"
#include "bokeh/diz5/bokeh/VimvAridoParalUnits.h"
#include "bokeh/v0/bokeh/VimvAridoProps.h"
#include "dizcommon/DIZRecordRelease.h"

namespace android {
namespace paral {
namespace {

// Code 1 makes copyForBlurEdit read the chroma from U, where other codes read it from V, and the
// same code goes to bokehCopyMainImage for the private master copy.
constexpr int kNv12 = 1;  // the records' code of Android format 35

// A request without a parameter holder gives def, so the switches can be read without testing that
// pointer first. The request itself must not be null, which is why the exit lambda tests r before
// calling this.
int param(AlgoProcessData* r, const char* key, int def) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>(key, def) : def;
}

// The request's depth data into the context's depth record, its size taken from the record.
bool takeRequestDepth(Vbokeh* ctx, const BokehRearDepthInfo* d) {
    // The size is signed in the record, so anything below 1 is turned away before the cast to
    // size_t could make a negative length huge.
    if (d == nullptr || d->rearDepth.pData == nullptr || d->rearDepth.size < 1) return false;
    uint8_t* buffer = getDepthmapDataBufferParal(ctx, d->rearDepth.size);
    if (buffer == nullptr) return false;
    std::memcpy(buffer, d->rearDepth.pData, static_cast<size_t>(d->rearDepth.size));
    // The record is set only after the bytes are in place, and it points at the buffer obtained
    // through the context, not at the request's memory. The request may therefore drop its depth
    // data without leaving this pointer dangling.
    ctx->depthMap = {d->depthWidth, d->depthHeight, d->rearDepth.size, 0, buffer};
    return true;
}

// A host copy of the master (NV21, width x height) in the request's blur-edit slot; an earlier
// copy is released first.
void copyForBlurEdit(Vbokeh* ctx, AlgoProcessData* r) {
    const image_data_t& m = ctx->masterImage;
    dizrec::releaseHardware(r->blurEditBuffer, __LINE__);
    if (m.Y == nullptr || m.width <= 0 || m.height <= 0) return;
    r->blurEditBuffer = dizrec::allocateHardware(static_cast<uint32_t>(m.width), static_cast<uint32_t>(m.height), 17,
                                                 0x20003, __LINE__);
    if (r->blurEditBuffer == nullptr) return;
    DizBufferPlanes planes;
    if (camDizBufferLockPlanes(r->blurEditBuffer, &planes, 51, -1) != 0) return;
    const auto* chroma = m.imageFormat == kNv12 ? m.U : m.V;
    auto* dstY = static_cast<uint8_t*>(planes.planes[0].data);
    // The two chroma planes interleave, so their start addresses lie one byte apart and the copy
    // must begin at the lower one. If plane 2 starts at base and plane 1 at base + 1, base is
    // taken; starting at base + 1 would shift each pair by a byte.
    auto* dstC = static_cast<uint8_t*>(planes.planes[2].data != nullptr && planes.planes[2].data < planes.planes[1].data
                                           ? planes.planes[2].data
                                           : planes.planes[1].data);
    // Source and target strides may differ, so rows are copied one by one, each side advancing by
    // its own stride. A 4000-wide master going into rows of 4096 copies 4000 bytes per row and
    // leaves the padding alone; a target stride below the width would cut the row instead of
    // overrunning it.
    const size_t rowBytes = static_cast<size_t>(std::min<int64_t>(m.width, planes.planes[0].rowStride));
    for (int y = 0; y < m.height && dstY != nullptr; ++y)
        std::memcpy(dstY + static_cast<size_t>(y) * planes.planes[0].rowStride, m.Y + static_cast<size_t>(y) * m.stride, rowBytes);
    // In 4:2:0 the interleaved chroma has half the rows but the full byte width: 4000x3000 gives
    // 1500 rows of 4000 bytes.
    for (int y = 0; y < m.height / 2 && dstC != nullptr && chroma != nullptr; ++y)
        std::memcpy(dstC + static_cast<size_t>(y) * planes.planes[0].rowStride, chroma + static_cast<size_t>(y) * m.stride, rowBytes);
    // Reached only once the buffer is allocated and locked, so the request's focus rectangle is
    // left as it was when no copy could be made.
    if (r->pRearDepthInfo != nullptr)
        std::memcpy(r->pRearDepthInfo->focusRect, ctx->bokehParam.refocusParam.focus.focus_rect, sizeof(int32_t) * 4);
    camDizBufferUnlock(r->blurEditBuffer);
}

// The library's status appended to the capture's parameter text, and the output image.
void dumpStatusAndOutput(Vbokeh* ctx) {
    // The -1 values survive when the library has no extra-parameter entry, so the text then shows
    // -1 rather than a made-up status.
    bokeh_algostatus_t status{-1, -1, -1};
    if (ctx->funcs.bokehSetGetExtraParam != nullptr) ctx->funcs.bokehSetGetExtraParam(ctx->pAlgoHandle, 6, &status);
    char path[256];
    // With a dump name of IMG1 this ends in "bokehdump/IMG1_idx_w0_t0_params.txt". The name has to
    // match the capture's parameter text exactly, or the status lands in a file of its own.
    std::snprintf(path, sizeof(path), "%sbokehdump/%s_idx_w%u_t%u_%s.txt", DIZDump::getDumpPath().c_str(),
                  ctx->dumpFileName, 0u, 0u, "params");
    dumpBokehAlgoStatusTxt(path, &status);
    dumpImageDataToFileParal(ctx->dumpFileName, &ctx->outputImage, "after_dvAridoEffect");
}

// Lets the library fill a scratch buffer of one byte per master pixel, then gives the request's
// depth record its own tracked copy. The scratch buffer never leaves this function, so it is freed
// at the end whatever the result.
void gallerySpotlight(Vbokeh* ctx, AlgoProcessData* r) {
    const image_data_t& m = ctx->masterImage;
    // A master without a size gives 0 bytes and takes the same path as a failed allocation: rc
    // stays -1 and the request's earlier spotlight data is kept.
    const size_t bytes = m.width > 0 && m.height > 0 ? static_cast<size_t>(m.width) * m.height : 0;
    auto* work = bytes > 0 ? static_cast<uint8_t*>(DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__))
                           : nullptr;
    int rc = -1;
    long size = 0;
    if (work == nullptr) {
        DIZ_LOGE(ALGO_BOKEH, "malloc failed, bufferSize: %d", static_cast<int>(bytes));
    } else {
        rc = ctx->funcs.bokehGetSpotLightDataForGallery(ctx->pAlgoHandle, m.width, m.height, &size, work);
    }
    if (rc == 0 && r->pRearDepthInfo != nullptr) {
        BokehRearDepthInfo* d = r->pRearDepthInfo;
        DIZ_LOGI(ALGO_BOKEH, "spotlightImage: %p, size: %ld", static_cast<void*>(work), size);
        // The library's size is held to the work buffer, and a failed copy records length 0 with its null data.
        const size_t kept = static_cast<size_t>(std::clamp<long>(size, 0, static_cast<long>(bytes)));
        // The earlier data is freed only after the library has succeeded. For a 4000x3000 master
        // the kept length lies between 0 and 12000000, so a reported 15000000 copies 12000000
        // bytes and a reported -1 copies none.
        bokehFreeTracked(d->rearSpotlight.pData);
        d->rearSpotlight.pData =
            bokehTrackedCopy(work, kept, "pParam->pRearDepthInfo->rearSpotlight.pData malloc fail!");
        d->rearSpotlight.size = d->rearSpotlight.pData != nullptr ? static_cast<int32_t>(kept) : 0;
        d->spotlightWidth = m.width;
        d->spotlightHeight = m.height;
    } else if (rc != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to do bokehGetSpotLightDataForGallery, rc: %d", rc);
    }
    bokehFreeTracked(work);
}

}  // namespace

// Prepares faces and refocus values, applies brightness, face-aware blur, saturation and
// spotlight, then runs the main blur. Every return goes through the leave lambda, and a new exit
// must do so too, or the spotlight buffer stays locked and the master record keeps pointing at the
// private copy.
int dvAridoDoeffect(AlgoProcessData* r) {
    DIZ_LOGI(ALGO_BOKEH, "E");
    DIZTraceScope trace("dvAridoDoeffect");
    Vbokeh* ctx = nullptr;
    void* spotlight = nullptr;
    int rc = 0;
    // Every exit: mono portrait leaves its bypass, the private master copy goes, the spotlight
    // buffer is unlocked and then the watchdog is destroyed.
    std::unique_ptr<DIZTimer> watchdog;
    image_data_t original{};
    // Captures by reference, so it acts on whatever has been acquired by the time of the exit. The
    // failed flag only selects the log and the mono-portrait reset; the code is returned
    // unchanged, so leave(0, true) is a bypass that the caller sees as success.
    auto leave = [&](int code, bool failed) {
        if (failed) DIZ_LOGE(ALGO_BOKEH, "process_fail, rc:%d", code);
        if (ctx != nullptr) {
            const int mono = r != nullptr ? param(r, "mono_portrait", 0) : 0;
            // With mono_portrait set and debug mode 5, this run is still bypassed, but the mode is
            // 0 afterwards, so the next run processes the frame unless the mode is set again.
            if (failed && mono != 0) {
                ctx->bokehParam.debugMode = 0;
                DIZ_LOGI(ALGO_BOKEH, "monoPortrait: %d, debugMode: %d", mono, 0);
            }
            if (ctx->masterBackup.Y != nullptr) {
                // The master record points at the frame again, not at the copy about to be freed.
                ctx->masterImage = original;
                bokehFreeMainCopy(ctx->masterBackup);
            }
        }
        if (spotlight != nullptr) camDizBufferUnlock(spotlight);
        watchdog.reset();
        return code;
    };
    if (r == nullptr) return leave(-1, true);
    // Set before the context is looked up, so the value is "0" even when the request then fails
    // for want of a context.
    if (r->pParamsHolder != nullptr) r->pParamsHolder->setValue("face_beauty_index", "0");
    ctx = bokehUsableContext();
    if (ctx == nullptr) return leave(-1, true);
    BokehParam& p = ctx->bokehParam;
    const int retention = param(r, "retention_enable", 0);
    const int thermal = param(r, "thermal_algo_mask", 0);
    // Cleared before the watchdog starts: a flag left from an earlier run must not count against
    // this one, and clearing it later could wipe a timeout raised during this run.
    gProcessTimeOutFlag.store(false, std::memory_order_release);
    // Only -1 means that no property overrides the intensity; a property of 0 is a real override
    // and replaces bgsaturation.
    const int prop = bokehPropInt(BokehProp::Intensity);
    const int intensity = prop != -1 ? prop : static_cast<int>(p.bgsaturation);
    watchdog = bokehStartWatchdog();
    if (p.debugMode == 5) {
        DIZ_LOGE(ALGO_BOKEH, "bypass bokeh effect");
        return leave(0, true);
    }
    const bool haveDepth = r->pRearDepthInfo != nullptr && r->pRearDepthInfo->rearDepth.pData != nullptr;
    const void* async = nullptr;
    size_t count = 0;
    // The effect is skipped only when the request has no depth data and the metadata entry is 1.
    // Without that entry the run goes on with the depth map already in the context.
    if (!haveDepth && DIZJsonParser::getJsonMetadata("com.tavro.diz.bokeh.async.depthmap", &async, &count, "") == 0 &&
        async != nullptr && *static_cast<const int32_t*>(async) == 1) {
        DIZ_LOGE(ALGO_BOKEH, "depthmap is null! skip bokeh effect");
        return leave(0, true);
    }
    // The face step is handed the master's metadata block before the refocus parameters are
    // configured from that same block, so the two calls must stay in this order.
    getFaceROI(r, &ctx->bokehMetaData, &ctx->masterImage.meta, &ctx->slaveImage.meta, 0);
    configRefocusParamsParal(ctx, &ctx->masterImage.meta);
    DIZ_LOGI(ALGO_BOKEH, "master: %p, output: %p", static_cast<void*>(ctx->masterImage.Y),
             static_cast<void*>(ctx->outputImage.Y));
    // When master and output share their pixels, the stages that write the output would also
    // change the source the blur reads. The blur then reads a private copy, and the untouched
    // record is kept so that leave can put it back.
    if (ctx->masterImage.Y != nullptr && ctx->masterImage.Y == ctx->outputImage.Y) {
        original = ctx->masterImage;
        if (!bokehCopyMainImage(ctx->masterBackup, ctx->masterImage, kNv12)) {
            DIZ_LOGE(ALGO_BOKEH, "pY is NULL !!");
            return leave(-1, true);
        }
    }
    const BokehFuncs& f = ctx->funcs.base;
    void* h = ctx->pAlgoHandle;
    if ((rc = f.bokehsetBackGroundBright(h, &ctx->outputImage, &ctx->depthMap, &p.refocusParam, p.Bbright)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to set background bright");
        return leave(rc, true);
    }
    if ((rc = f.bokehdoblurBesidesFace(h, &ctx->outputImage, p.unfaceBlur)) != 0) {
        DIZ_LOGE(ALGO_BOKEH, "failed to do blur besides face");
        return leave(rc, true);
    }
    // A failure here is logged and the run goes on. Its code reaches the caller only through the
    // thermal skip below, and only if no spotlight error replaces it; a run that gets to the end
    // returns 0.
    if (f.bokehSetBackgroundSaturation != nullptr && (rc = f.bokehSetBackgroundSaturation(h, intensity)) != 0)
        DIZ_LOGE(ALGO_BOKEH, "failed to do bokehSetBackgroundSaturation");
    if (f.bokehSetSpotLightImgs != nullptr && r->spotlightInputBuffer != nullptr) {
        DizBufferPlanes planes;
        if (camDizBufferLockPlanes(r->spotlightInputBuffer, &planes, 3, -1) == 0) {
            // Recorded only after the lock succeeded, so leave unlocks just what was locked. The
            // unlock waits for the exit because the library has been handed a pointer into this
            // buffer.
            spotlight = r->spotlightInputBuffer;
            image_data_t spot{};
            spot.imageFormat = 6;
            spot.width = static_cast<int32_t>(planes.width);
            spot.height = static_cast<int32_t>(planes.height);
            spot.stride = static_cast<int32_t>(planes.planes[0].rowStride);
            spot.scanline = static_cast<int32_t>(planes.planes[0].scanline);
            spot.Y = static_cast<uint8_t*>(planes.planes[0].data);
            if (isDumpModeParal(p.debugMode)) dumpSpotlightImgToFileParal(ctx->dumpFileName, &spot);
            // The result has its own variable so that a success does not erase an earlier error:
            // saturation returning 3 and spotlight returning 0 leave rc at 3.
            const int s = f.bokehSetSpotLightImgs(h, &spot);
            if (s != 0) {
                DIZ_LOGE(ALGO_BOKEH, "failed to do bokehSetSpotLightImgs");
                rc = s;
            }
        }
    }
    // The operand order matters: takeRequestDepth also loads the request's depth into the context,
    // so it must run even when blur edit is off. Testing the switch first would leave the blur on
    // the older depth map.
    if (takeRequestDepth(ctx, r->pRearDepthInfo) && r->pParamsHolder != nullptr &&
        r->pParamsHolder->get<bool>("blur_edit_enable", false)) {
        copyForBlurEdit(ctx, r);
    }
    const bool dump = isDumpModeParal(p.debugMode);
    // Taken after the request's depth is loaded and before the blur, so the files show the inputs
    // the blur will get.
    if (dump) {
        dumpImageDataToFileParal(ctx->dumpFileName, &ctx->masterImage, "before_dvAridoEffect");
        dumpDepthMapToFileParal(ctx->dumpFileName, &ctx->depthMap, 0, ctx->depthMap.width, "before_dvAridoEffect");
    }
    // Tests a single bit: a mask of 0x30 skips the blur, 0x0F does not. The brightness, face and
    // saturation steps have already run by now.
    if (thermal & 0x10) {
        DIZ_LOGI(ALGO_BOKEH, "skip bokehDvAridoEffect");
        return leave(rc, true);
    }
    // When neither condition holds, the blur is left out without an error and the run still ends
    // with 0.
    if (retention != 0 || gRTBOutputMSG == 1) {
        DIZ_LOGI(ALGO_BOKEH, "bokehDvAridoEffect enter");
        // With depthNull set the library gets an empty record instead of a null pointer.
        depth_map_data_t none{};
        int e = f.bokehdvAridoEffect(h, &ctx->masterImage, &ctx->outputImage, p.depthNull ? &none : &ctx->depthMap,
                                     &p.refocusParam);
        if (e != 0) {
            DIZ_LOGE(ALGO_BOKEH, "failed to do bokeh effect");
            return leave(e, true);
        }
    }
    if (dump) dumpStatusAndOutput(ctx);
    // A blur-edit buffer on the request is what asks for the gallery data. A failure inside is
    // only logged and does not change the result.
    if (ctx->funcs.bokehGetSpotLightDataForGallery != nullptr && r->blurEditBuffer != nullptr) gallerySpotlight(ctx, r);
    DIZ_LOGI(ALGO_BOKEH, "bokehDvAridoEffect exit");
    DIZ_LOGI(ALGO_BOKEH, "bokeh proc done, copy output frame");
    DIZ_LOGI(ALGO_BOKEH, "X");
    return leave(0, false);
}

}  // namespace paral

// The call must stay qualified, since the plain name would find this function again and recurse.
int dvAridoDoeffect(AlgoProcessData* r) { return paral::dvAridoDoeffect(r); }

}  // namespace android
