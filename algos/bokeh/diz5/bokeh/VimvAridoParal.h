// Records of the parallel dual-camera bokeh: the context every unit of a capture finds through
// g_pBokeh, its request metadata and parameters, the vendor entry table, and the hand-off records
// of the request. The image, depth-map, calibration and library-row records are the earlier
// generations' (same layouts); the records below are this generation's own.
#pragma once

#include <signal.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "DIZAlgoBaseParams.h"
#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZExport.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "bokeh/v0/hdr/VimvAridoHdr.h"
#include "bokeh/v0/hdr/VimvAridoLlHdr.h"
#include "dizcommon/DIZLayout.h"

namespace android {
namespace paral {

// The request's metadata (cleared and refilled per request).
struct BokehMetaData {
    char sensorName[33];
    char chromatixName[33];
    int32_t orientation;
    int32_t iso;
    int32_t masterMetaIndex;  // block of inputMetadata describing the master (0 or 1)
    int32_t slaveMetaIndex;
    float lux;
    ::PlatformFaceROIInfo faceRoi;
    InputMetadataBokehDIZ inputMetadata;
    QFocusRoiInfo focusRoi;
    int32_t teleDownsize[3];
};
static_assert(sizeof(::PlatformFaceROIInfo) == 12072, "face ROI record of both face tags");

// "com.tavro.bokeh.crop.size": master crop, slave crop (left, top, width, height), one word.
struct BokehCropInfo {
    int32_t master[4];
    int32_t slave[4];
    int32_t extra;
};
DIZ_CHECK_SIZE(BokehCropInfo, 36);

// Extra parameter 9: the calibration crop of both cameras.
struct BokehCaliCrop {
    int32_t fallback;
    float mainCrop[4];  // left, top, right, bottom
    float subCrop[4];
};
DIZ_CHECK_SIZE(BokehCaliCrop, 36);

// The light-spot words of the refocus block, in the library's order.
struct BokehParalLight {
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
};

// The refocus block handed to the depth and effect calls: focus and blur first, the light-spot
// group and the foreground blur scale at its end.
struct BokehParalRefocus {
    BokehRefocusParam focus;  // rect, valid, scene, refocus mode, blur intensity
    uint8_t reserved32[260132 - 32];
    BokehParalLight light;
    int32_t foregroundBlurScale;
};
DIZ_CHECK_OFFSET(BokehParalRefocus, light, 260132);
DIZ_CHECK_SIZE(BokehParalRefocus, 260188);

// The camera extension block of the library.
struct BokehCameraExtension {
    int32_t orientation;
    float blurShow;
    int32_t refIndexEV;
    int32_t minEV;
    int32_t words[29];
};
DIZ_CHECK_SIZE(BokehCameraExtension, 132);

struct BokehParam {
    int32_t capMode;
    char sensorName[33];
    char chromatixName[33];
    char libVersion[256];
    int32_t rotation;
    BokehCameraImageInfo cameraImageInfo;
    int32_t masterType;
    int32_t depthMapWidth;
    int32_t depthMapHeight;
    int32_t Bbright;
    int32_t unfaceBlur;
    int32_t masterInputBuffIndex;
    BokehParalRefocus refocusParam;
    BokehCameraExtension cameraExtension;
    int32_t debugMode;
    uint8_t draw_info, draw_af, draw_face, dump_calib_img;
    uint8_t mdEnable, hdrEnable, mdhdrEnable;
    int32_t clearedWord;
    int32_t hdrSelect;
    int32_t portraitMode;
    int32_t relightType;
    int32_t iso_value;
    float aecLuxIdx;
    uint8_t llhdrEnable;
    calibData_t calibData;
    int32_t initMasterType;
    int32_t blurValue;
    int32_t inputEvList[24];
    int32_t dualCaliType;
    uint8_t neonEnable;
    int32_t neonLightSpotStrength, neonTrigerLightSpotBright;
    float neonLightSpotSaturation, bgsaturation;
    int32_t neonBlurIntensity;
    int32_t isTeleMaster;
    int32_t runTimeMemSize;
    int32_t isAppSetBlurintensity;
    int32_t trigerLightSpotBrightPair[2];
    int32_t registerOperationMode;
    int32_t isTouch;
    int32_t extraValue;
    int32_t isBigfaceEnable, isPetsEnable, isMultisemsegEnable;
    uint8_t noBinning;
    int32_t registerFeatureType;
    uint8_t depthNull;
    uint8_t izoomMode;
    int32_t zoomFocalLength;
};

// The vendor entries beyond the earlier generations' 25, in table order.
struct BokehParalFuncs {
    BokehFuncs base;  // slots 0..24
    int (*bokehSetOISValue)(void* h, void* ois);
    int (*bokehSetMultiOISValue)(void* h, void* ois);
    int (*bokehNotifyPreDepth)(void* h);
    int (*bokehGetSpotLightDataForGallery)(void* h, int width, int height, long* size, unsigned char* buffer);
    int (*bokehSetGetExtraParam)(void* h, int id, void* value);
    // The callback travels as an untyped address, as the library's C entry takes it.
    int (*bokehSetAbortCallback)(void* h, void* callback, void* userData);
};
static_assert(sizeof(BokehParalFuncs) == 31 * sizeof(void*), "31 entries");

// Scene values of the request that the HDR parameter text reads (lux goes to the metadata).
struct BokehHdrScene {
    float drcGain;
    int32_t hdrScope;
    float faceLumaRatio;
    float aecShortGain;
};

// The context of one capture (tracked, zero-filled).
struct Vbokeh {
    BokehMetaData bokehMetaData;
    image_data_t masterImage;
    image_data_t slaveImage;
    image_data_t outputImage;
    depth_map_data_t depthMap;
    BokehParam bokehParam;
    image_data_t masterBackup;
    int64_t dumpTimeStamp;
    BokehParalFuncs funcs;
    const BokehLib* bokehLibRow;
    void* libHandle;
    void* pAlgoHandle;
    int32_t depthMapBufferSize;
    uint8_t* depthMapBuffer;
    uint8_t mdDone;
    depth_ixo_seg_engine segEngine;
    int32_t deviceId;
    char libVersionInfo[kBokehVersionInfoSize];
    int32_t calibState;
    int32_t lutHolds;  // holds of the shared look-up tables this context took
    char dumpFileName[200];
    hdr_2frame_engine hdrEngine;  // the in-bokeh HDR of the request
    hdr_5frame_engine llhdrEngine;  // no unit drives it
    BokehHdrScene hdrScene;
};

// The rear depth hand-off record of the request.
struct BokehRearDepthInfo {
    struct Block {
        uint8_t* pData;
        int32_t size;
        int32_t pad;
    };
    Block rearDepth;
    Block rearSpotlight;
    float defaultAperture;
    int32_t depthWidth;
    int32_t depthHeight;
    int32_t focusCenterX;
    int32_t focusCenterY;
    float apertures[32];
    float blurValues[32];
    int32_t refocusWord;
    int32_t extensionWord0;
    int32_t spotlightWidth;
    int32_t spotlightHeight;
    int32_t extensionWord1;
    float lensShift;
    uint8_t isTeleMaster;
    int32_t extensionWord2;
    int32_t extensionWord3;
    int32_t scene;
    int32_t focusRect[4];
    uint8_t focusRectValid;
    int32_t blurParam;
    int32_t paramWords[8];
    int32_t initMasterType;
    int32_t isBigfaceEnable, isPetsEnable, isMultisemsegEnable;
    // The block goes on for the dual-portrait blur edit (metering words, the master faces and
    // their landmark blocks), which lays out the whole block by byte.
    uint8_t dualPortraitTail[26876];
};
DIZ_CHECK_OFFSET(BokehRearDepthInfo, dualPortraitTail, 420);
DIZ_CHECK_SIZE(BokehRearDepthInfo, 27296);
DIZ_CHECK_OFFSET(BokehRearDepthInfo, rearSpotlight, 16);
DIZ_CHECK_OFFSET(BokehRearDepthInfo, defaultAperture, 32);
DIZ_CHECK_OFFSET(BokehRearDepthInfo, depthWidth, 36);

// The local-HDR hand-off record: switches and owned copies.
struct BokehLocalHdrInfo {
    int32_t initMasterType;
    int32_t isBigfaceEnable;
    int32_t isPetsEnable;
    BokehCameraExtension* imageExtension;
    BokehParalRefocus* refocusParam;
    image_metadata_t* imageMeta;
    int32_t depthWidth;
    int32_t depthHeight;
    int32_t depthLength;
    uint8_t* depthData;
};

// Process-wide state of the parallel bokeh.
extern Vbokeh* g_pBokeh;
// Held while the context is freed and while the HDR uninit unit works on it: the CHDR stage
// tables run that unit beside the bokeh uninit.
extern std::mutex gBokehContextLock;
extern DIZ_EXPORT BokehMetaData* gBokehInitParam;
extern std::atomic<bool> gNeedCancel;
extern std::atomic<bool> gProcessTimeOutFlag;
extern int32_t gRTBOutputMSG;
extern DIZ_EXPORT int rearSelfMode;
extern int32_t sSelectMasterType;
extern int32_t initMasterType;
extern int32_t gLastSizeMode;
extern int32_t gCalibRangeIndex;
extern bool gFallbackStatus;
extern int64_t gTotalMemory;
extern int64_t gLargeMemory;
extern uint32_t gBokehEstimateTime;

// Depth buffer of the context.
uint8_t* getDepthmapDataBufferParal(Vbokeh* ctx, int size);
void freeDepthmapDataBufferParal(Vbokeh* ctx);

// Library binding.
int bokehLoadLibraryParal(Vbokeh* ctx, const char* libPath);
DIZ_EXPORT bool isBokehLibraryLoadedParal(Vbokeh* ctx);
int bokehUnloadLibraryParal(Vbokeh* ctx);
// Row of the library table by "persist.camera.bokeh.selectc" and the capture mode; -1 on a
// selection outside the table or an id mismatch.
int bokehSelectLibRowParal(Vbokeh* ctx, AlgoProcessData* request);
// 1 while the bound library offers the colour-retention pair (and its tables loaded).
extern int gAIColorSupport;

// Calibration.
DIZ_EXPORT bool isCalibdataValidParal(calibData_t* calib);
void freeCalibdataParal(calibData_t* calib);
void printCalibdataParal(calibData_t* calib, const char* label);
int allocGetCalibdataParal(const char* path, calibData_t* calib);
// The initial calibration handed to the instance being created: 0, kBokehNoCalibration without
// data, or the library's code.
constexpr int kBokehNoCalibration = -1000;
int bokehInitCalibrationParal(Vbokeh* ctx, AlgoProcessData* request, void* handle);
int bokehLoadCalibrationParal(AlgoProcessData* request, BokehMetaData* meta, int rangeIndex);
// The per-request range check with the master's focus distance.
void bokehCheckCalibRangeParal(AlgoProcessData* request, BokehMetaData* meta);

// Library instance.
int bokehLoadAndInitLibParal(Vbokeh* ctx, AlgoProcessData* request);
int bokehInitParal(Vbokeh* ctx, AlgoProcessData* request);
int loadLUPTableParal(uint8_t* portrait, uint8_t* background);
int loadBitmapParal(uint8_t* dst, const char* path);
// The colour-retention tables shared by every context, counted per hold.
extern int32_t gLUTableCount;
extern uint8_t* g_fgBuffer;
extern uint8_t* g_bgBuffer;
extern image_data_t* g_foreground;
extern image_data_t* g_background;
// Gives this context's look-up-table hold back (floor 0, free at 0).
void bokehReleaseLutParal(Vbokeh* ctx);

// Depth segmentation engine: the class mask of the master image.
DIZ_EXPORT int bokehDepthIxoSegLoadLibraryAndInitParal(depth_ixo_seg_engine* engine);
DIZ_EXPORT int bokehDepthIxoSegProcessParal(depth_ixo_seg_engine* engine);
DIZ_EXPORT int bokehDepthIxoSegUnloadLibraryAndUninitParal(depth_ixo_seg_engine* engine);

// Parameters at registration and per request, as the units need them.
int bokehSetupInitParametersParal(Vbokeh* ctx, AlgoProcessData* request);
int initBokehParametersParal(Vbokeh* ctx, AlgoProcessData* request);
void bokehSetupParametersParal(Vbokeh* ctx, AlgoProcessData* request, BokehMetaData* meta);
int masterTypeVimoTvAridoParal(int type);

// Request metadata and images.
int formatVimoTvAridocParal(int androidFormat);
int bokehInitMetaDataParal(AlgoProcessData* request, BokehMetaData* meta);
void bokehInitImageDataParal(image_data_t* image, DizBufferPlanes& planes);
// The frame whose metadata describes the request: "copied_base_frame_index" when it names an
// input frame, else 0.
int bokehMetaFrameParal(AlgoProcessData* request);
void* bokehGetFrameMetaParal(AlgoProcessData* request, int frame, const char* name, size_t* count);
// Master and slave picture sizes from the request metadata when block 0 has no applied crop (the
// tag by operation mode; izoom4x: 0x8032 has a tag of its own).
void bokehPictureSizesParal(AlgoProcessData* request, BokehMetaData* meta, bool izoom4x);
// "com.tavro.diz.sat.snapshot.frameDimension" of the frame as the master's applied crop (platform
// 1, portrait 3x fallback).
void bokehFrameDimensionParal(AlgoProcessData* request, int frame, BokehMetaData* meta);
// A text tag of the frame into a 33-byte field (at most 32 characters); false without it.
bool bokehCopyNameParal(AlgoProcessData* request, int frame, const char* tag, char (&out)[33]);

// Faces and base frames.
void getFaceROI(AlgoProcessData* request, BokehMetaData* meta, image_metadata_t* master,
                image_metadata_t* aux, int frameIndex);
int getMDBaseFrameIndex(AlgoProcessData* request);
int getBaseFramIndex(void* context, AlgoProcessData* request);
bool isSupportLocalHdr(AlgoProcessData* request);

// Watchdog and abort.
void bokehTimerFunc(union sigval value);
int processCallback(void* userData);

}  // namespace paral
}  // namespace android
