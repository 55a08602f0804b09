// Records of the generation-0 dual-camera bokeh: the image, depth-map and calibration records
// exchanged with the vendor bokeh library, the calibration packet header, the library table
// rows, the bokeh parameters and the context.
#pragma once

#include <cstddef>
#include <cstdint>

#include "BokehLibRecords.h"
#include "dizcommon/DIZLayout.h"
#include "bokeh/v0/bokeh/VimvAridoEngines.h"

namespace android {

// A calibration held in memory; data is a tracked allocation owned by the record's holder.
struct calibData_t {
    uint8_t* data;
    uint32_t size;
    uint32_t pad;
};
DIZ_CHECK_OFFSET(calibData_t, size, 8);
DIZ_CHECK_SIZE(calibData_t, 16);

struct BokehPictureSize {
    int32_t width;
    int32_t height;
};

// The optional header ahead of a calibration payload; 128 bytes.
struct PacketHeader {
    char vendor[8];
    char version[8];
    char date[8];
    char projectName[8];
    BokehPictureSize masterPictureSize;
    BokehPictureSize slavePictureSize;
    uint32_t caliDataSize;
    uint8_t reserved[75];
    uint8_t checkSum;
};
DIZ_CHECK_OFFSET(PacketHeader, masterPictureSize, 32);
DIZ_CHECK_OFFSET(PacketHeader, caliDataSize, 48);
DIZ_CHECK_OFFSET(PacketHeader, checkSum, 127);
DIZ_CHECK_SIZE(PacketHeader, 128);

enum BokehSceneType : int32_t { kBokehFaceScene = 0, kBokehObjectScene = 1 };
enum PortraitMode : int32_t { kHalfPortrait = 1, kFullPortrait = 2 };

struct BokehBlurPoint {
    int32_t faceWidth;
    int32_t objectDistance;
    int32_t blurIntensity;
};

struct BokehBlurRow {
    BokehSceneType sceneType;
    BokehBlurPoint param[9];
};

constexpr int kBokehBlurRows = 13;
using BokehBlurParam = BokehBlurRow[kBokehBlurRows];
static_assert(sizeof(BokehBlurParam) == 13 * 28 * 4, "13 rows of 28 values");

struct BokehLib {
    int32_t id;
    const char* libPath;
    BokehBlurParam halfPortraitBlur;
    BokehBlurParam fullPortraitBlur;
};

// The camera image info the library takes as one record: master then slave.
struct BokehCameraImageInfo {
    int32_t master[10];
    int32_t slave[10];
};
static_assert(sizeof(BokehCameraImageInfo) == 80, "20 values");

// The light-spot and depth block of the parameters, in the library's order; the foreground
// blur scale of the block is BokehParam::foregroundBlurScale.
struct BokehLightParam {
    int32_t light_spot_strength;
    int32_t trigger_light_spot_bright;
    float lightSpotSaturation;
    int32_t shrink_size;
    float curve_val;
    int32_t shine_thres;
    int32_t shine_level;
    int32_t setDepthLowTh1;
    int32_t depthLowTh1BlurStrength;
    int32_t setDepthLowTh2;
    int32_t depthLowTh2BlurStrength;
    int32_t spotSharpenAmount;
    int32_t spotSharpenRadius;
    int32_t cameraRoll;
};

struct BokehParam {
    int32_t captureMode;
    char libVersion[256];
    int32_t rotation;
    BokehCameraImageInfo cameraImageInfo;
    int32_t foregroundBlurScale;
    int32_t debugMode;
    uint8_t drawInfo, drawAf, drawFace, dumpCalibImg;
    int32_t masterType;
    int32_t depthMapSize[2];
    int32_t bBright;
    int32_t unfaceBlur;
    int32_t frameSelect;
    int32_t slaveOffset;
    BokehRefocusParam refocusParam;
    float f_num;
    int32_t refIndexEV, minEV;
    uint8_t isMultiFrame, isHdr, isMdHdr, isMdHdrAsHdr;
    int32_t portraitMode;
    int32_t iso_value;
    float exp_time;
    float gravity[3];
    calibData_t calibCopy;
    int32_t inputEvList[24];
    int32_t dualCaliType;
    uint8_t neonEnable;
    float backgroundSaturation;
    int32_t isTeleMaster;
    int32_t runTimeMemSize;
    int32_t isAppSetBlurintensity;
    int32_t operationMode;
    int32_t extraValue;
    int32_t isBigfaceEnable, isPetsEnable, isMultisemsegEnable;
    // Per capture: names, switches, the light block and neon tuning, the denoise row.
    char sensorName[33];
    char chromatixName[33];
    int32_t hdrSelect;
    int32_t reservedAfterMdHdr;         // cleared per capture
    int32_t reservedAfterPortraitMode;  // cleared per capture
    BokehLightParam light;
    int32_t neonLightSpotStrength;
    int32_t neonTrigerLightSpotBright;
    float neonLightSpotSaturation;
    int32_t neonBlurIntensity;
    int32_t triggerBrightPair[2];
    BokehDenoiseRow denoiseParam;
    float aecLuxIdx;
    int32_t blur_value;
    int32_t isTouch;
    int32_t bokehZoomRatio;
    int32_t cameraRoll;
    // The scene values of the two-frame HDR text, refreshed when it is written.
    float hdrDrcGain;
    float hdrLux;
    int32_t hdrScope;
    float hdrFaceLumaRatio;
    float hdrShortGain;
};

// The vendor library's entries, in table order, typed as the library's C functions take them:
// records (images, depth map, refocus, calibration, camera image info) by untyped address.
struct BokehFuncs {
    int (*bokehInitialize)(void** handle, int masterType);
    int (*bokehInitializeEx)(void** handle, int masterType, int flag);
    int (*bokehdeInitialize)(void** handle);
    int (*bokehdvAridoEffect)(void* h, void* mainImage, void* outImage, void* depth, void* refocus);
    int (*bokehGetVersion)(void* h, void* versionRecord);
    int (*bokehSetLogLevel)(void* h, int level);
    int (*bokehSetCalibData)(void* h, void* calib);
    int (*bokehSetCalibDataType)(void* h, int type);
    int (*bokehSetCameraImageInfo)(void* h, void* info);
    int (*bokehSetInputRotation)(void* h, int rotation);
    int (*bokehSetDepthMapSize)(void* h, int width, int height);
    int (*bokehSetGSensorInfo)(void* h, float x, float y, float z);
    int (*bokehCalcDepthMap)(void* h, void* mainImage, void* auxImage, void* refocus);
    int (*bokehCalcDepthMapEx)(void* h, void* mainImage, void* auxImage, void* mask, void* refocus);
    int (*bokehGetDepthMapBufLen)(void* h, int* length);
    int (*bokehGetDepthData)(void* h, unsigned char* buffer, int* headerLength, int* width, int* height, int* stride);
    int (*bokehsetBackGroundBright)(void* h, void* outImage, void* depth, void* refocus, int bright);
    int (*bokehsetForeGroundBright)(void* h, void* outImage, void* depth, void* refocus, int bright);
    int (*bokehdoblurBesidesFace)(void* h, void* outImage, int unfaceBlur);
    int (*bokehSetAIColorEffect)(void* h, int enable);
    int (*bokehSetAIColorLUPTable)(void* h, void* background, void* portrait);
    int (*bokehSetBackgroundSaturation)(void* h, int intensity);
    int (*bokehSetExtraEffects)(void* h, int key, int value);
    int (*bokehSetCameraExtension)(void* h, void* extension);
    int (*bokehSetSpotLightImgs)(void* h, void* spotLight);
};
static_assert(sizeof(BokehFuncs) == 25 * sizeof(void*), "25 entries");

constexpr size_t kBokehVersionInfoSize = 768;
constexpr size_t kBokehVersionTextOffset = 512;

// The context: one tracked, zero-filled allocation per registered camera side.
struct Vbokeh {
    image_data_t master;
    image_data_t slave;
    image_data_t output;
    depth_map_data_t depthMap;
    BokehParam param;
    image_data_t inputCopy;
    int32_t calibState;
    char versionInfo[kBokehVersionInfoSize];
    uint64_t captureId;
    BokehFuncs bokehFuncs;
    const BokehLib* bokehLib;
    void* libHandle;
    void* algoHandle;
    void* qnnHandle;
    int32_t depthBufSize;
    uint8_t* depthBuf;
    hdr_2frame_engine hdrEngine;
    hdr_5frame_engine llhdrEngine;
    multiframeDenoiseEngine mdEngine;
    depth_ixo_seg_engine segEngine;
    // Per context (process-wide in older builds): the master type of the last vendor
    // initialisation, whether this context's library offers AI colour, and whether this context
    // holds the shared lookup tables.
    int32_t selectMasterType;
    int32_t aiColorSupported;
    int32_t lutHolds;
    bool front;  // the front context (log tag and library row)
    // The library record the refocus step builds from JSON (per context: the other context's
    // step cannot rebuild a record this one points at), with its own path text.
    BokehLib jsonLib;
    char jsonLibPath[128];
    // A denoise result loaded by a replay (tracked; the next capture copies and frees it) and
    // the relight type a replay asked for.
    uint8_t* replayDenoise;
    int64_t replayDenoiseBytes;  // what replayDenoise holds
    int32_t relightType;
};

}  // namespace android
