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
struct CalibData {
    void* data;
    uint32_t size;
};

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

// The per-request context, zeroed at allocation and kept by its global object.
struct Tavrvarido {
    int32_t operationMode;   // "operation_mode" at registration
    int32_t initMasterType;
    int32_t debugMode;       // 5: bypass, nothing is loaded
    uint32_t dualCaliType;
    uint8_t isfallback;
    uint32_t ishybridraw;    // dependency flags of the init stage
    uint32_t runTimeMemSize;
    const char* libVersion;
    CalibData calib;
    uint8_t imageInfo[2][64];  // master, then slave camera geometry
    int64_t captureTime;
    uint32_t depthSize;
    void* depthBuffer;
    char pictureTitle[200];
    uint8_t keepContext;
    void* frameCopy;        // hardware copy of input frame 0
    image_data_t masterImage;
    image_data_t slaveImage;
    image_data_t outputImage;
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
    uint8_t* imageInfo;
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
    uint8_t reserved4[16];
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
static_assert(offsetof(DualPortraitParamPayload, dualCaliType) == 20 &&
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
    uint8_t reserved16[48];
};
static_assert(offsetof(DualPortraitParamQuery, payload) == 8 && sizeof(DualPortraitParamQuery) == 64,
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

AlgoObjectManager<BokehGlobalObject>& pool();
// The request's object: "bokeh_global_object" when it names an object of the pool, else null.
BokehGlobalObject* objectOf(AlgoProcessData* data);
// Sends one payload through the adapter (id 0); the library's status.
int sendPayload(VimoTavrvArido* adapter, DualPortraitParamPayload& payload);

// Library loading and initialisation of a registration.
int bokehLoadAndInitLibParalV2(BokehGlobalObject* obj, AlgoProcessData* data);
int bokehInitParalV2(BokehGlobalObject* obj, AlgoProcessData* data);
int processCallback(int callbackType, void* data, void* reserved);
int formatVimoTvAridocParalV2(int format);
void* getDepthmapDataBufferParal(Tavrvarido* context, int size);
void freeDepthmapDataBufferParal(Tavrvarido* context);
// The host's defer-boost source remembered at library load, null when the request named none.
DeferBoostImpl* deferBoostSource();
void deleteAdapter(BokehGlobalObject* obj);

// The library's image record of a locked or mapped buffer view.
void initImageData(image_data_t* image, const DizBufferPlanes& planes);

bool isNeedReInit(AlgoProcessData* data);
uint32_t getDependencyAlgoFlag(AlgoProcessData* data);
int setBokehParams(AlgoProcessData* data);

}  // namespace tavrv

// The cancel state of the last cancel call.
extern std::atomic<bool> gTavrvAridoNeedCancel;

DIZ_EXPORT int getMasterBaseFramIndex(AlgoProcessData* data);
int callBackReleaseCopyFrame(AlgoProcessData* data, int reserved);

}  // namespace android
