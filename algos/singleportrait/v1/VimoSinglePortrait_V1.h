// Serial single portrait on the capture blur library: the context, its per-capture parameters,
// the entry points and the operations of its chain (the HDR or blurless worker next to the
// segmentation on the caller's thread). One context per process.
#pragma once

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "DIZExport.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "singleportrait/SinglePortraitRecords.h"
#include "singleportrait/v2/hdr/VimoSinglePortraitHdr.h"

namespace android {

struct AlgoInfoData;

struct SinglePortraitParamV1 {
    uint8_t chdrEnable = 0;
    uint8_t llhdrEnable = 0;
    uint8_t llhdrTuningEnable = 0;
    uint8_t mdEnable = 0;
    uint8_t mdCHdrEnable = 0;
    int32_t isoValue = 0;
    float lux = 0.0f;
    DizBufferPlanes baseFrame;  // planes re-pointed at baseCopy
    SinglePortraitEffect effect;
    PlatformFaceROIInfo faceRoiInfo;
    uint8_t* baseCopy = nullptr;  // tracked block behind baseFrame
};

// The capture blur library's functions (all answer an int, 0 for success).
using CaptureBlurInitFn = int (*)(void** handle, int flags);
using CaptureBlurVersionFn = const char* (*)();
using CaptureBlurRenderFn = int (*)(void* handle, uint8_t* image, int format, int width, int height, int stride,
                                    int scanline, int rotation, int faces, int32_t* left, int32_t* top, int32_t* width_,
                                    int32_t* height_, int32_t* yaw, const void* effect, int iso, int lux);
using CaptureBlurReleaseFn = int (*)(void* handle);

struct SinglePortraitV1 {
    CaptureBlurInitFn captureBlurInit = nullptr;
    CaptureBlurVersionFn captureBlurGetVersion = nullptr;
    void* captureBlur = nullptr;
    void* captureFaceBlur = nullptr;
    void* captureFaceEffect = nullptr;
    CaptureBlurRenderFn captureSegment = nullptr;
    CaptureBlurRenderFn captureDvArido = nullptr;
    void* captureFaceBlurGradual = nullptr;
    void* captureFaceBlurSplit = nullptr;
    void* captureFaceBlurGradualSplit = nullptr;
    void* captureBlurSetParam = nullptr;
    CaptureBlurReleaseFn captureBlurRelease = nullptr;
    void* captureBlurSetDebug = nullptr;
    void* libHandle = nullptr;
    void* blurHandle = nullptr;
    uint8_t dumpEnable = 0;
    std::string timeStamp;
    SinglePortraitParamV1 algoParam;
    CHdrEngine chdrEngine;
    LLHdrEngine llhdrEngine;
    AlgoWrapper blurlessFunc{};
    AlgoProcessData* pAlgoProcessData = nullptr;
    pthread_t routineThread{};
    bool routineThreadSet = false;  // routineThread holds a thread not yet joined
    std::mutex routineMutex;
    std::condition_variable routineCond;
    uint8_t routineDone = 0;
    std::atomic<int32_t> routineStatus{0};
    int32_t cropRect[4] = {};  // left, top, right, bottom
};

int singlePortraitRegister_V1(AlgoProcessData* data);
int singlePortraitUnregister_V1(AlgoProcessData* data);
int singlePortraitProcess_V1(AlgoProcessData* data);
int singlePortraitCancel_V1(AlgoProcessData* data);
int singlePortraitGetInfoFunc_V1(AlgoInfoData* info);
int singlePortraitReleaseResource_V1(AlgoProcessData* data);

DIZ_EXPORT bool isSinglePortraitLibraryLoaded_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitUnloadLibrary_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitThreadStatusInit_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitThreadStatusDeinit_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitLoadlib_V1();
DIZ_EXPORT int singlePortraitLoadAndInitLib_V1(AlgoProcessData* data);
DIZ_EXPORT int singlePortraitCopyBaseFrame_V1(SinglePortraitParamV1* param, AlgoProcessData* data, int32_t index);
DIZ_EXPORT int singlePortraitSetupParameters_V1(AlgoProcessData* data, SinglePortraitV1* context);
DIZ_EXPORT int fillSinglePortraitImageInfo_V1(AlgoProcessData* data, SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitDoProcess_V1(SinglePortraitV1* context, AlgoProcessData* data);
DIZ_EXPORT int singlePortraitBlurlessProcess_V1(SinglePortraitV1* context);
DIZ_EXPORT void* singlePortraitBlurlessRoutine_V1(void* context);
DIZ_EXPORT int singlePortraitBlurlessCHdrProcess_V1(SinglePortraitV1* context);
DIZ_EXPORT void* singlePortraitBlurlessCHdrRoutine_V1(void* context);
DIZ_EXPORT int singlePortraitWaitForRoutineDone_V1(SinglePortraitV1* context);

// The couple-HDR and low-light HDR engines (the worker-thread forms).
DIZ_EXPORT int singlePortraitCHdrLoadLibrary_V1(CHdrEngine* engine);
DIZ_EXPORT int singlePortraitCHdrUnloadLibrary_V1(CHdrEngine* engine);
DIZ_EXPORT bool isSinglePortraitCHdrLibraryLoaded_V1(CHdrEngine* engine);
DIZ_EXPORT int singlePortraitCHdrAllocSetupParam_V1(SinglePortraitV1* context, AlgoProcessData* data);
DIZ_EXPORT void singlePortraitCHdrSetupDenoiseParam_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitCHdrParseJsonParam_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitCHdrProcess_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitCHdrRoutine_V1(void* context);
DIZ_EXPORT int singlePortraitCHdrWaitForRoutineDone_V1(SinglePortraitV1* context);
DIZ_EXPORT void singlePortraitCHdrDestoryEngine_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitCHdrDumpTxt_V1(SinglePortraitV1* context);
DIZ_EXPORT void singlePortraitProcessDoneSignal_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitDumpImage_V1(SinglePortraitV1* context, DizBufferPlanes& view, const char* name);
DIZ_EXPORT uint32_t singlePortraitFormatVimoToLLHdr_V1(uint32_t format);
DIZ_EXPORT int singlePortraitLLHdrLoadLibrary_V1(LLHdrEngine* engine);
DIZ_EXPORT int singlePortraitLLHdrUnloadLibrary_V1(LLHdrEngine* engine);
DIZ_EXPORT bool isSinglePortraitLLHdrLibraryLoaded_V1(LLHdrEngine* engine);
DIZ_EXPORT void singlePortraitLLHdrGetMetaData_V1(LLHdrProcessParam* param, AlgoProcessData* data);
DIZ_EXPORT int singlePortraitLLHdrParseJsonParam_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitLLHdrAllocSetupParam_V1(SinglePortraitV1* context, AlgoProcessData* data);
DIZ_EXPORT int singlePortraitLLHdrProcess_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitLLHdrRoutine_V1(void* context);
DIZ_EXPORT int singlePortraitLLHdrWaitForRoutineDone_V1(SinglePortraitV1* context);
DIZ_EXPORT void singlePortraitLLHdrDestoryEngine_V1(SinglePortraitV1* context);
DIZ_EXPORT int singlePortraitLLHdrDumpTxt_V1(SinglePortraitV1* context);

// Starts routine on the context's worker slot (joining a thread still recorded there); a failed
// start ends the run at once with status -1, so a waiter returns. 0 or the creation error.
int singlePortraitStartRoutine_V1(SinglePortraitV1* context, void* (*routine)(void*));
// Joins the worker recorded in the context's slot (nothing when none is).
void singlePortraitJoinRoutine_V1(SinglePortraitV1* context);

// The process's context (null while not registered).
SinglePortraitV1* singlePortraitContextV1();

// Test hook: the thread creation of the worker slot (null restores pthread_create).
using SinglePortraitThreadCreate = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
void setSinglePortraitV1ThreadCreate(SinglePortraitThreadCreate create);

}  // namespace android
