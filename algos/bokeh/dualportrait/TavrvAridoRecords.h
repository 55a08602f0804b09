// Records of the dual-portrait capture bokeh: the library adapter, the per-request context, the
// global object that carries both between the stages of a request, and the library's init,
// set-parameter and process records.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "AlgoObjectManager.h"
#include "DIZAlgoBase_V2.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "DIZCommon.h"
#include "DIZDeferBoost.h"
#include "bokeh/v0/bokeh/VimvAridoEngines.h"
#include "bokeh/v0/bokeh/VimvAridoMeta.h"
#include "bokeh/v0/bokeh/VimvAridoRecords.h"
#include "bokeh/dualportrait/TavrvAridoHrRecords.h"

namespace android {
namespace tavrv {

constexpr const char* kLibraryPath = "/odm/lib64/libTZAlgoCamCaptureDualPortrait.so";
constexpr const char* kAlgoName = "TAVRO_BOKEH";
constexpr const char* kObjectKey = "bokeh_global_object";

class VimoTavrvArido : public DIZAlgoBase_V2, public DeferBoostListener {
public:
    void onDeferBoostHint(DeferBoostHint hint) override;
    int64_t totalMemory = 0;
};

// Calibration block handed to the library (pointer and size).
using CalibData = ::android::calibData_t;

// The library's image record: faces and geometry, then the three plane addresses.
struct image_metadata_t {
    int32_t face_num;
    int32_t faceRect[10][4];  // x, y, width, height
    int32_t faceAngle[10];
    float lens_shift_mm;
    uint32_t reserved208;
    int32_t object_distance;  // cm
    int32_t imageFormat;      // library format code
    int32_t width;
    int32_t height;
    int32_t paddingWidth;     // stride
    int32_t paddingHeight;    // scanline
    uint32_t reserved236;
};
struct image_data_t {
    image_metadata_t mData;
    uint8_t* y;
    uint8_t* u;
    uint8_t* v;
};
static_assert(offsetof(image_metadata_t, faceAngle) == 164 && offsetof(image_metadata_t, lens_shift_mm) == 204 &&
                  offsetof(image_metadata_t, object_distance) == 212 &&
                  offsetof(image_metadata_t, paddingHeight) == 232 && sizeof(image_metadata_t) == 240 &&
                  offsetof(image_data_t, y) == 240 && sizeof(image_data_t) == 264,
              "image_data_t");

// Zoom ratio and crop (left, top, width, height) of one camera.
struct zoom_ratio_t {
    float realZoomRatio;
    int32_t crop[4];
};
static_assert(sizeof(zoom_ratio_t) == 20, "zoom_ratio_t");

struct rect_t {
    int32_t left, top, width, height;
};

// The preview depth map handed with the depth stage.
struct image_params_ext_t {
    float depthQuantScale;
    float depthQuantOffset;
    uint32_t width;
    uint32_t height;
    uint32_t bufferLen;
    uint32_t reserved20;
    void* buffer;
};
static_assert(offsetof(image_params_ext_t, buffer) == 24, "image_params_ext_t");

struct CameraImageInfo {
    int32_t calibOutWidth, calibOutHeight, sensorCropWidth, sensorCropHeight, sensorOutWidth, sensorOutHeight;
    int32_t ispOutWidth, ispOutHeight, extParam1, extParam2;
};

// The capture metadata of the copied base frame.
struct BokehMetaData {
    char sensorName[33];
    char chromatixName[33];
    int32_t orientation;
    int32_t iso;
    uint32_t masterIndex;
    uint32_t slaveIndex;
    float aecLux;
    ::PlatformFaceROIInfo faceRoi;
    InputMetadataBokehDIZ inputMeta;
    QFocusRoiInfo focusRoi;
    int32_t teleDownSize[2];
    int32_t shortIso;
    float shutter;  // ms
    uint8_t multiObjects[336];
};

// The library's face record of both cameras.
struct FaceRoiInfo {
    struct Landmarks {
        uint8_t first[548];
        uint8_t reserved548[636];
        uint8_t second[548];
        uint8_t reserved1732[932];
    };
    int32_t count;
    uint8_t unstabilized[10][24];
    Landmarks landmarks[10];
    float previewScaleRatioW;
    float previewScaleRatioH;
    uint8_t result[10][24];  // two words, then left, top, width, height
    int32_t fdDimensionW;
    int32_t fdDimensionH;
    int32_t values[4][10];
    int32_t angle;
    float yaw[10];
    float roll[10];
    float pitch[10];
};
static_assert(offsetof(FaceRoiInfo, landmarks) == 244 && offsetof(FaceRoiInfo, landmarks[1].second) == 1428 + 2664 &&
                  offsetof(FaceRoiInfo, previewScaleRatioW) == 26884 && offsetof(FaceRoiInfo, result) == 26892 &&
                  offsetof(FaceRoiInfo, fdDimensionW) == 27132 && offsetof(FaceRoiInfo, values) == 27140 &&
                  offsetof(FaceRoiInfo, angle) == 27300 && offsetof(FaceRoiInfo, pitch) == 27384 &&
                  sizeof(FaceRoiInfo) == 27424,
              "FaceRoiInfo");

// The refocus block the library reads by address (240 bytes).
struct RefocusParam {
    int32_t focus_rect[4];  // left, top, width, height
    uint8_t focus_rect_valid;
    uint8_t reserved17[3];
    int32_t scene;
    int32_t refocus_mode;
    int32_t blur_intensity;
    int32_t light_spot_strength;
    int32_t trigger_light_spot_bright;
    float lightSpotSaturation;
    int32_t shrink_size;
    float curve_val;
    int32_t shine_thres, shine_level;
    int32_t setDepthLowTh1, depthLowTh1BlurStrength, setDepthLowTh2, depthLowTh2BlurStrength;
    int32_t spotSharpenAmount, spotSharpenRadius, foregroundBlurScale;
    void* faceLandmarks;
    uint8_t localHdr;
    uint8_t reserved97[143];
};
static_assert(offsetof(RefocusParam, blur_intensity) == 28 && offsetof(RefocusParam, lightSpotSaturation) == 40 &&
                  offsetof(RefocusParam, curve_val) == 48 && offsetof(RefocusParam, spotSharpenAmount) == 76 &&
                  offsetof(RefocusParam, foregroundBlurScale) == 84 &&
                  offsetof(RefocusParam, faceLandmarks) == 88 && offsetof(RefocusParam, localHdr) == 96 &&
                  sizeof(RefocusParam) == 240,
              "RefocusParam");

// The parameter record handed to the library; its block at 448 goes by address and its ranges
// into the parameter dump, so the offsets are fixed.
struct BokehParam {
    int32_t capMode;
    char masterSensorName[33];
    char slaveSensorName[33];
    uint8_t reserved70[2];
    const char* libVersion;
    int32_t rotation;
    CameraImageInfo masterImageInfo;
    CameraImageInfo slaveImageInfo;
    uint8_t reserved164[256];
    int32_t depthWidth, depthHeight, Bbright, UnfaceBlur;
    uint8_t reserved436[12];
    RefocusParam refocus_param;
    // Image-extension record (152 bytes).
    int32_t cameraRoll;
    float f_num;
    int32_t refIndexEV, minEV, metaIso, focusLength, exif_iso;
    float shutter;
    int32_t focusRoiType;
    float zoomRatio;
    uint8_t reserved728[112];
    int32_t debugMode;
    uint8_t drawSwitches[4];
    int32_t cleared848, hdr_select, portraitMode, cleared860, iso_value;
    float exp_time;
    uint8_t reserved872[8];
    float aecLuxIdx;
    uint8_t reserved884[8];
    float GsensorX, GsensorY, GsensorZ;
    CalibData calib;
    uint8_t reserved920[4];
    int32_t blurValue;
    uint8_t reserved928[2912];
    int32_t evList[24];
    int32_t dualCaliType;
    uint8_t reserved3940[12];
    int32_t isTeleMaster, runTimeMemSize, isAppSetBlurintensity;
    uint8_t reserved3964[8];
    int32_t operationMode, isTouch, isBigfaceEnable, isPetsEnable, isMultisemsegEnable;
    uint8_t izoomSensorModeFlag, isIzoomMode, isRearSelf, reserved3995;
    int32_t initMasterType;
    uint8_t multiSegBypass;
    uint8_t reserved4001[3];
    zoom_ratio_t masterZoomRatioParam;
    zoom_ratio_t slaveZoomRatioParam;
    face_landmarks_t faceLandmarks;  // the capture faces' landmarks of this request
    FaceRoiInfo faceRoiInfo;
    int32_t isfallback, ishybridraw;
};
static_assert(offsetof(BokehParam, libVersion) == 72 && offsetof(BokehParam, slaveImageInfo) == 124 &&
                  offsetof(BokehParam, depthWidth) == 420 && offsetof(BokehParam, refocus_param) == 448 &&
                  offsetof(BokehParam, cameraRoll) == 688 && offsetof(BokehParam, zoomRatio) == 724 &&
                  offsetof(BokehParam, debugMode) == 840 && offsetof(BokehParam, portraitMode) == 856 &&
                  offsetof(BokehParam, aecLuxIdx) == 880 && offsetof(BokehParam, calib) == 904 &&
                  offsetof(BokehParam, blurValue) == 924 && offsetof(BokehParam, evList) == 3840 &&
                  offsetof(BokehParam, dualCaliType) == 3936 && offsetof(BokehParam, isTeleMaster) == 3952 &&
                  offsetof(BokehParam, operationMode) == 3972 && offsetof(BokehParam, izoomSensorModeFlag) == 3992 &&
                  offsetof(BokehParam, initMasterType) == 3996 && offsetof(BokehParam, multiSegBypass) == 4000 &&
                  offsetof(BokehParam, masterZoomRatioParam) == 4004 &&
                  offsetof(BokehParam, slaveZoomRatioParam) == 4024 && offsetof(BokehParam, faceLandmarks) == 4044 &&
                  offsetof(BokehParam, faceRoiInfo) == 30688 && offsetof(BokehParam, isfallback) == 58112 &&
                  sizeof(BokehParam) == 58120,
              "BokehParam");

// The per-request context, zeroed at allocation and kept by its global object.
struct Tavrvarido {
    const char* libVersion;
    const BokehLib* blurTable;  // blur record of the request, cleared at registration
    int64_t captureTime;
    uint32_t depthSize;
    void* depthBuffer;
    char pictureTitle[200];
    uint8_t keepContext;
    void* frameCopy;        // hardware copy of input frame 0
    HROutputInfo hrInfo;    // hybrid raw's first-stage result, refilled by each request
    image_data_t masterImage;
    image_data_t slaveImage;
    image_data_t outputImage;
    BokehMetaData meta;
    BokehParam param;
    int32_t afDac[3];  // main, wide, tele focus-motor positions of the master frame
};

// The library's process record: an opaque block here, filled by the stages.
struct DualPortraitStageParams {
    uint8_t bytes[408];
};
static_assert(sizeof(DualPortraitStageParams) == 408, "DualPortraitStageParams");

struct BokehGlobalObject {
    VimoTavrvArido* gTavrvAridoObj;
    Tavrvarido* g_pTavrvArido;
    int32_t processTimeEstimate;
    int64_t lastProcessTime;
    int64_t totalMemory;
    int64_t largeMemory;
    uint32_t rtbOutputMsg;
    DualPortraitStageParams stageParams;
    uint64_t stageTail;
    depth_ixo_seg_engine segEngine;
    int32_t segEngineWord;
    uint32_t gSizeMode;
    uint8_t gPortraitFallback;
    std::atomic<uint8_t> needCancel;
};

struct DualPortraitInitParams {
    uint32_t initMasterType;
    uint32_t one;
    uint8_t reserved8[8];
    CalibData* calib;
    CameraImageInfo* imageInfo;  // master, then slave
    uint32_t reserved32;
    uint8_t fallback;
    uint8_t reserved37[3];
    int (*callback)(int type, void* data, void* reserved);
    uint8_t reserved48[256];
};
static_assert(offsetof(DualPortraitInitParams, calib) == 16 && offsetof(DualPortraitInitParams, imageInfo) == 24 &&
                  offsetof(DualPortraitInitParams, fallback) == 36 && offsetof(DualPortraitInitParams, callback) == 40 &&
                  sizeof(DualPortraitInitParams) == 304,
              "DualPortraitInitParams");

// The typed set-parameter payload; the first word is the type.
struct DualPortraitParamPayload {
    uint32_t type;
    uint32_t reserved4;
    const void* oisValue;    // type 0: the OIS summary (18 words)
    int32_t dualOis;         // type 0
    uint32_t dualCaliType;   // type 1
    const void* pointer24;   // type 1: calibration; type 8: picture title
    uint8_t reserved32[12];
    uint32_t hint;           // type 5: 1 the NPU is free, 4 the album was opened
    uint32_t paramsType;     // type 6: 128 + segmentation stage
    uint32_t reserved52;
    const void* segOutput;   // type 6: DualPortraitSegOutput
    uint32_t rtbOutputMsg;   // type 7
    uint32_t reserved68;
    const char* pictureTitle;  // type 7
    AlgoProcessData* request;  // type 9
    uint32_t reserved88;
    int32_t jobLevel;        // type 7
    uint8_t reserved96[256];
};
static_assert(offsetof(DualPortraitParamPayload, oisValue) == 8 && offsetof(DualPortraitParamPayload, dualOis) == 16 &&
                  offsetof(DualPortraitParamPayload, dualCaliType) == 20 &&
                  offsetof(DualPortraitParamPayload, pointer24) == 24 && offsetof(DualPortraitParamPayload, hint) == 44 &&
                  offsetof(DualPortraitParamPayload, paramsType) == 48 &&
                  offsetof(DualPortraitParamPayload, segOutput) == 56 &&
                  offsetof(DualPortraitParamPayload, rtbOutputMsg) == 64 &&
                  offsetof(DualPortraitParamPayload, pictureTitle) == 72 &&
                  offsetof(DualPortraitParamPayload, request) == 80 && offsetof(DualPortraitParamPayload, jobLevel) == 92 &&
                  sizeof(DualPortraitParamPayload) == 352,
              "DualPortraitParamPayload");

struct DualPortraitParamQuery {
    uint32_t id;
    uint32_t reserved4;
    void* payload;
    uint32_t reserved16;
    int32_t size;        // answered by the library
    void* buffer;        // the caller's
    int32_t written;     // bytes the library wrote into buffer
    uint8_t reserved36[28];
};
static_assert(offsetof(DualPortraitParamQuery, payload) == 8 && offsetof(DualPortraitParamQuery, size) == 20 &&
                  offsetof(DualPortraitParamQuery, buffer) == 24 && offsetof(DualPortraitParamQuery, written) == 32 &&
                  sizeof(DualPortraitParamQuery) == 64,
              "DualPortraitParamQuery");

// A segmentation stage's masks as the library takes them: the image list, the stage's crop
// words and the request's title.
struct DualPortraitSegImages {
    Image* images;
    uint32_t count;
    uint32_t reserved12;
};
struct DualPortraitSegOutput {
    DualPortraitSegImages* list;
    int32_t words[4];   // doCrop, then the first three crop integers
    int32_t word24;     // the last crop integer
    uint32_t reserved28;
    const char* title;  // 256 characters
};
static_assert(offsetof(DualPortraitSegOutput, words) == 8 && offsetof(DualPortraitSegOutput, word24) == 24 &&
                  offsetof(DualPortraitSegOutput, title) == 32 && sizeof(DualPortraitSegImages) == 16,
              "DualPortraitSegOutput");

// The preview libraries' refocus record of the reference frame, and its second form with the
// blur shown to the user.
struct refocus_param_t {
    int32_t focusRect[4];  // left, top, width, height
    uint8_t focusValid;
    uint8_t reserved17[3];
    int32_t word20;
    int32_t blurLevel;
    uint8_t reserved28[8];
    uint8_t flag36;
    uint8_t reserved37[3];
    float word40;
    uint8_t reserved44[4];
    int32_t word48;
};
struct refocus_param_v2_t {
    refocus_param_t base;
    float blurShow;
};
static_assert(offsetof(refocus_param_t, blurLevel) == 24 && offsetof(refocus_param_t, flag36) == 36 &&
                  offsetof(refocus_param_t, word48) == 48 && sizeof(refocus_param_t) == 52 &&
                  offsetof(refocus_param_v2_t, blurShow) == 52,
              "refocus_param_t");

AlgoObjectManager<BokehGlobalObject>& pool();
// The pool as the library's load made it.
extern AlgoObjectManager<BokehGlobalObject>* const gPoolAtLoad;
// The request's object: "bokeh_global_object" when it names an object of the pool, else null.
BokehGlobalObject* objectOf(AlgoProcessData* data);
// Sends one payload through the adapter (id 0); the library's status.
int sendPayload(VimoTavrvArido* adapter, DualPortraitParamPayload& payload);

// Library loading and initialisation of a registration.
int bokehLoadAndInitLibParalV2(BokehGlobalObject* obj, AlgoProcessData* data);
int bokehInitParalV2(BokehGlobalObject* obj, AlgoProcessData* data);
int processCallback(int callbackType, void* data, void* reserved);
int formatVimoTvAridocParalV2(int format);
DIZ_EXPORT void* getDepthmapDataBufferParal(Tavrvarido* context, int size);
DIZ_EXPORT void freeDepthmapDataBufferParal(Tavrvarido* context);
// The host's defer-boost source remembered at library load, null when the request named none.
DeferBoostImpl* deferBoostSource();
void deleteAdapter(BokehGlobalObject* obj);

// A stage's object: the request's object with its adapter and context, else null ("input params
// is NULL").
BokehGlobalObject* stageObject(AlgoProcessData* data);
// Frees the pixels of the multi-segment mask and clears their pointer; the engine keeps its
// mask record for the next capture and frees it when it unloads.
void freeSegMask(BokehGlobalObject* obj);
// The planes of an input slot's frame, left empty without one; gives the frame's buffer (or null).
void* framePlanes(AlgoProcessData* data, int slot, DizBufferPlanes* planes);
// The library's image record of a locked or mapped buffer view.
void initImageData(image_data_t* image, const DizBufferPlanes& planes);
// An in-house image record of a locked buffer view through the request's adapter; -1 without
// an adapter or image.
int initImage(Image* image, const DizBufferPlanes& planes, AlgoProcessData* data);

// Hybrid raw's hand-off of the request into out (see the stage that hands it on).
void getHROutputInfo(AlgoProcessData* data, HROutputInfo* out, bool clearOnFailure);
void fillRemapTableinfo(RemapTableMotionInfo* dst, const RemapTableInfo* src);
void fillEvImageInfo(HROutputImageInfo* dst, const WarpNegImageInfo* src);
// The blur-edit record of the request from the context after beauty.
void fillRearDepthData(AlgoProcessData* data, Tavrvarido* context);
// The library's blur-edit data into the record; the status of the data query (0 when none).
int takeBlurEditData(AlgoProcessData* data, VimoTavrvArido* adapter);
void fillEvImage(imageEvn2_t* dst, const WarpNegImageInfo* info, void* buffer, const RemapTableInfo* first,
                 const RemapTableInfo* second, const char* name, AlgoProcessData* data);

// The capture metadata of the copied base frame into meta; 0, or -1 when the frame's metadata,
// the input metadata or (last resort) the MediaTek focus region is missing.
int initBokehMetaData(AlgoProcessData* data, BokehMetaData* meta);
// ISO, short ISO and shutter.
void updBokehMetaData(AlgoProcessData* data, BokehMetaData* meta);
// The faces of the base frame into both image records and the library's face record.
void initFaceROIInfo(AlgoProcessData* data, BokehMetaData* meta, image_metadata_t* master, image_metadata_t* slave,
                     FaceRoiInfo* faces);
void initCropRegionParams(zoom_ratio_t* zoom, float ratio, const int32_t rect[4]);
// The registration's part of the parameter record: the camera row chosen by capture mode,
// operation mode and fallback, rotation, portrait mode, master type, extra effects, debug mode.
DIZ_EXPORT void bokehSetupInitParametersParalV2(Tavrvarido* context, AlgoProcessData* data);
// The dual-camera calibration of the request into the parameter record; always 0, the record is
// valid or empty afterwards.
int parseBokehCalibData(Tavrvarido* context, AlgoProcessData* data);
// The per-request part of the parameter record from the request and its capture metadata.
DIZ_EXPORT void bokehSetupParametersParal(Tavrvarido* context, AlgoProcessData* data, BokehMetaData* meta);
}  // namespace tavrv
// The debug property overrides of the refocus values.
DIZ_EXPORT void configSimulateModeRefocusParamsParalV2(tavrv::BokehParam* param);
namespace tavrv {
// The OIS, gyro and focus-motor samples of the master and auxiliary frames to the library.
void bokehSetOISValueParalV2(Tavrvarido* context, AlgoProcessData* data, int masterIndex, int slaveIndex,
                             VimoTavrvArido* algo);

bool isNeedReInit(AlgoProcessData* data);
uint32_t getDependencyAlgoFlag(AlgoProcessData* data);
int setBokehParams(AlgoProcessData* data);

}  // namespace tavrv

// The cancel state of the last cancel call.
extern std::atomic<bool> gTavrvAridoNeedCancel;

DIZ_EXPORT int getMasterBaseFramIndex(AlgoProcessData* data);
// The reference frame's refocus record with "blur_show" (default 16) after it.
DIZ_EXPORT void convertTavroRefocusParam(tavrv::refocus_param_t* in, tavrv::refocus_param_v2_t* out,
                                         AlgoProcessData* data);
int callBackReleaseCopyFrame(AlgoProcessData* data, int reserved);

}  // namespace android
