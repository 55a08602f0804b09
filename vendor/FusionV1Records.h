// Records of the ArcSoft triple-camera optical zoom engine (shared with its stand-in). Camera
// index 0 ultra-wide, 1 wide, 2 tele; rectangles left, top, right, bottom.
#pragma once

#include <cstddef>
#include <cstdint>

#include "FusionRecords.h"
#include "DualFusionRecords.h"

namespace android {
namespace fusion {

struct ARC_TCIOZ_INITPARAM {
    int32_t defaultCameraId = 0;
    float fov[3] = {};        // degrees
    int32_t cameraId[3] = {};
    int32_t reserved28 = 0;
    struct Calibration {
        void* data = nullptr;
        int32_t size = 0;
        int32_t reserved = 0;
    } calibrations[3];        // ultra-wide and wide, none, wide and tele
    uint8_t reserved80[16] = {};
};
static_assert(offsetof(ARC_TCIOZ_INITPARAM, cameraId) == 16, "layout");
static_assert(offsetof(ARC_TCIOZ_INITPARAM, calibrations) == 32, "layout");
static_assert(sizeof(ARC_TCIOZ_INITPARAM::Calibration) == 16, "layout");
static_assert(offsetof(ARC_TCIOZ_INITPARAM, reserved80) == 80, "layout");
static_assert(sizeof(ARC_TCIOZ_INITPARAM) == 96, "layout");

// Per camera index: active range width, height, fetch window width, height.
struct ARC_TCIOZ_CAMERAIMAGEINFO {
    int32_t camera[3][4] = {};
};
static_assert(sizeof(ARC_TCIOZ_CAMERAIMAGEINFO) == 48, "layout");

struct ARC_TCIOZ_RATIOPARAM {
    ArcRect CameraViewRect;
    ArcRect pCameraImageRect[3];
    float currzoom[3] = {};  // wide, tele, ultra-wide
    int32_t result = 0;
};
static_assert(offsetof(ARC_TCIOZ_RATIOPARAM, currzoom) == 64, "layout");
static_assert(sizeof(ARC_TCIOZ_RATIOPARAM) == 80, "layout");

struct ARC_TCOZ_FACEINFO {
    int32_t count = 0;
    int32_t reserved4 = 0;
    ArcRect* faces = nullptr;
};
static_assert(sizeof(ARC_TCOZ_FACEINFO) == 16, "layout");

// The platform's face results as the face conversion reads them: the face count in byte 0, the
// rectangles (left, top, width, height) from byte 12, 16 bytes apart, at most five.
constexpr int kFaceRects = 5;
struct FDMetadataResults {
    uint8_t numFaces = 0;
    uint8_t reserved1[11] = {};
    APSRECT faceRect[kFaceRects];
};
static_assert(offsetof(FDMetadataResults, faceRect) == 12, "layout");
static_assert(sizeof(FDMetadataResults) == 92, "layout");

struct ARC_TCIOZ_CAMERABLOCK {
    int32_t iso = 0;
    int32_t reserved4 = 0;
    int64_t values[4] = {};
    float focusDistance = 0;  // cm
    int32_t focusFlag = 0;
    ArcRect focusRect;
    ARC_TCOZ_FACEINFO faces;
    uint8_t reserved80[16] = {};
};
static_assert(offsetof(ARC_TCIOZ_CAMERABLOCK, focusDistance) == 40, "layout");
static_assert(offsetof(ARC_TCIOZ_CAMERABLOCK, focusRect) == 48, "layout");
static_assert(offsetof(ARC_TCIOZ_CAMERABLOCK, faces) == 64, "layout");
static_assert(sizeof(ARC_TCIOZ_CAMERABLOCK) == 96, "layout");

struct ARC_TCIOZ_CAMERAPARAM {
    ARC_TCIOZ_CAMERABLOCK camera[3];
    int32_t word288 = 0;
    ArcRect inputCrop[3];
    int32_t word340 = 0;
};
static_assert(offsetof(ARC_TCIOZ_CAMERAPARAM, inputCrop) == 292, "layout");
static_assert(sizeof(ARC_TCIOZ_CAMERAPARAM) == 344, "layout");

// What ARC_TCIOZ_GetVersion points at (the dual engine's layout).
using ARC_TCIOZ_VERSION = ARC_DCIOZ_VERSION;

// A result table of ARC_TCIOZ_GetInputCropROI: one rectangle pointer per camera index.
struct ARC_TCIOZ_CROPTABLE {
    ArcRect* rect[3] = {};
};

}  // namespace fusion
}  // namespace android
