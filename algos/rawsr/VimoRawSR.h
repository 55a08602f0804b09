// Quad raw super resolution: a RAW16 burst of a quad-Bayer sensor becomes one P010 frame in slot 0
// through the quad super-resolution raw library (algorithm type 57, sub-algorithm row 65).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZLayout.h"

namespace android {

// Records of the library (its layouts).
struct RawSRRawInfo {
    static constexpr int kLscPoints = 1024;
    int32_t rawFormat;
    int32_t ev[8];
    int32_t whiteLevel[4];
    int32_t blackLevel[4];
    float wbGains[4];  // in the colour order of rawFormat
    float shutter;     // ms
    float sensorGain;
    float ispGain;
    float totalGain;
    int32_t luxIndex;
    int32_t expIndex;
    float adrcGain;
    int64_t lscEnable;
    int32_t lscLength[4];
    float lscR[kLscPoints];
    float lscGr[kLscPoints];
    float lscGb[kLscPoints];
    float lscB[kLscPoints];
    int32_t totalIso;
    uint8_t reserved16524[4];
};
DIZ_CHECK_OFFSET(RawSRRawInfo, whiteLevel, 36);
DIZ_CHECK_OFFSET(RawSRRawInfo, wbGains, 68);
DIZ_CHECK_OFFSET(RawSRRawInfo, luxIndex, 100);
DIZ_CHECK_OFFSET(RawSRRawInfo, lscEnable, 112);
DIZ_CHECK_OFFSET(RawSRRawInfo, lscR, 136);
DIZ_CHECK_OFFSET(RawSRRawInfo, lscGr, 4232);
DIZ_CHECK_OFFSET(RawSRRawInfo, lscB, 12424);
DIZ_CHECK_OFFSET(RawSRRawInfo, totalIso, 16520);
DIZ_CHECK_SIZE(RawSRRawInfo, 16528);

struct RawSRFaceInfo {
    int32_t faceNum;
    int32_t reserved4;
    int32_t* pFaceRects;  // faceNum x (left, top, right, bottom), tracked native, freed by the run
    int32_t rotation;
    int32_t reserved20;
};
DIZ_CHECK_OFFSET(RawSRFaceInfo, pFaceRects, 8);
DIZ_CHECK_OFFSET(RawSRFaceInfo, rotation, 16);
DIZ_CHECK_SIZE(RawSRFaceInfo, 24);

struct RawSRCameraInfo {
    float* ccm;
    int32_t gammaLength;
    int32_t reserved12;
    float* gamma1;
    float* gamma2;
};
DIZ_CHECK_OFFSET(RawSRCameraInfo, gammaLength, 8);
DIZ_CHECK_OFFSET(RawSRCameraInfo, gamma2, 24);
DIZ_CHECK_SIZE(RawSRCameraInfo, 32);

struct RawSRImage {
    uint32_t cameraState;
    int32_t frameIndex;
    int32_t inputCount;
    int32_t reserved12;
    uint32_t format;
    int32_t width;
    int32_t height;
    int32_t reserved28;
    uint8_t* planes[4];
    int32_t pitch[4];
    uint8_t reserved80[448];
    float ev;
    uint8_t reserved532[28];
    int32_t fd;
    uint8_t reserved564[28];
};
DIZ_CHECK_OFFSET(RawSRImage, format, 16);
DIZ_CHECK_OFFSET(RawSRImage, planes, 32);
DIZ_CHECK_OFFSET(RawSRImage, pitch, 64);
DIZ_CHECK_OFFSET(RawSRImage, ev, 528);
DIZ_CHECK_OFFSET(RawSRImage, fd, 560);
DIZ_CHECK_SIZE(RawSRImage, 592);

// The values gathered for a run.
struct RawSRParam {
    static constexpr int kGamma = 257;
    int32_t cameraId;
    int32_t inputCount;
    int32_t width;
    int32_t height;
    int32_t srcFormat;
    int32_t pitch;
    float ccm[9];
    float gamma1[kGamma];
    float gamma2[kGamma];
    int32_t cameraMode;
    int32_t sceneMode;
    int32_t cameraState;
    RawSRFaceInfo faces;
    RawSRRawInfo rawInfo;
    RawSRCameraInfo camera;
};

int rawSRRegister(AlgoProcessData* data);
int rawSRUnregister(AlgoProcessData* data);
int rawSRProcess(AlgoProcessData* data);
int rawSRCancel(AlgoProcessData* data);
int rawSRGetInfoFunc(AlgoInfoData* info);
int rawSRLoadlib();
int rawSRUnloadlib();
int dumpOutImage(const void* y, void* uv, int rowBytes, int rows);

// Fills the parameter record from metadata, tuning and the holder; 0, or -1 without request or metadata.
int getRawSRMetaData(AlgoProcessData* data);
// Adds every frame to the library (per-frame values refreshed); 0.
int getInputData(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes);

namespace rawsr {
using AddOneInputFn = long long (*)(void*, void*, void*);
RawSRParam& param();
// The engine and its add entry as the per-frame input uses them; the library's version text.
void* engine();
AddOneInputFn addOneInput();
const char* versionText();
int32_t& dumpSwitch();
int32_t& timeEstimate();
int64_t& lastRunMs();
// Frees the run's face rectangles.
void freeFaceRects();
}  // namespace rawsr

}  // namespace android
