// Face restore, second generation: binding a pooled object to the request, register,
// pre-process, unregister and the camera-mode reset of the kept library object.
#include "facerestore/v2/VimoFaceRestoreV2.h"

#include <cutils/properties.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsHolder.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace {

using facerestorev2::FaceRestoreGlobalObject;

// Keeps a loaded face restore library object on a pooled holder and lends that holder to one
// request at a time. The holder's address is stored in the request's parameters under this key,
// and a release callback gives the holder back with its library object still attached, so a later
// request can skip loading. Pre-process fetches or creates the library object, rebuilds it when
// the camera id differs, sends a changed camera mode and then runs the library. Register,
// pre-process and unregister of a bound request serialise on the holder's recursive lock. A null
// library pointer on the holder means that nothing is loaded.
constexpr const char* kObjectKey = "face_restore_object";
constexpr const char* kLibraryPath = "/odm/lib64/libTZAlgoCamFaceRestore.so";
constexpr const char* kInitParamsPath = "/odm/etc/camera/facerestore/InitParams.json";
constexpr const char* kEstimateKey = "com.tavro.diz.params.facerestore";

// Debug switches count only while the host's property switch is on.
int switchValue(const char* name) {
    // An unset or empty property gives 0, and so does text that does not start with a number,
    // because atoi returns 0 for it.
    char value[PROPERTY_VALUE_MAX] = {};
    if (!g_PropEnableFlag || property_get(name, value, "") <= 0) return 0;
    return std::atoi(value);
}

// True tells the calling step to return 0 at once. The steps ask before they check the request for
// null, so with the switch on even a null request counts as success.
bool emptyNode(const char* line) {
    if (switchValue("persist.camera.facerestore.emptynode") == 0) return false;
    DIZ_LOGI(ALGO_FACERESTORE, "%s", line);
    return true;
}

// Needs the exact text "true": a value of "1" or "TRUE" counts as false. Unlike switchValue, this
// works whatever the host's property switch says.
bool propertyIsTrue(const char* name) {
    char value[PROPERTY_VALUE_MAX] = {};
    return property_get(name, value, "") > 0 && std::strcmp(value, "true") == 0;
}

// Read once per library object, when createLibraryObject calls initAlgo. Changing either property
// later does not affect an object that is already initialised.
int libraryLogLevel() {
    if (propertyIsTrue("persist.sys.assert.panic") || propertyIsTrue("persist.camera.assert.panic")) {
        DIZ_LOGI(ALGO_FACERESTORE, "the log capture is open, logLevel: %d", 31);
        return 31;
    }
    DIZ_LOGI(ALGO_FACERESTORE, "the log capture is closed, logLevel: %d", 1);
    return 1;
}

long long sequenceId(AlgoProcessData* data) { return static_cast<long long>(data->captureSequenceId); }

// Runs as the request's release callback and finds the holder through the stored address, so the
// parameters must still be readable at that point. The library object is deliberately left on the
// holder; unregister is what takes it down.
void returnToPool(AlgoProcessData* request) {
    FaceRestoreGlobalObject* own = facerestorev2::faceRestoreV2BoundObject(request);
    DIZ_LOGE(LOGIC, "cache obj=%p", static_cast<void*>(own));
    if (own != nullptr) facerestorev2::faceRestoreV2Pool().cache(own);
}

// The bound object, or a new one from the pool bound under the key (one cleanup per request).
}  // namespace

namespace facerestorev2 {
// The request must not be null, since its parameter holder is read even when no object was found.
// Null comes back when the request has no parameter holder or the pool gives no object.
FaceRestoreGlobalObject* faceRestoreV2Bind(AlgoProcessData* data, const char* name) {
    FaceRestoreGlobalObject* own = facerestorev2::faceRestoreV2BoundObject(data);
    if (own != nullptr || data->pParamsHolder == nullptr) return own;
    own = facerestorev2::faceRestoreV2Pool().allocate();
    if (own == nullptr) return nullptr;
    // The address travels as decimal text in a signed 64-bit integer, and faceRestoreV2BoundObject
    // reverses the same casts. Both sides must change together.
    data->pParamsHolder->setValue(kObjectKey, std::to_string(static_cast<int64_t>(reinterpret_cast<uintptr_t>(own))));
    DIZ_LOGI(LOGIC, "set %s=%p to pParam=%p, captureSqId=%lld", name, static_cast<void*>(own), static_cast<void*>(data), sequenceId(data));
    // Reached only when a new binding was made, as a second call returns the bound object earlier.
    // That keeps the holder from being given back to the pool twice.
    data->addReleaseCallback(returnToPool);
    return own;
}
}  // namespace facerestorev2

namespace {

// The trace entry is looked up by the pointer, so it is removed before the delete. Clearing the
// field marks the holder empty, which the null tests elsewhere rely on.
void destroyLibraryObject(FaceRestoreGlobalObject* own) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(own->pFaceRestoreV2, __FILE__, __LINE__));
    delete own->pFaceRestoreV2;
    own->pFaceRestoreV2 = nullptr;
}

// An empty holder is skipped, so releasing twice does nothing the second time. The library is
// uninitialised while its functions are still loaded, then unloaded, then deleted. A failing
// uninitAlgo is only logged, and the teardown goes on.
void releaseLibraryObject(FaceRestoreGlobalObject* own) {
    if (own->pFaceRestoreV2 == nullptr) return;
    const int ret = own->pFaceRestoreV2->uninitAlgo(nullptr);
    if (ret != 0) DIZ_LOGE(ALGO_FACERESTORE, "uninitAlgo failed! ret = %d", ret);
    own->pFaceRestoreV2->unLoadAlgoAPI();
    DIZ_LOGI(ALGO_FACERESTORE, "release pFaceRestoreV2=%p", static_cast<void*>(own->pFaceRestoreV2));
    destroyLibraryObject(own);
}

// Loads and initialises a library object on the bound object; 0 or -1.
int createLibraryObject(AlgoProcessData* data, FaceRestoreGlobalObject* own) {
    auto* lib = new (std::nothrow) DIZFaceRestoreV2();
    if (lib == nullptr) return -1;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(lib, sizeof(DIZFaceRestoreV2), __FILE__, __LINE__));
    // Attached before loading, so both failure paths can go through destroyLibraryObject, which
    // leaves the holder empty for a later attempt.
    own->pFaceRestoreV2 = lib;
    DIZ_LOGI(ALGO_FACERESTORE, "create gTzFaceRestoreV2=%p to pParam=%p, captureSqId=%lld", static_cast<void*>(lib),
             static_cast<void*>(data), sequenceId(data));
    int ret = lib->loadAlgoAPI(kLibraryPath, "FaceRestore");
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "loadAlgoAPI failed! ret = %d", ret);
        destroyLibraryObject(own);
        return -1;
    }
    // The parameters live inside the library object, not on the stack, because resetAlgo later
    // compares the request's camera mode with the one kept here.
    facerestorev2::sFaceRestoreInitParam& init = lib->mInitParam;
    std::memset(&init, 0, sizeof(init));
    init.cameraMode = facerestorev2::getFaceRestoreCapMode(data);
    init.startupMode = 0;
    // True for capture mode 3 only. It is fixed at initialisation: resetAlgo updates the camera
    // mode but not this field.
    init.accessMask = static_cast<int>(data->capMode) == 3;
    init.initParamsJsonPath = kInitParamsPath;
    DIZ_LOGI(ALGO_FACERESTORE, "cameraMode: %d, startupMode: %d, accessMask: %d, initParamsJsonPath: %s, frMethodMode: %d",
             init.cameraMode, init.startupMode, init.accessMask ? 1 : 0, init.initParamsJsonPath, init.frMethodMode);
    ret = lib->initAlgo(&init, libraryLogLevel());
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "initAlgo failed! ret = %d", ret);
        // The library was loaded but not initialised, so it is unloaded without uninitAlgo. When
        // loading itself failed, neither call is made.
        lib->unLoadAlgoAPI();
        destroyLibraryObject(own);
        return -1;
    }
    // Set only after a successful initialisation. Pre-process compares it with the request's
    // camera to decide whether this object can be reused.
    lib->mInitCameraId = data->cameraId;
    DIZ_LOGI(ALGO_FACERESTORE, "set mInitCameraId %d", lib->mInitCameraId);
    return 0;
}

}  // namespace

DIZFaceRestoreV2::~DIZFaceRestoreV2() = default;

// Works on the library object bound to the request, which in pre-process is the same object it is
// called on. The library is contacted only when the mode differs: with 2 stored and 2 requested it
// returns 0 at once, with 5 requested it stores 5 and sends it.
int DIZFaceRestoreV2::resetAlgo(void* request) {
    auto* data = static_cast<AlgoProcessData*>(request);
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "param is null!");
        return 22;
    }
    const int64_t start = getPresentTime();
    AutoTimeCalculater timer("DIZFaceRestoreV2::resetAlgo", 20, 0);
    // Exits after the null check go through this helper, so the elapsed time is logged for
    // failures as well as for successes.
    auto finish = [start](int ret) {
        DIZ_LOGI(ALGO_FACERESTORE, "resetAlgo time = %d ms", static_cast<int>(getPresentTime() - start));
        return ret;
    };
    FaceRestoreGlobalObject* own = facerestorev2::faceRestoreV2BoundObject(data);
    if (own == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "obj is nullptr!");
        return finish(-1);
    }
    DIZFaceRestoreV2* lib = own->pFaceRestoreV2;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "pFaceRestoreV2 is null!");
        return finish(-1);
    }
    const int32_t mode = facerestorev2::getFaceRestoreCapMode(data);
    if (mode == lib->mInitParam.cameraMode) {
        DIZ_LOGI(ALGO_FACERESTORE, "same cameraMode with init, no need to reset");
        return finish(0);
    }
    lib->mInitParam.cameraMode = mode;
    DIZ_LOGI(ALGO_FACERESTORE, "update cameraMode");
    facerestorev2::sFaceRestoreSetParam record{};
    record.setType = 0;
    record.cameraMode = mode;
    if (switchValue("persist.camera.facerestore.debug") != 0) facerestorev2::keepSetParamForDump(record);
    const int ret = lib->setParameters(&record);
    if (ret != 0) {
        DIZ_LOGE(ALGO_FACERESTORE, "setParameters failed! algoRet = %d", ret);
        // Whatever non-zero code the library gave becomes -1, the one value pre-process tests for.
        return finish(-1);
    }
    return finish(0);
}

namespace facerestorev2 {

AlgoObjectManager<FaceRestoreGlobalObject>& faceRestoreV2Pool() {
    // Lives as long as the process: requests destroyed late still give their objects back.
    static auto* instance = new AlgoObjectManager<FaceRestoreGlobalObject>("FaceRestoreV2");
    return *instance;
}

FaceRestoreGlobalObject* faceRestoreV2BoundObject(AlgoProcessData* data) {
    if (data == nullptr || data->pParamsHolder == nullptr) return nullptr;
    // A missing key yields 0, which turns into a null pointer. The address is trusted as it
    // stands, so nothing else may write under this key.
    const int64_t address = data->pParamsHolder->get<int64_t>(kObjectKey, 0);
    return reinterpret_cast<FaceRestoreGlobalObject*>(static_cast<uintptr_t>(address));
}

// The result of the register call is ignored on purpose of the test below: with the empty register
// switch on, register returns 0 without loading anything, so only the library pointer tells
// whether there is an object to use.
FaceRestoreGlobalObject* faceRestoreV2Loaded(AlgoProcessData* data) {
    FaceRestoreGlobalObject* own = faceRestoreV2Bind(data, "gObj");
    // An object left empty by a failed register tries again.
    if (own != nullptr && own->pFaceRestoreV2 == nullptr) faceRestoreRegisterV2(data);
    if (own == nullptr || own->pFaceRestoreV2 == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "pFaceRestoreV2 is null!");
        return nullptr;
    }
    DIZ_LOGI(ALGO_FACERESTORE, "pFaceRestoreV2=%p, identity=%lld", static_cast<void*>(own->pFaceRestoreV2),
             static_cast<long long>(data->identity));
    return own;
}

int faceRestoreRegisterV2(AlgoProcessData* data) {
    if (emptyNode("EmptyRegister")) return 0;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "Input param is null!");
        return 22;
    }
    const int64_t start = getPresentTime();
    FaceRestoreGlobalObject* own = faceRestoreV2Bind(data, "obj");
    // Starts without a mutex because there may be no holder to lock. The mutex has to be
    // recursive: pre-process already holds it when it calls register to rebuild the library
    // object.
    std::unique_lock<std::recursive_mutex> use;
    if (own != nullptr) use = std::unique_lock<std::recursive_mutex>(own->useLock);
    int result = -1;
    if (own != nullptr && own->pFaceRestoreV2 != nullptr) {
        DIZ_LOGI(ALGO_FACERESTORE, "gTzFaceRestoreV2 is not null!");
        result = 0;
    } else if (own != nullptr) {
        result = createLibraryObject(data, own);
    }
    const void* value = nullptr;
    size_t count = 0;
    // Runs for a reused library object too, so the figures are refreshed on each register. Missing
    // or short metadata keeps the values the object had, at first 100 and 500, and does not change
    // the result.
    if (own != nullptr && own->pFaceRestoreV2 != nullptr &&
        DIZJsonParser::getJsonMetadata(kEstimateKey, &value, &count, "") == 0 && value != nullptr && count >= 2) {
        int32_t figures[2] = {};
        std::memcpy(figures, value, sizeof(figures));
        own->pFaceRestoreV2->estimateTime = figures[0];
        own->pFaceRestoreV2->runTimeMemSize = figures[1];
        DIZ_LOGI(ALGO_FACERESTORE, "estimateTime: %d, runTimeMemSize: %d", figures[0], figures[1]);
    }
    DIZ_LOGI(ALGO_FACERESTORE, "faceRestoreRegisterV2 time = %lld ms", static_cast<long long>(getPresentTime() - start));
    return result;
}

int faceRestorePreProcess(AlgoProcessData* data) {
    if (emptyNode("EmptyPreProcess")) return 0;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "Input param is null!");
        return 22;
    }
    const int64_t start = getPresentTime();
    FaceRestoreGlobalObject* own = faceRestoreV2Loaded(data);
    if (own == nullptr) return -1;
    std::lock_guard<std::recursive_mutex> use(own->useLock);
    // Checked again because faceRestoreV2Loaded returned without holding the lock, so an
    // unregister may have emptied the holder in between.
    if (own->pFaceRestoreV2 == nullptr) {
        DIZ_LOGE(ALGO_FACERESTORE, "pFaceRestoreV2 is null!");
        return -1;
    }
    // A library object initialised for camera 0 that meets a request from camera 2 is released and
    // created again with id 2. The holder stays bound throughout, so own remains valid, but its
    // library pointer changes and must be read afresh.
    if (own->pFaceRestoreV2->mInitCameraId != data->cameraId) {
        DIZ_LOGI(ALGO_FACERESTORE, "fr cameraId changes, re-init!");
        faceRestoreUnregisterV2(data);
        faceRestoreRegisterV2(data);
        if (own->pFaceRestoreV2 == nullptr) {
            DIZ_LOGE(ALGO_FACERESTORE, "pFaceRestoreV2 is null!");
            return -1;
        }
    }
    if (own->pFaceRestoreV2->resetAlgo(data) == -1) {
        DIZ_LOGE(ALGO_FACERESTORE, "resetAlgo failed!");
    } else {
        // These records are on the stack and the input record points at two of them, so they stay
        // in scope until processImage has returned.
        sFaceRestoreProcessFaceInfo faces{};
        sFaceRestoreCandidPhotoParam candid{};
        sFaceRestoreInputParam in{};
        in.faceInfo = &faces;
        in.candidPhotoParam = &candid;
        if (faceRestoreSetPreProcessParam(data, in) != 0) {
            DIZ_LOGE(ALGO_FACERESTORE, "faceRestoreSetPreProcessParam failed!");
        } else {
            // This call passes no images. The library gets only the input record, and the null
            // arguments with TIME_PROCESS_NONE set it apart from a capture run.
            const int ret = own->pFaceRestoreV2->processImage(nullptr, nullptr, &in, nullptr, nullptr, TIME_PROCESS_NONE);
            if (ret != 0) DIZ_LOGE(ALGO_FACERESTORE, "processImage failed! ret = %d", ret);
        }
    }
    DIZ_LOGI(ALGO_FACERESTORE, "faceRestorePreProcess time = %lld ms", static_cast<long long>(getPresentTime() - start));
    // Failures of the reset, the parameters or the library call are logged and still end in 0.
    // Only the lack of a library object gives -1, and a null request 22.
    return 0;
}

int faceRestoreUnregisterV2(AlgoProcessData* data) {
    if (emptyNode("EmptyUnregister")) return 0;
    const int64_t start = getPresentTime();
    FaceRestoreGlobalObject* own = faceRestoreV2BoundObject(data);
    if (own != nullptr) {
        // Waits until a pre-process that holds the lock has finished with the library object. The
        // holder itself is not freed here; the release callback returns it to the pool.
        std::lock_guard<std::recursive_mutex> use(own->useLock);
        releaseLibraryObject(own);
    } else {
        // Without a bound object, as with a null request, the whole pool is cleared. Library
        // objects go first because a holder has just a raw pointer to its own and would not delete
        // it.
        faceRestoreV2Pool().forEach(releaseLibraryObject);
        faceRestoreV2Pool().release();
    }
    DIZ_LOGI(ALGO_FACERESTORE, "faceRestoreUnregisterV2 time = %lld ms",
             static_cast<long long>(getPresentTime() - start));
    return 0;
}

// Leaves the info record untouched and reports success.
int faceRestoreGetInfoFuncV2(AlgoInfoData*) { return 0; }

}  // namespace facerestorev2
}  // namespace android
