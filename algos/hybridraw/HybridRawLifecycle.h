// What versions 1 and 2 of hybrid raw do alike around their one process-wide algorithm object:
// creating and deleting it under the host's memory map, loading the library, the start-up
// configuration, the thread priority around a run and the get-info estimate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "DIZAlgoBase_V2.h"
#include "DIZCommon.h"
#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"

namespace android {
namespace hybridraw {

constexpr const char* kLibraryPath = "/odm/lib64/libTZAlgoCamHybridRaw.so";
constexpr const char* kAlgoName = "HYBRID_RAW";
constexpr int kInitLogLevel = 31;
constexpr int64_t kEarlyInitMemory = 10000000001LL;  // bytes; more than 10^10 initialises at register

// Fields both versions' objects carry after the adapter.
struct ObjectConfig {
    int32_t runtimeMemSize = 800;  // MB
    int32_t processTime = 1000;    // ms; the capture flows store the last run time
    int32_t minMemory = 8;         // GB, logged only
    bool isInited = false;
    int64_t totalMemory = 0;  // bytes, from the request
};

// Copies at most max 32-bit values of a global JSON key into out; the key's value count (0 when
// absent).
size_t readJsonInts(const char* key, int32_t* out, size_t max);

// The init bypass property, read only while the host's property switch is on.
bool initBypassed();

// The request's "total_memory" (int64, 0 when absent or without a request).
int64_t totalMemoryOf(AlgoProcessData* data);

// "com.tavro.hybrid.raw.param" (exactly three values) into the three estimates, and
// "com.tavro.diz.hybridraw.thread.priority" (its first value; 0 when absent).
void readRawParam(ObjectConfig& config);
void readThreadPriority(int32_t& threadPriority);

// Sets the calling thread's priority to threadPriority (raise) or back to 0 (restore) when
// threadPriority is not 0; -1 without object.
int applyThreadPriority(const void* object, int32_t threadPriority, bool raise);
template <class Object>
int applyThreadPriority(const Object* object, bool raise) {
    return applyThreadPriority(object, object != nullptr ? object->threadPriority : 0, raise);
}

// Get-info: 1000 ms and 800 MB without object, else processTime and, unless memoryMb is given,
// width x height x count >> 19 in 64 bits (held to int32). A null record is left alone.
void reportInfo(AlgoInfoData* info, const ObjectConfig* config, const int32_t* memoryMb);

// A request the hint operations can use: with a parameter holder ("param is nullptr!" or
// "pParamsHolder is nullptr!" otherwise).
bool hintRequestOk(AlgoProcessData* request);
// A deferred job of levels 1 to 4 ("capture_job_type" 1); false, logged, without holder.
bool deferredJob(AlgoProcessData* request);

// The SD-to-GAN decision over a version's own counters: 1 switches to the GAN model. The staged
// version logs the key's count as unsigned.
int switchSDToGan(AlgoProcessData* data, int isOpenSD, int32_t& lastL0TimeMs, int32_t& l0l1Count, bool staged);

// The memory map entries of the objects (the sizes the host expects of them).
void trackObject(void* object, size_t bytes, const char* file, int line);
void untrackObject(void* object, const char* file, int line);

// Loads the library into a new object; the object, or null with *status the adapter's code
// after the error line (the object untracked and deleted).
template <class Object>
Object* createLoaded(size_t trackedBytes, int* status) {
    auto* object = new Object();
    trackObject(object, trackedBytes, __FILE__, __LINE__);
    *status = object->loadAlgoAPI(kLibraryPath, kAlgoName);
    if (*status != 0) {
        untrackObject(object, __FILE__, __LINE__);
        delete object;
        DIZ_LOGE(ALGO_HYBRIDRAW, "loadAlgoAPI failed: %d", *status);
        return nullptr;
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "loadAlgoAPI success!");
    return object;
}

// Closes the library and deletes the object; object becomes null.
template <class Object>
void destroy(Object*& object) {
    if (object == nullptr) return;
    object->unLoadAlgoAPI();
    untrackObject(object, __FILE__, __LINE__);
    delete object;
    object = nullptr;
}

// After initAlgo: marks the object initialised, or unloads and deletes it (the code returned).
template <class Object>
int finishInit(Object*& object, int status) {
    if (status == 0) {
        object->config.isInited = true;
        DIZ_LOGI(ALGO_HYBRIDRAW, "initAlgo success.");
        return 0;
    }
    destroy(object);
    DIZ_LOGE(ALGO_HYBRIDRAW, "initAlgo failed: %d", status);
    return status;
}

// Uninitialises an initialised object without unloading it.
template <class Object>
void uninitObject(Object* object, bool logDone) {
    if (object == nullptr || !object->config.isInited) return;
    object->config.isInited = false;
    object->uninitAlgo(nullptr);
    if (logDone) DIZ_LOGI(ALGO_HYBRIDRAW, "uninitAlgo done.");
}

// Unregister: uninitialise, unload and delete under lock; always 0.
template <class Object>
int unregisterObject(std::recursive_mutex& lock, Object*& object, bool logDone) {
    DIZTraceScope trace("hybridRawUnregister");
    const int64_t start = getPresentTime();
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        uninitObject(object, logDone);
        destroy(object);
    }
    DIZ_LOGI(ALGO_HYBRIDRAW, "hybridRawUnregister time = %d ms", static_cast<int>(getPresentTime() - start));
    return 0;
}

// The part of register after its checks: an existing object is logged and kept (-1); otherwise a
// new one is loaded, takes "total_memory" and above 10^10 bytes is initialised at once through
// init(). *done is set when that result ends the registration before the configuration is read
// (a failed load or initialisation).
template <class Object, class Init>
int registerObject(Object*& object, size_t trackedBytes, AlgoProcessData* data, Init init, bool* done) {
    *done = false;
    if (object != nullptr) {
        DIZ_LOGE(ALGO_HYBRIDRAW, "gHybridRawObj is not null %p", static_cast<void*>(object));
        return -1;
    }
    int status = 0;
    object = createLoaded<Object>(trackedBytes, &status);
    if (object == nullptr) {
        *done = true;
        return status;
    }
    object->config.totalMemory = totalMemoryOf(data);
    DIZ_LOGI(ALGO_HYBRIDRAW, "totalMemory: %lld", static_cast<long long>(object->config.totalMemory));
    if (object->config.totalMemory < kEarlyInitMemory) return 0;
    status = init();
    *done = status != 0;
    return status;
}

}  // namespace hybridraw
}  // namespace android
