// State the gallery-edit face edit keeps from register to unregister, shared by its register
// and process files. Everything here is guarded by gl_InitMutex.
#pragma once

#include <EGL/egl.h>
#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "DIZCommon.h"

namespace android {
class DIZParamsHolder;
struct TexConvertData;

namespace faceedit {

constexpr int kStatusInvalid = 769;
constexpr int kStatusGpu = 2;
constexpr int kStatusNoMemory = 1039;
constexpr int kFuncTypeIdPhoto = 1;
constexpr int kBeautyParamCount = 14;

// Sensor names of the configuration file: count, then 32 names of 128 bytes.
struct SensorNameTable {
    static constexpr int kSlots = 32;
    static constexpr int kSlotSize = 128;
    uint32_t count;
    char names[kSlots][kSlotSize];
};
static_assert(sizeof(SensorNameTable) == 4100, "sensor-name table is 4100 bytes");
static_assert(offsetof(SensorNameTable, names) == 4, "names follow the count");

struct EglEnv {
    EGLDisplay eglDisplay;
    EGLContext eglContext;
    EGLContext sharedContext;  // never set
    EGLSurface eglSurfaceDraw;
    EGLSurface eglSurfaceRead;
};

extern AlgoProcessData gl_algoProcessData;
extern pthread_mutex_t gl_InitMutex;
extern bool gl_isFFDInit;
extern bool gl_isFBInit;
extern SensorNameTable gl_sensorName;
extern EglEnv gl_eglEnv;
extern TexConvertData* gl_texConvertHandle;
extern void* gl_hwBufferNv21;
extern int32_t gl_iFaceBeautyVersion;
// The record's sensor name and face-beauty strategy (the request record has no words for them).
extern char gl_recordSensorName[32];
extern int32_t gl_fbStrategy;

// Reads the sensor-name table of the configuration file into table: at most the bytes the
// host handed back and at most 32 names; zeroed when there are none.
void readSensorNameTable(SensorNameTable* table);

// One message of a table of messages taking one int.
std::string withValue(const char* format, int value);

// The result key of an entry: buildParamKey("", phase, name, "INT_BASIC").
std::string resultKey(const char* phase, const char* name = "result");
void writeResult(DIZParamsHolder* holder, const char* phase, int status);

// Binds the environment recorded at face-beauty registration; with none the calling thread is
// left with no context.
void bindRecordedEnv();
// Leaves the calling thread with no current context.
void unbindContext();
// What is current on the calling thread, and binding it again.
struct SavedEnv {
    EGLDisplay display;
    EGLSurface draw;
    EGLSurface read;
    EGLContext context;
};
SavedEnv saveCurrentEnv();
void restoreEnv(const SavedEnv& env);

// The dump switch: the host's flag and "vendor.tavro.facebeatuty.ipu.dump" = "true"/"TRUE".
bool dumpEnabled();
// "<folder>/<stamp><name>_<w>x<h>_<s>x<l>.<ext>", the folder being the gallery dump folder.
std::string dumpPath(long long stamp, const char* name, int w, int h, int s, int l, const char* ext);

}  // namespace faceedit
}  // namespace android
