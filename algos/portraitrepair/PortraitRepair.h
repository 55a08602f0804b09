// Portrait repair (algorithm type 60): repairs the faces of input slot 0 in place through one of
// four builds of the vendor portrait-repair library, as wrapper entries and as pipeline units.
#pragma once

#include <cstdint>

#include "DIZCommon.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "PortraitRepairRecords.h"

struct camera_metadata;
struct DizBufferPlanes;

namespace android {

int portraitRepairRegister(AlgoProcessData* data);
int portraitRepairUnregister(AlgoProcessData* data);
int portraitRepairProcess(AlgoProcessData* data);
int portraitRepairGetInfoFunc(AlgoInfoData* info);
int portraitRepairLoadlib();
int portraitRepairUnloadlib();
int portraitRepairRegisterParallel(AlgoProcessData* data);
int portraitRepairUnregisterParallel(AlgoProcessData* data);
int portraitRepairProcessParallel(AlgoProcessData* data);
// A deferred capture job of levels 1 to 4: no performance hint.
bool isPortraitRepairBypassInnerQmvWhenDeferJob(AlgoProcessData* data);
// "vendor.camera.portraitrepair.debug": 1 dumps, 2 bypasses; 0 while properties are off.
int getDebugType();

// The faces handed to the library.
struct PortraitRepairFaceInfo {
    static constexpr int kMaxFaces = 10;
    int32_t faceNum;
    int32_t faceOrient;  // 0, 90, 180 or 270 for all faces
    _stm_rect rects[kMaxFaces];
};

// Tuning fields 1 to 15 in their stored order (index = field - 1).
struct PortraitRepairParams {
    static constexpr int kFields = 15;
    float f[kFields];
};
enum PortraitRepairField : int {
    kPrAlpha = 0,
    kPrBeta,
    kPrMouth,
    kPrEye,
    kPrEyebrow,
    kPrSmoothness,
    kPrQualityStrength,
    kPrQualityDebug,
    kPrRunTimeMemSize,
    kPrBlendWeightMouth,
    kPrBlendWeightEye,
    kPrBlendWeightEyebrow,
    kPrBlendWeightFace,
    kPrBlendWeightBorder,
    kPrBlendWeightJaw,
};

// Ten rows indexed by ISO: ISO, then the first Cols - 1 fields.
template <int Cols>
struct PortraitRepairIsoTable {
    static constexpr int kRows = 10;
    static constexpr int kCols = Cols;
    float rows[kRows][Cols];
};
using PortraitRepairJsonParamsByIso = PortraitRepairIsoTable<10>;
using PortraitRepairJsonParamsByIsoEx = PortraitRepairIsoTable<15>;
using PortraitRepairJsonParamsByIsoExTwo = PortraitRepairIsoTable<16>;

void getportraitRepairJson(AlgoProcessData* data, camera_metadata* meta, float& iso);
void getportraitRepairValue(const PortraitRepairJsonParamsByIso* table, float& iso);
void getportraitRepairValue(const PortraitRepairJsonParamsByIsoEx* table, float& iso);
void getportraitRepairValue(const PortraitRepairJsonParamsByIsoExTwo* table, float& iso);

void prepareImage(DizBufferPlanes& planes, _yuv_image* image);
void prepareProcessParams(AlgoProcessData* data, _yuv_image* image, PortraitRepairFaceInfo& faces, float& iso);
_stm_rect convertToRealFaceRect(AlgoProcessData* data, _stm_rect& rect, _yuv_image* image, int zoom,
                                int satMasterPipeline);
int convertToPROrientation(int angle);

namespace portraitrepair {

// The bound library, in the order the entries are bound.
struct Engine {
    void* handle;
    const char* (*version)();
    int (*create)(const void* config, int mode, void** instance);
    int (*destroy)(void* instance);
    void* processV4;
    int (*processWithYuvExt)(void* instance, _yuv_image* image, _stm_rect* faces, int count, int orientation,
                             void* reserved, float iso);
    void* releaseImg;
    int (*config)(void* instance, int id, const void* value);
    void* configJson;
};

constexpr int kPathChars = 128;
constexpr int kExtendChars = 4096;

// Process-wide state of the library and the settings of the last register.
struct State {
    int32_t isUsePpl3Model = 0;
    int32_t applyTunelo = 0;
    int32_t useLibVersion = 0;
    char modelPath[kPathChars + 1] = {};
    char extend[kExtendChars + 1] = {};
    bool internalFaceDetect = false;
    void* instance = nullptr;
    int32_t estimate = 300;
    int64_t lastRunMs = 300;
};
State& state();
Engine*& engine();

// Process-wide tuning.
struct Tuning {
    PortraitRepairParams param;
    PortraitRepairParams exTwo;
    float isoThres = 800.0f;
    PortraitRepairJsonParamsByIso table10;
    PortraitRepairJsonParamsByIsoEx table15;
    PortraitRepairJsonParamsByIsoExTwo table16;
    bool byIsoLoaded = false;
    bool cached = false;
    int32_t capMode = 0;
};
Tuning& tuning();
// The defaults of every tuning record (tests and load time).
void resetTuning();
PortraitRepairParams defaultParams();

// The library build file for the settings.
const char* libraryFile(int32_t isUsePpl3Model, int32_t useLibVersion);
// The refresh rule: reads the tuning when an ISO table was seen or the capture mode changed.
void refreshTuning(AlgoProcessData* data, camera_metadata* meta, float& iso);
// Creates the library instance with the configuration of the loaded build; the create result.
int createInstance();
// The request's metadata (slot metaIndex), null when outside the slots.
camera_metadata* requestMeta(AlgoProcessData* data);

}  // namespace portraitrepair
}  // namespace android
