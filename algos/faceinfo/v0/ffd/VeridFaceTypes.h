// Records of the exported face-detection interface (VERID_face_*) and of the SenseTime face SDK it
// drives through g_ai_face_detect_lib. Little-endian, LP64; arguments of exported functions, so
// every offset is fixed.
#pragma once

#include <cstdint>

#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZLayout.h"
#include "StFaceSdkRecords.h"

// Pixel format codes of the face SDK.
enum VeridPixelFormat : int32_t {
    VERID_PIX_FMT_NONE = 0,
    VERID_PIX_FMT_NV12 = 2,
    VERID_PIX_FMT_NV21 = 3,
    VERID_PIX_FMT_P010 = 10,
    VERID_PIX_FMT_P010YCBCR = 11,
};

// The frame as the face SDK sees it (80 bytes). The chroma plane follows the luma plane after
// stride x scanline bytes and has scanline / 2 rows when the frame is contiguous.
struct img_info {
    int32_t pixel_format;
    uint8_t* planes[4];       // luma, interleaved chroma, null, null
    int32_t pitches[4];       // stride, stride, 0, 0
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t* orientation;     // device orientation in degrees
};

// Settings of one SDK handle (32 bytes).
struct FaceHandleInfo_t {
    const char* modelPath;    // model folder (attribute and skin handles), else null
    int32_t debugLevel;
    int32_t FdSelect;         // 2 for the face detectors
    float fdConfidence;       // detection threshold, 0.8 for the face detectors
    uint8_t isParallel;
    uint8_t isGroupPhoto;
    int32_t isGallery;
};

// The preview faces handed to veridFaceDetectNew: count and an array of SDK face records.
struct PreFaceBlock {
    int32_t count;
    int32_t reserved4;
    cv_face_t* faces;
};

// Detection configuration (80 bytes).
struct fd_config_t {
    static constexpr int kLayoutCounts = 10;
    uint32_t detectSetting;       // handed to the SDK as the first member of its setting pair
    uint32_t minFaceSizePercent;  // of the shorter frame side
    uint8_t reserved8[8];
    uint32_t layoutCounts[kLayoutCounts];  // written when faces were found
    PreFaceBlock* preFaceBlock;   // veridFaceDetectNew: the preview faces
    uint8_t reserved64[8];
    uint8_t groupPhotoFlag;       // veridFaceDetectNew: ignore the preview faces
    uint8_t reserved73[7];
};

// The generation-0 SDK function table (a tracked, zeroed block; g_ai_face_detect_lib).
struct FaceDetectLib {
    void* handle;
    cv_face_open_log_fn cv_face_open_log;
    cv_face_create_detector_fn cv_face_create_detector;
    cv_face_detect_set_threshold_fn cv_face_detect_set_threshold;
    cv_face_destroy_detector_fn cv_face_destroy_detector;
    cv_face_detect_fn cv_face_detect;
    cv_face_detect_ex_fn cv_face_detect_ex;
    cv_face_detect_nv21_fn cv_face_detect_nv21;
    cv_face_detect_ex_set_mode_fn cv_face_detect_ex_set_mode;
    cv_face_release_detector_result_fn cv_face_release_detector_result;
    cv_face_create_attribute_detector_fn cv_face_create_attribute_detector;
    cv_face_destroy_attribute_detector_fn cv_face_destroy_attribute_detector;
    cv_face_attribute_detect_with_landmarks_fn cv_face_attribute_detect_with_landmarks;
    cv_face_attribute_detect_with_landmarks_nv21_fn cv_face_attribute_detect_with_landmarks_nv21;
    cv_face_detect_set_mainface_config_fn cv_face_detect_set_mainface_config;
};

// The generation-1 (Vega) SDK function table: the library handle, then one entry per symbol of
// kVegaSymbols, in that order, in a zeroed 256-byte tracked block (g_vega_common_detect_lib).
struct VegaCommonDetectLib {
    static constexpr int kSymbols = 29;
    void* handle;
    void* entries[kSymbols];
    uint8_t reserved240[16];
};

DIZ_CHECK_OFFSET(img_info, planes, 8);
DIZ_CHECK_OFFSET(img_info, pitches, 40);
DIZ_CHECK_OFFSET(img_info, width, 56);
DIZ_CHECK_OFFSET(img_info, height, 60);
DIZ_CHECK_OFFSET(img_info, stride, 64);
DIZ_CHECK_OFFSET(img_info, scanline, 68);
DIZ_CHECK_OFFSET(img_info, orientation, 72);
DIZ_CHECK_SIZE(img_info, 80);
DIZ_CHECK_OFFSET(FaceHandleInfo_t, debugLevel, 8);
DIZ_CHECK_OFFSET(FaceHandleInfo_t, FdSelect, 12);
DIZ_CHECK_OFFSET(FaceHandleInfo_t, fdConfidence, 16);
DIZ_CHECK_OFFSET(FaceHandleInfo_t, isParallel, 20);
DIZ_CHECK_OFFSET(FaceHandleInfo_t, isGroupPhoto, 21);
DIZ_CHECK_OFFSET(FaceHandleInfo_t, isGallery, 24);
DIZ_CHECK_SIZE(FaceHandleInfo_t, 32);
DIZ_CHECK_SIZE(cv_face_attr_point_t, 12);
DIZ_CHECK_OFFSET(cv_face_t, score, 16);
DIZ_CHECK_OFFSET(cv_face_t, eye_dist, 32);
DIZ_CHECK_OFFSET(cv_face_t, ID, 36);
DIZ_CHECK_OFFSET(PreFaceBlock, faces, 8);
DIZ_CHECK_SIZE(PreFaceBlock, 16);
DIZ_CHECK_OFFSET(fd_config_t, minFaceSizePercent, 4);
DIZ_CHECK_OFFSET(fd_config_t, layoutCounts, 16);
DIZ_CHECK_OFFSET(fd_config_t, preFaceBlock, 56);
DIZ_CHECK_OFFSET(fd_config_t, groupPhotoFlag, 72);
DIZ_CHECK_SIZE(fd_config_t, 80);
DIZ_CHECK_OFFSET(FaceDetectLib, cv_face_open_log, 8);
DIZ_CHECK_OFFSET(FaceDetectLib, cv_face_detect_set_mainface_config, 112);
DIZ_CHECK_SIZE(FaceDetectLib, 120);
DIZ_CHECK_SIZE(VegaCommonDetectLib, 256);
