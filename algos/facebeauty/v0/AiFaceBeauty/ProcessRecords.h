// Records a beauty strategy hands its stages: the init and process arguments (a preview part, then
// the capture part the capture stages read), internal to the library.
#pragma once

#include <cstdint>

#include "FaceBeautyParam.h"
#include "FaceInfoAnalyse.h"
#include "dizcommon/DIZPortraitDepth.h"

// Preview part of the init argument.
struct pfbInitParam_t {
    int32_t width;
    int32_t height;
    int32_t region;
    int32_t versionID;
    int32_t platFormId;
    int32_t reserved20;
    uint8_t front_camera_flag;
    uint8_t isEnableAI;
    uint8_t isVideoMode;
    uint8_t isStickerMode;
    int32_t switches[28];        // [1] fbEnableSwitch, [2] fbEnable
    int32_t videoFeatureKeep;
    int32_t reserved;
    FlagData_t featureFlag;
    FlagData_t softenType_flag;
    FlagData_t whitenType_flag;
    uint8_t reservedTail[28];
};

// Capture part of the init argument.
struct snapshotInitParam_t {
    int32_t width;
    int32_t height;
    int32_t stride;
    int32_t scanline;
    int32_t versionId;
    int32_t platFormId;
    int32_t region;
    int32_t frontCameraFlag;
    int32_t videoModeFlag;
    int32_t video_allfeature_flag;
    int32_t featureFlag_enable;
    int32_t featureFlag_value;
    int32_t softenType_flag_enable;
    int32_t softenType_flag_value;
    int32_t whitenType_flag_enable;
    int32_t whitenType_flag_value;
    int32_t skinwhiten_colortemperature_flag_enable;
    int32_t skinwhiten_colortemperature_flag_value;
    int32_t aiDeblemishRatioFlag_enable;
    int32_t aiDeblemishRatioFlag_value;
    int32_t aiDeblemishFunctionFlag_enable;
    int32_t aiDeblemishFunctionFlag_value;
    int32_t imageFormat;         // 2 NV12, 3 NV21
    FbCommand* fbCommand;
    int32_t format;              // 5 NV21, 6 YCbCr 4:2:0, 9 P010
    int32_t aimakeupState;
};

struct faceBeautyParam_init_t {
    pfbInitParam_t preview;
    snapshotInitParam_t snapshot;
};

// Preview part of the process argument.
struct previewProcessParam_t {
    int32_t textureIn;
    int32_t* textureOut;
    FaceBeautyParam_t* beautyParams;
    FfdResultWithFaceNum* ffdResult;
    FaceInfoAnalyse* faceInfoAnalyse;
    float* zoomScale;
    int32_t reserved48;
    int32_t faceBeautyApply;
    int32_t reserved56;
    int32_t contourOptiFlag;
    int32_t AIMakeUpType;
    int32_t pointCount;
};

// Capture part of the process argument.
struct snapshotProcessParam_t {
    FaceBeautyImage* pImgOut;              // beautified in place
    FaceBeautyParam_t* beautyParams;       // one per face; entry 0 always exists
    FfdResultWithFaceNum* ffdResult;
    FaceInfoAnalyse* faceInfoAnalyse;      // one per face
    FbCommand* fbCommand;
    FaceBeautyConfigParam_t* fbConfigParam;
    SkinMaskData* skinMaskData;
    SkinMaskData* dofMaskData;
    uint8_t dofMaskDataEnable;
    int32_t contourOptiFlag;
    int32_t aiMakeUpStyle;
    int32_t parallelStrategy;              // pass of a split portrait beauty, 0 for one pass
    void* srcImg;                          // host buffer of the depth pass
    FbRearDepthInfo* rearDepthInfo;
    FbFrontDepthInfo* frontDepthInfo;
};

struct faceBeautyParam_process_t {
    previewProcessParam_t preview;
    snapshotProcessParam_t snapshot;
};

// Face count of a face result; null counts 0.
inline int fbFaceCount(const FfdResultWithFaceNum* r) { return r != nullptr ? r->faceNum : 0; }
