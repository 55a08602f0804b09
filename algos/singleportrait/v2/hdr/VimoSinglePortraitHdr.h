// Couple-HDR and low-light HDR engines of the dependency-driven single portrait: the engine
// records the context holds, and the binding of both libraries (open, bind by name, close).
#pragma once

#include <cstdint>

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZLayout.h"
#include "hdr/VimoHdrRecords.h"

namespace android {

struct SinglePortrait;

// Input list of the couple-HDR library: the count, then the image array.
struct ArcHdrInputInfo {
    int32_t i32ImgNum = 0;
    int32_t reserved4 = 0;
    HdrOffscreen* pImages = nullptr;
    uint8_t reserved16[16] = {};
};

struct ArcHdrParams {
    int32_t i32ToneLength;
    int32_t i32Brightness;
    int32_t i32Saturation;
    int32_t i32EnableFD;
    HdrFaceInfo* pFaceInfo;
    int32_t i32SceneType;
    int32_t i32SceneRatio;
};

DIZ_CHECK_SIZE(ArcHdrInputInfo, 32);
DIZ_CHECK_OFFSET(ArcHdrInputInfo, pImages, 8);
DIZ_CHECK_SIZE(ArcHdrParams, 32);
DIZ_CHECK_OFFSET(ArcHdrParams, pFaceInfo, 16);
DIZ_CHECK_OFFSET(ArcHdrParams, i32SceneType, 24);

// What one couple-HDR run hands the library.
struct CHdrProcessParam {
    int32_t cameraMode = 0;  // 0 rear, 256 front
    uint8_t bDenoiseEnabled = 0;
    int32_t evList[24] = {};
    char sensorName[32] = {};
    ArcHdrInputInfo inputInfo;
    HdrOffscreen ouputImage;
    ArcHdrParams* pHDRParams = nullptr;  // the holder: this word, then 8 zero bytes
    uint8_t holderTail[8] = {};
};

// The low-light library's records, handed by address.
struct LLHdrSceneBlock {
    int32_t reserved = 0;
    int32_t hdrscope = 0;
    int32_t imgOri = 0;
    float drcGain = 0.0f;
    float ispGain = 0.0f;
};
struct LLHdrInputInfo {
    int32_t nImages = 0;
    int32_t reserved4 = 0;
    HdrOffscreen* pImages[8] = {};
    float fEvCompVal[8] = {};
};
struct LLHdrTuning {
    int32_t i32Intensity = 0;
    int32_t i32LightIntensity = 0;
    int32_t i32Saturation = 0;
    int32_t i32SharpenIntensity = 0;
    int32_t i32YReprocIntensity = 0;
    int32_t i32UVReprocIntensity = 0;
    int64_t bEnableFDInside = 0;
};
DIZ_CHECK_SIZE(LLHdrSceneBlock, 20);
DIZ_CHECK_SIZE(LLHdrInputInfo, 104);
DIZ_CHECK_OFFSET(LLHdrInputInfo, fEvCompVal, 72);
DIZ_CHECK_SIZE(LLHdrTuning, 32);

struct LLHdrProcessParam {
    int32_t nISO = 0;
    int32_t nCameraType = 0;
    LLHdrSceneBlock scene;
    char sensorName[32] = {};
    LLHdrInputInfo inputInfo;
    HdrOffscreen ouputImage;
    HdrFaceInfo faces;
    LLHdrTuning llhdrParam;
};

// Couple HDR, "/odm/lib64/libarcsoft_hdr_couple_api.so".
struct CHdrEngine {
    void* libHandle = nullptr;   // non-null: loaded
    void* pAlgoHandle = nullptr; // engine instance of a run
    int32_t outputSize = 0;
    // The library's functions answer a long status.
    long (*hdrApiInit)(void** handle, uint8_t denoise, int32_t cameraMode) = nullptr;
    long (*hdrApiProcess)(void* handle, void* input, void* output, void* params) = nullptr;
    long (*hdrApiUninit)(void** handle) = nullptr;
    long (*hdrApiGetHDRVersion)(void* handle, void** version) = nullptr;
    long (*hdrApiGetCropInfo)(void* handle, int32_t* rect) = nullptr;  // optional
    CHdrProcessParam procParam;
};

// Low-light HDR, "/odm/lib64/libarcsoft_low_light_hdr_for_neon.so" or
// "/odm/lib64/libarcsoft_low_light_hdr.so".
struct LLHdrEngine {
    void* libHandle = nullptr;
    void* pAlgoHandle = nullptr;
    int32_t outputSize = 0;
    void* ARC_LLHDR_Init = nullptr;
    void* ARC_LLHDR_Process = nullptr;
    void* ARC_LLHDR_Uninit = nullptr;
    void* ARC_LLHDR_GetVersion = nullptr;
    void* ARC_LLHDR_GetDefaultParam = nullptr;
    void* ARC_LLHDR_SetDRCGain = nullptr;
    void* ARC_LLHDR_SetCallback = nullptr;
    void* ARC_LLHDR_SetImgOri = nullptr;
    void* ARC_LLHDR_SetEVStep = nullptr;  // optional: absent on older libraries
    void* ARC_LLHDR_SetISPGain = nullptr;
    // Bound, not called: the setup would hand it the first EV before any instance exists.
    void* ARC_LLHDR_SetEVValue = nullptr;
    LLHdrProcessParam procParam;
};

// 0 when bound; -1 for a null engine, a library that does not open or a missing required symbol.
DIZ_EXPORT int singlePortraitCHdrLoadLibrary_V2(CHdrEngine* engine);
DIZ_EXPORT int singlePortraitCHdrUnloadLibrary_V2(CHdrEngine* engine);
DIZ_EXPORT bool isSinglePortraitCHdrLibraryLoaded_V2(CHdrEngine* engine);
DIZ_EXPORT int singlePortraitLLHdrLoadLibrary_V2(LLHdrEngine* engine);
DIZ_EXPORT int singlePortraitLLHdrUnloadLibrary_V2(LLHdrEngine* engine);
DIZ_EXPORT bool isSinglePortraitLLHdrLibraryLoaded_V2(LLHdrEngine* engine);

// Set by the low-light load when the library lacks ARC_LLHDR_SetEVStep.
bool llhdrUseOldVersionV2();

// Sets the routine-done flag and wakes its waiters.
DIZ_EXPORT void singlePortraitProcessDoneSignal_V2(SinglePortrait* context);

// Couple HDR: the run over input frames 0 and 1, its merge written over frame 0.
DIZ_EXPORT int singlePortraitCHdrAllocSetupParam_V2(SinglePortrait* context, AlgoProcessData* data);
DIZ_EXPORT void singlePortraitCHdrSetupDenoiseParam_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitCHdrParseJsonParam_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitCHdrProcess_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitCHdrRoutine_V2(void* context);
DIZ_EXPORT int singlePortraitCHdrWaitForRoutineDone_V2(SinglePortrait* context);
DIZ_EXPORT void singlePortraitCHdrDestoryEngine_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitCHdrDumpTxt_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitDumpImage_V2(SinglePortrait* context, DizBufferPlanes& view, const char* name);
DIZ_EXPORT uint32_t singlePortraitFormatVimoToLLHdr_V2(uint32_t format);

// Low-light HDR: the run over the burst, its merge (or frame 2) written over frame 0.
DIZ_EXPORT void singlePortraitLLHdrGetMetaData_V2(LLHdrProcessParam* param, AlgoProcessData* data);
DIZ_EXPORT int singlePortraitLLHdrParseJsonParam_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitLLHdrAllocSetupParam_V2(SinglePortrait* context, AlgoProcessData* data);
DIZ_EXPORT int singlePortraitLLHdrProcess_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitLLHdrWaitForRoutineDone_V2(SinglePortrait* context);
DIZ_EXPORT void singlePortraitLLHdrDestoryEngine_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitLLHdrDumpTxt_V2(SinglePortrait* context);

// The couple-HDR tuning of the sensor's JSON table for the scene's lux: the four values into
// params, the denoise switch into denoise; -1 with the defaults (25, 3, 0, 0) without a table.
// wholeRowCount: the table's row count is cut to a whole number before the rows are walked.
int singlePortraitChdrTuning(const char* sensorName, float lux, ArcHdrParams* params, uint8_t* denoise,
                             bool wholeRowCount = false);

}  // namespace android
