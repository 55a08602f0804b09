// Registration of face information, both generations: binding, the handle with its factory, the
// debug switches, the register-time settings, unregistration and the info report.
#include <cutils/properties.h>

#include <cstring>
#include <new>

#include "DIZCaptureModeManager.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "FaceInfoCommon.h"
#include "FaceInfoEntries.h"
#include "facebeauty/v0/AiFaceBeauty/FaceBeautyParamSet.h"
#include "faceinfo/v0/ffd/FaceSdkBinding.h"
#include "faceinfo/v0/utils/CountryRegion.h"

namespace faceinfo {

namespace {

FaceInfoHandle* gHandleV0 = nullptr;    // g_faceInfoHandle of generation 0
FaceInfoHandleV1* gHandleV1 = nullptr;  // and of generation 1

constexpr const char* kModelPath = "/odm/etc/camera/";

template <class Handle>
Handle* newHandle() {
    auto* h = new (std::nothrow) Handle();
    if (h == nullptr) return nullptr;
    DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(h, sizeof(Handle), __FILE__, __LINE__));
    std::memset(static_cast<void*>(h), 0, sizeof(Handle));
    return h;
}

template <class T>
void deleteTracked(T*& object) {
    if (object == nullptr) return;
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(object, __FILE__, __LINE__));
    delete object;
    object = nullptr;
}

template <class Handle>
int uninitHandle(Handle*& handle, const char* freeText) {
    if (handle == nullptr) {
        DIZ_LOGI(ALGO_FACEINFO, "faceInfoHandle is null, return");
        return -1;
    }
    deleteTracked(handle->faceInfoFactoryPtr);
    DIZ_LOGI(ALGO_FACEINFO, "%s %p", freeText, static_cast<void*>(handle));
    deleteTracked(handle);
    return 0;
}

bool openLogRequested() {
    if (!g_PropEnableFlag) return false;
    char value[PROPERTY_VALUE_MAX] = {};
    property_get("vendor.tavro.faceinfo.openlog", value, "");
    return std::strcmp(value, "true") == 0 || std::strcmp(value, "TRUE") == 0;
}

bool isParallelRequest(android::AlgoProcessData* r) {
    const bool param = r->pParamsHolder != nullptr && r->pParamsHolder->get<bool>("is_diz_parallel_mode", false);
    return param && android::isParallelMode(r->capMode);
}

int intParam(android::AlgoProcessData* r, const char* key, int32_t def) {
    return r->pParamsHolder != nullptr ? r->pParamsHolder->get<int>(key, def) : def;
}

// Register steps after init, both generations.
int finishRegister(ModuleStatics& s, const char* groupFailText) {
    readRegisterSettings(s, groupFailText);
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

}  // namespace

FaceInfoHandle* handleV0() { return gHandleV0; }
FaceInfoHandleV1* handleV1() { return gHandleV1; }

}  // namespace faceinfo

namespace android {

using faceinfo::gHandleV0;
using faceinfo::gHandleV1;

// ---- Generation 0 ----

int faceInfoRegisterV0(AlgoProcessData* request) {
    DIZTraceScope trace("faceInfoRegisterV0");
    DIZ_LOGI(ALGO_FACEINFO, "E");
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "param_ptr is null, return");
        return -2;
    }
    faceinfo::ModuleStatics& s = faceinfo::statics(0);
    std::lock_guard<std::recursive_mutex> lock(s.entryMutex);
    AutoMemCalculator memory("faceInfo");
    int status = faceInfoLoadlib(request);
    if (status != 0) {
        DIZ_LOGE(ALGO_FACEINFO, "faceInfoLoadlib fail, return");
        return status;
    }
    if (faceinfo::openLogRequested()) {
        if (g_ai_face_detect_lib != nullptr && g_ai_face_detect_lib->cv_face_open_log != nullptr) {
            DIZ_LOGI(ALGO_FACEINFO, "Open st snape faceinfo log! Tag: fd_android");
            g_ai_face_detect_lib->cv_face_open_log(1);
        } else {
            DIZ_LOGE(ALGO_FACEINFO, "loadlibrary: find cv_face_open_log failed");
        }
    }
    status = faceInfo_init(request);
    if (status != 0) {
        DIZ_LOGE(ALGO_FACEINFO, "faceInfo_init fail, return");
        return status;
    }
    faceInfo_debug();
    return faceinfo::finishRegister(s, "get faceinfo  group face num param failed, use default param");
}

int faceInfo_init(AlgoProcessData* request) {
    DIZTraceScope trace("faceInfo_init");
    DIZ_LOGI(ALGO_FACEINFO, "E");
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "param is null, return");
        return -2;
    }
    faceinfo::ModuleStatics& s = faceinfo::statics(0);
    std::lock_guard<std::recursive_mutex> lock(s.entryMutex);
    FaceBeautyParamSet_t set;
    faceinfo::readFaceBeautyValues(request->cameraId, request->capMode, &set, false);
    DIZ_LOGI(ALGO_FACEINFO, "useAiDeblemishFlagIN %d", set.useAiDeblemishFlagIN);
    faceinfo::DeviceTexts texts;
    faceinfo::readDeviceTexts("ro.ruvi.version", false, &texts);
    const int32_t region = getCountryRegionFD(texts.version, texts.region, texts.language);
    if (gHandleV0 != nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "g_faceInfoHandle is not null, needn't init");
        return -1;
    }
    gHandleV0 = faceinfo::newHandle<faceinfo::FaceInfoHandle>();
    if (gHandleV0 == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "mFaceInfoHandle is null, memory alloc failed, return");
        return -3;
    }
    DIZ_LOGI(ALGO_FACEINFO, "ALLOC g_faceInfoHandle %p", static_cast<void*>(gHandleV0));
    const faceinfo::BindingValues& values = faceinfo::bindingValues(0);
    FaceInfoParam_t param{};
    param.modelPath = faceinfo::kModelPath;
    param.debugLevel = 4;
    param.isParallel = faceinfo::isParallelRequest(request) ? 1 : 0;
    DIZ_LOGI(ALGO_LAO, "parallel mode: %d", param.isParallel);
    param.faceInfoMode = faceinfo::faceInfoModeV0(values.faceInfoVersion, values.faceInfoSdParallel,
                                                  set.featureFlag.enable, set.featureFlag.value);
    param.isGroupPhoto = faceinfo::intParam(request, "group_photo_on_off", 0) != 0 ? 1 : 0;
    param.isGallery = faceinfo::intParam(request, "input_is_gallery", faceinfo::defaultInt("default_isGallry"));
    DIZ_LOGI(ALGO_LAO,
             "init featureFlag: {%d, %d}, faceInfoMode: %d, countryRegion: %d, isGroupPhoto: %d, mIsGallery = %d",
             set.featureFlag.enable, set.featureFlag.value, param.faceInfoMode, region, param.isGroupPhoto,
             param.isGallery);
    if (param.faceInfoMode == 11) {
        // The old detector has no parallel-skin strategy: skin detection runs serially.
        DIZ_LOGI(ALGO_FACEINFO, "faceInfoMode 11 runs as 7 (serial skin detection)");
        param.faceInfoMode = 7;
    }
    auto* factory = new (std::nothrow) FaceInfoFactory(&param);
    if (factory != nullptr)
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(factory, sizeof(FaceInfoFactory), __FILE__, __LINE__));
    gHandleV0->faceInfoFactoryPtr = factory;
    if (factory == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "g_faceInfoHandle->faceInfoFactoryPtr is null, memory alloc failed, return");
        return -3;
    }
    DIZ_LOGD(ALGO_FACEINFO, "mFaceInfoHandle:%p, faceInfoFactoryPtr :%p", static_cast<void*>(gHandleV0),
             static_cast<void*>(factory));
    s.lastCameraId = request->cameraId;
    s.lastGroupPhoto = param.isGroupPhoto;
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

int faceInfo_debug() {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    std::lock_guard<std::recursive_mutex> lock(faceinfo::statics(0).entryMutex);
    // A failed re-initialisation leaves no handle to write into.
    if (gHandleV0 == nullptr) {
        DIZ_LOGI(ALGO_FACEINFO, "faceInfoHandle is null, return");
        return -1;
    }
    const int status = faceinfo::loadDebugSwitches(&gHandleV0->faceInfoDebug);
    if (status == 0) DIZ_LOGI(ALGO_FACEINFO, "X");
    return status;
}

int faceInfo_uninit() {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    std::lock_guard<std::recursive_mutex> lock(faceinfo::statics(0).entryMutex);
    const int status = faceinfo::uninitHandle(gHandleV0, "free g_faceInfoHandle");
    if (status == 0) DIZ_LOGI(ALGO_FACEINFO, "X");
    return status;
}

int faceInfoUnregisterV0(AlgoProcessData* request) {
    (void)request;
    DIZTraceScope trace("faceInfoUnregisterV0");
    DIZ_LOGI(ALGO_FACEINFO, "E");
    std::lock_guard<std::recursive_mutex> lock(faceinfo::statics(0).entryMutex);
    faceInfo_uninit();
    faceInfoUnLoadlib();
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

int faceInfoGetInfoFuncV0(AlgoInfoData* info) { return faceinfo::fillInfoReport(info, faceinfo::statics(0)); }

// ---- Generation 1 ----

int faceInfoRegisterV1(AlgoProcessData* request) {
    DIZTraceScope trace("faceInfoRegisterV1");
    DIZ_LOGI(ALGO_FACEINFO, "E");
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "param_ptr is null, return");
        return -2;
    }
    faceinfo::ModuleStatics& s = faceinfo::statics(1);
    std::lock_guard<std::recursive_mutex> lock(s.entryMutex);
    AutoMemCalculator memory("faceInfo");
    int status = faceInfoLoadlibV1(request);
    if (status != 0) {
        DIZ_LOGE(ALGO_FACEINFO, "faceInfoLoadlibV1 fail, return");
        return status;
    }
    status = faceInfoInitV1(request);
    if (status != 0) {
        DIZ_LOGE(ALGO_FACEINFO, "faceInfoInitV1 fail, return");
        return status;
    }
    faceInfoDebugV1();
    return faceinfo::finishRegister(s, "get faceinfo group face num param failed, use default param");
}

int faceInfoInitV1(AlgoProcessData* request) {
    DIZTraceScope trace("faceInfoInitV1");
    DIZ_LOGI(ALGO_FACEINFO, "E");
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "param is null, return");
        return -2;
    }
    faceinfo::ModuleStatics& s = faceinfo::statics(1);
    std::lock_guard<std::recursive_mutex> entry(s.entryMutex);
    std::lock_guard<std::mutex> lock(s.moduleMutex);
    FaceBeautyParamSet_t set;
    faceinfo::readFaceBeautyValues(request->cameraId, request->capMode, &set, false);
    DIZ_LOGI(ALGO_FACEINFO, "useAiDeblemishFlagIN %d", set.useAiDeblemishFlagIN);
    faceinfo::DeviceTexts texts;
    faceinfo::readDeviceTexts("ro.tavro.version", true, &texts);
    const int32_t region = getCountryRegionFDV1(texts.version, texts.region, texts.language);
    if (gHandleV1 != nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "g_faceInfoHandle is not null, needn't init");
        return -1;
    }
    gHandleV1 = faceinfo::newHandle<faceinfo::FaceInfoHandleV1>();
    if (gHandleV1 == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "mFaceInfoHandle is null, memory alloc failed, return");
        return -3;
    }
    DIZ_LOGI(ALGO_FACEINFO, "ALLOC g_faceInfoHandle %p", static_cast<void*>(gHandleV1));
    const faceinfo::BindingValues& values = faceinfo::bindingValues(1);
    faceinfov1::FaceInfoParam_t param{};
    param.modelPath = faceinfo::kModelPath;
    param.debugLevel = 4;
    param.isParallel = faceinfo::isParallelRequest(request) ? 1 : 0;
    DIZ_LOGI(ALGO_FACEINFO, "parallel mode: %d", param.isParallel);
    param.faceInfoMode = static_cast<uint32_t>(
        faceinfo::faceInfoModeV1(values.faceInfoSdParallel, set.featureFlag.enable, set.featureFlag.value));
    param.isGroupPhoto = faceinfo::intParam(request, "group_photo_on_off", 0) != 0 ? 1 : 0;
    param.detectIndependent = 0;
    DIZ_LOGI(ALGO_FACEINFO, "init featureFlag: {%d, %d}, faceInfoMode: %d, countryRegion: %d, isGroupPhoto: %d",
             set.featureFlag.enable, set.featureFlag.value, param.faceInfoMode, region, param.isGroupPhoto);
    auto* factory = new (std::nothrow) FaceInfoFactoryV1(&param);
    if (factory != nullptr)
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(factory, sizeof(FaceInfoFactoryV1), __FILE__, __LINE__));
    gHandleV1->faceInfoFactoryPtr = factory;
    if (factory == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "g_faceInfoHandle->faceInfoFactoryPtr is null, memory alloc failed, return");
        return -3;
    }
    DIZ_LOGD(ALGO_FACEINFO, "mFaceInfoHandle:%p, faceInfoFactoryPtr :%p", static_cast<void*>(gHandleV1),
             static_cast<void*>(factory));
    s.lastCameraId = request->cameraId;
    s.lastGroupPhoto = param.isGroupPhoto;
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

int faceInfoDebugV1() {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    std::lock_guard<std::recursive_mutex> lock(faceinfo::statics(1).entryMutex);
    if (gHandleV1 == nullptr) {
        DIZ_LOGI(ALGO_FACEINFO, "faceInfoHandle is null, return");
        return -1;
    }
    FaceInfoDebug_t& debug = gHandleV1->faceInfoDebug;
    const int status = faceinfo::loadDebugSwitches(&debug);
    if (status != 0) return status;
    if (debug.fbdumpMode > 0 || debug.dumpFlag >= 1) {
        constexpr int kSetDebug = 1;  // "vega_common_set_debug" in the table
        VegaCommonDetectLib* lib = g_vega_common_detect_lib;
        if (lib != nullptr && lib->entries[kSetDebug] != nullptr) {
            DIZ_LOGI(ALGO_FACEINFO, "Open vega snape faceinfo log! Tag: vegacommon");
            reinterpret_cast<int (*)(int)>(lib->entries[kSetDebug])(1);
        } else {
            DIZ_LOGE(ALGO_FACEINFO, "loadlibrary: find vg_common_open_log failed");
        }
    }
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

int faceInfoUninitV1() {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    faceinfo::ModuleStatics& s = faceinfo::statics(1);
    std::lock_guard<std::recursive_mutex> entry(s.entryMutex);
    std::lock_guard<std::mutex> lock(s.moduleMutex);
    const int status = faceinfo::uninitHandle(gHandleV1, "DIZ_DELETE g_faceInfoHandle");
    if (status == 0) DIZ_LOGI(ALGO_FACEINFO, "X");
    return status;
}

int faceInfoUnregisterV1(AlgoProcessData* request) {
    (void)request;
    DIZTraceScope trace("faceInfoUnregisterV1");
    DIZ_LOGI(ALGO_FACEINFO, "E");
    std::lock_guard<std::recursive_mutex> lock(faceinfo::statics(1).entryMutex);
    faceInfoUninitV1();
    faceInfoUnLoadlibV1();
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

int faceInfoGetInfoFuncV1(AlgoInfoData* info) { return faceinfo::fillInfoReport(info, faceinfo::statics(1)); }

}  // namespace android
