// Dependency-driven single portrait: the context, the per-capture parameters, the entry points
// and the operations its scheduler and stage steps share. One context per process.
#pragma once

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

class ThreadManager;

struct SinglePortraitParam {
    uint8_t chdrEnable = 0;         // feature type 4 or 33
    uint8_t llhdrEnable = 0;        // feature type 8
    uint8_t llhdrTuningEnable = 0;  // with llhdrEnable
    uint8_t mdEnable = 0;           // feature type 2
    uint8_t mdCHdrEnable = 0;       // feature type 24 or 30
    int32_t isoValue = 0;
    float lux = 0.0f;
    DizBufferPlanes baseFrame;      // planes re-pointed at baseCopy
    DizBufferPlanes evFrame;        // planes re-pointed at evCopy
    SinglePortraitEffect effect;
    PlatformFaceROIInfo faceRoiInfo;
    InputImage listImage;
    Image outDofImage;
    Image outImage;
    BokehProcessParam bokehProcessParams;
    uint8_t* baseCopy = nullptr;    // tracked block behind baseFrame
    uint8_t* evCopy = nullptr;      // tracked block behind evFrame
};

struct SinglePortrait {
    VimoSinglePortraitBokeh* mBokehAlgoHandle = nullptr;
    uint8_t dumpEnable = 0;
    std::string timeStamp;
    SinglePortraitParam algoParam;
    CHdrEngine chdrEngine;
    LLHdrEngine llhdrEngine;
    AlgoWrapper blurlessFunc{};
    AlgoProcessData* pAlgoProcessData = nullptr;
    AlgoWrapper facebeautyFunc{};
    AlgoWrapper faceinfoFunc{};
    std::mutex routineMutex;
    std::condition_variable routineCond;
    uint8_t depthMattingInited = 0;
    uint8_t routineDone = 0;
    std::atomic<int32_t> routineStatus{0};  // steps of concurrent pipelines write it
    int32_t cropRect[4] = {};       // left, top, right, bottom
    AlgoProcessData* procData = nullptr;
    ThreadManager* pThreadManager = nullptr;
};

int singlePortraitRegister_V2(AlgoProcessData* data);
int singlePortraitUnregister_V2(AlgoProcessData* data);
int singlePortraitProcess_V2(AlgoProcessData* data);
int singlePortraitCancel_V2(AlgoProcessData* data);
int singlePortraitGetInfoFunc_V2(AlgoInfoData* info);
int singlePortraitReleaseResource_V2(AlgoProcessData* data);

DIZ_EXPORT bool isSinglePortraitLibraryLoaded_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitUnloadLibrary_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitThreadStatusInit_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitThreadStatusDeinit_V2(SinglePortrait* context);
DIZ_EXPORT int singlePortraitLoadlib_V2();
DIZ_EXPORT int singlePortraitLoadAndInitLib_V2(AlgoProcessData* data);
DIZ_EXPORT AlgoWrapper getFacebeautyFunc();
DIZ_EXPORT AlgoWrapper getFaceinfoFunc();
DIZ_EXPORT int singlePortraitCopyBaseFrame_V2(SinglePortraitParam* param, AlgoProcessData* data, int32_t index);
DIZ_EXPORT int singlePortraitSetupParameters_V2(AlgoProcessData* data, SinglePortrait* context);
DIZ_EXPORT bool isSinglePortraitNagEvEnable_V2(AlgoProcessData* data);

// The process's context (null while not registered).
SinglePortrait* singlePortraitContextV2();

// The stages of one capture (scheduler).
int doALLProcess(SinglePortrait* context);

}  // namespace android
