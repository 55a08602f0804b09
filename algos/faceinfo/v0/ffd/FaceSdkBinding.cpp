#include "FaceSdkBinding.h"

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facebeauty/v0/AiFaceBeauty/BeautyParamsParse.h"

FaceDetectLib* g_ai_face_detect_lib = nullptr;
VegaCommonDetectLib* g_vega_common_detect_lib = nullptr;

namespace faceinfo {

const char* const kVegaSymbols[VegaCommonDetectLib::kSymbols] = {
    "vega_common_get_version",
    "vega_common_set_debug",
    "vega_common_get_model_version",
    "vega_common_release_permanent_resources",
    "vega_common_release_result",
    "vega_common_create_detector",
    "vega_common_destroy_detector",
    "vega_common_detect",
    "vega_common_detect_set_threshold_for_detect",
    "vega_common_create_attribute_handle",
    "vega_common_destroy_attribute_handle",
    "vega_common_attribute_detect",
    "vega_common_attribute_detect_by_single",
    "vega_common_attribute_reset",
    "vega_common_ret_get_flag",
    "vega_common_ret_get_objects_cnt",
    "vega_common_ret_get_object_at",
    "vega_common_ret_get_object_rect",
    "vega_common_ret_get_object_evaluation",
    "vega_common_ret_get_object_points_cnt",
    "vega_common_ret_get_object_points_buf_size",
    "vega_common_ret_get_object_points",
    "vega_common_ret_get_object_occlusions",
    "vega_common_ret_get_face_euler_angle",
    "vega_common_ret_get_face_eye_dist",
    "vega_common_ret_get_face_attribute",
    "vega_common_result_to_vega_face",
    "vega_face_to_vega_common_result",
    "vega_common_release_vega_face",
};

BindingValues& bindingValues(int generation) {
    static BindingValues values[2];
    return values[generation == 1 ? 1 : 0];
}

int32_t capModeType(int32_t capMode) {
    switch (capMode) {
        case 2:
        case 3: return 2;
        case 4:
        case 5: return 3;
        case 8: return 4;
        case 9: return 1;
        default: return 0;
    }
}

void readFaceBeautyValues(int32_t cameraId, int32_t capMode, FaceBeautyParamSet_t* set, bool track) {
    std::memset(set, 0, sizeof(*set));
    fileParseInfo_t info;
    std::memset(&info, 0, sizeof(info));
    std::snprintf(info.fb_param_xml_path, sizeof(info.fb_param_xml_path), "%s", kModelFolder);
    info.camera_type = cameraId == 1 ? 0 : 1;
    info.stream_type = 1;
    info.region_type = 0;
    info.capmode_type = capModeType(capMode);
    configParam_t config{"faceinfo_debug", 1, 0};
    BeautyParamsParse* parser = new (std::nothrow) BeautyParamsParse(&info, &config);
    if (parser == nullptr) return;
    if (track) DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(parser, sizeof(*parser), __FILE__, __LINE__));
    parser->getFacebeautyParam(set);
    if (track) DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(parser, __FILE__, __LINE__));
    delete parser;
}

}  // namespace faceinfo

namespace android {

namespace {

template <typename Fn>
bool bind(void* handle, const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(dlsym(handle, name));
    return out != nullptr;
}

// Closes the table's library and frees the table; the global is cleared.
template <typename Table>
void unloadTable(Table*& table, const char* name, const char* freeText) {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    if (table != nullptr) {
        DIZ_LOGI(ALGO_FACEINFO, "%s %s %p", freeText, name, static_cast<void*>(table));
        if (table->handle != nullptr) dizfs::dlclose(table->handle);
        DIZMemTrace::Native::free(table, __FILE__, __LINE__);
        table = nullptr;
    }
    DIZ_LOGI(ALGO_FACEINFO, "X");
}

}  // namespace

int faceInfoLoadlib(AlgoProcessData* request) {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "param is null, return");
        return -2;
    }
    FaceBeautyParamSet_t set;
    faceinfo::readFaceBeautyValues(request->cameraId, request->capMode, &set, false);
    faceinfo::BindingValues& values = faceinfo::bindingValues(0);
    values.faceInfoVersion = set.faceInfoVersion;
    values.faceInfoSdParallel = set.faceInfoSdParallel;
    values.genderFaceLumaRatioThreshold = set.otherFbParam.genderFaceLumaRatioThreshold;
    values.genderIsoThreshold = set.otherFbParam.genderIsoThreshold;

    if (g_ai_face_detect_lib != nullptr && g_ai_face_detect_lib->handle != nullptr) {
        // Bound by an earlier register: binding again would leak the table and the library.
        DIZ_LOGI(ALGO_FACEINFO, "g_ai_face_detect_lib %p is bound already", static_cast<void*>(g_ai_face_detect_lib));
        return 0;
    }
    if (g_ai_face_detect_lib == nullptr) {
        g_ai_face_detect_lib = static_cast<FaceDetectLib*>(
            DIZMemTrace::Native::malloc(sizeof(FaceDetectLib), __FILE__, __LINE__));
        if (g_ai_face_detect_lib == nullptr) {
            DIZ_LOGE(ALGO_FACEINFO, "g_ai_face_detect_lib malloc fail!");
            return -3;
        }
        std::memset(g_ai_face_detect_lib, 0, sizeof(FaceDetectLib));
        DIZ_LOGI(ALGO_FACEINFO, "ALLOC g_ai_face_detect_lib %p", static_cast<void*>(g_ai_face_detect_lib));
    }
    FaceDetectLib& lib = *g_ai_face_detect_lib;
    void* handle = dizfs::dlopen(faceinfo::kFaceSdkLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "loadlibrary: %s load failed reason = %s", faceinfo::kFaceSdkLibrary, dlerror());
        return -3;
    }
    std::memset(&lib, 0, sizeof(lib));
    const bool required = bind(handle, "cv_face_create_detector", lib.cv_face_create_detector) &&
                          bind(handle, "cv_face_detect_set_threshold", lib.cv_face_detect_set_threshold) &&
                          bind(handle, "cv_face_destroy_detector", lib.cv_face_destroy_detector) &&
                          bind(handle, "cv_face_detect", lib.cv_face_detect) &&
                          bind(handle, "cv_face_detect_nv21", lib.cv_face_detect_nv21) &&
                          bind(handle, "cv_face_release_detector_result", lib.cv_face_release_detector_result) &&
                          bind(handle, "cv_face_create_attribute_detector", lib.cv_face_create_attribute_detector) &&
                          bind(handle, "cv_face_destroy_attribute_detector", lib.cv_face_destroy_attribute_detector) &&
                          bind(handle, "cv_face_attribute_detect_with_landmarks",
                               lib.cv_face_attribute_detect_with_landmarks) &&
                          bind(handle, "cv_face_attribute_detect_with_landmarks_nv21",
                               lib.cv_face_attribute_detect_with_landmarks_nv21);
    const char* missing = nullptr;
    if (!required) {
        static const char* const kOrder[] = {"cv_face_create_detector", "cv_face_detect_set_threshold",
                                             "cv_face_destroy_detector", "cv_face_detect", "cv_face_detect_nv21",
                                             "cv_face_release_detector_result",
                                             "cv_face_create_attribute_detector",
                                             "cv_face_destroy_attribute_detector",
                                             "cv_face_attribute_detect_with_landmarks",
                                             "cv_face_attribute_detect_with_landmarks_nv21"};
        for (const char* name : kOrder) {
            if (dlsym(handle, name) == nullptr) {
                missing = name;
                break;
            }
        }
    } else if (values.faceInfoVersion == 1 || values.faceInfoVersion == 2) {
        if (!bind(handle, "cv_face_detect_ex", lib.cv_face_detect_ex)) missing = "cv_face_detect_ex";
        else if (!bind(handle, "cv_face_detect_ex_set_mode", lib.cv_face_detect_ex_set_mode))
            DIZ_LOGE(ALGO_FACEINFO,
                     "loadlibrary: find cv_face_detect_ex_set_mode failed, need st_face sdk version >= v1_5_11_26!");
    }
    if (missing != nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "loadlibrary: find %s failed", missing);
        dizfs::dlclose(handle);
        // The table stays, without a library: a later unload must not close it again.
        std::memset(&lib, 0, sizeof(lib));
        return -3;
    }
    if (!bind(handle, "cv_face_detect_set_mainface_config", lib.cv_face_detect_set_mainface_config))
        DIZ_LOGE(ALGO_FACEINFO,
                 "loadlibrary: find cv_face_detect_set_mainface_config failed, need st_face sdk version >= v1_5_24_7!");
    if (!bind(handle, "cv_face_open_log", lib.cv_face_open_log))
        DIZ_LOGE(ALGO_FACEINFO, "loadlibrary: find cv_face_open_log failed, need st_face sdk version >= v1_5_11_15!");
    lib.handle = handle;
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

int faceInfoUnLoadlib() {
    unloadTable(g_ai_face_detect_lib, "g_ai_face_detect_lib", "free");
    return 0;
}

int faceInfoLoadlibV1(AlgoProcessData* request) {
    DIZ_LOGI(ALGO_FACEINFO, "E");
    if (request == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "param is null, return");
        return -2;
    }
    FaceBeautyParamSet_t set;
    faceinfo::readFaceBeautyValues(request->cameraId, request->capMode, &set, true);
    faceinfo::BindingValues& values = faceinfo::bindingValues(1);
    values.faceInfoVersion = set.faceInfoVersion;
    values.faceInfoSdParallel = set.faceInfoSdParallel;
    if (g_vega_common_detect_lib != nullptr) {
        DIZ_LOGI(ALGO_FACEINFO, "g_vega_common_detect_lib %p is bound already",
                 static_cast<void*>(g_vega_common_detect_lib));
        return 0;
    }
    void* handle = dizfs::dlopen(faceinfo::kVegaLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "loadlibrary: %s load failed reason = %s", faceinfo::kVegaLibrary, dlerror());
        return -3;
    }
    auto* lib = static_cast<VegaCommonDetectLib*>(
        DIZMemTrace::Native::malloc(sizeof(VegaCommonDetectLib), __FILE__, __LINE__));
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_FACEINFO, "g_vega_common_detect_lib DIZ_MEM_MALLOC fail!");
        // No close is given for this failure; kept so a refused binding holds no handle.
        dizfs::dlclose(handle);
        return -3;
    }
    std::memset(lib, 0, sizeof(*lib));
    lib->handle = handle;
    DIZ_LOGE(ALGO_FACEINFO, "%s: dlPrePtr is %p", __func__, handle);
    for (int i = 0; i < VegaCommonDetectLib::kSymbols; ++i) {
        lib->entries[i] = dlsym(handle, faceinfo::kVegaSymbols[i]);
        if (lib->entries[i] == nullptr) DIZ_LOGE(ALGO_FACEINFO, "Loading %s error", faceinfo::kVegaSymbols[i]);
    }
    g_vega_common_detect_lib = lib;
    DIZ_LOGI(ALGO_FACEINFO, "X");
    return 0;
}

int faceInfoUnLoadlibV1() {
    unloadTable(g_vega_common_detect_lib, "g_vega_common_detect_lib", "unload");
    return 0;
}

}  // namespace android
