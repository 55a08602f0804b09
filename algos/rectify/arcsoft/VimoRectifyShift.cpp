// Fusion-mode correction: every ultra-wide frame of the request, with the zoom factor of the
// shifted fusion view.
#include <system/camera_metadata_tags.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/AlgoProcessData.h"
#include "rectify/RectifyMeta.h"
#include "fusion/common/FusionMeta.h"
#include "rectify/arcsoft/VimoRectify.h"

namespace android {

// Returns the engine status of the last frame handed to it, so an earlier frame's failure is
// overwritten by a later success. The result is 0 when no frame reaches the engine, for instance
// when every slot is skipped. Missing metadata or a failed setup returns -1 before any buffer is
// locked.
int VimoRectify::arcFusionRectifyProcessShift(AlgoProcessData* data, rect_info_t rect) {
    const int64_t start = getPresentTime();
    DIZ_LOGI(ALGO_RECTIFY, "FusionRectifyProcess E, cameraId %d", data != nullptr ? data->logicCameraId : -1);
    AutoTimeCalculater timer("FusionRectifyProcess");
    if (data == nullptr) {
        DIZ_LOGE(ALGO_RECTIFY, "param: %p is NULL return", static_cast<void*>(data));
        return -1;
    }
    // The request supplies the configuration while the register-time copy supplies the
    // calibration. This must precede the camera test below, which reads mRectifyConfig.
    if (setupEngine() != 0 || prepareEngine(data, rectifyRegisterCopy()) != 0) return -1;

    float cropLeft = 1.0f, cropTop = 1.0f, cropW = 1.0f, cropH = 1.0f, sensorW = 1.0f, sensorH = 1.0f;
    // For a camera other than satCameraId both sizes come from the static metadata and rect plays
    // no part.
    if (data->logicCameraId != mRectifyConfig.satCameraId) {
        if (!rectifymeta::cropAndActive(data->staticMetadata, data->staticMetadata, false, &cropW, &cropH, &sensorW, &sensorH))
            return -1;
    } else {
        auto zoom = std::make_unique<fusion::InputMetadataOpticalZoom>();
        if (!fusion::opticalZoomOf(data->logicMeta[0], data->vendorTagMap, zoom.get())) {
            DIZ_LOGE(ALGO_RECTIFY, "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed");
            return -1;
        }
        // Without an ultra-wide entry all six values keep their starting 1.
        if (const fusion::OpticalZoomCamera* e = fusion::entryOf(*zoom, fusion::CameraIdTypeUltraWide)) {
            cropLeft = static_cast<float>(e->ifeAppliedCrop.left);
            cropTop = static_cast<float>(e->ifeAppliedCrop.top);
            cropW = static_cast<float>(e->ifeAppliedCrop.width);
            cropH = static_cast<float>(e->ifeAppliedCrop.height);
            sensorW = static_cast<float>(e->activeWidth);
            sensorH = static_cast<float>(e->activeHeight);
        }
        const rect_info_t& r = rect;
        // When the view's right and bottom edges, taken from the crop's origin, fit the applied
        // crop, the view's size replaces it. With a crop of (0, 0, 4000 x 3000) and a view of
        // (1000, 750, 3000, 2250), the crop becomes 2000 x 1500.
        if (r.right - cropLeft <= cropW && r.bottom - cropTop <= cropH) {
            cropW = static_cast<float>(r.right - r.left);
            cropH = static_cast<float>(r.bottom - r.top);
        } else {
            DIZ_LOGD(ALGO_RECTIFY, "do nothing");
        }
    }
    DIZ_LOGI(ALGO_RECTIFY, "frame number %d", data->frameNum);
    // A zero crop gives no factor (the engine's own view), as the capture correction does.
    float factor = 0.0f;
    const bool haveFactor = cropW != 0 && cropH != 0;
    // The smaller ratio wins when the two shapes differ: a 4000 x 3000 sensor with a 2000 x 1000
    // crop gives 2 and 3, hence 2.
    if (haveFactor) factor = std::min(sensorW / cropW, sensorH / cropH);

    int ret = 0;
    for (int i = 0; i < data->frameNum && i < AlgoProcessData::kMaxBuffers; ++i) {
        DIZBufferInfo& slot = data->dizInputBuff[i];
        if (slot.role != 2) {
            DIZ_LOGI(ALGO_RECTIFY, "role %d skip rectify", slot.role);
            continue;
        }
        DizBufferPlanes planes;
        if (slot.imageBuffer == nullptr || camDizBufferLockPlanes(slot.imageBuffer, &planes, 51, -1) != 0) {
            DIZ_LOGE(ALGO_RECTIFY, "lock of frame %d failed, skip", i);
            continue;
        }
        DIZ_LOGI(ALGO_RECTIFY, "role %d, width %d, height %d", slot.role, planes.width, planes.height);
        arcdc::ArcDCProcessParam processParam;
        // The engine gets the address of the local factor, which therefore has to outlive the
        // ARC_DC_Process call below.
        if (haveFactor) processParam.zoomFactor = &factor;
        DIZ_LOGI(ALGO_RECTIFY, "frame number %d,zoomRatio = %f", i, factor);
        fusion::ASVLOffscreen image;
        const uint32_t f = planes.format;
        if (f != DIZ_FMT_NV21 && f != DIZ_FMT_YCBCR_420_888 && f != DIZ_FMT_P010 && f != DIZ_FMT_P010_QC) {
            // No descriptor for this frame: it is not handed to the engine.
            DIZ_LOGE(ALGO_RECTIFY, "[ARC_TCF]: format is not supported!");
            camDizBufferUnlock(slot.imageBuffer);
            continue;
        }
        RectifyPrepareImage(planes, &image);
        resetOnSizeChange(image.i32Width, image.i32Height);
        // The same descriptor serves as input and output, so the frame is corrected in place and
        // must stay locked until the call returns.
        ret = mRectifyLibHandle->ARC_DC_Process(mRectifyLibHandle->m_param->hRectifySDK, &image, &image, &processParam,
                                                0.0f);
        camDizBufferUnlock(slot.imageBuffer);
    }
    // The time covers engine preparation as well as the frames, because start is taken on entry.
    mLastProcessTime = getPresentTime() - start;
    DIZ_LOGI(ALGO_RECTIFY, "FusionRectifyProcess, X, process_time:%lld", static_cast<long long>(mLastProcessTime));
    return ret;
}

}  // namespace android
