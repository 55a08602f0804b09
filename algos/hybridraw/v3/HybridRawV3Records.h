// Fixed layouts of the staged hybrid raw: the per-request hand-off record that the bokeh reads,
// the remap tables and warped images the library fills, and the parameter record of the
// library's setter. The stand-in library reads the same header. Little-endian, LP64.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoImageV2.h"
#include "hybridraw/HybridRawRecords.h"

namespace android {

// A table of fixed-size elements (104 bytes).
struct RemapTableInfo {
    uint8_t flag;
    uint8_t reserved1[7];
    void* table;
    int32_t bufferSize;  // bytes
    int32_t srcWidth;    // allocated elements per row
    int32_t srcHeight;   // allocated rows
    int32_t useWidth;    // filled by the library
    int32_t useHeight;
    int32_t crop[4];
    uint8_t padding52[4];
    void* hardwareBuffer;  // tables held in a hardware buffer
    void* nativeHandle;
    uint8_t reserved72[32];
};

// The motion mask's table record: the first 52 bytes of RemapTableInfo (56 bytes).
struct MotionRemapTableInfo {
    uint8_t flag;
    uint8_t reserved1[7];
    void* table;
    int32_t bufferSize;
    int32_t srcWidth;
    int32_t srcHeight;
    int32_t useWidth;
    int32_t useHeight;
    int32_t crop[4];
    uint8_t padding52[4];
};

// A warped darker frame and its exposure (328 bytes).
struct WarpNegImageInfo {
    uint8_t isEnable;
    uint8_t reserved1[3];
    int32_t frameIdx;  // -1 in a new record
    int32_t evValue;
    float sensorGain;
    float shutter;
    float adrcGain;
    float ispGain;
    float warpGain;
    ::Image image;
    uint8_t reserved200[128];
};

// The per-request hand-off record (264 bytes), published under "hr_to_bokeh_buffer_ptr".
struct HybridRawGlobalObject {
    int32_t fusionFrameNum;
    int32_t fusionFrameStatus;
    uint8_t hybridrawProcessResult;  // 1 delivered, 0 failed
    uint8_t reserved9[4];
    uint8_t padding13[3];
    RemapTableInfo* pDepthRemapTableInfo;
    MotionRemapTableInfo* pMotionMask;
    RemapTableInfo* pBaseTag;
    WarpNegImageInfo* pBokehEv0ImgInfo;
    WarpNegImageInfo* pBokehNegEv12ImgInfo;
    WarpNegImageInfo* pBokehNegEv24ImgInfo;
    void* pBokehNegEv12ImgPtr;  // hardware buffers
    void* pBokehNegEv24ImgPtr;
    RemapTableInfo* pEv12FlowXInfo;
    RemapTableInfo* pEv12FlowYInfo;
    RemapTableInfo* pEv24FlowXInfo;
    RemapTableInfo* pEv24FlowYInfo;
    int32_t crop[4];
    ::Image* hrStageOneOutImageP010;
    int32_t hrFinalOutImgWidth;
    int32_t hrFinalOutImgHeight;
    uint8_t reserved144[120];
};

// The library setter's record (272 bytes): 1 work faster (value: int32 1), 3 report the worker
// thread ids (value: int32[32]).
struct HybridRawSetParamInfo {
    int32_t kind;
    uint8_t reserved4[4];
    void* value;
    uint8_t reserved16[256];
};
constexpr int32_t kHybridRawSetParamFaster = 1;
constexpr int32_t kHybridRawSetParamCoreThreads = 3;
constexpr int kHybridRawCoreThreads = 32;

// What the library is told before the burst (416 bytes).
struct HybridRawPreProcessInfoV3 {
    int32_t luxIndex;
    int32_t inputMode;
    int32_t sensorMode;
    int32_t captureMode;
    int32_t cameraMode;
    float sensorGain;
    int32_t faceRect[5][4];
    int32_t faceRotation;
    int32_t faceNum;
    float uiZoomFactor;
    int32_t motionType;
    int32_t burstCaptureType;
    int32_t featureType;
    int32_t evList[20];
    int32_t shutterLag[20];
    uint8_t reserved288[128];
};


static_assert(sizeof(RemapTableInfo) == 104, "RemapTableInfo");
static_assert(offsetof(RemapTableInfo, table) == 8 && offsetof(RemapTableInfo, bufferSize) == 16 &&
                  offsetof(RemapTableInfo, useWidth) == 28 && offsetof(RemapTableInfo, crop) == 36 &&
                  offsetof(RemapTableInfo, hardwareBuffer) == 56 && offsetof(RemapTableInfo, nativeHandle) == 64,
              "RemapTableInfo offsets");
static_assert(sizeof(MotionRemapTableInfo) == 56 && offsetof(MotionRemapTableInfo, crop) == 36, "MotionRemapTableInfo");
static_assert(sizeof(::Image) == 168, "Image");
static_assert(sizeof(WarpNegImageInfo) == 328 && offsetof(WarpNegImageInfo, frameIdx) == 4 &&
                  offsetof(WarpNegImageInfo, warpGain) == 28 && offsetof(WarpNegImageInfo, image) == 32,
              "WarpNegImageInfo");
static_assert(sizeof(HybridRawGlobalObject) == 264, "HybridRawGlobalObject");
static_assert(offsetof(HybridRawGlobalObject, hybridrawProcessResult) == 8 &&
                  offsetof(HybridRawGlobalObject, pDepthRemapTableInfo) == 16 &&
                  offsetof(HybridRawGlobalObject, pBokehEv0ImgInfo) == 40 &&
                  offsetof(HybridRawGlobalObject, pBokehNegEv12ImgPtr) == 64 &&
                  offsetof(HybridRawGlobalObject, pEv12FlowXInfo) == 80 &&
                  offsetof(HybridRawGlobalObject, pEv24FlowYInfo) == 104 && offsetof(HybridRawGlobalObject, crop) == 112 &&
                  offsetof(HybridRawGlobalObject, hrStageOneOutImageP010) == 128 &&
                  offsetof(HybridRawGlobalObject, hrFinalOutImgWidth) == 136 &&
                  offsetof(HybridRawGlobalObject, reserved144) == 144,
              "HybridRawGlobalObject offsets");
static_assert(sizeof(HybridRawPreProcessInfoV3) == 416 && offsetof(HybridRawPreProcessInfoV3, faceRect) == 24 &&
                  offsetof(HybridRawPreProcessInfoV3, faceNum) == 108 &&
                  offsetof(HybridRawPreProcessInfoV3, uiZoomFactor) == 112 &&
                  offsetof(HybridRawPreProcessInfoV3, evList) == 128 &&
                  offsetof(HybridRawPreProcessInfoV3, shutterLag) == 208,
              "HybridRawPreProcessInfoV3");
static_assert(sizeof(HybridRawSetParamInfo) == 272 && offsetof(HybridRawSetParamInfo, value) == 8,
              "HybridRawSetParamInfo");

}  // namespace android
