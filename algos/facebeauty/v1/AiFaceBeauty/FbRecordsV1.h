// Records the second face-beauty generation hands between its entry layer, strategies and stages.
// Internal to the library; same names as the first generation's, other layouts, so they live in
// namespace fbv1. The log configuration, flag pairs and file choice are the first generation's.
#pragma once

#include <cstdint>

#include "ArcBeautyRecords.h"
#include "dizcommon/DIZFaceRecords.h"
#include "dizcommon/DIZLayout.h"
#include "dizcommon/DIZPortraitDepth.h"
#include "facebeauty/v0/AiFaceBeauty/FaceBeautyParamSet.h"
#include "facebeauty/v0/AiFaceBeauty/FaceInfoAnalyse.h"

namespace fbv1 {

constexpr int kMaxFaces = 30;        // group photo
constexpr int kMaxNormalFaces = 4;
constexpr int kLevels = 38;
constexpr int kFileLevels = 37;      // levels a parameter file gives ("default_params")

// The debug and simulation command (118 words), filled from "fbparam.txt".
struct FbCommand {
    int32_t fbdump;              // 0 off, 1 dumps, 2 or more also the offline input
    int32_t value2;
    int32_t dumpEnable;          // the stages' own dumps when 1 or more
    int32_t drawmarks;
    int32_t value9;
    int32_t processStarted;
    int32_t enable6;
    int32_t enable7;
    int32_t DIZFbEnable;         // the ninth word: 0, the stages leave the frame alone
    int32_t enable9;
    int32_t simulate;
    int32_t value8;
    int32_t simWidth;
    int32_t simHeight;
    int32_t simStride;
    int32_t simScanline;
    int32_t fbparamFileExisted;
    int32_t countryRegion;
    int32_t raceType;
    int32_t human_type;
    int64_t dump_time;           // monotonic microseconds
    int32_t simulated[10];       // values 18..27
    int32_t reserved32;
    int32_t simulated2[17];      // values 28..44
    char currentTime[128];       // dump name
    int32_t iso;
    int32_t colorTemperature;
    float faceLumaRatio;
    char simName[128];           // first part of the offline file's name
    int32_t reserved117;
};

// Levels of one face, normally 0..100.
struct FaceBeautyParam_t {
    float deblemish, protectTilak, depouch, pupilContrast, pupilBright, eyeWhiten, eyeSharpening, skinSoften,
        skinWhiten, neckSoften, higherNose, narrowNose, enlargeEyes, slimFace, smallFace, cheekBone, dragChin,
        shadow, makeUp, eyeBrown, lipsPink, teethWhite, softenSharpen, eyeSharpenOwn, defolds, beardSharp,
        unifyColor, aiMakeup, aiFaceWarp, narrowFace, fullTemple, squeezeZygoma, dragHairline, stretchFace,
        aiFaceShadow, aiFaceRetouch, aiDeFacialShine, eyeRetouch;
    float* levels() { return &deblemish; }
    const float* levels() const { return &deblemish; }
};

// One parameter set as the parameter files give it.
struct FaceBeautyParamSet_t {
    FaceBeautyParam_t originFbParam;
    float inputFbParamScale[kFileLevels];
    float raceAdjustRatio[4][kFileLevels];
    float ageGenderRegionAdjustRatio[7][kFileLevels];
    float countryRegionRatio[3][kFileLevels];
    float inputMappingCurve[4][kLevels];
    FbAttrAdjustCurve attrAdjustCurve[7][2];  // per human type: soften by skin type, whiten by luma
    FbOtherParam otherFbParam;
    FbBackPortraitParam bp_params[10];
    FbIsoAdjustRatio isoAdjustRatio[10];      // falling ISO thresholds
    int32_t versionId;
    int32_t platFormId;
    int32_t supportModeParamFlag;
    int32_t video_allfeature_flag;
    int32_t contourOptiFlag;
    int32_t useAiDeblemishFlagIN;
    int32_t useEyeRetouchFlagIN;
    int32_t useBeautyBodyLibIN;
    int32_t gpuCacheFrameNum;
    int32_t aiMakeUpVersion;
    int32_t faceInfoVersion;
    int32_t aiDeblemishSDKVersion;
    int32_t faceInfoSdParallel;
    FlagData_t featureFlag;
    FlagData_t softenType_flag;
    FlagData_t whitenType_flag;
    FlagData_t skinwhiten_colortemperature_flag;
    FlagData_t aiDeblemishRatio_flag;
    FlagData_t aiDeblemishFunction_flag;
    FlagData_t eyeRetouchRatio_flag;
    FlagData_t eyeRetouchFunction_flag;
    FlagData_t morphType_flag;
    FlagData_t morphRefineType_flag;
    int32_t support_back_camera_allfeature_flag;
};

// The face-beauty image record, beautified in place.
using FbImageData = ::FaceBeautyImage;

// What the request says, as the parameter adjustment and the stages read it.
struct FaceBeautyConfigParam_t {
    configParam_t logConfig;
    uint8_t isFrontCamera, isVideoMode, isPortraitMode, isBokehMode, isFlashOn, isNightMode, isStickerMode,
        isIdPhotoMode, isFrontLogic, isSelfieMode, isGroupPhoto;
    int32_t faceBeautyLevel;
    int32_t width, height, stride, scanline;
    int32_t iso;
    int32_t snapshotFlag;
    int32_t fbVersionID;
    int32_t imageFormat;
    int32_t colorTemperature;
    int32_t isHDRSceneState;
    int32_t one;
    float faceLumaRatio;
    int32_t faceLuma[kMaxFaces];
    int32_t lip_HSV[kMaxFaces][3];
    int32_t countryRegion;
    int32_t videoAllFeatureFlag;
    FlagData_t whitenType_flag;
    FlagData_t skinwhiten_colortemperature_flag;
    int32_t makeupType;
    int32_t aiMakeUpMode;
    int32_t snapParamMode;
    int32_t support_back_camera_allfeature_flag;
};

// The camera application's requested levels.
struct AppFaceBeautyParam_t {
    int32_t* customParams;
    int32_t customParamNum;
    int32_t aiMakeUp;
    int32_t* proSelfieParams;
    int32_t proSelfieParamNum;
    int32_t aimakeup_support_ui;
    int32_t narrowFace, fullTemple, squeezeZygoma, dragHairline, stretchFace, skinWhiten;
};

// Face analysis of one face (the first generation's steps with this generation's thresholds, and
// the face's share of the picture).
class FaceInfoAnalyseV1 : public ::FaceInfoAnalyse {
public:
    FaceInfoAnalyseV1();
    // landmarks is an FfdFace (points outside the picture lose their occlusion flag), attributes
    // its 32-word attribute record; stream 1 capture, 0 preview.
    void process(void* landmarks, int* attributes, int width, int height, CountryRegion_t region, StreamType stream,
                 int pointCount);
    void computerFacePercentage();
    float getFacePercentage() const { return mFacePercentage; }
    int getCountryRegionV1() const { return getCountryRegion(); }

private:
    const FfdFace* mFace = nullptr;
    float mFacePercentage = 0.0f;
};

// The capture stages' init record.
struct snapshotInitParam_t {
    int32_t width, height, stride, scanline;
    int32_t versionId;
    int32_t platFormId;
    int32_t region;
    int32_t frontCameraFlag;
    int32_t videoFlag;
    int32_t video_allfeature_flag;
    FlagData_t featureFlag;
    FlagData_t softenType_flag;
    FlagData_t whitenType_flag;
    FlagData_t skinwhiten_colortemperature_flag;
    FlagData_t aiDeblemishRatio_flag;
    FlagData_t aiDeblemishFunction_flag;
    FlagData_t eyeRetouchRatio_flag;
    FlagData_t eyeRetouchFunction_flag;
    FlagData_t morphTypeFlag;
    FlagData_t morphRefineTypeFlag;
    FbCommand* fbCommand;
    int32_t imageFormat;         // 5 NV21, 6 NV12, 9 P010
    int32_t initModeKey;
    uint8_t isFrontLogic;
    uint8_t blurEditEnable;
    int32_t is10BitImage;
    int32_t fbinitversion;
    uint8_t fbInitDone;
    int64_t beautyType;
};

struct faceBeautyParam_init_t {
    uint8_t previewInit[256];    // never used by the capture stages
    snapshotInitParam_t snapshot_init_param;
};

// The front depth maps of a portrait capture.
struct FbFrontDepthMaps {
    uint8_t* dof;
    uint8_t* seg;
    int32_t dofWidth, dofHeight, segWidth, segHeight;
};

// The capture stages' process record.
struct snapshotProcessParam_t {
    FbImageData* pImgOut;
    FaceBeautyParam_t* beautyParams;
    FfdResultWithFaceNum* ffdResult;
    FaceInfoAnalyseV1* faceInfoAnalyse;
    FbCommand* fbCommand;
    FaceBeautyConfigParam_t* fbConfigParam;
    SkinMaskData* skinMaskData;
    SkinMaskData* dofMaskData;
    uint8_t dofMaskDataEnable;
    void* triangles;             // face mesh
    int32_t contourOptiFlag;
    int32_t aiMakeUpStyle;
    int32_t parallelStrategy;    // beauty stage number, 0 outside the portrait pipeline
    void* srcImg;
    FbRearDepthInfo* rearDepthInfo;
    FbFrontDepthMaps* frontDepthInfo;
    uint8_t blurEditEnable;
    uint8_t* AIsoftenMaskData;
    void* AIfaceWarpData;
    int32_t aiDeblemishSDKVersion;
    int32_t beautyType;          // 2 means library beauty type 1
    uint8_t fdcNeedFbDiff;
    void* fbDiffBuf;
    void* bufferData_rgba;
};

struct faceBeautyParam_process_t {
    uint8_t previewProcess[128];
    snapshotProcessParam_t snapshotProcessParam;
};

DIZ_CHECK_OFFSET(FbCommand, drawmarks, 12);
DIZ_CHECK_OFFSET(FbCommand, processStarted, 20);
DIZ_CHECK_OFFSET(FbCommand, simWidth, 48);
DIZ_CHECK_OFFSET(FbCommand, fbparamFileExisted, 64);
DIZ_CHECK_OFFSET(FbCommand, dump_time, 80);
DIZ_CHECK_OFFSET(FbCommand, simulated, 88);
DIZ_CHECK_OFFSET(FbCommand, simulated2, 132);
DIZ_CHECK_OFFSET(FbCommand, currentTime, 200);
DIZ_CHECK_OFFSET(FbCommand, iso, 328);
DIZ_CHECK_OFFSET(FbCommand, faceLumaRatio, 336);
DIZ_CHECK_SIZE(FbCommand, 472);
DIZ_CHECK_SIZE(FaceBeautyParam_t, 4 * kLevels);
DIZ_CHECK_SIZE(fileParseInfo_t, 336);

}  // namespace fbv1
