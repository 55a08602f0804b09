// Records of the scene detection node: its own working records, the library table with the
// entry points it binds, and the records it exchanges with the scene libraries (byte layouts
// of those libraries, little-endian, 64-bit addresses).
#pragma once

#include <cstdint>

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

// Per-frame detection work record; the posture library's first interface receives it.
struct ASDProcessUtilData {
    int32_t moving_objects;
    int32_t hdr_scope;
    int32_t shake;
    int32_t hdr_threshold;
    int32_t moving_threshold;
    int32_t reserved20;
    const uint8_t* imageAddress;
    int32_t scene_value;        // bit 0 HDR scene, bit 1 moving scene
    float under_exposure_factor;
    float over_exposure_factor;
    float over_exposure_ratio;
    int32_t hdr_detection_para_index;
    int32_t reserved52;
};
DIZ_CHECK_OFFSET(ASDProcessUtilData, moving_threshold, 16);
DIZ_CHECK_OFFSET(ASDProcessUtilData, imageAddress, 24);
DIZ_CHECK_OFFSET(ASDProcessUtilData, scene_value, 32);
DIZ_CHECK_OFFSET(ASDProcessUtilData, over_exposure_ratio, 44);
DIZ_CHECK_OFFSET(ASDProcessUtilData, hdr_detection_para_index, 48);
DIZ_CHECK_SIZE(ASDProcessUtilData, 56);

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

// ---- Records of the libraries ----

// A parameter block a library fills with its defaults; the node sets the words it names.
struct alignas(8) LibParamBlock {
    int32_t words[64];
};

// Posture library, second interface: frame descriptor, process parameters and output.
struct VDFrameDescriptor {
    int32_t formatCode;
    int32_t width;
    int32_t height;
    int32_t one;
    int32_t two16;
    int32_t two20;
    int32_t reserved24;
    int32_t stride[3];
    int32_t reserved40[2];
    const uint8_t* image;
    const uint8_t* chroma1;
    const uint8_t* chroma2;
};
DIZ_CHECK_OFFSET(VDFrameDescriptor, stride, 28);
DIZ_CHECK_OFFSET(VDFrameDescriptor, image, 48);
DIZ_CHECK_OFFSET(VDFrameDescriptor, chroma2, 64);

struct VDOutputRecord {
    int32_t shake;
    int32_t moving_objects;
    int32_t reserved8;
    int32_t hdr_scope;
    float under_exposure_factor;
    float over_exposure_factor;
    int32_t reserved24;
    float over_exposure_ratio;
    int32_t reserved32[8];
};
DIZ_CHECK_OFFSET(VDOutputRecord, hdr_scope, 12);
DIZ_CHECK_OFFSET(VDOutputRecord, over_exposure_ratio, 28);

// Word indexes of the library blocks the node writes.
namespace asdword {
constexpr int kVdInitHdrInterval = 2;     // byte 8
constexpr int kVdInitMotionInterval = 3;  // byte 12
constexpr int kVdInitFormat = 5;          // byte 20
constexpr int kVdPostureSwitch = 0;       // byte 0
constexpr int kVdHdrSwitch = 1;           // byte 4
constexpr int kVdDrcGain = 2;             // byte 8 (float)
constexpr int kVdFactor16 = 4;            // byte 16 (float 2.0)
constexpr int kVdRoi = 5;                 // bytes 20..32
constexpr int kVdFactor36 = 9;            // byte 36 (float 3.0)
constexpr int kHdrInitWord0 = 0;
constexpr int kHdrInitGeneration = 2;     // byte 8
constexpr int kHdrInitInterval = 3;       // byte 12
constexpr int kMotionInitInterval = 2;    // byte 8
constexpr int kMotionInitFormat = 4;      // byte 16
constexpr int kMotionOne = 0;             // byte 0
constexpr int kMotionFactor4 = 1;         // byte 4 (float 2.0)
constexpr int kMotionRoi = 2;             // bytes 8..20
constexpr int kMotionFactor24 = 6;        // byte 24 (float 3.0)
}  // namespace asdword

// Own HDR detection: descriptor, input and output.
struct HDRFrameDescriptor {
    int32_t formatCode;
    int32_t two;
    int32_t width;
    int32_t height;
    int32_t eight;
    int32_t stride[3];
    int32_t reserved32;
    int32_t scanline;
    int32_t halfScanline;
    int32_t zero;
    int32_t reserved48[2];
    const uint8_t* image;
    const uint8_t* chroma1;
    const uint8_t* chroma2;
};
DIZ_CHECK_OFFSET(HDRFrameDescriptor, stride, 20);
DIZ_CHECK_OFFSET(HDRFrameDescriptor, scanline, 36);
DIZ_CHECK_OFFSET(HDRFrameDescriptor, image, 56);
DIZ_CHECK_OFFSET(HDRFrameDescriptor, chroma2, 72);

struct HDRInputRecord {
    float drc_gain;
    int32_t reserved4[7];
};
struct HDROutputRecord {
    int32_t hdr_scope;
    int32_t reserved4;
    float over_exposure_ratio;
    int32_t reserved12[5];
};
DIZ_CHECK_OFFSET(HDROutputRecord, over_exposure_ratio, 8);

// Own motion detection: descriptor and output.
struct MotionFrameDescriptor {
    int32_t formatCode;
    int32_t width;
    int32_t height;
    int32_t one;
    int32_t two16;
    int32_t two20;
    int32_t stride[3];
    int32_t reserved36;
    const uint8_t* image;
    const uint8_t* chroma1;
    const uint8_t* chroma2;
};
DIZ_CHECK_OFFSET(MotionFrameDescriptor, stride, 24);
DIZ_CHECK_OFFSET(MotionFrameDescriptor, image, 40);
DIZ_CHECK_OFFSET(MotionFrameDescriptor, chroma2, 56);

struct MotionOutputRecord {
    int32_t moving_objects;
    int32_t reserved4[7];
};

// AI scene library: image descriptor and results.
struct AISceneImageDesc {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t orientation;
    uint8_t is_handshake;
    uint8_t is_macro;
    uint8_t reserved22[2];
    const uint8_t* image;
    const uint8_t* chroma;
    const uint8_t* plane2;
};
DIZ_CHECK_OFFSET(AISceneImageDesc, is_handshake, 20);
DIZ_CHECK_OFFSET(AISceneImageDesc, image, 24);
DIZ_CHECK_SIZE(AISceneImageDesc, 48);

struct ClassOutput_t {
    int32_t cls;
    float precision;
};
struct DetectOutput_t {
    float score;
    int32_t cls;
    float coordinate[4];  // ymin, xmin, ymax, xmax
    float area;
};
DIZ_CHECK_SIZE(DetectOutput_t, 28);

struct SceneClassResult {
    int32_t scnNum;
    int32_t reserved4;
    ClassOutput_t* clsOut;
};
struct SceneDetectResult {
    int32_t scnNum;
    int32_t portraitNum;
    DetectOutput_t* detOut;
};
struct SceneResult_t {
    uint8_t microspur;
    uint8_t moire;
    uint8_t reserved2[2];
    int32_t pureColor;  // bits 1 yellow, 2 green, 4 blue
    SceneClassResult* scnCls;
    SceneDetectResult* scnDet;
};
DIZ_CHECK_OFFSET(SceneResult_t, scnCls, 8);
DIZ_CHECK_SIZE(SceneResult_t, 24);

// Segmentation result: the class-name text 16 bytes into names, the proportion floats (one per
// scene type) 16 bytes into proportions. Either may be null.
struct SegclsResult_t {
    const uint8_t* names;
    const uint8_t* proportions;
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

// AI perception input and result.
struct PerceptionInputDesc {
    int32_t formatCode;
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t orientation;
    const uint8_t* image;
    const uint8_t* chroma1;
    const uint8_t* chroma2;
};
DIZ_CHECK_OFFSET(PerceptionInputDesc, image, 24);
struct PerceptionResultRecord {
    int32_t type;
    float score;
};

// Preview faces and the group classifier's records.
struct GPFaceEntry {
    int32_t id;
    float yaw;
    float pitch;
    float roll;
    int32_t left;
    int32_t top;
    int32_t width;
    int32_t height;
    int32_t landmarks[22];  // 11 points, x then y
};
struct GPFaceInfo {
    static constexpr int kMaxFaces = 10;
    int32_t faceNum;
    uint32_t orientation;
    int32_t fdWidth;
    int32_t fdHeight;
    GPFaceEntry faces[kMaxFaces];
};
DIZ_CHECK_SIZE(GPFaceEntry, 120);
DIZ_CHECK_SIZE(GPFaceInfo, 1216);

struct PreviewGroupInfo {
    int32_t cameraId;
    int32_t width;
    int32_t height;
    GPFaceInfo faces;
    uint8_t reserved1228[40];
    float gyro[3];
    float gyroSqrt;
};
DIZ_CHECK_OFFSET(PreviewGroupInfo, faces, 12);
DIZ_CHECK_OFFSET(PreviewGroupInfo, gyro, 1268);
DIZ_CHECK_OFFSET(PreviewGroupInfo, gyroSqrt, 1280);
DIZ_CHECK_SIZE(PreviewGroupInfo, 1284);

struct GroupDetectResult {
    int32_t isGroup;
    int32_t reserved4[4];
    uint32_t reason;
    uint8_t reserved24[80];
};
DIZ_CHECK_OFFSET(GroupDetectResult, reason, 20);
DIZ_CHECK_SIZE(GroupDetectResult, 104);

struct GroupParamBlock {
    int32_t skipFrames;
    uint8_t reserved4[40];
};
DIZ_CHECK_SIZE(GroupParamBlock, 44);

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
