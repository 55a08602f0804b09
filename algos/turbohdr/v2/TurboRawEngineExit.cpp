// The turbo raw engine's process exit: status 90 on every exit, the correct-image fallback over
// the backup frame, the crops of the spotlight image and the linear mask, then the crop type
// and the hand-back.
#include <system/camera_metadata.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "DIZBufferAccess.h"
#include "DIZCodecs.h"
#include "DIZCropUtils.h"
#include "DIZFormatConverter.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZParamsAccess.h"
#include "turbohdr/TurboHdrShared.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {

using namespace turbohdr;
using turbohdr2::allocateBuffer;
using turbohdr2::releaseBuffer;

namespace {

constexpr uint64_t kLock = 51;
constexpr int32_t kY16 = 0x20363159;

void setText(AlgoProcessData* data, const char* key, long long value) {
    if (data->pParamsHolder != nullptr) data->pParamsHolder->setValue(key, std::to_string(value));
}

// A centred rectangle of (W, H) scaled by s, sizes rounded up to 4 and held inside the image.
APSRECT centred(AlgoProcessData* data, uint32_t W, uint32_t H, float s) {
    APSRECT r;
    r.width = static_cast<uint32_t>(std::max(0, saturateToInt(std::trunc(static_cast<double>(W) * s))));
    r.height = static_cast<uint32_t>(std::max(0, saturateToInt(std::trunc(static_cast<double>(H) * s))));
    r.width = std::min(r.width, W);
    r.height = std::min(r.height, H);
    r.left = (W - r.width) / 2;
    r.top = (H - r.height) / 2;
    DIZCropUtils::adjustFrameRatio(data, r);
    r.width = std::min((std::min(r.width, W) + 3u) & ~3u, W & ~3u);
    r.height = std::min((std::min(r.height, H) + 3u) & ~3u, H & ~3u);
    r.left = (W - r.width) / 2;
    r.top = (H - r.height) / 2;
    return r;
}

}  // namespace

int TurboRaw::doCorrectImage(AlgoProcessData* data, TRBufferInfo& buffers) {
    if (mTRBokehOps.CorrectImage == nullptr || mTRHandle == nullptr) return -1;
    // Without an output (its allocation failed) or a backup there is nothing to correct into or from.
    if (buffers.outputBuffer == nullptr || buffers.backupBuffer == nullptr) return -1;
    const int i = buffers.backupFrameIndex;
    auto meta = std::make_unique<_tag_ARC_Turbo_RAW_MetaInfo>();
    *meta = _tag_ARC_Turbo_RAW_MetaInfo{};
    getEv0RawInfoMetaData(data, meta.get(), i, nullptr, nullptr);
    getRawInfoMetaData(data, meta.get(), i, nullptr);
    getTurboShadingTable(data, meta.get(), i, nullptr, nullptr);
    camDizBufferLockPlanes(buffers.backupBuffer, &buffers.backupBufferPlanes, kLock, -1);
    TRImgInputInfo in{};
    in.cameraState = cameraState;
    in.index = 0;
    in.imgNum = 1;
    in.images[0].format = src_format;
    in.images[0].width = snapshotWidth;
    in.images[0].height = snapshotHeight;
    in.images[0].planes[0] = buffers.backupBufferPlanes.planes[0].data;
    in.images[0].pitch[0] = snapshotStride;
    in.ev = (i >= 0 && i < kEvEntries) ? static_cast<float>(meta->i32EV[i]) : 0.0f;
    in.fd[0] = camDizBufferGetFd(buffers.backupBuffer);
    if (param<bool>(data, "turboraw_resolution_enhance", false)) {
        setText(data, "turboraw_resolution_enhance", 0);
        setText(data, "crop_width", snapshotWidth);
        setText(data, "output_width", snapshotWidth);
        setText(data, "crop_height", snapshotHeight);
        setText(data, "output_height", snapshotHeight);
        turbohdr2::opticalZoomCrop(data, 1.0f);
        void* next = allocateBuffer(static_cast<uint32_t>(std::max(snapshotWidth, 0)),
                                    static_cast<uint32_t>(std::max(snapshotHeight, 0)), turbohdr2::outputFormat(), "TROut");
        if (next == nullptr) {
            // The old output stays: no run without one.
            DIZ_LOGE(ALGO_TURBO_HDR, "outputBuffer error, Allocate failed");
            camDizBufferUnlock(buffers.backupBuffer);
            return -1;
        }
        camDizBufferUnlock(buffers.outputBuffer);
        releaseBuffer(buffers.outputBuffer);
        buffers.outputBuffer = next;
        describeOutput(buffers, snapshotWidth, snapshotHeight);
        LocalHDRData* hdr = data->pLocalHDRMeta;
        if (localHdrEnable && hdr != nullptr) {
            if (hdr->hwBuffer72 != nullptr) camDizBufferUnlock(hdr->hwBuffer72);
            releaseBuffer(hdr->hwBuffer72);
            const int32_t mw = snapshotWidth >> 1, mh = snapshotHeight >> 1;
            hdr->hwBuffer72 = allocateBuffer(static_cast<uint32_t>(std::max(mw, 0)), static_cast<uint32_t>(std::max(mh, 0)), 32,
                                             "LinearMask");
            if (hdr->hwBuffer72 == nullptr) {
                DIZ_LOGE(ALGO_TURBO_HDR, "linearMaskBuffer error, Allocate failed");
            } else {
                describeMask(buffers, hdr->hwBuffer72, mw, mh);
            }
        }
    }
    const int r = mTRBokehOps.CorrectImage(mTRHandle, meta.get(), &mArea.colour, &in, &mArea.output);
    camDizBufferUnlock(buffers.backupBuffer);
    DIZ_LOGI(ALGO_TURBO_HDR, "doCorrectImage nRet = %ld", static_cast<long>(r));
    return r;
}

void TurboRaw::cropSideImages(AlgoProcessData* data, TRBufferInfo& buffers) {
    const int m = static_cast<int>(data->capMode);
    const int b = data->baseFrameIndex;
    const int op = param<int>(data, "operation_mode", 0x8011);
    const bool fallback3x = isPortrait3xFallback(data->pParamsHolder);
    const bool zoomBokeh = param<bool>(data, "portrait_support_zoom_crop", false) && m == DIZ_CAPMODE_REAR_BOKEH;
    const bool needCrop = DIZUtils::isBokehNeedCrop(data, b);
    const bool Z = (!turbohdr2::state().lastIZoomMode || zoomBokeh || fallback3x || needCrop) &&
                   (op == 0x8030 || DIZUtils::isRearBokeh_1_5X(data) || DIZUtils::isRearBokeh_3_7X(data) || fallback3x ||
                    zoomBokeh || needCrop);
    float zoom = DIZCropUtils::getRearRealZoomRatio(data, 0);
    if (!(zoom > 0.0f) || !std::isfinite(zoom)) zoom = 1.0f;
    const float s = 1.0f / zoom;
    const int f = getFirstValidIdx(data);
    if (spotlightEnable && data->spotlightImgo != nullptr && data->dizInputBuff[f].sizeOverride == 0 && Z) {
        DizBufferDesc d;
        camDizBufferDesc(data->spotlightImgo, &d);
        APSRECT rect = centred(data, d.width, d.height, s);
        if (fallback3x) {
            DIZCropUtils::getCropRegion(data, rect, b, true);
            DIZCropUtils::getInputCropRegion(data, rect, DIZCropUtils::PictureSize{static_cast<int32_t>(d.width),
                                                                                   static_cast<int32_t>(d.height)}, b);
        }
        void* cropped = nullptr;
        if (DIZFormatConverter::cropRaw(data->spotlightImgo, s, &cropped, nullptr, &rect) == 0 && cropped != nullptr) {
            releaseBuffer(data->spotlightImgo);
            data->spotlightImgo = cropped;
        }
    }
    LocalHDRData* hdr = data->pLocalHDRMeta;
    void* mask = hdr != nullptr ? hdr->hwBuffer72 : nullptr;
    if (mask != nullptr) camDizBufferUnlock(mask);
    if (!localHdrEnable || mask == nullptr || !Z) return;
    camDizBufferLockPlanes(mask, &buffers.linearMaskBufferPlanes, kLock, -1);
    const uint32_t w = buffers.linearMaskBufferPlanes.width, h = buffers.linearMaskBufferPlanes.height;
    int cw = static_cast<int>(w), ch = static_cast<int>(h);
    DIZCropUtils::getImageCropWidth(data, cw, ch);
    void* cropped = allocateBuffer(static_cast<uint32_t>(std::max(cw, 0)), static_cast<uint32_t>(std::max(ch, 0)), kY16,
                                   "croplMask");
    if (cropped == nullptr) {
        // The full mask stays the request's.
        DIZ_LOGE(ALGO_TURBO_HDR, "croplMask error, Allocate failed");
        camDizBufferUnlock(mask);
        return;
    }
    DizBufferPlanes out;
    camDizBufferLockPlanes(cropped, &out, kLock, -1);
    APSRECT rect = centred(data, w, h, s);
    if (fallback3x) {
        DIZCropUtils::getCropRegion(data, rect, b, false);
        DIZCropUtils::getInputCropRegion(data, rect, DIZCropUtils::PictureSize{static_cast<int32_t>(w), static_cast<int32_t>(h)}, b);
        DIZCropUtils::adjustFrameRatio(data, rect);
    }
    const int r = DIZFormatConverter::cropY16(buffers.linearMaskBufferPlanes, out, rect);
    camDizBufferUnlock(mask);
    camDizBufferUnlock(cropped);
    if (r != 0) {
        DIZ_LOGE(ALGO_TURBO_HDR, "croplMask crop failed, the full mask kept");
        releaseBuffer(cropped);
        return;
    }
    releaseBuffer(hdr->hwBuffer72);
    hdr->hwBuffer72 = cropped;
    if (fallback3x || zoomBokeh || needCrop) {
        const double ow = mArea.output.images[0].width, oh = mArea.output.images[0].height;
        const rect_info_t& c = data->cropRect;
        // The products are taken exactly, without the wrap of 32-bit arithmetic. Without an output
        // size (its allocation failed) there is nothing to divide by: the edges are 0.
        auto map = [](uint32_t size, int32_t edge, double out) {
            return out > 0.0 ? saturateToInt(std::trunc(2.0 * (static_cast<double>(size) * static_cast<uint32_t>(edge)) / out))
                             : 0;
        };
        hdr->maskcrop.left = map(w, c.left, ow);
        hdr->maskcrop.top = map(h, c.top, oh);
        hdr->maskcrop.right = map(w, c.right, ow);
        hdr->maskcrop.bottom = map(h, c.bottom, oh);
    } else {
        hdr->maskcrop.left = 0;
        hdr->maskcrop.top = 0;
        hdr->maskcrop.right = saturateToInt(2.0 * cw);
        hdr->maskcrop.bottom = saturateToInt(2.0 * ch);
    }
}

void TurboRaw::turboProcessExit(AlgoProcessData* data, TRBufferInfo& buffers, int result) {
    if (gTurboHdrStatus.load() != kStatusEasy) turbohdr2::processCallback(-1, kStatusEasy, nullptr);
    int r = result;
    if (r != 0) {
        bool backup = buffers.backupBuffer != nullptr;
        if (!backup) {
            setText(data, "defer_job_process_failed", 1);
            backup = makeBackup(data, buffers);
            if (!backup) DIZ_LOGE(ALGO_TURBO_HDR, "turboExitProcess backupBuffer is null");
        }
        if (backup) {
            if (param<bool>(data, "force_canceled_deferjob", false) && deferCancelBypassCorrect) {
                DIZ_LOGI(ALGO_TURBO_HDR, "turboExitProcess defer cancel bypass correct");
            } else if (buffers.outputBuffer != nullptr) {
                r = doCorrectImage(data, buffers);
            }
        }
    }
    cropSideImages(data, buffers);
    reCalcCropInfo(data, mArea.pOutImgRect);
    releBufAndCallback(data, buffers, r);
}

}  // namespace android
