// Records of the scene detection node: its own working records, the library table with the
// entry points it binds, and the records it exchanges with the scene libraries (byte layouts
// of those libraries, little-endian, 64-bit addresses).
#pragma once

#include <cstdint>

#include "SceneLibRecords.h"
#include "dizcommon/DIZLayout.h"

namespace android {

// ---- The node's records ----

// Frame geometry for the libraries (getASDConfig).
struct ASDConfig {
    int32_t vendorMask;  // bit 0 posture/HDR/motion detectors, bit 4 AI scene library
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t format;      // host pixel format of the analysed buffer
};

// Per-frame detector inputs gathered from the frame's metadata (fillAsdInfo).
struct ASDParam {
    static constexpr int kNameLen = 64;
    uint32_t scene_mask;   // bit 0 HDR, bit 1 posture or motion
    const uint8_t* image;  // first-plane address of the locked frame
    int32_t frame_idx;
    int32_t iso_value;
    int32_t face_num;
    int32_t orientation;   // degrees
    uint8_t is_handshake;
    uint8_t isEnableAIScene;
    uint8_t prevEnableAIScene;
    uint8_t is_macro;
    char sensor_name[kNameLen];
    uint8_t isEnableFaceBeauty;
    float faceLumaRatio;
    char chromatix_name[kNameLen];
    float luxIndex;
    float drc_gain;
    float gyroSqrt;
    float gyro[3];
    float exposureTime;    // seconds
    float colorSensorLux;
};

// Entry points of an AI scene library build.
struct asd_dll_export_t {
    void* handle;
    const char* (*AISceneGetVersion)();
    int (*AISceneInit)(int netMask);
    int (*AISceneExecute)(void* image, void* result);
    int (*AISceneUnInit)();
    int (*AISceneSetFramNum)(int frames);
    int (*AISceneExecSegCls)(void* image, void* result, void* seg);
    void* unused;
    int (*AISceneExecSegClsV2)(void* image, void* result, void* seg, int mode);
};

namespace ai_perception {
struct AIPerceptionMethods {
    void (*AIPerceptionSceneDetectShowLog)(int level);
    const char* (*AIPerceptionSceneDetectGetVersion)();
    bool (*AIPerceptionSceneDetectInit)(const char* model, const char* libDir, int flag);
    bool (*AIPerceptionSceneDetectExecute)(void* input, void* result);
    bool (*AIPerceptionSceneDetectDeInit)();
};
}  // namespace ai_perception

// The library table of the node.
struct ASDLibInfo {
    int32_t tableWord;   // 2049
    int32_t vd_format;   // 1
    void* vdHandle;
    // Posture library, first interface.
    int (*VDPostureDetectionAPI_initialize)(int width, int height);
    int (*VDPostureDetectionAPI_initialize_hdrdetector)(int stride, int scanline);
    int (*VDPostureDetectionAPI_release)();
    int (*VDPostureDetectionAPI_getPosture)(const unsigned char* image, void* work);
    int (*VDPostureDetectionAPI_getPostureAndHDRScore)(const unsigned char* image, void* work, int iso, int faceNum,
                                                       int* hdrScope, float* under, float* over);
    int (*VDPostureDetectionAPI_getHDRScore)(const unsigned char* image, int iso, int faceNum, float* under,
                                             float* over);
    int (*VDPostureDetectionAPI_setHDRAnalysisFrameSkip)(int skip);
    // Posture library, second interface.
    int (*VDPostureDetectionGetDefaultInitParameters)(int width, int height, void* params);
    int (*VDPostureDetectionGetDefaultProcessParameters)(void* params, void* handle);
    int (*VDPostureDetectionInitialize)(void* params, void** handle);
    int (*VDPostureDetectionAddFrame)(void* desc, void* handle);
    int (*VDPostureDetectionProcess)(void* params, void* out, void* handle);
    int (*VDPostureDetectionRelease)(void** handle);
    int32_t vd_hdr_threshold;
    int32_t vd_hdr_threshold_face;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t reserved[2];
    int32_t vendorMask;
    int32_t init_mask;   // bit 0 detectors initialised, bit 4 AI scene library initialised
    int32_t curr_scene;
    int32_t last_scene;
    int32_t motion_cnt;
    int32_t not_motion_cnt;
    int32_t sceneValueHistory[3];  // newest first
    float under_exposure_factor;
    float over_exposure_factor;
    float asd_focus_distance_threshold;
    asd_dll_export_t aisd;
    // Own HDR detection.
    void* hdrHandle;
    const char* (*HDRDetection_GetVersion)();
    int (*HDRDetection_Initialize)(void* params, void** handle);
    int (*HDRDetection_AddFrame)(void* desc, void* handle);
    int (*HDRDetection_Process)(void* in, void* out, void* handle);
    int (*HDRDetection_Release)(void* handle);
    // Own motion detection.
    void* motionHandle;
    int (*MotionDetection_GetDefaultInitParameters)(void* params);
    int (*MotionDetection_GetDefaultProcessParameters)(void* params, void* handle);
    int (*MotionDetection_Initialize)(void* params, void** handle);
    int (*MotionDetection_AddFrame)(void* desc, void* handle);
    int (*MotionDetection_Process)(void* params, void* out, void* handle);
    int (*MotionDetection_Release)(void* handle);
    asd_dll_export_t subAisd;  // full field of view
};

// The node's scene result records.
struct ai_scene_result_t {
    int32_t clsNum = 0;
    int32_t detNum = 0;
    int32_t portraitNum = 0;
    uint8_t microspur = 0;
    uint8_t moire = 0;
    int32_t pureColor = 0;
    ClassOutput_t clsOut[2] = {};
    DetectOutput_t detOut[10] = {};
};
struct asd_result_data_t {
    int32_t scene = 0;  // smoothed scene word: bit 0 HDR, bit 1 moving
    int32_t hdrScope = 0;
    ai_scene_result_t curr_scnRes;
    SegclsResult_t mainSeg = {};
    SegclsResult_t subSeg = {};
};

// The platform's face supplement entry ("com.tavro.faceInfoSupplement").
struct FaceInfoSupplement {
    int32_t id;
    int32_t yaw;
    int32_t roll;
    int32_t landmarks[22];
};
DIZ_CHECK_SIZE(FaceInfoSupplement, 100);

// The platform's multi-object record ("com.tavro.multiobjects.objectinfo").
struct CommonObjectEntry {
    int32_t reserved0;
    int32_t type;
    uint32_t confidence;
    int32_t reserved12;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
};
struct CommonMultiObjects {
    uint8_t reserved0[8];
    uint8_t objectNum;
    uint8_t reserved9[7];
    CommonObjectEntry objects[10];
};
DIZ_CHECK_OFFSET(CommonMultiObjects, objects, 16);
DIZ_CHECK_SIZE(CommonMultiObjects, 336);

}  // namespace android
