// Records of the scene-analysis libraries (posture and HDR, own HDR and motion detection, AI
// scene, segmentation, AI perception, group classifier) as the preview scene node hands them.
// Little-endian, LP64.
#pragma once

#include <cstddef>
#include <cstdint>

namespace android {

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
static_assert(offsetof(VDFrameDescriptor, stride) == 28, "layout");
static_assert(offsetof(VDFrameDescriptor, image) == 48, "layout");
static_assert(offsetof(VDFrameDescriptor, chroma2) == 64, "layout");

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
static_assert(offsetof(VDOutputRecord, hdr_scope) == 12, "layout");
static_assert(offsetof(VDOutputRecord, over_exposure_ratio) == 28, "layout");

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
static_assert(offsetof(HDRFrameDescriptor, stride) == 20, "layout");
static_assert(offsetof(HDRFrameDescriptor, scanline) == 36, "layout");
static_assert(offsetof(HDRFrameDescriptor, image) == 56, "layout");
static_assert(offsetof(HDRFrameDescriptor, chroma2) == 72, "layout");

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
static_assert(offsetof(HDROutputRecord, over_exposure_ratio) == 8, "layout");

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
static_assert(offsetof(MotionFrameDescriptor, stride) == 24, "layout");
static_assert(offsetof(MotionFrameDescriptor, image) == 40, "layout");
static_assert(offsetof(MotionFrameDescriptor, chroma2) == 56, "layout");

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
static_assert(offsetof(AISceneImageDesc, is_handshake) == 20, "layout");
static_assert(offsetof(AISceneImageDesc, image) == 24, "layout");
static_assert(sizeof(AISceneImageDesc) == 48, "layout");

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
static_assert(sizeof(DetectOutput_t) == 28, "layout");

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
static_assert(offsetof(SceneResult_t, scnCls) == 8, "layout");
static_assert(sizeof(SceneResult_t) == 24, "layout");

// Segmentation result: the class-name text 16 bytes into names, the proportion floats (one per
// scene type) 16 bytes into proportions. Either may be null.
struct SegclsResult_t {
    const uint8_t* names;
    const uint8_t* proportions;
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
static_assert(offsetof(PerceptionInputDesc, image) == 24, "layout");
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
static_assert(sizeof(GPFaceEntry) == 120, "layout");
static_assert(sizeof(GPFaceInfo) == 1216, "layout");

struct PreviewGroupInfo {
    int32_t cameraId;
    int32_t width;
    int32_t height;
    GPFaceInfo faces;
    uint8_t reserved1228[40];
    float gyro[3];
    float gyroSqrt;
};
static_assert(offsetof(PreviewGroupInfo, faces) == 12, "layout");
static_assert(offsetof(PreviewGroupInfo, gyro) == 1268, "layout");
static_assert(offsetof(PreviewGroupInfo, gyroSqrt) == 1280, "layout");
static_assert(sizeof(PreviewGroupInfo) == 1284, "layout");

struct GroupDetectResult {
    int32_t isGroup;
    int32_t reserved4[4];
    uint32_t reason;
    uint8_t reserved24[80];
};
static_assert(offsetof(GroupDetectResult, reason) == 20, "layout");
static_assert(sizeof(GroupDetectResult) == 104, "layout");

struct GroupParamBlock {
    int32_t skipFrames;
    uint8_t reserved4[40];
};
static_assert(sizeof(GroupParamBlock) == 44, "layout");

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
static_assert(offsetof(ASDProcessUtilData, moving_threshold) == 16, "layout");
static_assert(offsetof(ASDProcessUtilData, imageAddress) == 24, "layout");
static_assert(offsetof(ASDProcessUtilData, scene_value) == 32, "layout");
static_assert(offsetof(ASDProcessUtilData, over_exposure_ratio) == 44, "layout");
static_assert(offsetof(ASDProcessUtilData, hdr_detection_para_index) == 48, "layout");
static_assert(sizeof(ASDProcessUtilData) == 56, "layout");

}  // namespace android
