// The face-related refinement's first steps: whether the lens rectification is replayed, the
// calibration copies and crop it needs, and the distortion restore of the mask (and of the
// front bokeh's copy).
#include <algorithm>
#include <cstring>
#include <mutex>

#include <system/camera_metadata.h>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "glue/DIZGlueCommon.h"
#include "maskrefine/MaskRefineMeta.h"
#include "maskrefine/VimoMaskRefine.h"
#include "rectify/RectifyMeta.h"

namespace android {

namespace {

// The calibration copies are shared by every request: one request at a time refreshes them and
// hands them to the rectify library.
std::mutex sRectifyLock;

// Frame 0's metadata, or the first per-frame physical entry of a fusion with multi-frame merge.
camera_metadata* sensorsMeta(AlgoProcessData* data) {
    // Both flags must be on for the physical entry; with fusion or multi-frame merge alone the
    // logical frame 0 is read. checkNeedRectify and getRectifyInfo share this choice, so the
    // decision and the crop fallback look at the same metadata.
    if (isAlgoEnabled(data, DIZ_ALGO_FUSION) && isAlgoEnabled(data, DIZ_ALGO_MFLL)) return data->physicMeta[0];
    return data->logicMeta[0];
}

// Leans towards replaying the warp: once the rectify algorithm is enabled, null metadata or an
// absent sensor mask answers true, and it takes a mask that is present to turn the warp off.
bool checkNeedRectify(AlgoProcessData* data) {
    if (!isAlgoEnabled(data, DIZ_ALGO_RECTIFY)) return false;
    camera_metadata* meta = sensorsMeta(data);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "input meta is null !");
        return true;
    }
    const maskrefine::MetaInts m = maskrefine::metaInts(data, meta, "com.tavro.diz.sat.snapshot.sensors.mask");
    const rectifymeta::SensorMask mask = rectifymeta::readSensorMask(m.v, m.n);
    if (!mask.present) return true;
    if (mask.firstZero) {
        DIZ_LOGI(ALGO_MASKREFINE, "bypass do rectify mask");
        return false;
    }
    // With the first entry non-zero, the warp is still replayed for fewer than two sensors, for a
    // first input buffer of role 2, or under fusion. Two sensors, role 0 and no fusion therefore
    // end in the bypass below.
    if (mask.sensorCount < 2 || data->dizInputBuff[0].role == 2 || isAlgoEnabled(data, DIZ_ALGO_FUSION)) return true;
    DIZ_LOGI(ALGO_MASKREFINE, "bypass do rectify mask");
    return false;
}

// Gives the looked-up pointer and its byte count as a pair: each failure clears both, so a caller
// never meets a length without a pointer. The block is not copied here; refreshCopy does that.
const void* staticBlob(AlgoProcessData* data, const char* name, size_t* bytes) {
    void* v = nullptr;
    *bytes = 0;
    if (data->staticMetadata == nullptr ||
        DIZMetadata::getMetadata(data->staticMetadata, data->vendorTagMap, name, &v, bytes) != 0 || v == nullptr) {
        *bytes = 0;
        return nullptr;
    }
    return v;
}

// Replaces a calibration copy whose length changed; false when the new copy is not had (the
// copy is then dropped, so nothing reads a block of the old length as the new one).
bool refreshCopy(const void*& copy, int32_t& length, const void* blob, size_t bytes) {
    // Compared in 64 bits, so a size too large for the int32 length cannot wrap round and look
    // equal.
    if (int64_t(bytes) == length) return true;
    // The old block is freed and its pointer and length cleared before anything can fail, so both
    // false returns leave null and 0. A length of 0 differs from that of a non-empty blob, so the
    // next request tries the copy again.
    DIZMemTrace::Native::free(const_cast<void*>(copy), dizBaseName(__FILE__), __LINE__);
    copy = nullptr;
    length = 0;
    // The length is kept as int32_t, so a larger block could not be described by it.
    if (bytes > size_t(INT32_MAX)) return false;
    void* block = DIZMemTrace::Native::malloc(bytes, dizBaseName(__FILE__), __LINE__);
    if (block == nullptr) return false;
    std::memcpy(block, blob, bytes);
    copy = block;
    length = int32_t(bytes);
    return true;
}

// On false, out is left untouched, which lets getRectifyInfo go on to its next crop source with
// the same array.
bool fourInts(AlgoProcessData* data, camera_metadata* meta, const char* name, int32_t out[4]) {
    const maskrefine::MetaInts m = maskrefine::metaInts(data, meta, name);
    if (!m.has(4)) return false;
    std::memcpy(out, m.v, 4 * sizeof(int32_t));
    return true;
}

// The calibration copies and the crop of the rectification; false when a copy could not be had.
bool getRectifyInfo(AlgoProcessData* data) {
    // Runs with sRectifyLock held by distortionRestoreSteps, because it rewrites the calibration,
    // crop and zoom fields of the one shared record.
    RectifyData* r = mOperatorInstance.gRectifydata;
    size_t stereoBytes = 0, distortionBytes = 0;
    const void* stereo = staticBlob(data, "com.tavro.bokeh.dual.calibration", &stereoBytes);
    const void* distortion = staticBlob(data, "com.tavro.distortion.calibration", &distortionBytes);
    if (r == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "mOperatorInstance.gRectifydata is null !");
        // True although nothing was filled in: no copy failed, and distortionRestoreSteps tests
        // the record's pointer itself before passing it on.
        return true;
    }
    dcshot::WideCalibInput& c = r->calib;
    // Both blobs must be there and non-empty. Otherwise the copies already held are not touched,
    // and the crop below is still worked out.
    if (stereo != nullptr && distortion != nullptr && stereoBytes != 0 && distortionBytes != 0) {
        // Noted before refreshCopy overwrites the lengths; afterwards they would compare equal and
        // the malloc logs would never appear.
        const bool newStereo = int64_t(stereoBytes) != c.stereoLength;
        const bool newDistortion = int64_t(distortionBytes) != c.distortionLength;
        // The && stops at a failed stereo copy, leaving the distortion copy as it was; its length
        // is checked again on the next request.
        const bool ok = refreshCopy(c.stereoData, c.stereoLength, stereo, stereoBytes) &&
                        refreshCopy(c.distortionData, c.distortionLength, distortion, distortionBytes);
        if (!ok) {
            DIZ_LOGE(ALGO_MASKREFINE, "calibration copy of %zu/%zu bytes not allocated: no rectify warp", stereoBytes,
                     distortionBytes);
            return false;
        }
        if (newStereo)
            DIZ_LOGI(ALGO_MASKREFINE, "malloc stereoCaliData.caliDataLen:%d,distortionCaliData.caliDataLen:%d",
                     c.stereoLength, c.distortionLength);
        if (newDistortion)
            DIZ_LOGI(ALGO_MASKREFINE, "stereoCaliData.caliDataLen:%d, malloc distortionCaliData.caliDataLen:%d",
                     c.stereoLength, c.distortionLength);
        DIZ_LOGI(ALGO_MASKREFINE, "stereoCaliData.caliDataLen:%d,distortionCaliData.caliDataLen:%d", c.stereoLength,
                 c.distortionLength);
    }
    camera_metadata* meta = sensorsMeta(data);
    if (meta == nullptr) {
        DIZ_LOGE(ALGO_MASKREFINE, "input meta is null !");
        return true;
    }
    int32_t crop[4] = {};
    uint8_t zoom16[16] = {};
    void* z = nullptr;
    size_t zBytes = 0;
    camera_metadata* frame0 = data->logicMeta[0];
    // On platform 2 a zoom blob that exists settles the matter even if no crop is found in it:
    // crop and zoom16 then stay zero, and the crop regions further down are not tried.
    if (getPlatform() == 2 && frame0 != nullptr &&
        DIZMetadata::getMetadata(frame0, data->vendorTagMap, "com.tavro.diz.optical.zoom.param", &z, &zBytes) == 0 &&
        z != nullptr) {
        const rectifymeta::ZoomCrop zc = rectifymeta::readZoomCrop(z, zBytes);
        if (zc.found) {
            std::memcpy(crop, zc.crop, sizeof(crop));
            std::memcpy(zoom16, zc.sensor, sizeof(zoom16));
        }
    } else if (!(frame0 != nullptr && fourInts(data, frame0, "com.mediatek.control.capture.scalerCropRegion", crop)) &&
               !rectifymeta::fourInts(meta, ANDROID_SCALER_CROP_REGION, crop)) {
        // Reached when frame 0's vendor crop and the standard crop region both fail. The vendor
        // value comes first, and a hit there skips the standard one.
        std::memset(crop, 0, sizeof(crop));
    }
    DIZ_LOGI(ALGO_MASKREFINE, "rectify crop region(%d, %d, %d, %d)", crop[0], crop[1], crop[2], crop[3]);
    // The sources give left, top, width and height, while the record wants edges: (100, 50, 4000,
    // 3000) becomes (100, 50, 4100, 3050).
    r->cropSize = {crop[0], crop[1], crop[0] + crop[2], crop[1] + crop[3]};
    std::memcpy(r->zoomParam, zoom16, sizeof(zoom16));
    DIZ_LOGI(ALGO_MASKREFINE, "gRectifydata->stCropSize(%d, %d, %d, %d)", r->cropSize.left, r->cropSize.top,
             r->cropSize.right, r->cropSize.bottom);
    return true;
}

}  // namespace

void distortionRestoreSteps(AlgoProcessData* data, MaskInfo* info) {
    bool rectify = checkNeedRectify(data);
    // Locked only if the warp is wanted, so other requests do not wait. It is held until the
    // function returns, because both restores below may read the shared record and another request
    // must not refresh the copies meanwhile.
    std::unique_lock<std::mutex> rectifyLock(sRectifyLock, std::defer_lock);
    if (rectify) rectifyLock.lock();
    // A failed copy cancels the lens warp alone; the restore still runs with the face and morph
    // grids.
    if (rectify && !getRectifyInfo(data)) rectify = false;
    DIZ_LOGI(ALGO_MASKREFINE, "enableRectifyWarping:%d, enableFaceRectifyWarping:%d, enableFaceBeautyWarping:%d",
             rectify ? 1 : 0, info->faceGrid != nullptr ? 1 : 0, info->morphGrid != nullptr ? 1 : 0);
    const OperatorInstance& op = mOperatorInstance;
    const int cw = info->right - info->left, ch = info->bottom - info->top;
    MaskDistortionParams p;
    // Ratio of the full-scale mask to its crop: width 2000, downScale 2 and a 1600 wide crop give
    // 2.5. An empty crop gives 0 instead of a division by zero.
    p.scaleX = cw != 0 ? double(info->width) * info->downScale / cw : 0;
    p.scaleY = ch != 0 ? double(info->height) * info->downScale / ch : 0;
    // Width and height are those of the crop, whereas stride stays that of the whole buffer's
    // rows.
    p.width = cw;
    p.height = ch;
    p.stride = info->stride;
    p.bitDepth = info->outBitDepth;
    p.fdcMode = info->fdcMode;
    p.fdcPictureWidth = info->fdcPictureWidth;
    p.fdcPictureHeight = info->fdcPictureHeight;
    p.rotation = info->rotation;
    p.faceCount = info->previewFaceNum;
    p.faceGrid = info->faceGrid;
    p.fdcCropSensor = info->fdcCropSensor;
    p.imageWarpGetAlgoAPI = op.imageWarpMaskGetAlgoAPI;
    p.faceRectifyData = op.gFaceRectifydata;
    p.morphGrid = info->morphGrid;
    p.faceNum = int32_t(info->faceNum);
    p.dumpSettings = op.dumpSettings;
    p.gridCount = info->gridCount;
    p.fdcFusionProc = glue::param<bool>(data, "fb_fdc_fusion_process", false);
    p.captureMode = data->capMode;
    if (rectify && op.gRectifydata != nullptr) {
        p.rectifyData = op.gRectifydata;
        DIZ_LOGI(ALGO_MASKREFINE, "rectifydlPtr: %p need to do rectify dumpSettings:%d", op.gRectifydata->handle,
                 op.dumpSettings);
    }
    dumpMask("crop", info->maskBuffer, info->stride, info->height, info->stride * info->height);
    dumpMask("Face-grid", info->faceGrid, 105, 79, 66360);
    // A gridCount of 8 gives (8 + 2) * 3 = 30 per row and 30 * 64 = 1920 for the dump size.
    const int morphWidth = (info->gridCount + 2) * 3;
    dumpMask("Morph-grid", info->morphGrid, morphWidth, 16, morphWidth * 64);
    LocalHDRData& h = *data->pLocalHDRMeta;
    if (data->capMode == 3 && glue::param<bool>(data, "src_mask_need_distoration", true) &&
        h.bokehMaskBuffer != nullptr) {
        DizBufferPlanes planes;
        // If the lock fails, the bokeh copy is left as it is and the main mask is still restored
        // below.
        if (camDizBufferLockPlanes(h.bokehMaskBuffer, &planes, 0x33, -1, params_list_t(1)) == 0) {
            // The copy is the scaled mask: its own row stride and rows bound the restore.
            MaskDistortionParams copy = p;
            copy.stride = int32_t(planes.planes[0].rowStride);
            // For a 1600x1200 crop and a copy with stride 1536 and 1152 rows, the restore is held
            // to 1536x1152. Scales, grids and rectify data stay those of the main mask.
            copy.height = std::min<int32_t>(p.height, int32_t(planes.height));
            copy.width = std::min<int32_t>(p.width, copy.stride);
            dumpMask("distortion-src-in", planes.planes[0].data, p.stride, p.height, p.stride * p.height);
            distortionHybridRestore(planes.planes[0].data, &copy);
            dumpMask("distortion-src-out", planes.planes[0].data, p.stride, p.height, p.stride * p.height);
            camDizBufferUnlock(h.bokehMaskBuffer, DizUnlockArg(), params_list_t(1));
        }
    }
    // Uses p, which the bokeh step did not change since it worked on its own copy of the
    // parameters.
    distortionHybridRestore(info->maskBuffer, &p);
    dumpMask("distortion", info->maskBuffer, info->stride, info->height, info->stride * info->height);
}

}  // namespace android
