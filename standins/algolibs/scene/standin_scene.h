// Records of the scene-analysis stand-ins (posture/HDR, HDR, motion, AI scene, perception,
// group classifier): the libraries' own, and the parameter blocks the node fills word by word.
#pragma once

#include <cstdint>

#include "SceneLibRecords.h"

// The libraries' records (vendor/SceneLibRecords.h) under the stand-in's names.
using VDFrameDesc = android::VDFrameDescriptor;
using VDOutput = android::VDOutputRecord;
using HDRFrameDesc = android::HDRFrameDescriptor;
using HDRInput = android::HDRInputRecord;
using HDROutput = android::HDROutputRecord;
using MotionFrameDesc = android::MotionFrameDescriptor;
using MotionOutput = android::MotionOutputRecord;
using AISceneImage = android::AISceneImageDesc;
using SceneClassOut = android::ClassOutput_t;
using SceneDetectOut = android::DetectOutput_t;
using SceneClsList = android::SceneClassResult;
using SceneDetList = android::SceneDetectResult;
using android::SceneResult_t;
using android::SegclsResult_t;
using PerceptionInput = android::PerceptionInputDesc;
using PerceptionResult = android::PerceptionResultRecord;
using GroupFace = android::GPFaceEntry;
using GroupFaceInfo = android::GPFaceInfo;
using android::PreviewGroupInfo;
using GroupResult = android::GroupDetectResult;
using GroupParam = android::GroupParamBlock;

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
using VDWorkRecord = android::ASDProcessUtilData;  // the node's work record of the first interface

// ---- Own HDR detection ----
struct HDRInitParam {
    int32_t one;             // 0
    int32_t reserved4;
    int32_t generationFlag;  // 8: 1 HDR only, 0 with the motion library
    int32_t hdrInterval;     // 12
    int32_t reserved16[4];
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

