// Zoom fusion, first generation: the engine's camera records from the optical-zoom record, the
// master and auxiliary cameras with the bypass rule, rectangle forms and image descriptors.
#include <algorithm>
#include <cstring>
#include <memory>

#include "DIZInterfaceLog.h"
#include "fusion/common/FusionMeta.h"
#include "fusion/qcom/VimoFusion.h"

namespace android {

using namespace fusion;

namespace fusion {

// Both hold a camera index from 0 to 2, so 3 means not chosen yet. prepareFromRecord sets them;
// rectifyMaster and fuse read them afterwards, so the parameters must be prepared first.
int m_FusionMasterCamera = 3;
int m_FusionAuxCamera = 3;

namespace {

int cameraIndexOf(int32_t id) {
    switch (id) {
        case CameraIdTypeUltraWide:
            return kIndexUltraWide;
        case CameraIdTypeWide:
            return kIndexWide;
        case CameraIdTypeTele:
            return kIndexTele;
        default:
            return -1;
    }
}

const char* nameOf(int index) { return index == kIndexUltraWide ? "UltraWide" : index == kIndexWide ? "Wide" : "Tele"; }

// Works on a copy because ChiRect2ArcRect takes a non-const reference. Right and bottom lie one
// past the rectangle: left 100, top 50, width 400, height 300 becomes (100, 50, 500, 350).
ArcRect exclusive(const APSRECT& r) {
    APSRECT copy = r;
    ArcRect out;
    ChiRect2ArcRect(copy, out);
    return out;
}

// A camera's ratio: its active width over the width of its image rectangle; 0 for a zero width.
float ratioOf(int32_t activeWidth, const ArcRect& r) {
    // Subtracted in 64 bits so that edges far apart cannot overflow. A result of 0 later makes
    // prepareFromRecord bypass the fusion.
    const int64_t w = int64_t{r.right} - r.left;
    return w != 0 ? static_cast<float>(activeWidth) / static_cast<float>(w) : 0.0f;
}

}  // namespace

// Fills the engine records camera by camera, picks the master and auxiliary pair, corrects the
// master's rectangle by the shift and derives the two zoom ratios. Returns 0 to fuse or -1 to
// bypass; the records, the two camera globals and currentZoom are already written when the bypass
// is decided.
int prepareFromRecord(InputMetadataOpticalZoom& record, const JsonParamsFusion& json, ARC_TCIOZ_CAMERAIMAGEINFO& info,
                      ARC_TCIOZ_RATIOPARAM& ratio, ARC_TCIOZ_CAMERAPARAM& camera, ImageShiftDataDIZ& shift,
                      int inSensorZoomRequest) {
    info = ARC_TCIOZ_CAMERAIMAGEINFO();
    ratio = ARC_TCIOZ_RATIOPARAM();
    camera = ARC_TCIOZ_CAMERAPARAM();
    // The request counts when it is exactly 1 and entry 0 does not name camera id 2 as its master.
    const bool inSensorZoom = inSensorZoomRequest == 1 && record.cameraMetadata[0].masterCameraId != 2;
    if (inSensorZoom)
        DIZ_LOGI(ALGO_FUSION, "current is in sensor zoom mode masterCameraId %d", record.cameraMetadata[0].masterCameraId);
    DIZ_LOGI(ALGO_FUSION, "isInSensorZoom %d", inSensorZoom ? 1 : 0);
    int designated = 0;
    bool zeroWidth = false;
    bool haveImageCrop = false;
    APSRECT imageCrop;
    uint32_t ultraWideActiveHeight = 0;
    // Runs downwards so that the lowest entry is written last and wins where entries share a
    // target: with entries 0 and 2 both known, CameraViewRect comes from entry 0.
    for (int k = 3; k >= 0; --k) {
        OpticalZoomCamera& e = record.cameraMetadata[k];
        DIZ_LOGI(ALGO_FUSION, "cameraId[%d]: %d,masterCameraId:%d", k, e.cameraId, e.masterCameraId);
        const int idx = cameraIndexOf(e.cameraId);
        if (idx < 0) continue;
        if (e.cameraId == e.masterCameraId) designated = idx;
        info.camera[idx][0] = static_cast<int32_t>(e.activeWidth);
        info.camera[idx][1] = static_cast<int32_t>(e.activeHeight);
        info.camera[idx][2] = static_cast<int32_t>(e.fetchWidth);
        info.camera[idx][3] = static_cast<int32_t>(e.fetchHeight);
        const bool wideInSensor = idx == kIndexWide && inSensorZoom;
        ratio.pCameraImageRect[idx] = exclusive(wideInSensor ? e.snapshotCrop : e.pipelineCropRegion);
        ratio.CameraViewRect = exclusive(e.userCropRegion);
        // In-sensor zoom measures the wide camera against the user crop, although its image
        // rectangle is the snapshot crop. An active width of 4000 over a crop of 2000 gives 2.0.
        const uint32_t divisor = static_cast<uint32_t>(wideInSensor ? e.userCropRegion.width : e.pipelineCropRegion.width);
        if (divisor != 0) {
            e.currentZoom = static_cast<float>(e.activeWidth) / static_cast<float>(divisor);
        } else {
            // Remembered rather than returned at once, so the remaining cameras are still filled
            // in and logged; the bypass follows at the end.
            zeroWidth = true;
            DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] camera %d: crop width 0, no current zoom", e.cameraId);
        }
        const APSRECT &u = e.userCropRegion, &p = e.pipelineCropRegion, &f = e.ifeAppliedCrop;
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] userCropRegion(l,t,w,h)_%s_[%d,%d,%d,%d]:", nameOf(idx), u.left, u.top, u.width,
                 u.height);
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] pipelineCropRegion(l,t,w,h)_%s_[%d,%d,%d,%d]:", nameOf(idx), p.left, p.top,
                 p.width, p.height);
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] ifeAppliedCrop(l,t,w,h)_%s_[%d,%d,%d,%d]:%scurrZoom:%f", nameOf(idx), f.left,
                 f.top, f.width, f.height, idx == kIndexUltraWide ? "UltraWide" : idx == kIndexWide ? "wide" : "Tele",
                 static_cast<double>(e.currentZoom));
        ARC_TCIOZ_CAMERABLOCK& b = camera.camera[idx];
        b.iso = e.ISO;
        b.focusDistance = e.focusDistCm;
        b.focusFlag = e.FocusFlag;
        b.focusRect = arcRectOf(e.focusRegion);
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] camera %d ISO:%d, FocusFlag:%d, focus (%d, %d, %d, %d), distance %f", idx, b.iso,
                 b.focusFlag, b.focusRect.left, b.focusRect.top, b.focusRect.right, b.focusRect.bottom,
                 static_cast<double>(b.focusDistance));
        // The values belong to the record, not to one camera, so it does not matter which entry
        // sets them. With just a wide entry the caller's shift is left as it was.
        if (idx != kIndexWide) {
            shift.horizontal = record.outputShiftSnapshot[0];
            shift.vertical = record.outputShiftSnapshot[1];
        }
        if (idx == kIndexUltraWide) {
            imageCrop = e.snapshotCrop;
            haveImageCrop = true;
            ultraWideActiveHeight = e.activeHeight;
        }
    }
    // An ultra-wide entry with a nonzero active height selects ultra-wide plus wide; otherwise the
    // pair is wide plus tele.
    if (ultraWideActiveHeight != 0) {
        m_FusionMasterCamera = kIndexUltraWide;
        m_FusionAuxCamera = kIndexWide;
    } else {
        m_FusionMasterCamera = kIndexWide;
        m_FusionAuxCamera = kIndexTele;
    }
    // Replaces the sizes read from the record, so the ratios below rest on the configured active
    // widths, while currentZoom above used the record's.
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 4; ++i) info.camera[c][i] = json.defaultCameraInfo[c][i];
    const ArcRect crop = haveImageCrop ? exclusive(imageCrop) : ArcRect();
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]arcImageCropRect(l,t,r,b)[%d,%d,%d,%d]", crop.left, crop.top, crop.right,
             crop.bottom);
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF]snapshotShifts(H, V)[%d,%d]", shift.horizontal, shift.vertical);
    ArcRect& master = ratio.pCameraImageRect[m_FusionMasterCamera];
    // The ultra-wide snapshot crop serves an ultra-wide master; a wide master keeps its own crop.
    const ArcRect from = inSensorZoom || m_FusionMasterCamera != kIndexUltraWide ? master : crop;
    // Opposite edges move together, so the width and the ratio hold: left 200, right 1000 and a
    // shift of 16 give 184 and 984. A wide master outside in-sensor zoom is not shifted.
    if (m_FusionMasterCamera == kIndexUltraWide || inSensorZoom)
        master = {heldInt(int64_t{from.left} - shift.horizontal), heldInt(int64_t{from.top} - shift.vertical),
                  heldInt(int64_t{from.right} - shift.horizontal), heldInt(int64_t{from.bottom} - shift.vertical)};
    for (int i = 0; i < 3; ++i) {
        const ArcRect& r = ratio.pCameraImageRect[i];
        DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] corrected %s ImageRect(l,t,r,b)[%d,%d,%d,%d]", nameOf(i), r.left, r.top, r.right,
                 r.bottom);
    }
    DIZ_LOGI(ALGO_FUSION, "Master camera: %d, aux camera:%d", m_FusionMasterCamera, m_FusionAuxCamera);
    const float masterRatio = ratioOf(info.camera[m_FusionMasterCamera][0], master);
    const float auxRatio = ratioOf(info.camera[m_FusionAuxCamera][0], ratio.pCameraImageRect[m_FusionAuxCamera]);
    // Slot 2 belongs to the ultra-wide camera, 0 to wide and 1 to tele; the camera outside the
    // pair gets 0.
    if (m_FusionMasterCamera == kIndexUltraWide) {
        ratio.currzoom[2] = masterRatio;
        ratio.currzoom[0] = auxRatio;
        ratio.currzoom[1] = 0;
    } else {
        ratio.currzoom[2] = 0;
        ratio.currzoom[0] = masterRatio;
        ratio.currzoom[1] = auxRatio;
    }
    if (zeroWidth || masterRatio == 0.0f || auxRatio == 0.0f) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] bypass funsion!! a crop width is 0");
        return -1;
    }
    // If the record designates the wide camera while an ultra-wide entry is active, the pair
    // chosen here does not match it and the fusion is bypassed.
    if (designated != m_FusionMasterCamera) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] bypass funsion!! previewDesignatedMaster:%d, m_MasterCamera:%d ", designated,
                 m_FusionMasterCamera);
        return -1;
    }
    return 0;
}

}  // namespace fusion

void ChiRect2ArcRect(APSRECT& chi, ArcRect& arc) {
    arc = {chi.left, chi.top, heldInt(int64_t{chi.left} + chi.width), heldInt(int64_t{chi.top} + chi.height)};
}

// Inverse of ChiRect2ArcRect: (100, 50, 500, 350) goes back to width 400 and height 300.
void ArcRect2ChiRect(ArcRect& arc, APSRECT& chi) {
    chi = {arc.left, arc.top, heldInt(int64_t{arc.right} - arc.left), heldInt(int64_t{arc.bottom} - arc.top)};
}

int PrepareParams(AlgoProcessData* data, ARC_TCIOZ_CAMERAIMAGEINFO& imageInfo, ARC_TCIOZ_RATIOPARAM& ratio,
                  ARC_TCIOZ_CAMERAPARAM& cameraParam, ImageShiftDataDIZ& shift, int, int, int inSensorZoomRequest) {
    // Cleared before the record is looked up, so a failed lookup leaves empty records.
    imageInfo = ARC_TCIOZ_CAMERAIMAGEINFO();
    ratio = ARC_TCIOZ_RATIOPARAM();
    cameraParam = ARC_TCIOZ_CAMERAPARAM();
    DIZ_LOGI(ALGO_FUSION, "[ARC_TCF] (IN)");
    uint8_t* bytes = opticalZoomBytes(data);
    if (bytes == nullptr) {
        DIZ_LOGE(ALGO_FUSION, "[ARC_TCF] GetMetaData 'nputMetadataOpticalZoom' failed");
        return -1;
    }
    auto record = std::make_unique<InputMetadataOpticalZoom>();
    // Copied instead of cast, because a byte pointer promises no alignment for the record type.
    std::memcpy(record.get(), bytes, sizeof(*record));
    const int status =
        prepareFromRecord(*record, gFusionV1JsonParams, imageInfo, ratio, cameraParam, shift, inSensorZoomRequest);
    // The zooms go back on a bypass as well, since the status is not tested first.
    writeCurrentZooms(bytes, *record);
    return status;
}

bool PrepareImage(DizBufferPlanes& planes, ASVLOffscreen& image) {
    return offscreenOf(planes, &image, "[ARC_TCF]: ", "[ARC_TCF] format is not supported!", false);
}

}  // namespace android
