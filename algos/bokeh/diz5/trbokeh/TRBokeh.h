// The turbo-raw bokeh: the dual-camera depth, matting and blur of the turbo raw engine's SDK,
// driven by pipeline units on one process-wide context (g_pTRBokeh).
#pragma once

#include <cstddef>
#include <cstdint>

#include "DIZBufferAccess.h"
#include "DIZCommon.h"
#include "DIZExport.h"
#include "bokeh/diz5/bokeh/VimvAridoParal.h"
#include "bokeh/diz5/bokeh/VimvAridoParalOis.h"
#include "bokeh/diz5/trbokeh/TRBokehEntries.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "dizcommon/DIZLayout.h"
#include "DcirRecords.h"
#include "turbohdr/TurboBokehLink.h"
#include "turbohdr/v2/VimoTurboHdrV2.h"

namespace android {
namespace trb {

// One camera's input: the image, its faces and focus, plane-0 stride and scanline, crop size.
struct InputImgeDataInfo {
    TRBImage image;
    image_metadata_t meta;
    int32_t stride;
    int32_t scanline;
    int32_t cropWidth;
    int32_t cropHeight;
};

// The depth map of a request.
struct TRBDepthMapData {
    int32_t width;
    int32_t height;
    int32_t size;
    int32_t stride;
    uint8_t* data;  // tracked native block
};

// Handed to SetImages: focus point, focus rectangle, subject distance, aperture, OIS.
struct TRBDcirMeta {
    int32_t focusX, focusY;
    int32_t focus_rect_valid;
    int32_t left, top, right, bottom;
    int32_t objectDistance;
    float blurShow;
    uint8_t ois[64];
    int32_t pad100;
    void* oisPtr;
};
DIZ_CHECK_OFFSET(TRBDcirMeta, ois, 36);
DIZ_CHECK_OFFSET(TRBDcirMeta, oisPtr, 104);

// Handed to the blur.
struct TRBRefocus {
    int32_t blur_intensity, curve_val, foregroundBlurScale, shine_thres, shine_level, spotSharpenAmount,
        spotSharpenRadius;
};
DIZ_CHECK_SIZE(TRBRefocus, 28);

// The library's status of parameter 27.
struct TRBAlgoStatus {
    int32_t matting, bigFace, petHair;
};

// The DCIR face list of parameter 67.
struct TRBFaceList {
    int32_t count;
    int32_t rects[10][4];  // left, top, right, bottom
    int32_t orientation[10];
};

// The camera sizes of SetCameraImageInfo.
struct TRBCameraInfo {
    int32_t masterWidth, masterHeight, slaveWidth, slaveHeight, rotation;
};

// The generation's parameter block.
struct TRBokehParam {
    int32_t capMode;
    char sensorName[33];
    char chromatixName[33];
    char bokehVersion[256];
    int32_t rotation;
    int32_t master[10];
    int32_t slave[10];
    int32_t bufferIndex;
    int32_t focus_rect[4];  // left, top, width, height
    uint8_t focus_rect_valid;
    int32_t scene, refocus_mode, blur_intensity;
    int32_t light_spot_strength, trigger_light_spot_bright;
    float lightSpotSaturation;
    int32_t shrink_size;
    float curve_val;
    int32_t shine_thres, shine_level, setDepthLowTh1, depthLowTh1BlurStrength, setDepthLowTh2,
        depthLowTh2BlurStrength, spotSharpenAmount, spotSharpenRadius, foregroundBlurScale;
    float blurShow;
    int32_t refIndexEV, minEV;
    uint32_t debugMode;
    uint8_t draw_info, draw_af, draw_face, dump_calib_img, draw_crop;
    int32_t portraitMode;
    int32_t initMasterType;
    int32_t blurValue;
    int32_t inputEvList[24];
    int32_t orientation;
    int32_t iso_value;
    float aecLuxIdx;
    // Engine-side settings.
    int32_t dualCaliType, isTeleMaster, isAppSetBlurintensity, runTimeMemSize, registerOperationMode;
    int32_t isBigfaceEnable, isPetsEnable, isMultisemsegEnable, extraValue;
    uint8_t izoomMode, downscaleShift, isRearSelf, isSupportBypassLPNR, crop16m, neonEnable;
    int32_t rtbOutputMsg;
    int32_t zoomFocalLength;
    int32_t trbokehdeviceid;
    const BokehLib* bokehLib;
};

// The per-request block, zeroed by the per-request re-initialisation.
struct TRBProcessParams {
    InputImgeDataInfo master;
    InputImgeDataInfo slave;
    InputImgeDataInfo out;
    TRBDepthMapData depth;
    paral::BokehMetaData meta;
    calibData_t calib;
    uint8_t ois[64];
    _tag_ARC_TRB_DCIR_CROPHOMOINFO_V2 cropInfo;
    int32_t isTouch;
};

struct TRBokeh {
    TRBokehParam param;
    TurboRaw* mTurboRaw;
    TRBokehOps* mTRBokehOps;
    void* mTRBokehHandle;
    TRBProcessParams proc;
    char dumpPrefix[200];
    // The request's OIS record, from its master frame; its packets and sample tables are not kept.
    paral::BokehOISValue oisValue;
};

extern TRBokeh* g_pTRBokeh;
// Processing-time estimate (ms), total device memory (bytes) and the large-memory supplement (MB).
extern uint32_t gTRBEstimateTime;
extern int64_t gTRBTotalMemory;
extern int32_t gTRBLargeMemory;

// The DCIR entries by their own types (the binding keeps them untyped).
using DcirInfoFn = int (*)(void* handle, void* record);                  // SetCameraImageInfo, SetCaliData, DoMatting
using DcirTypeFn = int (*)(void* handle, int type);                      // SetCaliDataType
using DcirImagesFn = int (*)(void* handle, void* a, void* b, void* c);   // SetImages, Bokeh
using DcirEnableFn = int (*)(void* handle, int control, int value);      // SetEnableControl
using DcirSizeFn = int (*)(void* handle, int* size);                     // GetDisparityDataSize
using DcirDataFn = int (*)(void* handle, void* data, int* header, int* width, int* height, int* stride);
using DcirShineFn = int (*)(void* handle, int width, int height, long* size, unsigned char* buffer);
using DcirHandleFn = int (*)(void* handle);                              // Reset
template <typename Fn>
Fn dcir(TRDcirFn entry) {
    return reinterpret_cast<Fn>(entry);
}

// Request parameters with their defaults (no holder: the default).
int param(AlgoProcessData* request, const char* key, int def);
bool paramBool(AlgoProcessData* request, const char* key);

// Shared small rules.
int32_t getMasterBaseFrame(AlgoProcessData* request);
uint32_t formatConvert(uint32_t hostFormat);
void fillImageData(TRBImage* image, DizBufferPlanes& planes);
bool isBypass(const TRBokehParam& p);
bool isDumpMode(uint32_t debugMode);

// Parameters.
void setBokehDebugMode(TRBokeh* ctx);
int initBokehParameters(TRBokeh* ctx, AlgoProcessData* request);
void setBokehParameters(TRBokeh* ctx, AlgoProcessData* request, paral::BokehMetaData* meta);
void getHolderParams(TRBokeh* ctx, AlgoProcessData* request);
void parseSensorJsonParams(TRBokeh* ctx, TRBokehParam* param);
// The curve value of the biggest face and the portrait mode (the sensor is not looked at).
float getCurveValueParam(char* sensorName, image_metadata_t* meta, PortraitMode mode);

// Calibration.
int setTRBokehCalibData(TRBokeh* ctx, AlgoProcessData* request);
unsigned checkCaliDataHeaderSumParal(PacketHeader* header);
// The range 0..4 of the master's subject distance among bounds b0..b5 (none: 0).
int calibRangeOf(const int32_t* bounds, float distance);

// Request setup.
// The request metadata of the master frame; 0, or -1 without the frame's metadata or an AF region.
int initTRBokehMetaData(AlgoProcessData* request, paral::BokehMetaData* meta);
int setTRBCameraImageInfo(TRBokeh* ctx, AlgoProcessData* request);
// The request's OIS record into the context and its 64 bytes from the master Hall on into the
// block handed with the focus data.
void initTRBokehOISValue(AlgoProcessData* request, TRBokeh* ctx, int frameIndex, int slaveFrameIndex);
int setTRBokehParam(TRBokeh* ctx, AlgoProcessData* request);
void setDCIRFaceROI(AlgoProcessData* request);
// The DCIR face list of a HAL face record (12072 bytes) inside the crop region of an iw x ih
// input, scaled to the tw x th target: faces wholly outside dropped, at most 10. Returns the faces listed.
constexpr size_t kFaceRecordBytes = 12072;
int buildDcirFaceList(const uint8_t* record, size_t bytes, const APSRECT& crop, int iw, int ih, int tw, int th,
                      TRBFaceList& list);
void initTRBokehFocusParams(AlgoProcessData* request, TRBokeh* ctx, paral::BokehMetaData* meta,
                            image_metadata_t* master);
void lockAndFillInputImageData(AlgoProcessData* request, TRBokeh* ctx);
void fiilFocusMetaParam(TRBokeh* ctx, TRBDcirMeta& out);
void fiilReFocusMetaParam(TRBokehParam* param, TRBRefocus& out);

}  // namespace trb
}  // namespace android
