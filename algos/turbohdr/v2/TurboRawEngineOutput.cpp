// The turbo raw engine's buffers around a run: the output and its side images described to the
// SDK, the crop type and stage of the result, and the hand-back of the result to the request.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZBufferPool.h"
#include "DIZCodecs.h"
#include "DIZCropUtils.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "turbohdr/TurboHdrAssembly.h"
#include "turbohdr/TurboHdrHandBack.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {

using namespace turbohdr;

namespace {

constexpr uint64_t kUsage = 0x20003;
constexpr uint64_t kLock = 51;
constexpr int32_t kY16 = 0x20363159;

// Parameters are stored as text, so numbers are converted first. Without a parameter holder the
// value is silently dropped.
void setText(AlgoProcessData* data, const char* key, long long value) {
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue(key, std::to_string(value));
}

// Fills slot k with addresses taken from locked planes, not with copies of the pixels. The second
// plane is cleared for single-plane images, because the record lives in mArea and may still hold
// an address from an earlier run.
void describe(TRImgInputInfo& rec, int k, int32_t format, int32_t w, int32_t h, const DizBufferPlanes& p, void* buffer,
              bool twoPlanes) {
    TRImgDesc& d = rec.images[k];
    d.format = format;
    d.width = w;
    d.height = h;
    d.planes[0] = p.planes[0].data;
    d.pitch[0] = static_cast<int32_t>(p.planes[0].rowStride);
    d.planes[1] = twoPlanes ? p.planes[1].data : nullptr;
    d.pitch[1] = twoPlanes ? static_cast<int32_t>(p.planes[1].rowStride) : 0;
    rec.fd[k] = camDizBufferGetFd(buffer);
}

// The entries of the optical-zoom tag of frame 0 whose fields at 4 and 12 agree, into the
// crop-region parameters scaled by scale.
void opticalZoomRegions(AlgoProcessData* data, float scale) {
    void* value = nullptr;
    size_t bytes = 0;
    camera_metadata* meta = frameMeta(data, 0);
    if (meta == nullptr || data->vendorTagMap == nullptr ||
        DIZMetadata::getMetadata(meta, data->vendorTagMap, "com.tavro.diz.optical.zoom.param", &value, &bytes) != 0 ||
        value == nullptr) {
        return;
    }
    ZoomRegions z = opticalZoomEntries(static_cast<const uint8_t*>(value), bytes, scale);
    static const char* keys[4] = {"crop_region_left", "crop_region_top", "crop_region_width", "crop_region_height"};
    // The entries share the same four keys, so when several apply the last one decides the crop
    // region.
    for (size_t k = 0; k < z.entries; ++k) {
        if (z.applies[k]) {
            for (int i = 0; i < 4; ++i) setText(data, keys[i], z.region[k][i]);
        }
        const int32_t* last = z.last[k];
        DIZ_LOGI(ALGO_ISPDEVICE, "vendtag cropRsegion: <%d, %d, %d, %d>", last[0], last[1], last[2], last[3]);
    }
    // A tag may claim more entries than its bytes hold. The loop above went by the entries held,
    // so a surplus is only reported.
    if (z.named > z.entries) {
        DIZ_LOGE(ALGO_TURBO_HDR, "optical zoom tag names %zu entries, holds %zu", z.named, z.entries);
    }
}

}  // namespace

namespace turbohdr2 {

// Returns null for an empty size without asking the allocator. Callers clamp negative sizes to 0
// first, since a cast of -1 to unsigned would ask for 4294967295.
void* allocateBuffer(uint32_t w, uint32_t h, int32_t format, const char* name) {
    void* buffer = nullptr;
    if (w == 0 || h == 0) return nullptr;
    DIZMemTrace::HardwareBuff::allocate(w, h, static_cast<uint32_t>(format), &buffer, kUsage, name, __FILE__, __LINE__);
    return buffer;
}

// Takes the pointer by reference and nulls it, so a second call on the same variable does nothing.
void releaseBuffer(void*& buffer) {
    if (buffer != nullptr) DIZMemTrace::HardwareBuff::release(buffer, __FILE__, __LINE__);
    buffer = nullptr;
}

// The platform decides only how the output buffer is allocated; describeOutput gives the SDK
// format 3842 in either case.
int32_t outputFormat() { return getPlatform() == 2 ? 54 : 0x7FA30C0A; }

void opticalZoomCrop(AlgoProcessData* data, float scale) { opticalZoomRegions(data, scale); }

}  // namespace turbohdr2

// Copies one input frame before the run. A false return leaves backupBuffer null;
// fillOutputBufferInfo ignores the return value, and its spotlight step tests the buffer instead.
// The input planes must already be described and readable.
bool TurboRaw::makeBackup(AlgoProcessData* data, TRBufferInfo& buffers) {
    const int f = getFirstValidIdx(data);
    if (f >= static_cast<int>(buffers.inputBufferPlanes.size())) return false;
    const DizBufferPlanes& first = buffers.inputBufferPlanes[f];
    buffers.backupBuffer = turbohdr2::allocateBuffer(first.width, first.height, static_cast<int32_t>(first.format), "TRbackup");
    if (buffers.backupBuffer == nullptr) return false;
    const int b = data->baseFrameIndex;
    // A base frame with qbcMode 6 is not copied; the first valid frame, whose size the backup has,
    // is taken in its place. With base 4 in mode 6 and first valid frame 0, frame 0 is copied. The
    // base index is range-checked before it is used.
    const bool reFrame = b >= 0 && b < AlgoProcessData::kMaxBuffers && data->dizInputBuff[b].qbcMode == 6;
    int index = reFrame ? f : b;
    // A base outside the burst falls back to the first valid frame, whose upper bound was tested
    // at the start.
    if (index < 0 || index >= static_cast<int>(buffers.inputBufferPlanes.size())) {
        DIZ_LOGE(ALGO_TURBO_HDR, "backup frame %d outside the burst: frame %d copied", index, f);
        index = f;
    }
    buffers.backupFrameIndex = index;
    camDizBufferLockPlanes(buffers.backupBuffer, &buffers.backupBufferPlanes, kLock, -1);
    copyPlaneRows(buffers.inputBufferPlanes[index], buffers.backupBufferPlanes);
    camDizBufferUnlock(buffers.backupBuffer);
    return true;
}

// Leaves the mask locked, since the record keeps its address for the run. Slot 1 is fixed: the
// caller sets its count to 2 afterwards.
void TurboRaw::describeMask(TRBufferInfo& buffers, void* mask, int32_t w, int32_t h) {
    camDizBufferLockPlanes(mask, &buffers.linearMaskBufferPlanes, kLock, -1);
    describe(mArea.output, 1, kTRFormatMask, w, h, buffers.linearMaskBufferPlanes, mask, false);
    DIZ_LOGI(ALGO_TURBO_HDR, "linearMaskWidth: %d, linearMaskHeight: %d, linearMaskBufferPlanes.size: %d", w, h,
             static_cast<int>(buffers.linearMaskBufferPlanes.size));
}

// The output stays locked after this call and is unlocked in releBufAndCallback. The image count
// restarts at 1 here; fillOutputBufferInfo raises it for side images.
void TurboRaw::describeOutput(TRBufferInfo& buffers, int32_t w, int32_t h) {
    camDizBufferLockPlanes(buffers.outputBuffer, &buffers.outputBufferPlanes, kLock, -1);
    TRImgInputInfo& out = mArea.output;
    out.cameraState = cameraState;
    out.index = 0;
    describe(out, 0, 3842, w, h, buffers.outputBufferPlanes, buffers.outputBuffer, true);
    out.imgNum = 1;
}

// Builds the output record: slot 0 is the result, and the slots after it are optional side images.
// Only a missing output buffer fails the call. A side image that cannot be allocated is left out
// of the count and the run goes on without it.
int TurboRaw::fillOutputBufferInfo(AlgoProcessData* data, TRBufferInfo& buffers) {
    const int m = static_cast<int>(data->capMode);
    int32_t ow = snapshotWidth, oh = snapshotHeight;
    if (param<bool>(data, "turboraw_resolution_enhance", false) && param<bool>(data, "full_bining_qbc_open", false)) {
        int32_t size[2] = {};
        // The size changes only when both values are configured. The new width also sets the scale
        // of the optical-zoom regions: 4096 against a snapshot width of 8192 gives 0.5.
        if (jsonInts("TR_2DOL_QBC_4_3_OUTPUT_SIZE", size, 2, sensorName) >= 2) {
            ow = size[0];
            oh = size[1];
        }
        const int pw = param<int>(data, "pref_output_width", 0), ph = param<int>(data, "pref_output_height", 0);
        DIZ_LOGI(ALGO_ISPDEVICE, "re TR out size: <%d, %d>, pref size:<%d, %d>, mImage size:<%d, %d>", ow, oh, pw, ph,
                 snapshotWidth, snapshotHeight);
        setText(data, "crop_width", pw);
        setText(data, "output_width", pw);
        setText(data, "crop_height", ph);
        setText(data, "output_height", ph);
        // No snapshot width gives no scale to take; 0 keeps the region conversions defined.
        opticalZoomRegions(data, snapshotWidth != 0 ? static_cast<float>(ow) / static_cast<float>(snapshotWidth) : 0.0f);
    }
    // The spotlight image is copied from the backup, so the backup cannot be skipped while
    // spotlightEnable is set, even for a quick watermark job.
    const bool skipBackup = param<int>(data, "capture_job_type", -1) == 1 &&
                            param<bool>(data, "quick_jpeg_watermark_process_in_diz", false) && !spotlightEnable;
    if (!skipBackup) makeBackup(data, buffers);
    buffers.outputBuffer = turbohdr2::allocateBuffer(static_cast<uint32_t>(std::max(ow, 0)),
                                                     static_cast<uint32_t>(std::max(oh, 0)), turbohdr2::outputFormat(), "TROut");
    // A backup made just above stays in buffers on this path; releBufAndCallback is what releases
    // it.
    if (buffers.outputBuffer == nullptr) {
        DIZ_LOGE(ALGO_TURBO_HDR, "outputBuffer error, camDizBufferAllocate failed");
        return -1;
    }
    describeOutput(buffers, ow, oh);
    TRImgInputInfo& out = mArea.output;
    // Serves as both the image count and the next free slot, so it may only grow after a slot has
    // been filled.
    int n = 1;
    LocalHDRData* hdr = data->pLocalHDRMeta;
    if (localHdrEnable && hdr == nullptr) {
        // No local-HDR record to keep a mask in: none is made, and local HDR still rules out the front spotlight.
        // A guard of ours; its text is not one a log reader relies on.
        DIZ_LOGE(ALGO_TURBO_HDR, "no local HDR record: no linear mask");
    } else if (localHdrEnable) {
        // Half the output size is the default, for example 2048x1536 for 4096x3072. The rear bokeh
        // and the 1, 3 and 5 modes replace it below.
        int32_t mw = ow >> 1, mh = oh >> 1;
        if (m == DIZ_CAPMODE_REAR_BOKEH) {
            const int ch = param<int>(data, "crop_height", oh);
            int cw2 = snapshotWidth, ch2 = snapshotHeight;
            DIZCropUtils::getImageCropWidth(data, cw2, ch2);
            // A crop height of 0 would divide by zero, so 1 stands in for it; saturateToInt then
            // holds an oversized quotient to the int range.
            const float hh = ch2 != 0 ? static_cast<float>(ch2) : 1.0f;
            // Scales the snapshot by the crop height over the image crop height, halves it and
            // clears the lowest bit to keep it even. A 4096x3072 snapshot with both crop heights
            // at 3072 gives 2048x1536; a scaled width of 2046 halves to 1023 and becomes 1022.
            mw = (saturateToInt(static_cast<float>(snapshotWidth) * ch / hh) >> 1) & ~1;
            mh = (saturateToInt(static_cast<float>(snapshotHeight) * ch / hh) >> 1) & ~1;
        } else if (m == 1 || m == 3 || m == 5) {
            int32_t small = 0;
            const bool half = jsonInts("com.tavro.diz.localhdr.smallfrontsize.support", &small, 1) > 0 && small == 1;
            // These modes keep the full output size unless the configuration value is exactly 1.
            mw = half ? ow >> 1 : ow;
            mh = half ? oh >> 1 : oh;
        }
        void* mask = turbohdr2::allocateBuffer(static_cast<uint32_t>(std::max(mw, 0)), static_cast<uint32_t>(std::max(mh, 0)),
                                               32, "LinearMask");
        if (mask == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "linearMaskBuffer error, camDizBufferAllocate failed");
        } else {
            // A mask the record already holds is released before the new one is stored, else it would be lost.
            turbohdr2::releaseBuffer(hdr->hwBuffer72);
            // The local-HDR record now owns the mask. releBufAndCallback releases it from there
            // after a failed run and fills the record's data from it after a good one.
            hdr->hwBuffer72 = mask;
            describeMask(buffers, mask, mw, mh);
            n = 2;
        }
    } else if (singlePortraitSpotlightEnable) {
        // Uses slot 1, the same as the linear mask; the else-if chain keeps the two from meeting.
        void* spot = turbohdr2::allocateBuffer(static_cast<uint32_t>(std::max(snapshotWidth, 0)),
                                               static_cast<uint32_t>(std::max(snapshotHeight, 0)), kY16, "spotlight");
        if (spot == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "linearMaskBuffer error, camDizBufferAllocate failed");
        } else {
            // A spotlight image the request already holds is released first, else it would be lost.
            turbohdr2::releaseBuffer(data->spotlightImgo);
            data->spotlightImgo = spot;
            camDizBufferLockPlanes(spot, &buffers.singleSpotlightImgPlanes, kLock, -1);
            DIZ_LOGI(ALGO_TURBO_HDR, "singleSpotlightImgPlanes.size: %d", static_cast<int>(buffers.singleSpotlightImgPlanes.size));
            describe(out, 1, kTRFormatMask, snapshotWidth, snapshotHeight, buffers.singleSpotlightImgPlanes, spot, false);
            camDizBufferUnlock(spot);
            n = 2;
        }
    }
    if (spotlightEnable) {
        void* spot = buffers.backupBuffer != nullptr ? DIZUtils::copyHardwareBuffer(buffers.backupBuffer, nullptr, true) : nullptr;
        if (spot == nullptr) {
            DIZ_LOGE(ALGO_TURBO_HDR, "spotlightImg error, camDizBufferAllocate failed");
        } else {
            // As above: the request's earlier spotlight image is released first.
            turbohdr2::releaseBuffer(data->spotlightImgo);
            data->spotlightImgo = spot;
            camDizBufferLockPlanes(spot, &buffers.singleSpotlightImgPlanes, kLock, -1);
            // Slot 1 may hold the single-portrait spotlight, which was released a few lines above,
            // so its address and descriptor must not stay in the record. In that case n is 2 and
            // the copy goes to slot 2; if n is 1, describe fills slot 1 again straight away.
            if (!localHdrEnable) {
                out.images[1].planes[0] = nullptr;
                out.fd[1] = -1;
            }
            describe(out, n, kTRFormatSpotlight, snapshotWidth, snapshotHeight, buffers.singleSpotlightImgPlanes, spot, false);
            camDizBufferUnlock(spot);
            n += 1;
        }
    }
    // Written last, so the count covers just the slots that were really filled.
    out.imgNum = n;
    return 0;
}

// Derives a crop type q from the capture, lets cropStatus or the edge-crop rule replace it, and
// turns the outcome T into a stage. Both go out as parameters. rect holds left, top, right and
// bottom and is read for type 1 only.
void TurboRaw::reCalcCropInfo(AlgoProcessData* data, int32_t* rect) {
    const int m = static_cast<int>(data->capMode);
    const int t0 = getCropType(data);
    const double zoom = param<double>(data, "zoom_ratio", 1.0);
    const bool fallback3x = isPortrait3xFallback(data->pParamsHolder);
    const bool needCrop = DIZUtils::isBokehNeedCrop(data, data->baseFrameIndex);
    const bool zoomCrop = param<bool>(data, "portrait_support_zoom_crop", false);
    const bool upscale = param<bool>(data, "bokeh_crop_by_upscale", false);
    bool statusRule = cropStatus == 1 || cropStatus == 3;
    // Statuses 1 and 3 normally yield to the derived type. In capture mode 1 with
    // frontZoomCropInUpscale they stand as they are.
    if (m == 1 && frontZoomCropInUpscale) statusRule = false;
    int q = 0;
    if (m == DIZ_CAPMODE_REAR_BOKEH) {
        const int op = param<int>(data, "operation_mode", 0x8011);
        const bool bokehKind = op == 0x8030 || DIZUtils::isRearBokeh_1_5X(data) || DIZUtils::isRearBokeh_3_7X(data) || fallback3x;
        const int f = getFirstValidIdx(data);
        const int feature = param<int>(data, "capture_feature_type", 0);
        if (getPlatform() == 2 && bokehKind && data->dizInputBuff[f].sizeOverride == 0 && !turbohdr2::state().lastIZoomMode) {
            q = 2;
        } else if ((op == 0x8030 && (feature == 48 || feature == 50)) || DIZUtils::isRearBokeh_1_5X(data) ||
                   DIZUtils::isRearBokeh_3_7X(data) || needCrop || zoomCrop || fallback3x) {
            q = 2;
        } else {
            q = upscale ? 3 : 0;
        }
        // Written only when the upscale wish meets a condition that also wants a crop. It is not
        // set back to 0 here.
        if (upscale && (zoomCrop || param<bool>(data, "fb_fdc_fusion_process", false) || needCrop || fallback3x)) {
            setText(data, "reset_crop_by_upscale", 1);
        }
    } else {
        if (DIZCropUtils::isTurboRawReScene(data)) {
            q = 0;
        } else {
            q = param<int>(data, "rearSelfMode", 0) == 1 ? 3 : t0;
        }
        // Checked after the other rules, so a moon scene ends at 0 whatever they chose.
        if (isTurboMoonScene(data)) q = 0;
    }
    // Status 0 takes q, as do 1 and 3 under statusRule; other statuses win over it. With q 2,
    // status 3 gives 2 and status 4 gives 4, but status 3 stays 3 when the rule above was switched
    // off.
    int T = (cropStatus == 0 || statusRule) ? q : cropStatus;
    if (DIZCropUtils::isSupportTurboRawEgdeCropByUpscale(data)) T = 3;
    setText(data, "crop_type", T);
    int stage = 1;
    switch (T) {
        case 0:
            stage = 0;
            break;
        case 1: {
            // A zero, negative or non-finite zoom counts as 1, which keeps the divisions below
            // defined.
            const double z = zoom > 0.0 && std::isfinite(zoom) ? zoom : 1.0;
            // Subtracted in 64 bits, so extreme corners cannot overflow.
            const int64_t w = static_cast<int64_t>(rect[2]) - rect[0], h = static_cast<int64_t>(rect[3]) - rect[1];
            const int32_t zw = saturateToInt(static_cast<float>(snapshotWidth) / static_cast<float>(z));
            const int32_t zh = saturateToInt(static_cast<float>(snapshotHeight) / static_cast<float>(z));
            // Asks whether the rectangle is larger than the zoomed snapshot in either direction.
            // At zoom 2 a 4096x3072 snapshot leaves 2048x1536: a rectangle 2100 wide gives stage
            // 16, one of exactly 2048x1536 gives stage 1.
            stage = (w > zw || h > zh) ? 16 : 1;
            break;
        }
        case 3:
        case 4:
            stage = 16;
            break;
        case 5:
            stage = 256;
            break;
        default:
            stage = 1;
    }
    setText(data, "crop_stage", stage);
}

// Hands the result back as frame 0 and frees the rest of the burst. The order matters: locks end
// before buffers move, the metadata index is read before the base is reset, and the engine is
// ended only after the callback.
void TurboRaw::releBufAndCallback(AlgoProcessData* data, TRBufferInfo& buffers, int result) {
    const int n = std::clamp(data->frameNum, 0, AlgoProcessData::kMaxBuffers);
    const int m = static_cast<int>(data->capMode);
    for (int i = 0; i < n; ++i) camDizBufferUnlock(data->dizInputBuff[i].imageBuffer);
    if (buffers.outputBuffer != nullptr) camDizBufferUnlock(buffers.outputBuffer);
    // A failed run drops the output and leaves frame 0's input image as the result. A good one
    // returns that image to the pool and puts the output in its place; nulling the source leaves
    // one owner.
    if (result != 0) {
        turbohdr2::releaseBuffer(buffers.outputBuffer);
        DIZ_LOGI(ALGO_TURBO_HDR, "release output buffer, nRet = %d", result);
    } else if (buffers.outputBuffer != nullptr) {
        if (data->dizInputBuff[0].imageBuffer != nullptr) DIZBufferPool::getInstance()->release(data->dizInputBuff[0].imageBuffer);
        data->dizInputBuff[0].imageBuffer = buffers.outputBuffer;
        buffers.outputBuffer = nullptr;
    }
    turbohdr2::releaseBuffer(buffers.backupBuffer);
    // The per-frame face sets are filled only at dump level 1, so only then are they cleared here;
    // the main set is cleared each time.
    releaseFaceRects(dumpLevel == 1 ? std::min(n, kEvEntries) : 0);
    LocalHDRData* hdr = data->pLocalHDRMeta;
    if (hdr != nullptr && hdr->hwBuffer72 != nullptr) {
        if (result != 0) {
            // The exit unlocked it already.
            turbohdr2::releaseBuffer(hdr->hwBuffer72);
            DIZ_LOGI(ALGO_TURBO_HDR, "release linearMaskBuffer, nResult = %d", result);
        } else {
            // A single-portrait request still without a spotlight image gets a copy of the linear
            // mask. The mask itself stays with the local-HDR record.
            if (singlePortraitSpotlightEnable && data->spotlightImgo == nullptr) {
                data->spotlightImgo = DIZUtils::copyHardwareBuffer(hdr->hwBuffer72, nullptr, false);
            }
            camDizBufferLockPlanes(hdr->hwBuffer72, &buffers.linearMaskBufferPlanes, kLock, -1);
            fillLocalHDRData(data, buffers);
            camDizBufferUnlock(hdr->hwBuffer72);
            DIZ_LOGI(ALGO_TURBO_HDR, "linearmaskbuffer is valid");
        }
    }
    if (result == 0 && data->spotlightImgo != nullptr) {
        camDizBufferLockPlanes(data->spotlightImgo, &buffers.singleSpotlightImgPlanes, kLock, -1);
        dumpImageInfo(data, buffers, 4);
        camDizBufferUnlock(data->spotlightImgo);
    }
    faceRestoreCopy(data, m, result == 0);
    updateMetaInfo(data);
    // The frame whose metadata should accompany the result: the IPE index, else the base, else 0
    // when neither lies inside the burst. It has to be settled before baseFrameIndex becomes 0.
    int i = getIpeMetaIdx(data);
    if (i < 0) i = data->baseFrameIndex;
    if (i < 0 || i >= std::max(n, 1)) i = 0;
    // Moved only if frame 0 has none. The source is nulled so that releaseInputBuffer below cannot
    // release a buffer now held by frame 0.
    if (data->dizInputBuff[0].tdataBuffer == nullptr && i != 0) {
        data->dizInputBuff[0].tdataBuffer = data->dizInputBuff[i].tdataBuffer;
        data->dizInputBuff[i].tdataBuffer = nullptr;
    }
    // Swapped rather than overwritten, so frame 0's old metadata stays reachable in slot i instead
    // of being lost.
    std::swap(data->logicMeta[0], data->logicMeta[i]);
    std::swap(data->physicMeta[0], data->physicMeta[i]);
    data->baseFrameIndex = 0;
    for (int k = 1; k < n; ++k) {
        // The image goes to the pool and its pointer is nulled before releaseInputBuffer, which
        // then no longer finds an image in the slot.
        if (data->dizInputBuff[k].imageBuffer != nullptr) DIZBufferPool::getInstance()->release(data->dizInputBuff[k].imageBuffer);
        data->dizInputBuff[k].imageBuffer = nullptr;
        data->releaseInputBuffer(k);
    }
    setText(data, "ref_frame_index", 0);
    // An empty burst stays at 0; any other is reduced to the single result frame.
    data->frameNum = std::min(n, 1);
    customDataCallback(data, separateLpnr);
    // A failed engine is not reused: ending it also clears the initialised flags, so the next
    // check builds a new one.
    if (result != 0) turboRawUnInit(data);
}

}  // namespace android
