// Dual fusion's parameter preparation: camera image info, ratio and camera records, the image
// shift and the preview-master refusal.
#include "fusion/qcom/dualcamfusion/DualFusionParams.h"

#include <system/camera_metadata_tags.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "DIZInterfaceLog.h"
#include "DIZMetadata.h"
#include "fusion/common/FusionMeta.h"

namespace android {
namespace fusion {

// The module's defaults.
JsonParamsFusion gDualFusionJsonParams = {1,    3230, 2578, {{106568970, 2}, {79964676, 0}, {45475002, 3}},
                                          {{3264, 2448, 3264, 2448}, {8000, 6000, 4000, 3000}, {4208, 3120, 4000, 3000}},
                                          700,  300,  0};
int m_MasterCamera = 0;
int m_AuxCamera = 1;

namespace {

void logRect(const char* what, const ArcRect& r) {
    DIZ_LOGI(ALGO_FUSION, "%s(l,t,r,b)[%d,%d,%d,%d]:", what, r.left, r.top, r.right, r.bottom);
}

// W / ratio truncated, held to int32.
int32_t scaledDown(int32_t w, float ratio) {
    const double v = static_cast<double>(static_cast<float>(w) / ratio);
    if (!(v == v)) return 0;
    return heldInt(v >= 2147483647.0 ? INT64_MAX : v <= -2147483648.0 ? INT64_MIN : static_cast<int64_t>(v));
}

}  // namespace

int dualPrepareFromRecord(InputMetadataOpticalZoom& record, const float* zoomRatio, const JsonParamsFusion& json,
                          ARC_DCIOZ_CAMERAIMAGEINFO& info, ARC_DCIOZ_RATIOPARAM& ratio, ARC_DCIOZ_CAMERAPARAM& camera,
                          ImageShiftDataDIZ& shift) {
    info = ARC_DCIOZ_CAMERAIMAGEINFO();
    ratio = ARC_DCIOZ_RATIOPARAM();
    camera = ARC_DCIOZ_CAMERAPARAM();
    int previewDesignatedMaster = 0;
    APSRECT snapshot;
    for (int k = 3; k >= 0; --k) {
        OpticalZoomCamera& e = record.cameraMetadata[k];
        DIZ_LOGI(ALGO_FUSION, "cameraId[%d]: %d,masterCameraId:%d", k, e.cameraId, e.masterCameraId);
        if (e.cameraId != CameraIdTypeUltraWide && e.cameraId != CameraIdTypeWide) continue;
        const bool ultraWide = e.cameraId == CameraIdTypeUltraWide;
        const int idx = ultraWide ? 0 : 1;
        const char* name = ultraWide ? "UtraWide" : "Wide";
        DIZ_LOGI(ALGO_FUSION, "%s", ultraWide ? "Current cameraId: CameraIdTypeUltraWide" : "Current cameraId: CameraIdTypeWide");
        if (e.masterCameraId == e.cameraId) previewDesignatedMaster = idx;
        info.camera[idx][0] = static_cast<int32_t>(e.activeWidth);
        info.camera[idx][1] = static_cast<int32_t>(e.activeHeight);
        info.camera[idx][2] = static_cast<int32_t>(e.fetchWidth);
        info.camera[idx][3] = static_cast<int32_t>(e.fetchHeight);
        (ultraWide ? ratio.ultraWideImageRect : ratio.wideImageRect) = arcRectOf(e.pipelineCropRegion);
        ratio.viewRect = arcRectOf(e.userCropRegion);
        // A zero pipeline crop width gives no current zoom (the record keeps its own); the run
        // is still allowed, the preview master being the only refusal.
        if (e.pipelineCropRegion.width != 0) {
            e.currentZoom = static_cast<float>(e.activeWidth) / static_cast<float>(e.pipelineCropRegion.width);
        } else {
            DIZ_LOGE(ALGO_FUSION, "camera %d: pipeline crop width 0, no current zoom", e.cameraId);
        }
        ARC_DCIOZ_CAMERABLOCK& b = camera.camera[idx];
        b.iso = e.ISO;
        b.focusDistance = e.focusDistCm;
        b.focusFlag = e.FocusFlag;
        b.focusRect = arcRectOf(e.focusRegion);
        const APSRECT &u = e.userCropRegion, &pc = e.pipelineCropRegion, &ife = e.ifeAppliedCrop;
        DIZ_LOGI(ALGO_FUSION, "userCropRegion(l,t,w,h)_%s_[%d,%d,%d,%d]:", name, u.left, u.top, u.width, u.height);
        DIZ_LOGI(ALGO_FUSION, "pipelineCropRegion(l,t,w,h)_%s_[%d,%d,%d,%d]:", name, pc.left, pc.top, pc.width, pc.height);
        DIZ_LOGI(ALGO_FUSION, "ifeAppliedCrop(l,t,w,h)_%s_[%d,%d,%d,%d]:%scurrZoom:%f", name, ife.left, ife.top,
                 ife.width, ife.height, ultraWide ? "UltraWide" : "Wide", static_cast<double>(e.currentZoom));
        DIZ_LOGI(ALGO_FUSION, "eARC_OZ_CAM%d ISO:%d, FocusFlag:%d, focus rect (%d, %d, %d, %d), distance %f", idx, b.iso,
                 b.focusFlag, b.focusRect.left, b.focusRect.top, b.focusRect.right, b.focusRect.bottom,
                 static_cast<double>(b.focusDistance));
        if (ultraWide) {
            shift.horizontal = record.outputShiftSnapshot[0];
            shift.vertical = record.outputShiftSnapshot[1];
            snapshot = e.snapshotCrop;
        } else {
            DIZ_LOGI(ALGO_FUSION, "i = %d, snapshot left: %d, top: %d, width:%d, height: %d", k, e.snapshotCrop.left,
                     e.snapshotCrop.top, e.snapshotCrop.width, e.snapshotCrop.height);
            DIZ_LOGI(ALGO_FUSION, "outputhorizonalShift:%d, outputverticalShift:%d", record.outputShiftSnapshot[0],
                     record.outputShiftSnapshot[1]);
        }
    }
    m_MasterCamera = 0;
    m_AuxCamera = 1;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 4; ++i) info.camera[c][i] = json.defaultCameraInfo[c][i];
    if (zoomRatio != nullptr && *zoomRatio > 0.0f && json.defaultCameraId >= 0 && json.defaultCameraId <= 2) {
        const int32_t W = json.defaultCameraInfo[json.defaultCameraId][0];
        const int32_t H = json.defaultCameraInfo[json.defaultCameraId][1];
        const int32_t cropW = scaledDown(W, *zoomRatio), cropH = scaledDown(H, *zoomRatio);
        const int32_t left = heldInt((int64_t{W} - cropW) / 2), top = heldInt((int64_t{H} - cropH) / 2);
        ratio.viewRect = {left, top, heldInt(int64_t{left} + cropW - 1), heldInt(int64_t{top} + cropH - 1)};
        DIZ_LOGI(ALGO_FUSION, "controlZoomRatio %f, userCropRegion (%d, %d, %d, %d)", static_cast<double>(*zoomRatio),
                 left, top, cropW, cropH);
    }
    DIZ_LOGI(ALGO_FUSION, "Master(activerange,fetchwindow) [%d,%d,%d,%d],Aux(activerange,fetchwindow) [%d,%d,%d,%d]:",
             info.camera[0][0], info.camera[0][1], info.camera[0][2], info.camera[0][3], info.camera[1][0],
             info.camera[1][1], info.camera[1][2], info.camera[1][3]);
    logRect("ViewRect", ratio.viewRect);
    logRect("utralwide ImageRect", ratio.ultraWideImageRect);
    logRect("MasterImageRect", ratio.ultraWideImageRect);
    logRect("AuxImageRect", ratio.wideImageRect);
    const ArcRect crop = arcRectOf(snapshot);
    DIZ_LOGI(ALGO_FUSION, "arcImageCropRect(l,t,r,b)[%d,%d,%d,%d]", crop.left, crop.top, crop.right, crop.bottom);
    DIZ_LOGI(ALGO_FUSION, "snapshotShifts(H, V)[%d,%d]", shift.horizontal, shift.vertical);
    ratio.ultraWideImageRect = {heldInt(int64_t{crop.left} - shift.horizontal), heldInt(int64_t{crop.top} - shift.vertical),
                                heldInt(int64_t{crop.right} - shift.horizontal),
                                heldInt(int64_t{crop.bottom} - shift.vertical)};
    const ArcRect& m = ratio.ultraWideImageRect;
    const ArcRect& a = ratio.wideImageRect;
    DIZ_LOGI(ALGO_FUSION, "corrected MasterImageRect(l,t,r,b)[%d,%d,%d,%d]", m.left, m.top, m.right, m.bottom);
    DIZ_LOGI(ALGO_FUSION, "corrected AuxImageRect(l,t,r,b)[%d,%d,%d,%d]", a.left, a.top, a.right, a.bottom);
    DIZ_LOGI(ALGO_FUSION, "Master camera: %d, aux camera:%d", m_MasterCamera, m_AuxCamera);
    if (previewDesignatedMaster == m_MasterCamera) return 0;
    DIZ_LOGE(ALGO_FUSION, "bypass daulFunsion!! previewDesignatedMaster:%d, m_MasterCamera:%d ", previewDesignatedMaster,
             m_MasterCamera);
    return -1;
}

}  // namespace fusion

int DualPrepareParams(AlgoProcessData* data, fusion::ARC_DCIOZ_CAMERAIMAGEINFO& info, fusion::ARC_DCIOZ_RATIOPARAM& ratio,
                      fusion::ARC_DCIOZ_CAMERAPARAM& camera, fusion::ImageShiftDataDIZ& shift) {
    using namespace fusion;
    info = ARC_DCIOZ_CAMERAIMAGEINFO();
    ratio = ARC_DCIOZ_RATIOPARAM();
    camera = ARC_DCIOZ_CAMERAPARAM();
    camera_metadata* meta = data != nullptr ? data->logicMeta[0] : nullptr;
    float zoom = 0;
    bool haveZoom = false;
    void* value = nullptr;
    size_t count = 0, element = 0;
    if (meta != nullptr && DIZMetadata::getMetadata(meta, ANDROID_CONTROL_ZOOM_RATIO, &value, &count, &element) == 0 &&
        value != nullptr && count >= 1 && element == sizeof(float)) {
        std::memcpy(&zoom, value, sizeof(zoom));
        haveZoom = true;
    }
    uint8_t* bytes = opticalZoomBytes(data);
    if (bytes == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "GetMetaData InputMetadataOpticalZoom failed");
        return -1;
    }
    auto record = std::make_unique<InputMetadataOpticalZoom>();
    std::memcpy(record.get(), bytes, sizeof(*record));
    const int status = dualPrepareFromRecord(*record, haveZoom ? &zoom : nullptr, gDualFusionJsonParams, info, ratio,
                                             camera, shift);
    // The current zooms go back into the frame's record.
    writeCurrentZooms(bytes, *record);
    return status;
}

}  // namespace android
