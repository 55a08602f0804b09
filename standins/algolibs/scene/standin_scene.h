// Records of the scene-analysis stand-ins (posture/HDR, HDR, motion, AI scene, perception,
// group classifier) as the libraries receive them. Little-endian, 64-bit addresses.
#pragma once

#include <cstdint>

// ---- Posture detection, second interface ----
struct VDInitParam {
    int32_t width;
    int32_t height;
    int32_t hdrInterval;     // 8
    int32_t motionInterval;  // 12
    int32_t reserved16;
    int32_t formatCode;      // 20: 10 NV21, 11 NV12, 17 P010
    int32_t reserved24[10];
};
struct VDProcessParam {
    int32_t postureSwitch;   // 0
    int32_t hdrSwitch;       // 4
    float drcGain;           // 8
    int32_t reserved12;
    float factor16;          // 2.0
    int32_t roi[4];          // 20: left, top, right, bottom
    float factor36;          // 3.0
    int32_t reserved40[6];
};
struct VDFrameDesc {
    int32_t formatCode;
    int32_t width;
    int32_t height;
    int32_t one;             // 12
    int32_t two16;
    int32_t two20;
    int32_t reserved24;
    int32_t stride[3];       // 28
    int32_t reserved40[2];
    const uint8_t* image;    // 48
    const uint8_t* chroma1;  // 56
    const uint8_t* chroma2;  // 64
};
struct VDOutput {
    int32_t shake;
    int32_t movingObjects;
    int32_t reserved8;
    int32_t hdrScope;        // 12
    float underExposure;     // 16
    float overExposure;      // 20
    int32_t reserved24;
    float overExposureRatio; // 28
};
// The node's work record handed to the first interface (56 bytes).
struct VDWorkRecord {
    int32_t movingObjects;
    int32_t hdrScope;
    int32_t shake;
    int32_t hdrThreshold;
    int32_t movingThreshold;
    int32_t reserved20;
    const uint8_t* image;    // 24
    int32_t sceneValue;      // 32
    float underExposure;     // 36
    float overExposure;      // 40
    float overExposureRatio; // 44
    int32_t paramIndex;      // 48
    int32_t reserved52;
};

// ---- Own HDR detection ----
struct HDRInitParam {
    int32_t one;             // 0
    int32_t reserved4;
    int32_t generationFlag;  // 8: 1 HDR only, 0 with the motion library
    int32_t hdrInterval;     // 12
    int32_t reserved16[4];
};
struct HDRFrameDesc {
    int32_t formatCode;
    int32_t two;             // 4
    int32_t width;           // 8
    int32_t height;          // 12
    int32_t eight;           // 16
    int32_t stride[3];       // 20
    int32_t reserved32;
    int32_t scanline;        // 36
    int32_t halfScanline;    // 40
    int32_t zero;            // 44
    int32_t reserved48[2];
    const uint8_t* image;    // 56
    const uint8_t* chroma1;  // 64
    const uint8_t* chroma2;  // 72
};
struct HDRInput {
    float drcGain;
    int32_t reserved4[3];
};
struct HDROutput {
    int32_t scope;
    int32_t reserved4;
    float overExposureRatio;  // 8
    int32_t reserved12;
};

// ---- Own motion detection ----
struct MotionInitParam {
    int32_t reserved0[2];
    int32_t motionInterval;  // 8
    int32_t reserved12;
    int32_t formatCode;      // 16
    int32_t blockThreshold;  // 20: mean-luma change that makes a block move (library default 24)
    int32_t reserved24[2];
};
struct MotionProcessParam {
    int32_t one;             // 0
    float factor4;           // 2.0
    int32_t roi[4];          // 8
    float factor24;          // 3.0
    int32_t reserved28;
};
struct MotionFrameDesc {
    int32_t formatCode;
    int32_t width;
    int32_t height;
    int32_t one;             // 12
    int32_t two16;
    int32_t two20;
    int32_t stride[3];       // 24
    int32_t reserved36;
    const uint8_t* image;    // 40
    const uint8_t* chroma1;  // 48
    const uint8_t* chroma2;  // 56
};
struct MotionOutput {
    int32_t movingObjects;
    int32_t reserved4[3];
};

// ---- AI scene ----
struct AISceneImage {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t orientation;
    uint8_t handshake;       // 20
    uint8_t macro;           // 21
    uint8_t reserved22[2];
    const uint8_t* image;    // 24
    const uint8_t* chroma;   // 32
    const uint8_t* plane2;   // 40
};
struct SceneClassOut {
    int32_t cls;
    float precision;
};
struct SceneDetectOut {
    float score;
    int32_t cls;
    float coordinate[4];
    float area;
};
struct SceneClsList {
    int32_t scnNum;
    int32_t reserved4;
    SceneClassOut* clsOut;
};
struct SceneDetList {
    int32_t scnNum;
    int32_t portraitNum;
    SceneDetectOut* detOut;
};
struct SceneResult_t {
    uint8_t microspur;
    uint8_t moire;
    uint8_t reserved2[2];
    int32_t pureColor;
    SceneClsList* scnCls;
    SceneDetList* scnDet;
};
// Text from byte 16 of names, floats (one per scene type) from byte 16 of proportions.
struct SegclsResult_t {
    const uint8_t* names;
    const uint8_t* proportions;
};

// ---- AI perception ----
struct PerceptionInput {
    int32_t formatCode;      // 2 P010, 1 NV12, 0 other
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t orientation;
    const uint8_t* image;    // 24
    const uint8_t* chroma1;  // 32
    const uint8_t* chroma2;  // 40
};
struct PerceptionResult {
    int32_t type;
    float score;
};

// ---- Group classifier ----
struct GroupFace {
    int32_t id;
    float yaw;
    float pitch;
    float roll;
    int32_t rect[4];         // left, top, width, height
    int32_t landmarks[22];
};
struct GroupFaceInfo {
    int32_t count;
    uint32_t orientation;
    int32_t fdWidth;
    int32_t fdHeight;
    GroupFace faces[10];
};
struct PreviewGroupInfo {
    int32_t cameraId;
    int32_t width;
    int32_t height;
    GroupFaceInfo faces;     // 12
    uint8_t reserved1228[40];
    float gyro[3];           // 1268
    float gyroMagnitude;     // 1280
};
struct GroupResult {
    int32_t isGroup;
    int32_t reserved4[4];
    uint32_t reason;         // 20
    uint8_t reserved24[80];
};
struct GroupParam {
    int32_t skipFrames;
    uint8_t reserved4[40];
};

static_assert(sizeof(VDFrameDesc) == 72, "VDFrameDesc");
static_assert(sizeof(VDOutput) == 32, "VDOutput");
static_assert(sizeof(VDWorkRecord) == 56, "VDWorkRecord");
static_assert(sizeof(HDRFrameDesc) == 80, "HDRFrameDesc");
static_assert(sizeof(MotionFrameDesc) == 64, "MotionFrameDesc");
static_assert(sizeof(AISceneImage) == 48, "AISceneImage");
static_assert(sizeof(SceneResult_t) == 24, "SceneResult_t");
static_assert(sizeof(SceneDetectOut) == 28, "SceneDetectOut");
static_assert(sizeof(PerceptionInput) == 48, "PerceptionInput");
static_assert(sizeof(GroupFace) == 120, "GroupFace");
static_assert(sizeof(PreviewGroupInfo) == 1284, "PreviewGroupInfo");
static_assert(sizeof(GroupResult) == 104, "GroupResult");
static_assert(sizeof(GroupParam) == 44, "GroupParam");
