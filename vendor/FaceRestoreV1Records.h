// Face restore, first generation: the library's records (byte layouts shared with the stand-in).
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {
namespace facerestorev1 {

// Defines the fixed-size records for setting up face restoration, passing in the faces of a frame
// and reading back the decision for each face. The face tables are stored inline with room for
// kMaxFaces entries, so a faceNum above 10 would run past them. Raising the limit changes all
// three parameter records and breaks the size checks below: one more face adds 16 bytes to init,
// 32 to input and 16 to output.
constexpr int kMaxFaces = 10;

struct sFaceBlurDefThreshold {
    int32_t slightBlurThreshold;
    int32_t severeBlurThreshold;
    int32_t slightMotionBlurThreshold;
    int32_t severeMotionBlurThreshold;
    int32_t minMotionThreshold;
};

struct FaceRestoreInitParam_t {
    int32_t word0;  // 1
    int32_t word1;  // 0
    int32_t faceNum;
    int32_t width;
    int32_t height;
    // Takes 10 x 16 = 160 bytes after the five leading words, which puts blurThreshold at 180.
    int32_t faceRect[kMaxFaces][4];
    sFaceBlurDefThreshold blurThreshold;
    int32_t alphaFusionISOThreshold[4];
    float alphaFusion[5];
    uint8_t reserved[16];
};

struct FaceRestoreInputFace {
    int32_t faceID;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    float yaw;
    // The order here is yaw, roll, pitch, whereas StfdFace has yaw, pitch, roll. Copy the angles
    // by name, since a block copy would swap the last two.
    float roll;
    float pitch;
};

struct FaceRestoreInputParam_t {
    int32_t faceNum;
    int32_t orientation;
    FaceRestoreInputFace faces[kMaxFaces];
    int32_t iso;
    int32_t isoThreshold[4];  // low, mid, high, top
    uint8_t reserved[16];
};

struct FaceRestoreOutputFace {
    int32_t faceID;
    int32_t blurDetectLevel;
    uint8_t doDeblur;
    // Keeps doFaceSR at 12 after the one-byte doDeblur.
    uint8_t pad[3];
    int32_t doFaceSR;
};

struct FaceRestoreOutputParam_t {
    int32_t faceNum;
    FaceRestoreOutputFace faces[kMaxFaces];
};

static_assert(sizeof(sFaceBlurDefThreshold) == 20, "blur thresholds");
static_assert(offsetof(FaceRestoreInitParam_t, blurThreshold) == 180, "init blur thresholds");
static_assert(offsetof(FaceRestoreInitParam_t, alphaFusionISOThreshold) == 200, "init ISO thresholds");
static_assert(offsetof(FaceRestoreInitParam_t, alphaFusion) == 216, "init fusion weights");
static_assert(sizeof(FaceRestoreInitParam_t) == 252, "init record");
static_assert(sizeof(FaceRestoreInputFace) == 32, "input face");
static_assert(offsetof(FaceRestoreInputParam_t, faces) == 8, "input faces");
static_assert(offsetof(FaceRestoreInputParam_t, iso) == 328, "input ISO");
static_assert(offsetof(FaceRestoreInputParam_t, isoThreshold) == 332, "input ISO thresholds");
static_assert(sizeof(FaceRestoreInputParam_t) == 364, "input record");
static_assert(offsetof(FaceRestoreOutputFace, doDeblur) == 8 && offsetof(FaceRestoreOutputFace, doFaceSR) == 12,
              "output face");
static_assert(offsetof(FaceRestoreOutputParam_t, faces) == 4 && sizeof(FaceRestoreOutputParam_t) == 164,
              "output record");

}  // namespace facerestorev1
}  // namespace android
