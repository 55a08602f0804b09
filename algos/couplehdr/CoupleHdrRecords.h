// Records of the couple HDR libraries (both generations) and the engine records that bind them.
// Byte layouts are the libraries': little-endian, 64-bit pointers, zeroed before filling.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dizcommon/DIZAlgoWrapper.h"
#include "ArcBeautyRecords.h"

namespace android::chdr {

using GetVersionFn = long (*)(void* handle, void** version);
using UninitFn = long (*)(void** handle);
using ProcessFn = long (*)(void* handle, void* input, void* output, void* param);
using InitV2Fn = long (*)(void** handle, uint8_t denoise, int32_t cameraMode);
using InitV4Fn = long (*)(void** handle, uint8_t denoise, int32_t cameraMode, int32_t inputMode, int32_t sceneType);
using SetStateFn = long (*)(void* handle, uint8_t motion, uint8_t extension);

// The version record: three texts after 32 bytes the program does not read.
struct VersionRecord {
    uint8_t reserved[32];
    const char* version;
    const char* buildDate;
    const char* notice;
};

struct InputV2 {
    int32_t count;
    __tag_ASVL_OFFSCREEN* pInputImages;
    uint8_t reserved[16];
};
static_assert(sizeof(InputV2) == 32 && offsetof(InputV2, pInputImages) == 8);

struct InputV4 {
    int32_t count;
    __tag_ASVL_OFFSCREEN* pInputImages;
    float ev[2];
    uint8_t reserved[32];
};
static_assert(sizeof(InputV4) == 56 && offsetof(InputV4, ev) == 16);

struct FaceInfo {
    int32_t nFace;
    int32_t (*rcFace)[4];  // ten rectangles: left, top, right, bottom
    int32_t* lFaceOrient;  // ten orientation codes
};
static_assert(sizeof(FaceInfo) == 24 && offsetof(FaceInfo, rcFace) == 8 && offsetof(FaceInfo, lFaceOrient) == 16);

struct HdrParamsV2 {
    int32_t Tonelength;
    int32_t Brightness;
    int32_t Saturation;
    int32_t i32EnableFD;
    FaceInfo* pFaceInfo;
    int32_t SceneType;
    int32_t i32SceneRatio;
};
static_assert(sizeof(HdrParamsV2) == 32 && offsetof(HdrParamsV2, SceneType) == 24);

struct HdrParamsV4 {
    uint8_t reserved0[8];
    int32_t Tonelength;
    int32_t Brightness;
    int32_t Saturation;
    int32_t i32EnableFD;
    FaceInfo* pFaceInfo;
    int32_t SceneType;
    int32_t i32SceneRatio;
    int32_t MFNRIndex;
    int32_t NorFrameNum;
    uint8_t reserved1[16];
    int32_t Contrast;
    int32_t iImgOri;
};
static_assert(sizeof(HdrParamsV4) == 72 && offsetof(HdrParamsV4, pFaceInfo) == 24 &&
              offsetof(HdrParamsV4, NorFrameNum) == 44 && offsetof(HdrParamsV4, Contrast) == 64);

struct DenoiseParams {
    int32_t RingNoiseLevel;
    int32_t SharpLevel;
    int32_t ColorDenoiseLevel;
    int32_t LuminDenoiseLevel;
    int32_t DenoiserType;
    int64_t needNcf;
    uint8_t reserved[8];
};
static_assert(sizeof(DenoiseParams) == 40 && offsetof(DenoiseParams, needNcf) == 24);

struct ParamRecord {
    void* pHDRParams;
    DenoiseParams* pDenoiseParams;
};

template <typename Input>
struct HdrArcParam {
    Input input;
    __tag_ASVL_OFFSCREEN output;
    ParamRecord param;
};

// Generation 4.
struct Hdr2FrameEngine {
    void* libHandle;
    GetVersionFn hdrApiGetHDRVersion;
    InitV4Fn hdrApiInit;
    UninitFn hdrApiUninit;
    ProcessFn hdrApiProcess;
    void* handle;
    HdrArcParam<InputV4> arcsoft_hdr_Param;
    uint8_t bDenoiseEnabled;
    int32_t cameraMode;
    int32_t InputMode;
    int32_t SceneType;
};
static_assert(sizeof(Hdr2FrameEngine) == 200);

// Generation 2.
struct Hdr2FrameEngineV2 {
    void* libHandle;
    GetVersionFn hdrApiGetHDRVersion;
    InitV2Fn hdrApiInit;
    UninitFn hdrApiUninit;
    ProcessFn hdrApiProcess;
    SetStateFn hdrApiSetState;
    void* handle;
    HdrArcParam<InputV2> arcsoft_hdr_Param;
    uint8_t bDenoiseEnabled;
    int32_t cameraMode;
    uint8_t motion;
    uint8_t extension;
};
static_assert(sizeof(Hdr2FrameEngineV2) == 184);

// Sizes of the per-request metadata record.
constexpr size_t kParamBytesV2 = 12264;
constexpr size_t kParamBytesV4 = 12280;

// Get-info: estimate = (estimate + last run / 1000) / 2.
int32_t nextEstimate(int32_t estimate, int64_t lastRun);
// Fills a get-info record (null: nothing changes) and keeps the new estimate.
int fillInfo(AlgoInfoData* info, int32_t& estimate, int64_t lastRun, int32_t runTimeMem);

// Binds one function of an opened library; a missing one logs "can not find function %s" under
// the given tag.
void* findFunction(void* lib, const char* name, bool bokehTag);

const char* loaderError();

}  // namespace android::chdr

// State of the generations, for the tests.
namespace android::chdr2 {
const chdr::Hdr2FrameEngineV2* engine();
int initCount();
}  // namespace android::chdr2
namespace android::chdr4 {
const chdr::Hdr2FrameEngine* engine();
const void* metadata();
}  // namespace android::chdr4

#include "dizcommon/DIZPreviewFaceRecords.h"

namespace android {
struct AlgoProcessData;
}

namespace android::chdr {

// Generation 2's exposure-control values, for the parameter text only.
struct ExposureV2 {
    float faceLumaRatio, aecShortGain, drcGain, darkBoostGain;
    int32_t currentOeRatio, curBv, aishutExistMotion, b2d, currentOeLtm;
};

// Generation 4: orientation, the sharpness result and bypass, the AI scene and its JSON limits.
struct SceneV4 {
    int32_t orientation;
    float avgSharpness, varSharpness, selectFrameIndex, totalFrameNumber;
    float maxGyro;
    int32_t aiScene;
    int32_t enableAIScene, indoorLuxForAI, lowlightLuxForAI;
    int32_t redboardDetected;
    uint8_t bypassDecision;
    uint8_t bypassEnable;
};

// The per-request metadata record (a prefix of the 12264 / 12280-byte block).
struct CoupleHdrParam {
    PlatformFaceROIInfo faceRoi;
    int32_t evList[24];
    float lux;
    int32_t hdrScope;
    int32_t iso;
    char sensorName[32];
    int32_t debug;
    union {
        ExposureV2 exposure;  // generation 2
        SceneV4 scene;        // generation 4
    };
};
static_assert(sizeof(CoupleHdrParam) <= kParamBytesV2);

// One tuning row and the table of rows.
struct TuningRow {
    int32_t iso, lumin, color, sharp, ring;
    float lux;
    int32_t tone, bright, sat;
    uint32_t scene;
};
struct SensorTuning {
    TuningRow rows[15];
    uint8_t needNcf;
    uint8_t denoiseEnable;
};
static_assert(sizeof(SensorTuning) == 604);

constexpr int kTuningRows = 15;
constexpr size_t kTuningValues = 153;

// Fills the record from frame 0's metadata and the request; faces are kept only from a whole
// record. v4 keeps the record's earlier values where a source is absent.
void gatherMetadata(AlgoProcessData* data, CoupleHdrParam& p, bool v4);
// Generation 4: the JSON bypass switch and the decision from sharpness and gyro values. Answers
// the frame whose metadata was read last (the last frame when the gyro values were read, else 0).
int bypassDecision(AlgoProcessData* data, CoupleHdrParam& p);
// Generation 4: "COUPLEHDR_AISCENE_DETECTION" when it gives at least three values.
void readAiSceneKeys(CoupleHdrParam& p);
// Generation 4's scene type from the AI scene, the lux limits and the red-board flag.
int32_t aiSceneType(const CoupleHdrParam& p, int32_t sceneType);
// The tuning of the record's sensor (".face" key when faces are present, then the plain key),
// else the built-in table; rows is the row count in use (at most 15).
SensorTuning readTuning(const CoupleHdrParam& p, int& rows);
const SensorTuning& builtinTuning();
// First row whose iso the value reaches / whose lux the value passes; row 0 when none.
int isoRow(const SensorTuning& t, int rows, int32_t iso);
int luxRow(const SensorTuning& t, int rows, float lux);
// The face record for an image of the given size: at most ten faces, none when a detection side is 0.
void convertFaces(const PlatformFaceROIInfo& roi, int32_t width, int32_t height, int32_t& count,
                  int32_t (*rects)[4], int32_t* orient);

// The property overrides of debug bit 1: ISO, EVs, lux and at most one face (count 0 unless
// "persist.camera.chdr.faceorient" is set).
void simulate(CoupleHdrParam& p, int32_t& count, int32_t (*rects)[4], int32_t* orient);

}  // namespace android::chdr
