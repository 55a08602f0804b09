// The process driver of the first face-beauty generation: the per-request process record, the beauty
// handle (parameter adjuster, strategy and debug command) rebuilt when the capture mode, camera or
// sensor changes, the mode selection, and the lip colour and overlay helpers.
#pragma once

#include <cstdint>

#include "AiFaceBeauty/BeautyStrategies.h"
#include "AiFaceBeauty/ParamAdjustFactory.h"
#include "DIZCommon.h"
#include "dizcommon/DIZBufferPlanes.h"

struct faceBeauty_processParam_t {
    int32_t isFrontCamera;
    int32_t deviceOrientation;
    int32_t faceBeautyLevel;
    int32_t iso;
    int32_t videoModeFlag;
    int32_t flashStatus;
    int32_t reserved;
    int32_t snapshotFlag;
    int32_t stickerModeFlag;
    int32_t portraitModeFlag;
    int32_t nightModeFlag;
    int32_t appBeautyParamCount;
    int32_t* appBeautyParam;
    const char* modelPath;
    const char* sensorName;
    const char* language;
    const char* version;
    const char* region;
    const char* reservedText[2];
    int32_t reservedCount;
    int32_t faceNum;
    FaceFfdResult* faceLandmarks;
    FaceAttrResult* faceAttributes;
    int32_t colorTemperature;
    int32_t hdrSceneState;
    float faceLumaRatio;
    int32_t faceLuma[kFbMaxFaces];
    int32_t lipHSV[kFbMaxFaces][3];
    bool is3rdApp;
    int32_t param3rd[9];
    int32_t makeupType;
    int32_t makeupValue;
    int32_t faceBeautyEnable;
    int32_t aiMakeupState;
    int32_t portraitParamCount;
    int32_t* portraitParam;
};

struct FaceBeautyHandle {
    ParamAdjustFactory* paramAdjustFactory;
    ProcessFactory* processFactory;
    FbCommand fbCommand;
    FaceBeautyParam* faceBeautyParam;
    int32_t mode;   // the face-beauty mode chosen at the build
};

namespace facebeauty {

// The face-beauty mode of a build.
struct ModeInputs {
    bool front;
    int capMode;
    int beautyLevel;
    int versionId;
    FlagData_t featureFlag;
    int countryRegion;
    int useAiDeblemishFlagIN;
    bool otherApp;
    int stageWord;
};
int selectBeautyMode(const ModeInputs& in);

// The handle of the last build (null before the first process and after unregister).
FaceBeautyHandle* beautyHandle();

}  // namespace facebeauty

namespace android {

// 0 (done or skipped) or -1 (the driver failed).
int faceBeautyProcessV0(AlgoProcessData* data);
// Builds or keeps the handle: 0, or -3 when it cannot be allocated.
int faceBeauty_init(AlgoProcessData* data, faceBeauty_processParam_t* param);
int faceBeauty_process(AlgoProcessData* data, faceBeauty_processParam_t* param);
int faceBeauty_process3rd(AlgoProcessData* data, faceBeauty_processParam_t* param);
// Hue, saturation and value of each face's lips into lipHSV[3 i ..]: 0, or -22 for a null argument.
int calcuLipColor(DizBufferPlanes& planes, void* faceLandmarks, int faceCount, int* lipHSV);
// The overlay of the configuration record's scene values: 0, or -22 for a null record.
int printDebugInfo(DizBufferPlanes& planes, void* configParam);
// The parameter text of one run ("_facebeauty_v0_para_output.txt") and the skin mask file.
void dumpfaceBeautyProcessParameters(faceBeautyParam_init_t* init, faceBeautyParam_process_t* process);

}  // namespace android
