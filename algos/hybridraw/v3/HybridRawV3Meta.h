// Hybrid raw, staged version: the 53,504-byte per-frame record (the second version's record and
// the staged tail), the capture-wide values the gathering, the crop steps and the process
// parameter step share, and their operations.
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZAlgoBaseParams.h"
#include "DIZCommon.h"
#include "hybridraw/HybridRawCrop.h"
#include "hybridraw/HybridRawFaceWriteback.h"
#include "hybridraw/HybridRawRecords.h"

struct camera_metadata;

namespace android {

struct HybridRawGyroSample {
    float x;
    float y;
    float z;
    uint8_t reserved12[4];
    uint64_t timestamp;
};

struct HybridRawOisSample {
    int32_t x;
    int32_t y;
    uint64_t timestamp;
};

struct HybridRawMultiObject {
    uint32_t id;
    uint32_t type;
    uint32_t confidence;
    uint32_t evaluationScore;
    uint32_t left;
    uint32_t top;
    uint32_t width;
    uint32_t height;
};

constexpr int kHybridRawMaxObjects = 10;
constexpr int kHybridRawGyroSamples = 30;
constexpr int kHybridRawGyroBlobSamples = 120;
constexpr int kHybridRawOisSamples = 100;

// Detected objects of a frame (336 bytes).
struct MultiObjectsInfo {
    uint64_t requestId;
    uint8_t count;  // at most 10
    uint8_t focusIndexArray[7];
    HybridRawMultiObject objects[kHybridRawMaxObjects];
};

// The staged per-frame record: the second version's 42,356 bytes, then the staged tail.
struct HybridRawMetadataV3 {
    HybridRawMetadata head;
    float faceCCM[9];
    int32_t gyroActiveNum;  // at most 30
    uint8_t reserved42396[4];
    uint64_t frame_sof;
    HybridRawGyroSample gyro[kHybridRawGyroSamples];
    int64_t ImageTimestamp;  // ns
    int32_t shutterLag;
    float uiZoomFactor;
    int32_t hdrDetected;
    uint8_t reserved43148[4];
    MultiObjectsInfo multiObjects;
    float skyCCM[9];
    uint8_t reserved43524[12];
    float portraitFaceEv;  // stops
    uint8_t reserved43540[8192];
    float hdrEVMinus;      // base frame only
    float colorSensorLux;  // -1 without the tag
    int32_t motionType;    // -1 without the tag
    int32_t oisActiveNum;  // at most 100
    uint8_t reserved51748[4];
    uint64_t oisDataSof;
    HybridRawOisSample ois[kHybridRawOisSamples];
    int32_t flickermode;
    int32_t burstCaptureType;
    int32_t flickerMagMax;
    int32_t livephotoMode;
    uint8_t reserved53376[128];
};
DIZ_CHECK_SIZE(HybridRawGyroSample, 24);
DIZ_CHECK_SIZE(HybridRawOisSample, 16);
DIZ_CHECK_SIZE(MultiObjectsInfo, 336);
DIZ_CHECK_OFFSET(MultiObjectsInfo, objects, 16);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, faceCCM, 42356);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, gyroActiveNum, 42392);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, frame_sof, 42400);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, gyro, 42408);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, ImageTimestamp, 43128);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, shutterLag, 43136);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, uiZoomFactor, 43140);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, hdrDetected, 43144);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, multiObjects, 43152);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, skyCCM, 43488);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, portraitFaceEv, 43536);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, hdrEVMinus, 51732);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, colorSensorLux, 51736);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, motionType, 51740);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, oisActiveNum, 51744);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, oisDataSof, 51752);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, ois, 51760);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, flickermode, 53360);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, burstCaptureType, 53364);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, flickerMagMax, 53368);
DIZ_CHECK_OFFSET(HybridRawMetadataV3, livephotoMode, 53372);
DIZ_CHECK_SIZE(HybridRawMetadataV3, 53504);

// The staged record a metaDatas entry points at (it starts with the second version's record).
inline HybridRawMetadataV3* staged(HybridRawMetadata* record) { return reinterpret_cast<HybridRawMetadataV3*>(record); }

// The host's multi-object block, "com.tavro.diz.capture.HalInputMultiObjects" (12,128 bytes),
// read by byte offset.
constexpr size_t kMultiObjectBlockBytes = 12128;
struct PlatformMultiObjectsInfoDIZ {
    uint8_t bytes[kMultiObjectBlockBytes];
};
constexpr size_t kGyroBlobBytes = 2896;
constexpr size_t kOisBlobBytes = 1608;
constexpr size_t kLocalGainBlobBytes = 1780;
constexpr int kLocalGainPoints = 221;
constexpr size_t kPncBlobBytes = 2341;

namespace hybridraw3 {

// Capture-wide values of the staged version (one capture gathers at a time, under raw align).
struct StagedCapture {
    HybridRawSensorInfo sensor{};
    int32_t lscRows = 0;
    ::PlatformFaceROIInfo faceBlock{};
    uint16_t ipeGamma[2][kHybridRawGammaEntries] = {};
    int32_t evList[kHybridRawMaxFrames] = {};
    int32_t isHR2Dol = 0;
    int32_t turnONTMC = 0;
    int32_t turnONTMCEV = 0;
    float eVFixAE = 0.0f;
    int32_t outputWidthP010 = 0;
    int32_t outputHeightP010 = 0;
    uint32_t activeArrayWidth = 0;
    int32_t outputShift[2] = {};
    // Data of the last "com.tavro.local.gain.to.lsc" read (inside that request's metadata).
    const void* localGainToLsc = nullptr;
    // Left, top, width, height of the base frame's crop, and the bokeh's adjusted crop.
    int32_t baseCropRegion[4] = {};
    int32_t adjustedCropRegion[4] = {};
};
StagedCapture& staged();
// The staged values as the library's load made them.
extern StagedCapture* const gStagedAtLoad;

}  // namespace hybridraw3

// Per-frame metadata (the process record is the request's, from raw align).
int hybridRawGetMetadataV3(AlgoProcessData* data, int frameIndex, HybridRawMetadata* record);
void getLensShadingTable(AlgoProcessData* data, camera_metadata* metadata, int frameIndex);
void getLastFrameLSCTableToEach(AlgoProcessData* data, int frameIndex);
int hybridrawGetFaceInfo(AlgoProcessData* data, HybridRawMetadata* record, int frameIndex);
int fillFaceInfo(HybridRawFaceInfo& faces, PlatformMultiObjectsInfoDIZ& objects, int faceIndex, int objectIndex);
int fillMultiObject(MultiObjectsInfo& info, PlatformMultiObjectsInfoDIZ& objects, int infoIndex, int objectIndex);
int hybridrawGetIPEGamma(AlgoProcessData* data);
int hybridrawGetPNCCalibInfo(AlgoProcessData* data);
int getSensorNameV3(AlgoProcessData* data);
int hybridRawGetSensorJsonDataV3(AlgoProcessData* data);
// The staged raw type and night Bayer flag into the staged sensor record (the second version's
// choice with the staged night feature types); -1 (logged) without request or static metadata.
int hybridrawGetRawType(AlgoProcessData* data);

// Crop region.
int hybridRawGetMetaCropRectDataV3(AlgoProcessData* data, int frameIndex, APSRECT& rect);
int hybridrawClampRect(APSRECT& rect, int width, int height);
int hybridrawUpdateCropRegion(AlgoProcessData* data, int frameIndex, int baseIndex);
int hybridrawUpdateCropRegionByOutRatio(APSRECT& crop, PictureSize& out, PictureSize& input, PictureSize& param,
                                        float& scale);
int hybridrawUpdateCropRegionBySizeMode(APSRECT& crop, PictureSize& out, PictureSize& input, PictureSize& param,
                                        PictureSize& aspect, float& scale);
int updateCropRegionWithCropBorder(APSRECT& crop, Rect& border, PictureSize& correct, PictureSize& src,
                                   PictureSize& param, PictureSize& dst);
int updateFrontCropRegionWithCropBorder(APSRECT& crop, Rect& border, PictureSize& correct, PictureSize& src,
                                        PictureSize& param);
struct __tag_rect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
bool isCropRectValid(AlgoProcessData* data, __tag_rect rect);
int32_t* hybridRawUpdatMetaInfo2HALV3(AlgoProcessData* data, int frameIndex);
bool isOcrTextSceneV3(AlgoProcessData* data);

// Process parameters.
// The 2-DOL EV list of n frames (at most 20): the first negative value goes to every frame that
// is not half of a pair (neighbours with one identity word) nor a kind-6 frame, 0 to the others.
void rewriteTwoDolEvList(AlgoProcessData* data, int32_t* ev, int n);
// Pre-process EV list: "input_ev_list:" (2-DOL rewritten for feature types 61, 62, 77, 78),
// each entry adjusted by hybridRawGetEvValue; 0, or -1 without request or list.
int hybridRawGetPreprocessEvlist(AlgoProcessData* data, int* evList, int capacity, int faceCount);
int hybridRawGetEvValue(AlgoProcessData* data, int* evList, int frameIndex, int faceCount);
int hybridRawSetProcessParamV3(AlgoProcessData* data);
int hybridrawGetPatternType(AlgoProcessData* data, int i);
int hybridrawSetBlackLevel(AlgoProcessData* data, int i);
int hybridrawGetAISceneMode(AlgoProcessData* data, int i);
int hybridrawGetSensorMode(AlgoProcessData* data, int i, int featureType);
int hybridrawGetCaptureModeV3(AlgoProcessData* data);
int hybridRawGetBracketModeV3(AlgoProcessData* data, int bracketMode);
int hybridRawGetBracketModeProfV3(AlgoProcessData* data, int bracketMode);
int hybridRawGetImgFormatV3(int format);
int hybridrawGet25MOutputSize(AlgoProcessData* data, PictureSize& size);
int hybridrawGet10XQBCConfigV3(AlgoProcessData* data, int& width, int& height);

}  // namespace android
