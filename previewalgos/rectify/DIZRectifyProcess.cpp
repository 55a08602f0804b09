// Per-frame work of the rectify node: how far the preview is zoomed into the sensor, the
// in-place correction of every input entry that needs it, the faces kept with the corrected
// image, and the hand-back.
#include <system/camera_metadata.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "DIZAlgoPipeline.h"
#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMetadata.h"
#include "DIZRectifyNode.h"
#include "DIZRectifyTavroLib.h"
#include "DIZTimeCalculater.h"
#include "FusionRecords.h"
#include "rectify/RectifyMeta.h"
#include "rectify/arcsoft/VimoRectify.h"

namespace android {

namespace {

constexpr uint32_t kRectifyFormatP010Qc = 0x7FA30C0A;

// The ArcSoft engine's per-frame record: the faces, 8 zero bytes, the zoom ratio.
struct RectifyArcProcess {
    __tag_ARC_DC_FACE* faces = nullptr;
    uint64_t zero = 0;
    float* zoomRatio = nullptr;
};
static_assert(sizeof(RectifyArcProcess) == 24, "layout");

// The own engine's per-frame record: the crop rectangle, then 1.
struct RectifyOwnProcess {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t one = 1;
};
static_assert(sizeof(RectifyOwnProcess) == 20, "layout");

params_list_t oneEmptyPair() { return params_list_t(1); }

// Left and right times sx, top and bottom times sy, truncated toward zero.
void scaleFaces(__tag_ARC_DC_FACE& faces, float sx, float sy) {
    for (int32_t i = 0; i < faces.faceCount; ++i) {
        int32_t* r = faces.rects + 4 * i;
        r[0] = static_cast<int32_t>(static_cast<float>(r[0]) * sx);
        r[1] = static_cast<int32_t>(static_cast<float>(r[1]) * sy);
        r[2] = static_cast<int32_t>(static_cast<float>(r[2]) * sx);
        r[3] = static_cast<int32_t>(static_cast<float>(r[3]) * sy);
    }
}

int32_t elapsedMs(int start) {
    int now = 0;
    getClockTimeMs(now);
    return now - start;
}

}  // namespace

int DIZRectifyNode::prepareFaceInfo(camera_metadata* metadata, PictureSize imageSize, PictureSize sensorSize,
                                    __tag_ARC_DC_FACE* faces, int32_t frameIndex) {
    DIZ_LOGI(LOGIC, "prepareFaceInfo");
    void* data = nullptr;
    size_t count = 0;
    if (metadata != nullptr) DIZMetadata::getMetadata(metadata, ANDROID_STATISTICS_FACE_RECTANGLES, &data, &count);
    DIZ_LOGI(LOGIC, "error pData: %p", data);
    if (data == nullptr || faces == nullptr || faces->rects == nullptr) {
        if (faces != nullptr) faces->faceCount = 0;
        DIZ_LOGE(LOGIC, "can't get face info");
        return -1;
    }
    faces->faceCount = static_cast<int32_t>(std::min<size_t>(count / 4, 10));
    DIZ_LOGD(LOGIC, "face count : %d", faces->faceCount);
    std::memcpy(faces->rects, data, static_cast<size_t>(faces->faceCount) * 16);
    if (frameIndex != mLastFrameIndex && faces->faceCount > 0 && sensorSize.width != 0 && sensorSize.height != 0) {
        const float sx = static_cast<float>(imageSize.width) / static_cast<float>(sensorSize.width);
        const float sy = static_cast<float>(imageSize.height) / static_cast<float>(sensorSize.height);
        scaleFaces(*faces, sx, sy);
    }
    return 0;
}

int DIZRectifyNode::updataROI(camera_metadata* metadata, __tag_ARC_DC_FACE* faces, PictureSize imageSize,
                              PictureSize sensorSize, int32_t frameIndex) {
    if (frameIndex == mLastFrameIndex || faces == nullptr || faces->rects == nullptr) return 0;
    if (faces->faceCount > 0 && imageSize.width != 0 && imageSize.height != 0) {
        const float sx = static_cast<float>(sensorSize.width) / static_cast<float>(imageSize.width);
        const float sy = static_cast<float>(sensorSize.height) / static_cast<float>(imageSize.height);
        scaleFaces(*faces, sx, sy);
    }
    void* data = nullptr;
    size_t count = 0;
    if (metadata != nullptr) DIZMetadata::getMetadata(metadata, ANDROID_STATISTICS_FACE_RECTANGLES, &data, &count);
    DIZ_LOGI(LOGIC, "error pData: %p", data);
    // Written back in place, never more faces than the entry holds.
    if (data != nullptr) {
        const size_t n = std::min<size_t>(static_cast<size_t>(faces->faceCount), count / 4);
        std::memcpy(data, faces->rects, n * 16);
    }
    return 0;
}

void DIZRectifyNode::rectifyPrepareImage(const DizBufferPlanes& planes, fusion::ASVLOffscreen& image) {
    image.i32Width = static_cast<int32_t>(planes.width);
    image.i32Height = static_cast<int32_t>(planes.height);
    image.u32PixelArrayFormat = planes.format == 17 ? 0x802 : planes.format == 35 ? 0x801 : 0xF02;
    for (uint32_t i = 0; i < planes.planeCount && i < 4; ++i) {
        image.ppu8Plane[i] = static_cast<uint8_t*>(planes.planes[i].data);
        image.pi32Pitch[i] = static_cast<int32_t>(planes.planes[i].rowStride);
    }
    DIZ_LOGI(ALGO_RECTIFY, "arc, bufferFormat: 0x%x, stImage.format: 0x%x", planes.format, image.u32PixelArrayFormat);
}

void DIZRectifyNode::rectifyPrepareImage(const DizBufferPlanes& planes, dcshot::WDCImage& image) {
    image.width = static_cast<int32_t>(planes.width);
    image.height = static_cast<int32_t>(planes.height);
    image.format = planes.format == 17 ? 0x802 : planes.format == 35 ? 0x801 : 0x200;
    for (uint32_t i = 0; i < planes.planeCount && i < 4; ++i) {
        image.planes[i] = planes.planes[i].data;
        image.strides[i] = static_cast<int32_t>(planes.planes[i].rowStride);
    }
    DIZ_LOGI(ALGO_RECTIFY, "tavro, bufferFormat: 0x%x, stImage.format: 0x%x", planes.format,
             static_cast<uint32_t>(image.format));
}

int DIZRectifyNode::rectifyProcess(AlgoPreviewProcessData* frame) {
    DIZTraceScope trace("DIZ Rectify doProcess");
    DIZ_LOGI(ALGO_RECTIFY, "rectifyProcess E, logicCameraId %d", frame != nullptr ? frame->logicCameraId : -1);
    int start = 0;
    getClockTimeMs(start);
    float zoomRatio = 1.0f;
    if (frame == nullptr || mRectifyLibHandle == nullptr || frame->inputImages.empty()) {
        DIZ_LOGE(ALGO_RECTIFY, "param: %p or mRectifyLibHandle: %p is NULL return", static_cast<void*>(frame),
                 static_cast<void*>(mRectifyLibHandle));
        return -1;
    }
    const image_info_t& first = frame->inputImages[0];
    {
        DizBufferDesc desc;
        desc.reset();
        camDizBufferDesc(first.imageBuffer, &desc, oneEmptyPair());
        if (desc.format != 17 && desc.format != 35 && desc.format != 54 && desc.format != kRectifyFormatP010Qc) {
            DIZ_LOGE(ALGO_RECTIFY, "format:%d not support", desc.format);
            return -1;
        }
    }
    float cropW = 1.0f, cropH = 1.0f, sensorW = 1.0f, sensorH = 1.0f;
    RectifyOwnProcess crop;
    if (frame->logicCameraId == mConfig.satCameraId) {
        void* zoom = nullptr;
        size_t count = 0, element = 0;
        if (first.metadata == nullptr || frame->vendorTagMap == nullptr ||
            DIZMetadata::getMetadata(first.metadata, *frame->vendorTagMap, fusion::kOpticalZoomTag, &zoom, &count,
                                     &element) != 0 ||
            zoom == nullptr) {
            DIZ_LOGE(ALGO_RECTIFY, "GetMetaData 'com.tavro.InputMetadataOpticalZoomDIZ' failed");
            return -1;
        }
        // A record shorter than its four camera entries gives no ultra-wide entry.
        auto record = std::make_unique<fusion::InputMetadataOpticalZoom>();
        if (fusion::readOpticalZoom(zoom, count * std::max<size_t>(element, 1), record.get())) {
            // Every ultra-wide record is logged; the last visited (the lowest-numbered) gives the sizes.
            for (int c = 3; c >= 0; --c) {
                const fusion::OpticalZoomCamera& uw = record->cameraMetadata[c];
                DIZ_LOGI(ALGO_RECTIFY, "cameraID: %d", uw.cameraId);
                if (uw.cameraId != 2) continue;
                const fusion::APSRECT& ife = uw.ifeAppliedCrop;
                DIZ_LOGI(ALGO_RECTIFY, "sensorIFEAppliedCrop(l,t,w,h)_UtraWide_[%d,%d,%d,%d]:", ife.left, ife.top,
                         ife.width, ife.height);
                sensorW = static_cast<float>(static_cast<uint32_t>(uw.activeWidth));
                sensorH = static_cast<float>(static_cast<uint32_t>(uw.activeHeight));
                cropW = static_cast<float>(static_cast<uint32_t>(uw.snapshotCrop.width));
                cropH = static_cast<float>(static_cast<uint32_t>(uw.snapshotCrop.height));
            }
        }
    } else {
        const char* sensorName = static_cast<const char*>(getMetaData(first.metadata, frame->vendorTagMap,
                                                                      "com.tavro.SensorName"));
        bool fromJson = false;
        if (sensorName == nullptr) {
            DIZ_LOGI(ALGO_RECTIFY, "camera sensor name get fail");
        } else {
            const void* value = nullptr;
            size_t n = 0;
            DIZJsonParser::getJsonMetadata("PREVIEW_RECTIFY_CROP_SIZE", &value, &n, sensorName);
            int32_t wh[2] = {};
            if (value != nullptr && n == 2) std::memcpy(wh, value, 2 * sizeof(int32_t));
            if (wh[0] != 0 && wh[1] != 0) {
                fromJson = true;
                cropW = static_cast<float>(wh[0]);
                cropH = static_cast<float>(wh[1]);
                crop.right = wh[0];
                crop.bottom = wh[1];
                DIZ_LOGI(ALGO_RECTIFY, "sensor name: %s cropWith: %d cropHight: %d", sensorName, wh[0], wh[1]);
            }
        }
        if (!fromJson) {
            int32_t region[4] = {};
            size_t n = 0;
            const void* mtk = getMetaData(first.metadata, frame->vendorTagMap,
                                          "com.mediatek.control.capture.scalerCropRegion", &n);
            if (mtk != nullptr && n >= 4) {
                std::memcpy(region, mtk, sizeof(region));
            } else if (!rectifymeta::fourInts(first.metadata, ANDROID_SCALER_CROP_REGION, region)) {
                DIZ_LOGE(ALGO_RECTIFY, "GetMetaData cropRegion failed");
                return -1;
            }
            cropW = static_cast<float>(region[2]);
            cropH = static_cast<float>(region[3]);
            crop.left = region[0];
            crop.top = region[1];
            crop.right = region[0] + region[2];
            crop.bottom = region[1] + region[3];
        }
        int32_t active[4] = {};
        if (!rectifymeta::fourInts(frame->metadata, ANDROID_SENSOR_INFO_ACTIVE_ARRAY_SIZE, active)) {
            DIZ_LOGE(ALGO_RECTIFY, "GetMetaData 'android.sensor.info.activeArraySize' failed");
            return -1;
        }
        sensorW = static_cast<float>(active[2]);
        sensorH = static_cast<float>(active[3]);
        DIZ_LOGI(ALGO_RECTIFY, "rectify crop size (%f, %f), sensor size: (%f, %f)", cropW, cropH, sensorW, sensorH);
    }
    // A crop without area leaves the ratio at 1.
    if (cropW > 0 && cropH > 0) zoomRatio = std::min(sensorW / cropW, sensorH / cropH);
    const PictureSize sensorSize{static_cast<int32_t>(sensorW), static_cast<int32_t>(sensorH)};
    const bool arc = mConfig.useArcForPreview != 0;
    RectifyParam* param = mRectifyLibHandle->m_param;
    const bool registered = mRegisterResult.load(std::memory_order_acquire) == 0 && param != nullptr &&
                            param->hRectifySDK != nullptr && (arc || mDCLibHandle != nullptr);
    int status = 0;
    for (size_t i = 0; i < frame->inputImages.size(); ++i) {
        const image_info_t& entry = frame->inputImages[i];
        const params_list_t attributes = oneEmptyPair();
        DizBufferPlanes planes;
        planes.reset();
        camDizBufferLockPlanes(entry.imageBuffer, planes, 0x33, -1, attributes);
        DIZ_LOGD(ALGO_RECTIFY, "role: %d, width: %d, height: %d", entry.role, planes.width, planes.height);
        if (planes.planes[0].data == nullptr) {
            camDizBufferUnlock(entry.imageBuffer, nullptr, attributes);
            DIZ_LOGE(ALGO_ANTIBANDING, "double lock by write usage!");
            return 0;
        }
        if (registered && isNeedRectify(frame, i)) {
            const PictureSize imageSize{static_cast<int32_t>(planes.width), static_cast<int32_t>(planes.height)};
            if (arc) {
                prepareFaceInfo(first.metadata, imageSize, sensorSize, &mFaces, frame->frameNumber);
                DIZ_LOGD(ALGO_RECTIFY, "frame number %d, zoomRatio = %f", static_cast<int>(i), zoomRatio);
                fusion::ASVLOffscreen image;
                rectifyPrepareImage(planes, image);
                RectifyArcProcess record;
                record.faces = &mFaces;
                record.zoomRatio = &zoomRatio;
                status = mRectifyLibHandle->ARC_DC_Process(param->hRectifySDK, &image, &image, &record, 1.0f);
                updataROI(first.metadata, &mFaces, imageSize, sensorSize, frame->frameNumber);
            } else {
                mDCLibHandle->DC_APISET_CropSize(param->hRectifySDK,
                                                 dcshot::DCRect{crop.left, crop.top, crop.right, crop.bottom});
                dcshot::WDCImage image;
                rectifyPrepareImage(planes, image);
                status = mDCLibHandle->DC_APIProcess(param->hRectifySDK, &image, &image, &crop);
            }
        }
        camDizBufferUnlock(entry.imageBuffer, nullptr, attributes);
    }
    getPipeline()->deliverBuffer(this, frame, 0);
    mLastFrameIndex = frame->frameNumber;
    DIZ_LOGI(ALGO_RECTIFY, "rectifyProcess X, ret: %d, process_time: %d ms", status, elapsedMs(start));
    return status;
}

}  // namespace android
