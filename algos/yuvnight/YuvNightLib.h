// YUV super night's library binding, shared by the rear (libarcsoft_supernight.so, "ARC_YUVSN_")
// and the front (libarcsoft_portraitsupernight.so, "ARC_SN_", no progress callback) sides. Each
// side has its own record, estimate and last run time; a side descriptor names them.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>

#include <vector>

#include "DIZLogTag.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"
#include "dizcommon/DIZBufferPlanes.h"
#include "dizcommon/DIZLayout.h"
#include "ArcBeautyRecords.h"

namespace android {

// The bound library: loader handle, then Init, Uninit, Process, GetVersion, SetCallback (front: null).
struct YuvNightLib {
    void* libHandle;
    long (*init)(int32_t cameraMode, void** handle);
    long (*uninit)(void** handle);
    long (*process)(void* handle, void* input, void* output, void* param, void* reserved, float totalGain);
    const void* (*getVersion)();
    long (*setCallback)(void* handle, void* callback, void* user);  // callback: int (*)(long, long, void*)
};

constexpr int kYuvNightMaxFrames = 20;
constexpr int kYuvNightIsoZones = 10;

// The library's tuning words of a run.
struct YuvNightTuning {
    int32_t i32CurveBrightness;
    int32_t i32CurveContrast;
    int32_t i32Sharpness;
    float totalGain;
    float fSensorGain;
    float fISPGain;
};
DIZ_CHECK_SIZE(YuvNightTuning, 24);

struct YuvNightGlobalParams {
    int32_t camera_id;
    int32_t input_num;
    int32_t src_w;
    int32_t src_h;
    int32_t src_format;  // 0x801 NV12, 0x802 NV21
    int32_t src_stride;
    int32_t camera_mode;
    int32_t camera_state;
    YuvNightTuning pParam;
};

// Ten ISO zones: threshold, curve brightness, curve contrast, sharpness.
struct JsonParamsYUVNIGHTSetting {
    int32_t zones[kYuvNightIsoZones][4];
};

struct YuvNightInputImages {
    int32_t i32CameraState;
    int32_t i32FrameIndex;
    int32_t i32InputNum;
    int32_t i32Reserved;
    __tag_ASVL_OFFSCREEN InputImages[kYuvNightMaxFrames];
    float InputImagesEV[kYuvNightMaxFrames];
};
DIZ_CHECK_OFFSET(YuvNightInputImages, InputImages, 16);
DIZ_CHECK_OFFSET(YuvNightInputImages, InputImagesEV, 1296);
DIZ_CHECK_SIZE(YuvNightInputImages, 1376);

namespace yuvnight {

// What the run parameters and input record of a side differ in.
struct ParamSide {
    const DIZLogModule& tag;
    int32_t defaultCameraMode;
    const char* notConfigured;  // "%s": the sensor name
    const char* noSensorName;
    const char* parserFailed;   // "%s": the key
    const char* ispGainMissing;
    bool isoOfEachFrame;        // rear: frame i's metadata; front: frame 0's
    YuvNightGlobalParams& params;
    YuvNightInputImages& input;
};

int parseTuning(const ParamSide& side, const char* key, const char* sensorName, JsonParamsYUVNIGHTSetting* out);
int prepareParams(const ParamSide& side, AlgoProcessData* data);
int prepareInput(const ParamSide& side, AlgoProcessData* data, std::vector<DizBufferPlanes>& planes);

struct Side {
    const DIZLogModule& tag;
    const char* library;
    const char* symbols[5];  // Init, Uninit, SetCallback (null: not bound), Process, GetVersion
    const char* missing[5];  // the message of each missing symbol, before " reason = <loader error>"
    const char* memScope;
    const char* registerName;
    const char* unregisterName;
    const char* mallocFail;
    const char* notRegistered;
    const char* loadFail;
    YuvNightLib*& record;
    int32_t& estimate;
    int32_t& lastTime;
};

int registerSide(const Side& side);
int loadlib(const Side& side);
int unloadlib(const Side& side);
int unregisterSide(const Side& side);
int getInfo(const Side& side, AlgoInfoData* info);

}  // namespace yuvnight

// Rear.
extern YuvNightLib* g_rear_diz_yuv_night_lib;
extern int32_t g_rearYNTimeEstimate;
extern int32_t g_rearYNLastTime;
extern int64_t g_rearYNTimeoutThreshold;  // ms
extern std::atomic<bool> g_rearYNCancelFlag;
extern int64_t g_rearYNStartTime;  // ms
int rearYuvNightRegister(AlgoProcessData* data);
int rearYuvNightLoadlib();
int rearYuvNightUnregister(AlgoProcessData* data);
int rearYuvNightUnloadlib();
int rearYuvNightGetInfo(AlgoInfoData* info);
extern YuvNightGlobalParams g_rearYNGlobalParams;
extern YuvNightInputImages g_rearYNInputImages;
// 0 when the key gave values, -1 when it gave none (out untouched).
int RearParseJsonParamsYN(const char* key, const char* sensorName, JsonParamsYUVNIGHTSetting* out);
// 0, -1 without frame 0's or the static metadata, 22 for a format other than NV12/NV21.
int RearPrepareYNParaInfo(AlgoProcessData* data);
int RearPrepareYNInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes);
extern void* g_rearYNHandle;
extern __tag_ASVL_OFFSCREEN g_rearYNOutputImages;
// Always 0 (see yuvnight::process).
int rearYuvNightProcess(AlgoProcessData* data);
// Writes stride x scanline x 3 / 2 bytes to path; an open failure is logged.
void rear_vimo_YN_dumraw(const char* data, const char* path, int32_t width, int32_t height);
// The run's time-out: sets the cancel flag.
void rearYuvNightTimerFunc(sigval value);
// The library's progress callback: 6 (stop) once the time-out expired, else 0.
int processCancelCallback(long lProgress, long lStatus, void* userData);

// Front.
extern YuvNightLib* g_portrait_diz_yuv_night_lib;
extern int32_t g_frontYNTimeEstimate;
extern int32_t g_frontYNLastTime;
int frontYuvNightRegister(AlgoProcessData* data);
int frontYuvNightLoadlib();
int frontYuvNightUnregister(AlgoProcessData* data);
int frontYuvNightUnloadlib();
int frontYuvNightGetInfo(AlgoInfoData* info);
extern YuvNightGlobalParams g_frontYNGlobalParams;
extern YuvNightInputImages g_frontYNInputImages;
int frontYuvNightParseJsonParamsYN(const char* key, const char* sensorName, JsonParamsYUVNIGHTSetting* out);
int frontYuvNightPrepareYNParaInfo(AlgoProcessData* data);
int frontYuvNightPrepareYNInputInfo(AlgoProcessData* data, std::vector<DizBufferPlanes>& planes);
extern void* g_frontYNHandle;
extern __tag_ASVL_OFFSCREEN g_frontYNOutputImages;
int frontYuvNightProcess(AlgoProcessData* data);
void portrait_vimo_YN_dumraw(const char* data, const char* path, int32_t width, int32_t height);

}  // namespace android
