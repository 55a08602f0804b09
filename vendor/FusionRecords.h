// Records the zoom fusion generations, their burst engines and the ArcSoft rectify share: the
// camera numbering, the two rectangle forms, the fusion tuning record, the platform's
// optical-zoom metadata record and the ArcSoft image descriptor. Little-endian, fixed layouts.
#pragma once

#include <cstddef>
#include <cstdint>

#include "AsvlOffscreen.h"

namespace android {
namespace fusion {

// Metadata camera ids, and the engines' camera indexes.
constexpr int32_t CameraIdTypeWide = 0;
constexpr int32_t CameraIdTypeUltraWide = 2;
constexpr int32_t CameraIdTypeTele = 3;
constexpr int kIndexUltraWide = 0, kIndexWide = 1, kIndexTele = 2;

// Platform side: left, top, width, height.
struct APSRECT {
    int32_t left = 0, top = 0, width = 0, height = 0;
};
// ArcSoft side: left, top, right, bottom.
struct ArcRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
static_assert(sizeof(APSRECT) == 16 && sizeof(ArcRect) == 16, "layout");

// "com.tavro.diz.params.fusion": 24 integers.
struct JsonParamsFusion {
    int32_t defaultCameraId = 0;
    int32_t calibrationSizeUW = 0;
    int32_t calibrationSizeWT = 0;
    int32_t fovMap[3][2] = {};              // field of view (millionths of a degree), camera id
    int32_t defaultCameraInfo[3][4] = {};   // active width, height, fetch width, height
    int32_t estimateTime = 0;
    int32_t runTimeMemSize = 0;
    int32_t enableMultiFrameDenoise = 0;
};
static_assert(sizeof(JsonParamsFusion) == 24 * 4, "layout");
static_assert(offsetof(JsonParamsFusion, fovMap) == 12, "layout");
static_assert(offsetof(JsonParamsFusion, defaultCameraInfo) == 36, "layout");
static_assert(offsetof(JsonParamsFusion, estimateTime) == 84, "layout");

// One camera entry of the optical-zoom metadata record.
struct OpticalZoomCamera {
    int32_t cameraId;
    int32_t masterCameraId;
    APSRECT userCropRegion;
    APSRECT pipelineCropRegion;
    uint8_t reserved40[16];
    int32_t fetchLeft, fetchTop;
    uint32_t fetchWidth, fetchHeight;
    uint8_t reserved72[32];
    APSRECT ifeAppliedCrop;
    uint8_t reserved120[16];
    APSRECT focusRegion;
    uint8_t reserved152[4];
    int32_t activeLeft, activeTop;
    uint32_t activeWidth, activeHeight;
    uint8_t reserved172[4];
    float focusDistCm;
    int32_t FocusFlag;
    int32_t ISO;
    uint8_t exposureTime[8];  // int64, unaligned in the record
    uint8_t reserved196[180];
    APSRECT snapshotCrop;
    uint8_t reserved392[12084];
    float currentZoom;
    uint8_t reserved12480[1416];
};
static_assert(offsetof(OpticalZoomCamera, userCropRegion) == 8, "layout");
static_assert(offsetof(OpticalZoomCamera, pipelineCropRegion) == 24, "layout");
static_assert(offsetof(OpticalZoomCamera, fetchLeft) == 56, "layout");
static_assert(offsetof(OpticalZoomCamera, fetchWidth) == 64, "layout");
static_assert(offsetof(OpticalZoomCamera, ifeAppliedCrop) == 104, "layout");
static_assert(offsetof(OpticalZoomCamera, focusRegion) == 136, "layout");
static_assert(offsetof(OpticalZoomCamera, activeLeft) == 156, "layout");
static_assert(offsetof(OpticalZoomCamera, activeWidth) == 164, "layout");
static_assert(offsetof(OpticalZoomCamera, focusDistCm) == 176, "layout");
static_assert(offsetof(OpticalZoomCamera, FocusFlag) == 180, "layout");
static_assert(offsetof(OpticalZoomCamera, ISO) == 184, "layout");
static_assert(offsetof(OpticalZoomCamera, exposureTime) == 188, "layout");
static_assert(offsetof(OpticalZoomCamera, snapshotCrop) == 376, "layout");
static_assert(offsetof(OpticalZoomCamera, currentZoom) == 12476, "layout");
static_assert(sizeof(OpticalZoomCamera) == 13896, "layout");

// "com.tavro.InputMetadataOpticalZoomDIZ": four camera entries from byte 20.
struct InputMetadataOpticalZoom {
    uint8_t reserved0[8];
    int32_t outputShiftSnapshot[2];  // horizontal, vertical
    uint8_t reserved16[4];
    OpticalZoomCamera cameraMetadata[4];
};
static_assert(offsetof(InputMetadataOpticalZoom, outputShiftSnapshot) == 8, "layout");
static_assert(offsetof(InputMetadataOpticalZoom, cameraMetadata) == 20, "layout");
static_assert(sizeof(InputMetadataOpticalZoom) == 55604, "layout");

constexpr const char* kOpticalZoomTag = "com.tavro.InputMetadataOpticalZoomDIZ";

// The record when the tag holds all of it (a shorter one counts as absent), copied into out.
bool readOpticalZoom(const void* data, size_t bytes, InputMetadataOpticalZoom* out);
// The entry of camera id `cameraId` that a walk from the fourth entry down leaves last (the
// lowest index), or null.
const OpticalZoomCamera* entryOf(const InputMetadataOpticalZoom& record, int32_t cameraId);

// The ArcSoft image descriptor: AsvlOffscreen.h.

// Outcome of one first-generation fusion, handed to the burst merge.
enum Fusion_Result : int32_t {
    FUSION_RESULT_OK = 0,           // fused, not attempted, or a debug view
    FUSION_RESULT_PREPARE = 2,      // parameter preparation failed or bypassed
    FUSION_RESULT_IMAGE_SIZE = 3,
    FUSION_RESULT_CROP_ROI = 4,
    FUSION_RESULT_PROCESS = 5,
};

}  // namespace fusion
}  // namespace android
