// Records of the exported Vega face-detection interface (VEGA_face_*) and of the Vega common
// library it drives through g_vega_common_detect_lib. Little-endian, LP64; arguments of exported
// functions and library calls, so every offset is fixed.
#pragma once

#include <cstdint>

#include "dizcommon/DIZFaceRecords.h"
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

namespace vega {

// The library's detector configuration (784 bytes).
struct DetectConfig {
    uint32_t size;          // 784
    uint32_t reserved4;
    const char* detectModel;
    const char* trackModel;
    const char* alignModel;
    const char* attributeModel;
    uint8_t reserved40[736];
    uint32_t version;       // 0x00020207
    uint32_t reserved780;
};

// The library's image record (56 bytes).
struct Image {
    uint32_t size;          // 56
    uint32_t reserved4;
    uint32_t format;        // 3 NV21, 2 NV12
    uint32_t reserved12;
    const uint8_t* data;    // luma, chroma right after it
    int32_t width;
    int32_t height;         // the frame's scanline
    int32_t stride;
    int32_t orientation;    // 0..3 for 0, 90, 180, 270 degrees; 4 other
    int32_t word40;         // 999
    int32_t reserved44;
    int32_t word48;         // 998
    int32_t reserved52;
};

// Attribute query (44 bytes).
struct Attribute {
    float age;
    int32_t genderLabel;
    float genderScore;
    struct Race {
        int32_t label;
        float score;
    } race[4];              // yellow, black, white, brown
};

// Points query (24 bytes).
struct Points {
    int32_t count;
    float* buf;             // (x, y) pairs
    int32_t bufSize;        // bytes
};

// Entries of g_vega_common_detect_lib (indexes into its entries, as bound by name).
enum Entry : int {
    kGetVersion = 0,
    kSetDebug = 1,
    kReleasePermanentResources = 3,
    kReleaseResult = 4,
    kCreateDetector = 5,
    kDestroyDetector = 6,
    kDetect = 7,
    kSetThreshold = 8,
    kCreateAttributeHandle = 9,
    kDestroyAttributeHandle = 10,
    kAttributeDetect = 11,
    kRetGetFlag = 14,
    kRetGetObjectsCnt = 15,
    kRetGetObjectAt = 16,
    kRetGetObjectRect = 17,
    kRetGetObjectEvaluation = 18,
    kRetGetObjectPointsCnt = 19,
    kRetGetObjectPointsBufSize = 20,
    kRetGetObjectPoints = 21,
    kRetGetObjectOcclusions = 22,
    kRetGetFaceEulerAngle = 23,
    kRetGetFaceEyeDist = 24,
    kRetGetFaceAttribute = 25,
    kFaceToCommonResult = 27,
};

// The entries as the library defines them: records pass as untyped addresses.
extern "C" {
typedef const char* (*get_version_fn)();
typedef int (*release_permanent_resources_fn)(int release);
typedef int (*release_result_fn)(void* result);
typedef int (*create_fn)(const void* config, void** handle);
typedef int (*destroy_fn)(void* handle);
typedef int (*detect_fn)(void* handle, const void* image, void** result);
typedef int (*set_threshold_fn)(void* handle, int type, float threshold);
typedef int (*attribute_detect_fn)(void* handle, const void* image, void* result);
typedef int (*ret_get_int_fn)(void* result, int* value);
typedef int (*ret_get_object_at_fn)(void* result, int index, void** object);
typedef int (*ret_get_object_rect_fn)(void* object, uint32_t* id, int32_t* type, float* score, float* rect);
typedef int (*ret_get_float_fn)(void* object, float* value);
typedef int (*ret_get_points_fn)(void* object, void* points);
typedef int (*ret_get_occlusions_fn)(void* object, uint8_t* occlusions);
typedef int (*ret_get_attribute_fn)(void* object, void* attribute);
typedef int (*face_to_common_result_fn)(const void* faces, int count, void** result);
}
}  // namespace vega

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
DIZ_CHECK_OFFSET(vega::DetectConfig, detectModel, 8);
DIZ_CHECK_OFFSET(vega::DetectConfig, trackModel, 16);
DIZ_CHECK_OFFSET(vega::DetectConfig, alignModel, 24);
DIZ_CHECK_OFFSET(vega::DetectConfig, attributeModel, 32);
DIZ_CHECK_OFFSET(vega::DetectConfig, version, 776);
DIZ_CHECK_SIZE(vega::DetectConfig, 784);
DIZ_CHECK_OFFSET(vega::Image, format, 8);
DIZ_CHECK_OFFSET(vega::Image, data, 16);
DIZ_CHECK_OFFSET(vega::Image, width, 24);
DIZ_CHECK_OFFSET(vega::Image, height, 28);
DIZ_CHECK_OFFSET(vega::Image, stride, 32);
DIZ_CHECK_OFFSET(vega::Image, orientation, 36);
DIZ_CHECK_OFFSET(vega::Image, word40, 40);
DIZ_CHECK_OFFSET(vega::Image, word48, 48);
DIZ_CHECK_SIZE(vega::Image, 56);
DIZ_CHECK_OFFSET(vega::Attribute, genderLabel, 4);
DIZ_CHECK_OFFSET(vega::Attribute, genderScore, 8);
DIZ_CHECK_OFFSET(vega::Attribute, race, 12);
DIZ_CHECK_SIZE(vega::Attribute, 44);
DIZ_CHECK_OFFSET(vega::Points, buf, 8);
DIZ_CHECK_OFFSET(vega::Points, bufSize, 16);
DIZ_CHECK_SIZE(vega::Points, 24);
