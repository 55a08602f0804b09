// Capture HDR transform: registration, the per-run handle, the init record, the camera mode and the
// dispatch of a process call to the source or the final stage.
#include <cstdlib>
#include <cstring>

#include <cutils/properties.h>

#include "DIZAlgoEntries.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"
#include "glue/DIZGlueCommon.h"
#include "hdrtransform/VimoHdrTransform.h"

namespace android {

// Keeps one library object for capture and one for the reference path in globals, and takes the
// capture object through its life. Registering builds it and loads its library, each stage then
// runs between an init and an uninit inside withCaptureHandle, and unregistering unloads and
// deletes it. The init record is filled again from the request before each capture run, so the
// mode may change between runs. A failed init deletes the object, so whoever holds the global
// pointer has to clear it.
VimoHdrTransform* pHDRTransform = nullptr;
VimoHdrTransform* pHDRTransformRef = nullptr;
HDRTransform_InitParams gHdrTransformInitParams{};
HDRTransform_InitParams gHdrTransformRefInitParams{};
// Held for the whole of a capture run and while unregistering. It is not recursive: a run callback
// that called withCaptureHandle or hdrTransformUnregister would block on its own thread.
std::mutex gHdrTransformMutex;

namespace {

constexpr int kSourceStage = 72;

std::mutex gSensorNameMutex;
std::string gSensorName = "none";

bool masterMode(const AlgoProcessData* request) {
    return request->capMode == DIZ_CAPMODE_MASTER || request->capMode == DIZ_CAPMODE_QPAN_PARALLEL;
}

// The trace entry is removed first, while the address is still that of a live object. The
// reference parameter clears the variable passed in, which is the global itself only when the
// caller passes the global.
void destroy(VimoHdrTransform*& object) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(object, __FILE__, __LINE__));
    delete object;
    object = nullptr;
}

}  // namespace

namespace hdrtrans {

// Returns a copy made under the lock, so the caller's string stays valid when another thread sets
// a new name.
std::string sensorName() {
    std::lock_guard<std::mutex> lock(gSensorNameMutex);
    return gSensorName;
}

// The name must be a non-null, terminated string, as it is assigned straight to a std::string.
void setSensorName(const char* name) {
    std::lock_guard<std::mutex> lock(gSensorNameMutex);
    gSensorName = name;
}

// Runs one stage with the capture handle set up around it and returns the stage's own result. With
// no object or a failed init the answer is -1 and the stage is not called; a failed uninit is
// logged but does not change the result.
int withCaptureHandle(AlgoProcessData* request, const std::function<int()>& run) {
    std::lock_guard<std::mutex> lock(gHdrTransformMutex);
    if (pHDRTransform == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "pHDRTransform is null!");
        return -1;
    }
    hdrTransformInitParam(request, gHdrTransformInitParams);
    if (hdrTransformInit(pHDRTransform, gHdrTransformInitParams) != 0) {
        // hdrTransformInit has deleted the object but cleared only its own copy of the pointer.
        // Without this line the global would dangle; with it, later runs answer -1 until the next
        // registration.
        pHDRTransform = nullptr;
        return -1;
    }
    const int result = run();
    hdrTransformUninit(CALLER_CAPTURE);
    return result;
}

// Reads a leading decimal number: "12abc" gives 12, while an unset or non-numeric property gives
// 0. With the global flag off the property is not read at all.
int debugProperty(const char* name) {
    if (!g_PropEnableFlag) return 0;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get(name, value, "");
    return static_cast<int>(std::strtol(value, nullptr, 10));
}

// Takes the picture title, or the current time when there is none, and keeps at most 255
// characters, so a title of 300 loses its last 45.
std::string dumpName(AlgoProcessData* request) {
    std::string name = request->pParamsHolder != nullptr ? request->pParamsHolder->getValue("picture_title") : "";
    if (name.empty()) {
        char now[128] = {};
        getFormatTime(now, sizeof(now));
        name = now;
    }
    if (name.size() > 255) name.resize(255);
    return name;
}

}  // namespace hdrtrans

VimoHdrTransform::VimoHdrTransform() {
    // Zeroed caches count as unset, because the gamma code takes them only when entry 256 of both
    // is set.
    std::memset(mFirstGammaCache, 0, sizeof(mFirstGammaCache));
    std::memset(mSecondGammaCache, 0, sizeof(mSecondGammaCache));
}

VimoHdrTransform::~VimoHdrTransform() = default;

// A repeated call keeps the existing object and its init record and answers 0. A failed allocation
// or library load answers -1 and leaves the global null, so registration can be tried again.
int hdrTransformRegister(AlgoProcessData* request) {
    if (request == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "Input param is null!");
        return 22;
    }
    DIZTraceScope trace("HdrTransformRegister");
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "HdrTransformRegister E");
    const int64_t start = getPresentTime();
    int result = 0;
    if (pHDRTransform != nullptr) {
        DIZ_LOGI(ALGO_HDR_TRANSFORM, "pHDRTransform is not null!");
    } else {
        pHDRTransform = new (std::nothrow) VimoHdrTransform();
        if (pHDRTransform == nullptr) {
            DIZ_LOGE(ALGO_HDR_TRANSFORM, "construct HDRTransform failed!");
            result = -1;
        } else {
            // Entered before the library is loaded, so that destroy finds the entry when loading
            // fails.
            DIZMemTrace::nativeMemAdd(
                DIZMemTrace::mapInsert(pHDRTransform, sizeof(VimoHdrTransform), __FILE__, __LINE__));
            const int ret = pHDRTransform->loadAlgoAPI(kHdrTransformCameraLib, kHdrTransformAlgoName);
            if (ret != 0) {
                DIZ_LOGE(ALGO_HDR_TRANSFORM, "loadAlgoAPI failed! ret = %d", ret);
                destroy(pHDRTransform);
                result = -1;
            } else {
                std::memset(&gHdrTransformInitParams, 0, sizeof(gHdrTransformInitParams));
                hdrTransformInitParam(request, gHdrTransformInitParams);
            }
        }
    }
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "HdrTransformRegister time = %lld ms", static_cast<long long>(getPresentTime() - start));
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "X");
    return result;
}

int hdrTransformUnregister(AlgoProcessData*) {
    DIZTraceScope trace("hdrTransformUnregister");
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "hdrTransformUnregister E");
    {
        // A stage still running holds the lock: the object goes only after it.
        std::lock_guard<std::mutex> lock(gHdrTransformMutex);
        if (pHDRTransform != nullptr) {
            // The library is unloaded through the object, so this has to come before the delete.
            pHDRTransform->unLoadAlgoAPI();
            destroy(pHDRTransform);
        }
    }
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "hdrTransformUnregister X");
    return 0;
}

int hdrTransformGetInfo(AlgoInfoData*) { return 0; }

int hdrTransformProcess(AlgoProcessData* request) {
    const std::string key = glue::processTypeKey();
    const int type = glue::param<int>(request, key, 0);
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "get processType: %s, %d", key.c_str(), type);
    // Any type other than the source stage, including the default 0 of an absent parameter, runs
    // the final stage.
    return type == kSourceStage ? hdrTransformProcessSrc(request) : hdrTransformProcessFinal(request);
}

int hdrTransformInitParam(AlgoProcessData* request, HDRTransform_InitParams& params) {
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "E");
    params.tmcModeFlag = glue::param<int>(request, "sunsetStatus", 0);
    params.reserved0 = 0;
    params.APIType = 0;
    params.HRCameraMode = 1;
    const bool master = request != nullptr && masterMode(request);
    // The master modes give gamma 0, LUT 1, sharpening 1; the other modes give 1, 0, 0. A null
    // request counts as not master.
    params.GammaEnable = master ? 0 : 1;
    params.LutEnable = master ? 1 : 0;
    params.SharpenEnable = master ? 1 : 0;
    DIZ_LOGI(ALGO_HDR_TRANSFORM, "X, initParam tmcModeFlag: %d, GammaEnable: %d, LutEnable: %d SharpenEnable: %d",
             params.tmcModeFlag, params.GammaEnable, params.LutEnable, params.SharpenEnable);
    return 0;
}

// On failure the object is unloaded and deleted here, and the caller must then clear its own
// pointer, since this one is passed by value.
int hdrTransformInit(VimoHdrTransform* object, HDRTransform_InitParams& params) {
    if (object == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "VimoHdrTransform pHandler is null!");
        return -1;
    }
    const int ret = object->initAlgo(&params, 32);
    if (ret == 0) return 0;
    DIZ_LOGE(ALGO_HDR_TRANSFORM, "initAlgo failed! pHandler: %p, ret: %d", static_cast<void*>(object), ret);
    object->unLoadAlgoAPI();
    destroy(object);
    return -1;
}

// Releases only the library handle; the object stays loaded for the next init. An unknown caller
// or a missing object is ignored.
void hdrTransformUninit(CallerType caller) {
    HDRTransform_ReleaseParams block{};
    VimoHdrTransform* object = caller == CALLER_CAPTURE ? pHDRTransform
                               : caller == CALLER_REFERENCE ? pHDRTransformRef
                                                            : nullptr;
    if (object == nullptr) return;
    const int ret = object->uninitAlgo(&block);
    if (ret == 0) return;
    if (caller == CALLER_CAPTURE)
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "capture hdrTransform uninit failed, ret %d", ret);
    else
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "ref hdrTransform uninit failed, ret %d", ret);
}

// Each result is a separate bit, but the bits do not follow the id order (1 gives 16, 2 gives 2),
// so a shift by the id cannot replace the table.
int hdrtrans::cameraModeBit(int physicalCameraId) {
    switch (physicalCameraId) {
        case 1: return 16;
        case 2: return 2;
        case 3: return 4;
        case 4: return 8;
        default: return 1;
    }
}

int getInitCameraMode(AlgoProcessData* request) {
    if (request == nullptr) {
        DIZ_LOGE(ALGO_HDR_TRANSFORM, "input pParam:%p", static_cast<void*>(request));
        return 1;
    }
    const int mode = hdrtrans::cameraModeBit(request->physicCameraId);
    DIZ_LOGE(ALGO_HDR_TRANSFORM, "cameraId:%d, physicCameraId:%d cameraMode:%d", request->logicCameraId,
             request->physicCameraId, mode);
    return mode;
}

}  // namespace android
