// Records of face information generation 1 (the Vega generation) that its entry points build: the
// preview face record, the frame as the Vega objects see it (72 bytes) and the parameters of a
// capture. The debug switch record has the generation-0 layout (304 bytes).
#pragma once

#include <cstdint>

#include "dizcommon/DIZLayout.h"
#include "faceinfo/v0/ffd/TzFaceInfo.h"

namespace faceinfov1 {

// A preview face (64 bytes): float rectangle, age, gender class and gender probability.
struct vega_face_t {
    uint32_t reserved0;
    float left;
    float top;
    float right;
    float bottom;
    float age;
    int32_t gender;
    float genderProbability;  // gender value / 100
    uint8_t reserved32[32];
};

// The frame (72 bytes).
struct img_info {
    uint32_t pixelFormat;      // 3 NV21, 2 NV12
    uint8_t* planeY;
    uint8_t* planeUV;
    uint8_t* planes2[2];       // null
    int32_t pitchY;
    int32_t pitchUV;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t* orientationPtr;   // degrees
};

using FaceInfoDebug_t = ::FaceInfoDebug_t;

// A debug switch as this generation reads it: unsigned, so a negative file value counts as a large
// one (generation 0 reads the same record signed).
inline uint32_t debugSwitch(int32_t value) { return static_cast<uint32_t>(value); }

// Parameters: the construction copy (registration) and the per-capture copy (process).
struct FaceInfoParam_t {
    uint8_t isFrontCamera;
    const char* modelPath;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    uint32_t faceInfoMode;     // 3, 7 or 11
    int32_t debugLevel;
    uint8_t isParallel;
    void* hardwareBuffer;
    uint8_t isGroupPhoto;
    int32_t preFaceNum;
    vega_face_t* preFaceArray; // 10 preview faces
    int32_t* preGender;        // 10 genders
    int32_t iso;
    int32_t colorTemperature;
    float faceLumaRatio;
    int32_t cameraId;
    int32_t zoomRatio;         // zoom x 100
    int32_t faceBeautyType;    // 0, 1 or 2
    int32_t detectIndependent; // in -1; set by the detection
};

}  // namespace faceinfov1

DIZ_CHECK_OFFSET(faceinfov1::vega_face_t, left, 4);
DIZ_CHECK_OFFSET(faceinfov1::vega_face_t, age, 20);
DIZ_CHECK_OFFSET(faceinfov1::vega_face_t, gender, 24);
DIZ_CHECK_OFFSET(faceinfov1::vega_face_t, genderProbability, 28);
DIZ_CHECK_SIZE(faceinfov1::vega_face_t, 64);
DIZ_CHECK_OFFSET(faceinfov1::img_info, planeY, 8);
DIZ_CHECK_OFFSET(faceinfov1::img_info, planeUV, 16);
DIZ_CHECK_OFFSET(faceinfov1::img_info, pitchY, 40);
DIZ_CHECK_OFFSET(faceinfov1::img_info, pitchUV, 44);
DIZ_CHECK_OFFSET(faceinfov1::img_info, width, 48);
DIZ_CHECK_OFFSET(faceinfov1::img_info, height, 52);
DIZ_CHECK_OFFSET(faceinfov1::img_info, stride, 56);
DIZ_CHECK_OFFSET(faceinfov1::img_info, scanline, 60);
DIZ_CHECK_OFFSET(faceinfov1::img_info, orientationPtr, 64);
DIZ_CHECK_SIZE(faceinfov1::img_info, 72);
