// YUV super night's library binding, shared by the rear (libarcsoft_supernight.so, "ARC_YUVSN_")
// and the front (libarcsoft_portraitsupernight.so, "ARC_SN_", no progress callback) sides. Each
// side has its own record, estimate and last run time; a side descriptor names them.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>

#include "DIZLogTag.h"
#include "dizcommon/AlgoProcessData.h"
#include "dizcommon/DIZAlgoWrapper.h"

namespace android {

// The bound library: loader handle, then Init, Uninit, Process, GetVersion, SetCallback (front: null).
struct YuvNightLib {
    void* libHandle;
    long (*init)(int32_t cameraMode, void** handle);
    long (*uninit)(void** handle);
    long (*process)(void* handle, void* input, void* output, void* param, void* reserved, float totalGain);
    const void* (*getVersion)();
    long (*setCallback)(void* handle, int (*callback)(long, long, void*), void* user);
};

namespace yuvnight {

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

}  // namespace android
