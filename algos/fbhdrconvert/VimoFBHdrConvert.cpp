// Portrait HDR conversion: entries, the per-request object and its pool, library init and release,
// and the dispatch of a process call to its stage.
#include "fbhdrconvert/VimoFBHdrConvert.h"

#include <cstring>
#include <new>
#include <string>

#include <cutils/properties.h>

#include "DIZBufferAccess.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZTimeCalculater.h"
#include "dizcommon/DIZRecordRelease.h"
#include "glue/DIZGlueCommon.h"
#include "glue/DIZGlueObjects.h"
#include "hdrtransform/VimoHdrTransform.h"

namespace android {

namespace {

// Built at load with the library, as the host expects.
AlgoObjectManager<FBHdrConvertGlobalObject>* gPool = &fbHdrConvertPool();

// The cast makes the result match %lld, since int64_t is plain long on 64-bit Android. The callers
// log it as milliseconds.
long long elapsed(int64_t start) { return static_cast<long long>(getPresentTime() - start); }

// Null stands for a type without a stage, and the caller then skips the name line. A new stage
// needs a case here as well as in the switch of fbHdrConvertProcessItf.
const char* processTypeName(int type) {
    switch (type) {
        case PROCESS_FB_HDR_CONVERT_HDR2SDR: return "PROCESS_FB_HDR_CONVERT_HDR2SDR";
        case PROCESS_FB_HDR_CONVERT_SDR2HDR: return "PROCESS_FB_HDR_CONVERT_SDR2HDR";
        case PROCESS_FB_HDR_CONVERT_SDR2HDR_COPY_ULTRAHDR: return "PROCESS_FB_HDR_CONVERT_SDR2HDR_COPY_ULTRAHDR";
        case PROCESS_FB_HDR_CONVERT_YUV2RGB: return "PROCESS_FB_HDR_CONVERT_YUV2RGB";
        case PROCESS_FB_HDR_CONVERT_RGB2YUV: return "PROCESS_FB_HDR_CONVERT_RGB2YUV";
        default: return nullptr;
    }
}

// Folds two request parameters into one flag of 0 or 1: either one non-zero is enough. With
// 10bits_enable 0 and ultra_hdr_enable 2 the result is 1, not 2.
int initFlag(AlgoProcessData* request) {
    if (glue::param<int>(request, "10bits_enable", 0) != 0) return 1;
    return glue::param<int>(request, "ultra_hdr_enable", 0) != 0 ? 1 : 0;
}

// property_get returns the length of the value, so a property that is unset with the empty default
// gives 0 and counts as off. The match is exact: "1" or "TRUE" is off too.
bool assertPanic(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {};
    return property_get(name, value, "") > 0 && std::strcmp(value, "true") == 0;
}

}  // namespace

AlgoObjectManager<FBHdrConvertGlobalObject>& fbHdrConvertPool() {
    // Never destroyed (objects may still be listed at exit), and built in the library's own
    // storage, so that a host that unloads the library leaves no empty pool behind.
    using Pool = AlgoObjectManager<FBHdrConvertGlobalObject>;
    // Placement new needs memory with the pool's own alignment, and a plain char array promises
    // only that of char.
    alignas(Pool) static unsigned char storage[sizeof(Pool)];
    // A function-local static is initialised once even when threads race to the first call. It
    // also lets gPool, or an initialiser in another source that runs earlier, get a finished pool.
    static Pool* instance = new (storage) Pool("FBHdrConvert");
    return *instance;
}

// The two tables are the members without an initialiser in the class, so they are zeroed here;
// until an HDR-to-SDR run fills them, a reader finds zeros and not indeterminate values.
FBHdrConvert::FBHdrConvert() {
    std::memset(mHlgGammaTable, 0, sizeof(mHlgGammaTable));
    std::memset(mSrgbGammaTable, 0, sizeof(mSrgbGammaTable));
}

// Frees neither the half-float image nor the algorithm handle; destroyInstance gives those back
// before it deletes the instance.
FBHdrConvert::~FBHdrConvert() = default;

namespace fbhc {

FBHdrConvertGlobalObject* objectOf(AlgoProcessData* request) {
    if (request == nullptr) return nullptr;
    void* address = dizrec::readAddress(request->pParamsHolder, kFbHdrConvertObjectKey);
    if (address == nullptr) return nullptr;
    if (!gPool->owns(address)) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "%s names %p, which is no object of this library: ignored",
                 kFbHdrConvertObjectKey, address);
        // A refused address counts as a missing key, so fbHdrConvertRegister goes on to bind a
        // fresh object and overwrites the value.
        return nullptr;
    }
    return static_cast<FBHdrConvertGlobalObject*>(address);
}

// The caller must have checked the request for null. Each call takes another object, even when the
// key already names one, so callers that want to reuse ask objectOf first.
FBHdrConvertGlobalObject* bindObject(AlgoProcessData* request) {
    // Without a holder the request could never name the object, nor give it back.
    if (request->pParamsHolder == nullptr) return nullptr;
    FBHdrConvertGlobalObject* object = gPool->allocate();
    if (object == nullptr) return nullptr;
    // The address is stored as decimal text, for example 0x7000 as "28672", and objectOf reads it
    // back from the same key.
    request->pParamsHolder->setValue(kFbHdrConvertObjectKey, std::to_string(reinterpret_cast<uintptr_t>(object)));
    // Each callback returns its own object: a later bind for the same request replaces the key.
    request->addReleaseCallback([object](AlgoProcessData*) { gPool->cache(object); });
    // The callback leaves the instance alone, so the object returns to the pool with whatever
    // gFbHdrConvert holds. That is why the callers test the field before they create an instance.
    return object;
}

FBHdrConvert* instanceOf(AlgoProcessData* request, const char* noObjectLine) {
    FBHdrConvertGlobalObject* object = objectOf(request);
    if (object == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "%s", noObjectLine);
        return nullptr;
    }
    // An object can be bound without an instance, after a failed library load or an unregister.
    // This case gets its own log line, and the null pointer is then returned like the missing
    // object.
    if (object->gFbHdrConvert == nullptr) DIZ_LOGE(ALGO_FB_HDR_CONVERT, "gFbHdrConvert is null!");
    return object->gFbHdrConvert;
}

// Tears down in the reverse order of register and init: algorithm handle, image, library, then the
// instance. It does nothing for an object without an instance, so unregister can call it on each
// listed object.
void destroyInstance(FBHdrConvertGlobalObject* object, AlgoProcessData* request) {
    if (object == nullptr || object->gFbHdrConvert == nullptr) return;
    FBHdrConvert& instance = *object->gFbHdrConvert;
    // What the instance still owns goes with it: a handle no SDR-to-HDR run released and the RGBA
    // image of a YUV-to-RGB run without its RGB-to-YUV.
    if (instance.mIsAlgoInit) {
        HDRTransform_ReleaseParams block{};
        block.hdrTransformFlag = instance.hdrTransformFlag;
        if (int ret = instance.uninitAlgo(&block); ret != 0)
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "uninitAlgo failed! ret = %d", ret);
        // Cleared even when uninitAlgo failed, because the instance is about to go and nothing
        // could retry. fbHdrConvertUninit differs: it keeps the flag set on failure.
        instance.mIsAlgoInit = false;
    }
    if (instance.mRgba16fBuffer != nullptr) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "release RGBA16F");
        // The request must not keep pointing at the released image.
        if (request != nullptr && request->pRgbaImage == instance.mRgba16fBuffer) request->pRgbaImage = nullptr;
        DIZMemTrace::HardwareBuff::release(instance.mRgba16fBuffer, __FILE__, __LINE__);
        instance.mRgba16fBuffer = nullptr;
        // The handle gets no release of its own; it is dropped together with the buffer so that
        // neither outlives the other.
        instance.mRgba16fHandle = nullptr;
    }
    // Must follow uninitAlgo, which works on the algorithm this call unloads.
    object->gFbHdrConvert->unLoadAlgoAPI();
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "release gFbHdrConvert: %p", static_cast<void*>(object->gFbHdrConvert));
    glue::deleteTracked(object->gFbHdrConvert, __FILE__, __LINE__);
}

int initCameraMode(AlgoProcessData* request) {
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "Input param is null!");
        return 1;
    }
    // The mode comes from the physical camera id; the logical id is only logged.
    const int mode = hdrtrans::cameraModeBit(request->physicCameraId);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "cameraId: %d, physicCameraId: %d, cameraMode: %d", request->logicCameraId,
             request->physicCameraId, mode);
    return mode;
}

// Under bypass, register returns 0 without binding an object. A later fbHdrConvertInit for that
// request then ends with -1, unless an object was bound some other way.
bool bypass() { return hdrtrans::debugProperty("persist.camera.tavro.fbhc.bypass") != 0; }
bool dumpOn() { return hdrtrans::debugProperty("persist.camera.tavro.fbhc.dump") != 0; }

// Without an owned image it returns at once and leaves the request's slot as it is. With one, it
// clears the slot without comparing pointers, whereas destroyInstance clears it only when it names
// this image.
void releaseRgba(AlgoProcessData* request, FBHdrConvert& instance) {
    if (instance.mRgba16fBuffer == nullptr) return;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "release RGBA16F");
    DIZMemTrace::HardwareBuff::release(instance.mRgba16fBuffer, __FILE__, __LINE__);
    instance.mRgba16fBuffer = nullptr;
    instance.mRgba16fHandle = nullptr;
    if (request != nullptr) request->pRgbaImage = nullptr;
}

}  // namespace fbhc

// Makes sure the request has an object and the object a loaded instance. Calling it again for the
// same request finds both and returns 0. A null request gives 22; a failed bind, construction or
// library load gives -1.
int fbHdrConvertRegister(AlgoProcessData* request) {
    if (fbhc::bypass()) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertRegister bypass");
        return 0;
    }
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "Input param is null!");
        return 22;
    }
    FBHdrConvertGlobalObject* object = fbhc::objectOf(request);
    if (object == nullptr) {
        object = fbhc::bindObject(request);
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "gObj=%p", static_cast<void*>(object));
    }
    // Reached when the request has no parameter holder or the pool handed out nothing.
    if (object == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "gObj is null!");
        return -1;
    }
    DIZTraceScope trace("fbHdrConvertRegister");
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E");
    const int64_t start = getPresentTime();
    int result = 0;
    if (object->gFbHdrConvert != nullptr) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "gFbHdrConvert is not null!");
    } else {
        object->gFbHdrConvert = glue::newTracked<FBHdrConvert>(__FILE__, __LINE__);
        if (object->gFbHdrConvert == nullptr) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "construct FBHdrConvert failed!");
            result = -1;
        } else if (int ret = object->gFbHdrConvert->loadAlgoAPI(kPortraitHdrTransformLib, kPortraitHdrTransformAlgo);
                   ret != 0) {
            DIZ_LOGE(ALGO_FB_HDR_CONVERT, "loadAlgoAPI failed! ret = %d", ret);
            // Only the instance goes after a failed load. The object stays bound to the request
            // and returns to the pool through its release callback.
            glue::deleteTracked(object->gFbHdrConvert, __FILE__, __LINE__);
            result = -1;
        }
    }
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertRegister timecost: %lldms", elapsed(start));
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "X");
    return result;
}

// Binds a new object even when the request has one; the key then names the new one and each object
// keeps its own callback. The object is returned even if no instance could be made, so
// gFbHdrConvert must be tested before use.
FBHdrConvertGlobalObject* getFbHdrConvertObj(AlgoProcessData* request) {
    if (request == nullptr) return nullptr;
    FBHdrConvertGlobalObject* object = fbhc::bindObject(request);
    if (object == nullptr) return nullptr;
    DIZ_LOGI(LOGIC, "set obj=%p to pParam=%p, captureSqId=%lld", static_cast<void*>(object),
             static_cast<void*>(request->pParamsHolder), static_cast<long long>(request->captureSequenceId));
    // Register finds the object just bound through the key, so it adds the instance without taking
    // a second object.
    if (object->gFbHdrConvert == nullptr) fbHdrConvertRegister(request);
    return object;
}

// With an object under the key, only that object's instance is destroyed and the object stays in
// the pool. A null request, or one without an object, takes the other branch and tears down the
// whole pool.
int fbHdrConvertUnregister(AlgoProcessData* request) {
    if (fbhc::bypass()) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertUnregister bypass");
        return 0;
    }
    DIZTraceScope trace("fbHdrConvertUnregister");
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E");
    const int64_t start = getPresentTime();
    if (FBHdrConvertGlobalObject* object = fbhc::objectOf(request)) {
        fbhc::destroyInstance(object, request);
    } else {
        // The instances go before the pool is released: the object holds a raw pointer and has no
        // destructor, so dropping the object alone would not free its instance.
        gPool->forEach([](FBHdrConvertGlobalObject* listed) { fbhc::destroyInstance(listed); });
        gPool->release();
    }
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertUnregister timecost: %lldms", elapsed(start));
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "X");
    return 0;
}

// Needs a registered request, as it looks the instance up and does not create one. Returns 22 for
// a null request and -1 when there is no instance or initAlgo fails.
int fbHdrConvertInit(AlgoProcessData* request) {
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "Input param is null!");
        return 22;
    }
    FBHdrConvert* instance = fbhc::instanceOf(request, "obj is nullptr!");
    if (instance == nullptr) return -1;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E");
    HDRTransform_InitParams record{};
    record.GammaEnable = 1;
    record.LutEnable = 0;
    record.SharpenEnable = 0;
    record.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    record.HRCameraMode = fbhc::initCameraMode(request);
    record.hdrTransformFlag = initFlag(request);
    if (hdrtrans::debugProperty("persist.camera.faceinfo.simu_10bit") != 0) FBHdrConvertDebug();
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "APIType: %d, tmcModeFlag: %d, HRCameraMode: %d, hdrTransformFlag: %d", 0,
             record.tmcModeFlag, record.HRCameraMode, record.hdrTransformFlag);
    // Kept before initAlgo runs, because the uninit paths copy this value into their release block
    // and must pass what init was given.
    instance->hdrTransformFlag = record.hdrTransformFlag;
    if (int ret = instance->initAlgo(&record, frGetLogLevel()); ret != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "initAlgo failed! ret = %d", ret);
        return -1;
    }
    // Set only after success. fbHdrConvertReleaseResource and destroyInstance rely on it to call
    // uninit just for an algorithm that was initialised.
    instance->mIsAlgoInit = true;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "X");
    return 0;
}

// Does not look at mIsAlgoInit itself; fbHdrConvertReleaseResource tests it before calling.
int fbHdrConvertUninit(AlgoProcessData* request) {
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "Input param is null!");
        return 22;
    }
    FBHdrConvert* instance = fbhc::instanceOf(request, "obj is null!");
    if (instance == nullptr) return -1;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E");
    HDRTransform_ReleaseParams block{};
    block.hdrTransformFlag = instance->hdrTransformFlag;
    if (int ret = instance->uninitAlgo(&block); ret != 0) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "uninitAlgo failed! ret = %d", ret);
        // mIsAlgoInit stays true here, so a later fbHdrConvertReleaseResource or destroyInstance
        // tries the uninit again.
        return -1;
    }
    instance->mIsAlgoInit = false;
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "X");
    return 0;
}

// One of the two properties being "true" is enough, and the second is read only when the first is
// not. fbHdrConvertInit passes the result to initAlgo, so a change takes effect at the next init.
int frGetLogLevel() {
    if (assertPanic("persist.sys.assert.panic") || assertPanic("persist.camera.assert.panic")) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "the log capture is open, logLevel: %d", 31);
        return 31;
    }
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "the log capture is closed, logLevel: %d", 1);
    return 1;
}

int fbHdrConvertProcessItf(AlgoProcessData* request) {
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "Input param is null!");
        return 22;
    }
    DIZTraceScope trace("fbHdrConvertProcessItf");
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E");
    const int64_t start = getPresentTime();
    const std::string key = glue::processTypeKey();
    // The default 0 matches no stage, as the stage values run from 78 to 82, so a request without
    // the key runs none of them.
    const int type = glue::param<int>(request, key, 0);
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "get processType: %s, %d", key.c_str(), type);
    if (const char* name = processTypeName(type)) DIZ_LOGI(ALGO_FB_HDR_CONVERT, "%s", name);
    int result = 0;
    switch (type) {
        case PROCESS_FB_HDR_CONVERT_HDR2SDR: result = fbhc::stageHdrToSdr(request); break;
        case PROCESS_FB_HDR_CONVERT_SDR2HDR: result = fbHdrConvertProcessSDR2HDR(request, false); break;
        // Both SDR-to-HDR types share one function and differ only in the flag: 79 passes false,
        // 80 passes true.
        case PROCESS_FB_HDR_CONVERT_SDR2HDR_COPY_ULTRAHDR: result = fbHdrConvertProcessSDR2HDR(request, true); break;
        case PROCESS_FB_HDR_CONVERT_YUV2RGB: result = fbhc::stageYuvToRgb(request); break;
        case PROCESS_FB_HDR_CONVERT_RGB2YUV: result = fbhc::stageRgbToYuv(request); break;
        default: DIZ_LOGE(ALGO_FB_HDR_CONVERT, "processflag: %d, not support!", type); break;
    }
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "fbHdrConvertProcessItf timecost: %lldms", elapsed(start));
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "X");
    return result;
}

// Reports success without touching its argument, so null is accepted.
int fbHdrConvertGetInfoFunc(AlgoInfoData*) { return 0; }

// Gives back what the stages left behind but keeps the instance and its library loaded, so the
// request can be initialised again without another register.
int fbHdrConvertReleaseResource(AlgoProcessData* request) {
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "E");
    DIZTraceScope trace("fbHdrConvertReleaseResource");
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "Input param is null!");
        return 22;
    }
    FBHdrConvertGlobalObject* object = fbhc::objectOf(request);
    if (object == nullptr) {
        DIZ_LOGE(ALGO_FB_HDR_CONVERT, "obj is null!");
        return -1;
    }
    if (FBHdrConvert* instance = object->gFbHdrConvert) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "mIsAlgoInit: %d, RGBA16F: %p", instance->mIsAlgoInit ? 1 : 0,
                 instance->mRgba16fBuffer);
        // The result is not used: the image is released even if the uninit failed.
        if (instance->mIsAlgoInit) fbHdrConvertUninit(request);
        fbhc::releaseRgba(request, *instance);
    }
    LocalHDRData* local = request->pLocalHDRMeta;
    // The mask buffer is released only while valid is 0; otherwise it stays in place. Clearing the
    // pointer afterwards makes a second call skip it.
    if (local != nullptr && local->valid == 0 && local->hwBuffer72 != nullptr) {
        DIZ_LOGI(ALGO_FB_HDR_CONVERT, "release linearMaskBuffer");
        DIZMemTrace::HardwareBuff::release(local->hwBuffer72, __FILE__, __LINE__);
        local->hwBuffer72 = nullptr;
    }
    DIZ_LOGI(ALGO_FB_HDR_CONVERT, "X");
    return 0;
}

}  // namespace android
