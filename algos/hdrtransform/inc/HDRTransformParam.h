// Records of the HDR transform libraries (capture, quick and portrait files): the init, release,
// process input and process output records, the frame summary record, the gain-map metadata and
// the conversion record left for gallery editing. Wire formats with closed libraries and with the
// host: little-endian, LP64, every field at a fixed offset.
#pragma once

#include <cstdint>

#include "DIZAlgoImageV2.h"
#include "DIZPresetGamma.h"
#include "dizcommon/DIZAttachedRecords.h"
#include "dizcommon/DIZLayout.h"

namespace android {

constexpr int kHdrGammaTableSize = 257;  // entries 0..256; 256 is a real entry
constexpr int kHdrToneCurveSize = 65;
constexpr int kHdrLightUpCoeffs = 5;
constexpr int kHdrCcmSize = 9;

// Which object a call concerns.
enum CallerType : int32_t { CALLER_CAPTURE = 0, CALLER_REFERENCE = 1 };

// Conversion of a process call (transTypeFlag).
enum HdrTransType : int32_t {
    HDR_TRANS_HLG_TO_SRGB = 0,
    HDR_TRANS_SRGB_TO_HLG = 1,
    HDR_TRANS_YUV_TO_RGB = 2,
    HDR_TRANS_RGB_TO_YUV = 3,
    HDR_TRANS_LIGHT_UP = 4,
};

// Handle creation (280 bytes).
struct HDRTransform_InitParams {
    int32_t reserved0;
    int32_t APIType;
    uint8_t GammaEnable;
    uint8_t LutEnable;
    uint8_t SharpenEnable;
    uint8_t reserved11;
    int32_t tmcModeFlag;
    int32_t HRCameraMode;  // 1 main, 2 ultra-wide, 4 tele, 8 ultra-tele, 16 front
    int32_t hdrTransformFlag;
    uint8_t reserved24[256];
};

// Handle release (264 bytes).
struct HDRTransform_ReleaseParams {
    int32_t reserved0;
    int32_t hdrTransformFlag;  // the flag the handle was created with
    uint8_t reserved8[256];
};

// Exposure and tone summary of one frame (76 bytes); also the hand-off of "hybridRawMetadata".
struct HdrTransformMetadataHDR {
    int32_t FrameIdx;
    int32_t EV;
    int32_t LuxIndex;
    int32_t ExpIndex;
    int32_t HRCameraMode;
    int32_t SceneMode;
    int32_t IsZoomMode;
    float TotoalGain;
    float SensorGain;
    float ISPGain;
    float ISO;
    float Shutter;
    float AdrcGain;
    float DarkBoostGain;
    float ZoomFactor;
    float FaceLightRatio;  // -1 when not measured
    float IRRatio;
    float CCT;
    struct {
        int32_t faceNum;
    } FaceInfos;
};

// Third argument of the process call (600 bytes). Owned pointers are released by their path.
struct HDRTransformProcess_InputParams {
    int32_t renderMode;
    int32_t APIType;
    int32_t transTypeFlag;  // HdrTransType
    int32_t FrameNum;
    int32_t tmcModeFlag;
    int32_t reserved20;
    HdrTransformMetadataHDR* Metadatas[20];  // only the first is used
    uint8_t GammaEnable;
    uint8_t reserved185[3];
    int32_t hlgGammaTableLength;
    int32_t srgbGammaTableLength;
    int32_t reserved196;
    int32_t* hlgGammaTable;   // int32[257]
    int32_t* srgbGammaTable;  // int32[257]
    uint8_t LutEnable;
    uint8_t reserved217[7];
    int32_t* lutData;
    uint8_t SharpenEnable;
    uint8_t reserved233[3];
    int32_t kernelSize;
    float sigma;
    uint8_t reserved244[8];
    int32_t width;
    int32_t height;
    int32_t scale;  // the gain mask is width / scale by height / scale
    uint8_t lightUpEnable;
    uint8_t reserved265[7];
    Image* linearImage;
    void* linearMaskNativeHandle;
    float* imageCoeff;  // float[5]
    int32_t HDRTransformFlag;
    int32_t reserved300;
    void* inputNativeHandle;
    void* hardWareBuffer;  // lent by the portrait object, never released through the record
    void* hardWareBufferNativeHandle;
    char* timeStamp;  // dump name text
    float* ccmData;   // float[9], row-major
    uint8_t reserved344[256];
};

// Fourth argument of the process call (328 bytes).
struct HDRTransformProcess_OutputParams {
    int32_t tmcModeFlag;
    int32_t reserved4;
    int32_t* hlgDstGammaTable;   // int32[257], written by the library
    int32_t* srgbDstGammaTable;  // int32[257], written by the library
    float* aitmGTMCurve;         // float[65], written by the library
    void* nativeBlock32;         // never filled here; released when set
    void* outputNativeHandle;
    int64_t reserved48;
    Image* gainMask;
    void* gainMaskNativeHandle;
    uint8_t reserved72[256];
};

// The gain-map records of the request's Ultra HDR data (dizcommon/DIZAttachedRecords.h).
using GainMapImage = buffer_info_t;
using android::GainMapInfo;
using android::GainMapMetadata;

// The conversion parameters of a final-stage run, kept for gallery editing (2164 bytes).
struct HdrTransformData {
    float version;  // 1.2
    int32_t tmcMode;
    int32_t cameraMode;
    int32_t luxIndex;
    float faceLumaRatio;
    int32_t faceNum;
    float zoomFactor;
    int32_t GammaEnable;
    int32_t hlgGammaTable[kHdrGammaTableSize];
    int32_t srgbGammaTable[kHdrGammaTableSize];
    int32_t sharpenEnable;
    int32_t sharpenRadius;
    float sharpenSigma;
    int32_t LutEnable;
    float ccmData[kHdrCcmSize];  // inverse colour matrix
    int32_t lightUpEnable;
    float imageCoeff[kHdrLightUpCoeffs];
};

DIZ_CHECK_OFFSET(HDRTransform_InitParams, APIType, 4);
DIZ_CHECK_OFFSET(HDRTransform_InitParams, GammaEnable, 8);
DIZ_CHECK_OFFSET(HDRTransform_InitParams, LutEnable, 9);
DIZ_CHECK_OFFSET(HDRTransform_InitParams, SharpenEnable, 10);
DIZ_CHECK_OFFSET(HDRTransform_InitParams, tmcModeFlag, 12);
DIZ_CHECK_OFFSET(HDRTransform_InitParams, HRCameraMode, 16);
DIZ_CHECK_OFFSET(HDRTransform_InitParams, hdrTransformFlag, 20);
DIZ_CHECK_OFFSET(HDRTransform_InitParams, reserved24, 24);
DIZ_CHECK_SIZE(HDRTransform_InitParams, 280);
DIZ_CHECK_OFFSET(HDRTransform_ReleaseParams, hdrTransformFlag, 4);
DIZ_CHECK_SIZE(HDRTransform_ReleaseParams, 264);

DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, EV, 4);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, LuxIndex, 8);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, ExpIndex, 12);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, HRCameraMode, 16);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, SceneMode, 20);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, IsZoomMode, 24);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, TotoalGain, 28);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, SensorGain, 32);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, ISPGain, 36);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, ISO, 40);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, Shutter, 44);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, AdrcGain, 48);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, DarkBoostGain, 52);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, ZoomFactor, 56);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, FaceLightRatio, 60);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, IRRatio, 64);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, CCT, 68);
DIZ_CHECK_OFFSET(HdrTransformMetadataHDR, FaceInfos, 72);
DIZ_CHECK_SIZE(HdrTransformMetadataHDR, 76);

DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, APIType, 4);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, transTypeFlag, 8);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, FrameNum, 12);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, tmcModeFlag, 16);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, Metadatas, 24);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, GammaEnable, 184);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, hlgGammaTableLength, 188);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, srgbGammaTableLength, 192);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, hlgGammaTable, 200);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, srgbGammaTable, 208);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, LutEnable, 216);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, lutData, 224);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, SharpenEnable, 232);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, kernelSize, 236);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, sigma, 240);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, width, 252);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, height, 256);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, scale, 260);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, lightUpEnable, 264);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, linearImage, 272);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, linearMaskNativeHandle, 280);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, imageCoeff, 288);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, HDRTransformFlag, 296);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, inputNativeHandle, 304);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, hardWareBuffer, 312);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, hardWareBufferNativeHandle, 320);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, timeStamp, 328);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, ccmData, 336);
DIZ_CHECK_OFFSET(HDRTransformProcess_InputParams, reserved344, 344);
DIZ_CHECK_SIZE(HDRTransformProcess_InputParams, 600);

DIZ_CHECK_OFFSET(HDRTransformProcess_OutputParams, hlgDstGammaTable, 8);
DIZ_CHECK_OFFSET(HDRTransformProcess_OutputParams, srgbDstGammaTable, 16);
DIZ_CHECK_OFFSET(HDRTransformProcess_OutputParams, aitmGTMCurve, 24);
DIZ_CHECK_OFFSET(HDRTransformProcess_OutputParams, nativeBlock32, 32);
DIZ_CHECK_OFFSET(HDRTransformProcess_OutputParams, outputNativeHandle, 40);
DIZ_CHECK_OFFSET(HDRTransformProcess_OutputParams, gainMask, 56);
DIZ_CHECK_OFFSET(HDRTransformProcess_OutputParams, gainMaskNativeHandle, 64);
DIZ_CHECK_OFFSET(HDRTransformProcess_OutputParams, reserved72, 72);
DIZ_CHECK_SIZE(HDRTransformProcess_OutputParams, 328);

DIZ_CHECK_OFFSET(HdrTransformData, tmcMode, 4);
DIZ_CHECK_OFFSET(HdrTransformData, cameraMode, 8);
DIZ_CHECK_OFFSET(HdrTransformData, luxIndex, 12);
DIZ_CHECK_OFFSET(HdrTransformData, faceLumaRatio, 16);
DIZ_CHECK_OFFSET(HdrTransformData, faceNum, 20);
DIZ_CHECK_OFFSET(HdrTransformData, zoomFactor, 24);
DIZ_CHECK_OFFSET(HdrTransformData, GammaEnable, 28);
DIZ_CHECK_OFFSET(HdrTransformData, hlgGammaTable, 32);
DIZ_CHECK_OFFSET(HdrTransformData, srgbGammaTable, 1060);
DIZ_CHECK_OFFSET(HdrTransformData, sharpenEnable, 2088);
DIZ_CHECK_OFFSET(HdrTransformData, sharpenRadius, 2092);
DIZ_CHECK_OFFSET(HdrTransformData, sharpenSigma, 2096);
DIZ_CHECK_OFFSET(HdrTransformData, LutEnable, 2100);
DIZ_CHECK_OFFSET(HdrTransformData, ccmData, 2104);
DIZ_CHECK_OFFSET(HdrTransformData, lightUpEnable, 2140);
DIZ_CHECK_OFFSET(HdrTransformData, imageCoeff, 2144);
DIZ_CHECK_SIZE(HdrTransformData, 2164);

}  // namespace android
