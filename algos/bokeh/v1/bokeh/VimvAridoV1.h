// Generation-1 dual-camera bokeh: the rear and front contexts over the reduced vendor interface
// of fourteen entries, their registration, vendor initialisation, unregistration, the
// scheduler's estimates and the depth-map buffer.
#pragma once

#include <atomic>
#include <cstdint>

#include "DIZCommon.h"
#include "bokeh/v0/bokeh/VimvAridoEngines.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRules.h"
#include "bokeh/v1/bokeh/VimvAridoRecordsV1.h"

namespace android {
namespace bokehv1 {

// The vendor library's entries in table order, typed as its C functions take them.
struct BokehFuncs {
    int (*bokehInitialize)(void** handle, int masterType, int flag);
    int (*bokehdeInitialize)(void** handle);
    int (*bokehdvAridoEffect)(void* h, void* mainImage, void* outImage, void* depth, void* focus);
    int (*bokehGetVersion)(void* h, void* versionRecord);
    int (*bokehSetLogLevel)(void* h, int level);
    int (*bokehSetCalibData)(void* h, int type, void* calib);
    int (*bokehSetCameraImageInfo)(void* h, int masterWidth, int masterHeight, int slaveWidth, int slaveHeight);
    int (*bokehSetInputRotation)(void* h, int rotation);
    int (*bokehCalcDepthMap)(void* h, void* mainImage, void* auxImage, void* focus);
    int (*bokehGetDepthMapBufLen)(void* h, int* length);
    int (*bokehGetDepthData)(void* h, unsigned char* buffer, int* headerLength, int* width, int* height, int* stride);
    int (*bokehSetAIColorEffect)(void* h, int effect);
    int (*bokehSetAIColorLUPTable)(void* h, void* background, void* portrait);
    int (*bokehSetBackgroundSaturation)(void* h, int saturation);
};
static_assert(sizeof(BokehFuncs) == 14 * sizeof(void*), "14 entries");

struct BokehRefocusParam {
    bokeh_rect_t focus_rect;
    uint8_t focus_rect_valid;
    int32_t scene;
    int32_t blur_intensity;
    int32_t light_spot_strength;
    int32_t trigger_light_spot_bright;
    float curve_val;
    int32_t spotAmount;
    int32_t spotRadius;
};

struct BokehParam {
    int32_t captureMode;
    char sensorName[33];
    char chromatixName[33];
    char libVersion[256];
    int32_t rotation;
    int32_t cameraImageInfo[4];  // master width, height, slave width, height
    int32_t masterType;
    int32_t depthMapSize[2];
    BokehRefocusParam refocusParam;
    int32_t foregroundBlurScale;
    int32_t debugMode;
    uint8_t drawInfo, drawAf, drawFace, dumpCalibImg;
    uint8_t mdEnable, hdrEnable;
    int32_t portraitMode;
    int32_t relightType;
    BokehDenoiseRow denoiseParam;
    int32_t iso;
    float lux;
    uint8_t llhdrEnable;
    int32_t blurValue;
    int32_t frameSelect;
    int32_t slaveOffset;
    float exposureTime;
    float gravity[3];
    // The calibration handed at initialisation, kept for the input dump when a debug switch is on.
    calibData_t calib;
};

constexpr size_t kVersionRecordSize = 768;
constexpr size_t kVersionTextOffset = 512;

struct Vbokeh {
    image_data_t master;
    image_data_t slave;
    image_data_t output;
    image_data_t inputCopy;
    int32_t calibState;
    char versionInfo[kVersionRecordSize];
    BokehParam param;
    int32_t evList[24];
    int32_t dualCaliType;
    int32_t isTeleMaster;
    int32_t runTimeMemSize;
    uint8_t neonEnable;
    int32_t dumpId;
    BokehFuncs funcs;
    const BokehLib* bokehLib;
    void* libHandle;
    void* algoHandle;
    int32_t depthBufSize;
    uint8_t* depthBuf;
    depth_map_data_t depthMap;
    hdr_2frame_engine hdrEngine;
    hdr_5frame_engine llhdrEngine;
    multiframeDenoiseEngine mdEngine;
    // Per context: the master type of its vendor initialisation, whether its library offers AI
    // colour, its holds of the shared colour tables, and the side.
    int32_t selectMasterType;
    int32_t aiColorSupported;
    int32_t lutHolds;
    bool front;
    // The capture values of the two-frame HDR parameter text, refreshed as it is written.
    float hdrDrcGain;
    float hdrLuxIndex;
    int32_t hdrScope;
    float hdrFaceLumaRatio;
    float hdrShortGain;
    // A replayed frame after denoise (tracked), owned until the next replay or unregister.
    uint8_t* replayDenoise;
};

// The six library rows of this generation; null for an index outside them.
constexpr int kBokehLibRows = 6;
const BokehLib* bokehLibRow(int index);

extern Vbokeh* g_pBokeh;
extern Vbokeh* g_pFrontBokeh;
extern int32_t gLUTableCount;
extern int32_t gBokehTimeEstimate;
extern int32_t gFrontBokehTimeEstimate;
// The last capture's duration in microseconds (rear and front captures may run at once).
extern std::atomic<uint64_t> gProcessTimeUs;

int bokehSetupInitParametersV1(Vbokeh* ctx, AlgoProcessData* request);
int bokehLoadAndInitLibV1(Vbokeh* ctx, AlgoProcessData* request);
int bokehLoadLibraryV1(Vbokeh* ctx, const char* libPath);
bool isBokehLibraryLoadedV1(Vbokeh* ctx);
int bokehUnloadLibraryV1(Vbokeh* ctx);
int bokehInitV1(Vbokeh* ctx, AlgoProcessData* request);
unsigned char* getDepthmapDataBufferV1(Vbokeh* ctx, int length);
void freeDepthmapDataBufferV1(Vbokeh* ctx);

// Per-capture parameters and the refocus block.
void bokehSetupParametersV1(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta);
void configRefocusParamsV1(Vbokeh* ctx, BokehMetaData* meta);
void configSimulateModeRefocusParamsV1(BokehParam* param);

}  // namespace bokehv1

int dvAridoRegisterV1(AlgoProcessData* request);
int dvAridoUnregisterV1(AlgoProcessData* request);
int dvAridoGetInfoFuncV1(AlgoInfoData* info);
int doFrontBokehRegisterV1(AlgoProcessData* request);
int doFrontBokehUnregisterV1(AlgoProcessData* request);
int doFrontBokehGetInfoFuncV1(AlgoInfoData* info);

}  // namespace android
