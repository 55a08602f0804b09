// Records of the ArcSoft dual-camera optical zoom engine (shared with its stand-in). Signed
// 32-bit words; rectangles left, top, right, bottom (right = left + width - 1).
#pragma once

#include <cstddef>
#include <climits>
#include <cstdint>

#include "FusionRecords.h"

namespace android {
namespace fusion {

// Per camera (ultra-wide first, wide second): active range width, height, fetch window width, height.
struct ARC_DCIOZ_CAMERAIMAGEINFO {
    int32_t camera[2][4] = {};
};
static_assert(sizeof(ARC_DCIOZ_CAMERAIMAGEINFO) == 32, "layout");

struct ARC_DCIOZ_RATIOPARAM {
    ArcRect viewRect;
    ArcRect ultraWideImageRect;  // the master's
    ArcRect wideImageRect;       // the auxiliary's
};
static_assert(sizeof(ARC_DCIOZ_RATIOPARAM) == 48, "layout");

struct ARC_DCIOZ_CAMERABLOCK {
    int32_t iso = 0;
    int32_t reserved4 = 0;
    int64_t values[4] = {};
    float focusDistance = 0;  // cm
    int32_t focusFlag = 0;
    ArcRect focusRect;
    uint8_t reserved64[32] = {};
};
static_assert(sizeof(ARC_DCIOZ_CAMERABLOCK) == 96, "layout");
static_assert(offsetof(ARC_DCIOZ_CAMERABLOCK, focusDistance) == 40, "layout");
static_assert(offsetof(ARC_DCIOZ_CAMERABLOCK, focusRect) == 48, "layout");

struct ARC_DCIOZ_CAMERAPARAM {
    ARC_DCIOZ_CAMERABLOCK camera[2];
    int32_t word192 = 0;
    ArcRect masterInputCrop;
    ArcRect auxInputCrop;
    int32_t word228 = 0;
};
static_assert(sizeof(ARC_DCIOZ_CAMERAPARAM) == 232, "layout");
static_assert(offsetof(ARC_DCIOZ_CAMERAPARAM, masterInputCrop) == 196, "layout");
static_assert(offsetof(ARC_DCIOZ_CAMERAPARAM, auxInputCrop) == 212, "layout");

// (left, top, width, height) as (left, top, left + width - 1, top + height - 1), held to int32.
inline int32_t heldInt(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}
inline ArcRect arcRectOf(const APSRECT& r) {
    return {r.left, r.top, heldInt(int64_t{r.left} + r.width - 1), heldInt(int64_t{r.top} + r.height - 1)};
}

// The engine's init record.
struct ARC_DCIOZ_INITPARAM {
    int32_t defaultCameraId = 0;
    float fov[2] = {};        // degrees: fovMap[0], fovMap[1]
    int32_t cameraId[2] = {};  // fovMap[0], fovMap[1] camera ids
    int32_t reserved20 = 0;
    void* calibration = nullptr;
    uint32_t calibrationSize = 0;
    uint8_t reserved36[20] = {};
};
static_assert(offsetof(ARC_DCIOZ_INITPARAM, fov) == 4, "layout");
static_assert(offsetof(ARC_DCIOZ_INITPARAM, cameraId) == 12, "layout");
static_assert(offsetof(ARC_DCIOZ_INITPARAM, calibration) == 24, "layout");
static_assert(offsetof(ARC_DCIOZ_INITPARAM, calibrationSize) == 32, "layout");
static_assert(sizeof(ARC_DCIOZ_INITPARAM) == 56, "layout");

// What ARC_DCIOZ_GetVersion points at.
struct ARC_DCIOZ_VERSION {
    int64_t lCodebase, lMajor, lMinor, lBuild;
    const char* Version;
    const char* BuildDate;
    const char* CopyRight;
};
static_assert(offsetof(ARC_DCIOZ_VERSION, Version) == 32 && sizeof(ARC_DCIOZ_VERSION) == 56, "layout");

// A result pair of ARC_DCIOZ_GetInputCropROI: the library's master and auxiliary rectangles.
struct ARC_DCIOZ_CROPPAIR {
    ArcRect* master = nullptr;
    ArcRect* aux = nullptr;
};
static_assert(sizeof(ARC_DCIOZ_CROPPAIR) == 16, "layout");

struct ImageShiftDataDIZ {
    int32_t horizontal = 0;
    int32_t vertical = 0;
};
static_assert(sizeof(ImageShiftDataDIZ) == 8, "layout");

}  // namespace fusion
}  // namespace android
