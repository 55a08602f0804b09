// Records of the exported Vega face-detection interface (VEGA_face_*) and of the Vega common
// library it drives through g_vega_common_detect_lib. Little-endian, LP64; arguments of exported
// functions and library calls, so every offset is fixed.
#pragma once

#include <cstdint>

#include "dizcommon/DIZFaceRecords.h"
#include "VegaCommonRecords.h"
#include "dizcommon/DIZLayout.h"
#include "faceinfo/v1/FaceInfoV1Types.h"

namespace faceinfov1 {

// Settings of one handle (24 bytes).
struct FaceHandleInfo_t {
    const char* modelPath;   // skin handles: the model folder; face handle: null
    int32_t logLevel;
    int32_t detectMode;      // 2 for the face handle
    float detectThreshold;   // 0.8 for the face handle
    uint8_t isParallelMode;
    uint8_t isGroupPhoto;
};

// The preview faces of a detection: count and the caller's records.
struct PreFaceInfo {
    int32_t mPreFaceNum;
    vega_face_t* faces;
};

// Detection configuration (80 bytes).
struct FdConfig {
    static constexpr int kLayoutWords = 10;
    uint8_t reserved0[16];
    uint32_t layoutWords[kLayoutWords];  // written at the end of every detection
    PreFaceInfo* mPreFaceInfo;
    uint8_t isGroupPhoto;
    int32_t forcedDetection;             // 2 demands a fresh detection
    int32_t isDetectIndependent;         // out
    uint8_t reserved76[4];
};

}  // namespace faceinfov1

DIZ_CHECK_OFFSET(faceinfov1::FaceHandleInfo_t, logLevel, 8);
DIZ_CHECK_OFFSET(faceinfov1::FaceHandleInfo_t, detectMode, 12);
DIZ_CHECK_OFFSET(faceinfov1::FaceHandleInfo_t, detectThreshold, 16);
DIZ_CHECK_OFFSET(faceinfov1::FaceHandleInfo_t, isParallelMode, 20);
DIZ_CHECK_OFFSET(faceinfov1::FaceHandleInfo_t, isGroupPhoto, 21);
DIZ_CHECK_SIZE(faceinfov1::FaceHandleInfo_t, 24);
DIZ_CHECK_OFFSET(faceinfov1::PreFaceInfo, faces, 8);
DIZ_CHECK_OFFSET(faceinfov1::FdConfig, layoutWords, 16);
DIZ_CHECK_OFFSET(faceinfov1::FdConfig, mPreFaceInfo, 56);
DIZ_CHECK_OFFSET(faceinfov1::FdConfig, isGroupPhoto, 64);
DIZ_CHECK_OFFSET(faceinfov1::FdConfig, forcedDetection, 68);
DIZ_CHECK_OFFSET(faceinfov1::FdConfig, isDetectIndependent, 72);
DIZ_CHECK_SIZE(faceinfov1::FdConfig, 80);
