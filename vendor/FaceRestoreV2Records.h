// Records of the in-house face restore library (second generation), as the library reads them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace facerestorev2 {

// Fixes the byte layout in which face restore settings, per-frame input and per-face results cross
// the library boundary. Set-up travels in the init and set records; a run is described by the
// input record, which points to the face list, crop and multi-frame data, and its results come
// back through the output record. Larger parts are linked by raw pointers, so the records own
// nothing and copying one copies only addresses. No member has an initializer: a plain local holds
// indeterminate pointers and reserved bytes, while initializing with {} zeroes them. The
// assertions at the end stop the build if a checked offset or size moves.
struct sFaceRestoreInitParam {
    int32_t cameraMode;
    int32_t startupMode;
    uint8_t reserved8[16];
    bool accessMask;
    // Spells out the gap alignment would leave anyway: the flag ends at byte 25 and an 8-byte
    // pointer must start on a multiple of 8, here 32.
    uint8_t pad25[7];
    const char* initParamsJsonPath;
    int32_t frMethodMode;
    // Fills the record to its fixed size: 44 + 76 = 120. A new field has to be carved out of these
    // bytes, not added after them.
    uint8_t reserved44[76];
};

struct sFaceRestoreSetParam {
    int32_t setType;
    int32_t cameraMode;
    uint8_t reserved8[40];
};

struct sFaceRestoreFace {
    int32_t faceID;
    int32_t roi[4];  // left, top, width, height
    // The angles run yaw, roll, pitch, whereas FfdFace stores yaw, pitch, roll, so copy them by
    // name and not as a block.
    float yaw;
    float roll;
    float pitch;
    int32_t keypointNum;
    // Coordinates sit in two separate arrays, not in x/y pairs. Four padding bytes precede this
    // pointer, since the count ends at 36.
    int32_t* keypointX;
    int32_t* keypointY;
    int32_t skinLumaY;
    int32_t skinLumaU;
    int32_t skinLumaV;
    uint8_t reserved68[20];
};

struct sFaceRestoreProcessFaceInfo {
    int32_t faceNum;
    int32_t orientation;
    // Points to contiguous records 88 bytes apart, so face i starts at byte 88 * i.
    sFaceRestoreFace* faces;
    int32_t imageWidth;
    int32_t imageHeight;
    uint8_t reserved24[16];
};

struct sFaceRestoreCropAttr {
    uint8_t isCrop;
    // Starts at byte 4, after three padding bytes. The crop is stored as edges, unlike the width
    // and height form of roi: left 100 and width 50 there correspond to left 100 and right 150
    // here.
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

struct sFaceRestoreCandidPhotoParam {
    int32_t motionMode;
    int32_t baseIndex;
    int32_t is2Dol;
    // The three arrays have a fixed 20 entries each, 80 bytes apiece, which puts them at 12, 92
    // and 172.
    float totalGain[20];
    float drcGain[20];
    float expTime[20];
    // The arrays end at 252, so four padding bytes bring this pointer to 256.
    uint8_t* motionMap;
    int32_t motionMapWidth;
    int32_t motionMapHeight;
};

struct sFaceRestoreInputParam {
    sFaceRestoreProcessFaceInfo* faceInfo;
    float zoomValue;
    int32_t isoValue;
    bool accessMask;
    const char* inputImgTag;
    bool isPreprocess;
    bool isGroupPhoto;
    // The two flags before it occupy bytes 32 and 33; padding then moves this pointer to 40.
    sFaceRestoreCropAttr* cropAttr;
    int32_t rawBaseMode;
    float luxindex;
    bool isShutter;
    sFaceRestoreCandidPhotoParam* candidPhotoParam;
    int32_t preInitModelDeblur;
    bool isThermalLimit;
    uint8_t reserved80[40];
};

struct sFaceRestoreOutputFace {
    int32_t faceID;
    int32_t blurDetectLevel;
    int32_t doDeblurMode;
    int32_t doFaceSRMode;
    float zoomValue;
    int32_t faceROI[4];  // left, top, width, height
    int32_t isoValue;
    float fusionAlpha;
    int32_t lossyValue;
    int32_t blurValue;
    // Completes the 92-byte stride (52 + 40). With no pointer inside, the record needs only 4-byte
    // alignment, so array elements follow without tail padding.
    uint8_t reserved52[40];
};

struct sFaceRestoreOutputParam {
    int32_t faceNum;
    sFaceRestoreOutputFace* faces;
    int32_t aigcCount;
};

static_assert(offsetof(sFaceRestoreOutputFace, faceROI) == 20, "layout");
static_assert(offsetof(sFaceRestoreOutputFace, isoValue) == 36, "layout");
static_assert(offsetof(sFaceRestoreOutputFace, blurValue) == 48, "layout");
static_assert(sizeof(sFaceRestoreOutputFace) == 92, "layout");
// Holds only with 8-byte pointers: a 32-bit build would place faces at 4 and fail here.
static_assert(offsetof(sFaceRestoreOutputParam, faces) == 8, "layout");
static_assert(offsetof(sFaceRestoreOutputParam, aigcCount) == 16, "layout");
static_assert(offsetof(sFaceRestoreInitParam, accessMask) == 24, "layout");
static_assert(offsetof(sFaceRestoreInitParam, initParamsJsonPath) == 32, "layout");
static_assert(offsetof(sFaceRestoreInitParam, frMethodMode) == 40, "layout");
static_assert(sizeof(sFaceRestoreInitParam) == 120, "layout");
static_assert(offsetof(sFaceRestoreSetParam, cameraMode) == 4, "layout");
static_assert(sizeof(sFaceRestoreSetParam) == 48, "layout");
static_assert(offsetof(sFaceRestoreFace, roi) == 4, "layout");
static_assert(offsetof(sFaceRestoreFace, yaw) == 20, "layout");
static_assert(offsetof(sFaceRestoreFace, keypointNum) == 32, "layout");
static_assert(offsetof(sFaceRestoreFace, keypointX) == 40, "layout");
static_assert(offsetof(sFaceRestoreFace, keypointY) == 48, "layout");
static_assert(offsetof(sFaceRestoreFace, skinLumaY) == 56, "layout");
static_assert(offsetof(sFaceRestoreFace, skinLumaV) == 64, "layout");
static_assert(sizeof(sFaceRestoreFace) == 88, "layout");
// Twenty face records take 20 * 88 = 1760 bytes; this checks the array size and puts no limit on
// faceNum.
static_assert(sizeof(sFaceRestoreFace) * 20 == 1760, "layout");
static_assert(offsetof(sFaceRestoreProcessFaceInfo, faces) == 8, "layout");
static_assert(offsetof(sFaceRestoreProcessFaceInfo, imageWidth) == 16, "layout");
static_assert(sizeof(sFaceRestoreProcessFaceInfo) == 40, "layout");
static_assert(offsetof(sFaceRestoreCropAttr, left) == 4, "layout");
static_assert(offsetof(sFaceRestoreCropAttr, bottom) == 16, "layout");
static_assert(sizeof(sFaceRestoreCropAttr) == 20, "layout");
static_assert(offsetof(sFaceRestoreCandidPhotoParam, totalGain) == 12, "layout");
static_assert(offsetof(sFaceRestoreCandidPhotoParam, drcGain) == 92, "layout");
static_assert(offsetof(sFaceRestoreCandidPhotoParam, expTime) == 172, "layout");
static_assert(offsetof(sFaceRestoreCandidPhotoParam, motionMap) == 256, "layout");
static_assert(offsetof(sFaceRestoreCandidPhotoParam, motionMapHeight) == 268, "layout");
static_assert(sizeof(sFaceRestoreCandidPhotoParam) == 272, "layout");
static_assert(offsetof(sFaceRestoreInputParam, zoomValue) == 8, "layout");
static_assert(offsetof(sFaceRestoreInputParam, isoValue) == 12, "layout");
static_assert(offsetof(sFaceRestoreInputParam, accessMask) == 16, "layout");
static_assert(offsetof(sFaceRestoreInputParam, inputImgTag) == 24, "layout");
static_assert(offsetof(sFaceRestoreInputParam, isPreprocess) == 32, "layout");
static_assert(offsetof(sFaceRestoreInputParam, isGroupPhoto) == 33, "layout");
static_assert(offsetof(sFaceRestoreInputParam, cropAttr) == 40, "layout");
static_assert(offsetof(sFaceRestoreInputParam, rawBaseMode) == 48, "layout");
static_assert(offsetof(sFaceRestoreInputParam, luxindex) == 52, "layout");
static_assert(offsetof(sFaceRestoreInputParam, isShutter) == 56, "layout");
static_assert(offsetof(sFaceRestoreInputParam, candidPhotoParam) == 64, "layout");
static_assert(offsetof(sFaceRestoreInputParam, preInitModelDeblur) == 72, "layout");
static_assert(offsetof(sFaceRestoreInputParam, isThermalLimit) == 76, "layout");
static_assert(sizeof(sFaceRestoreInputParam) == 120, "layout");

}  // namespace facerestorev2
}  // namespace android
