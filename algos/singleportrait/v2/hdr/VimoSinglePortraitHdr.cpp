#include "singleportrait/v2/hdr/VimoSinglePortraitHdr.h"

#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "hdr/VimoHdrSymbols.h"
#include "singleportrait/v2/VimoSinglePortrait_V2.h"

namespace android {

namespace {

constexpr const char* kCHdrLibrary = "/odm/lib64/libarcsoft_hdr_couple_api.so";
constexpr const char* kLLHdrNeonLibrary = "/odm/lib64/libarcsoft_low_light_hdr_for_neon.so";
constexpr const char* kLLHdrLibrary = "/odm/lib64/libarcsoft_low_light_hdr.so";

bool gLlhdrUseOldVersion = false;

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

void* openLibrary(const char* path, bool quiet) {
    void* handle = dizfs::dlopen(path, RTLD_LAZY | RTLD_NODELETE);
    if (handle == nullptr) {
        if (quiet) {
            DIZ_LOGI(ALGO_SINGLEPORTRAIT, "dlopen %s failed: %s", path, loaderError());
        } else {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "dlopen %s failed: %s", path, loaderError());
        }
    }
    return handle;
}

// Binds the required symbols in order; false (library closed) at the first missing one.
bool bindRequired(void* handle, const HdrSymbol* symbols, int count) {
    const int missing = hdrBindSymbols(handle, symbols, count);
    if (missing < 0) return true;
    DIZ_LOGE(ALGO_SINGLEPORTRAIT, "dlsym %s NOT found: %s", symbols[missing].name, loaderError());
    dizfs::dlclose(handle);
    return false;
}

template <class Engine>
int unload(Engine* engine) {
    if (engine != nullptr && engine->libHandle != nullptr) {
        dizfs::dlclose(engine->libHandle);
        engine->libHandle = nullptr;
    }
    return 0;
}

}  // namespace

int singlePortraitCHdrLoadLibrary_V2(CHdrEngine* engine) {
    if (engine == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input parameter is NULL!");
        return -1;
    }
    void* handle = openLibrary(kCHdrLibrary, false);
    if (handle == nullptr) return -1;
    const HdrSymbol required[] = {
        {"hdrApiGetHDRVersion", hdrSlot(engine->hdrApiGetHDRVersion)},
        {"hdrApiInit", hdrSlot(engine->hdrApiInit)},
        {"hdrApiUninit", hdrSlot(engine->hdrApiUninit)},
        {"hdrApiProcess", hdrSlot(engine->hdrApiProcess)},
    };
    if (!bindRequired(handle, required, 4)) return -1;
    engine->hdrApiGetCropInfo =
        reinterpret_cast<decltype(engine->hdrApiGetCropInfo)>(dlsym(handle, "hdrApiGetCropInfo"));
    if (engine->hdrApiGetCropInfo == nullptr)
        DIZ_LOGI(ALGO_SINGLEPORTRAIT, "dlsym hdrApiGetCropInfo NOT found: %s", loaderError());
    engine->libHandle = handle;
    return 0;
}

int singlePortraitCHdrUnloadLibrary_V2(CHdrEngine* engine) { return unload(engine); }

bool isSinglePortraitCHdrLibraryLoaded_V2(CHdrEngine* engine) {
    return engine != nullptr && engine->libHandle != nullptr;
}

int singlePortraitLLHdrLoadLibrary_V2(LLHdrEngine* engine) {
    if (engine == nullptr) {
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "input parameter is NULL!");
        return -1;
    }
    void* handle = openLibrary(kLLHdrNeonLibrary, true);
    if (handle == nullptr) handle = openLibrary(kLLHdrLibrary, false);
    if (handle == nullptr) return -1;
    LLHdrEngine& e = *engine;
    const HdrSymbol required[] = {
        {"ARC_LLHDR_GetVersion", &e.ARC_LLHDR_GetVersion},
        {"ARC_LLHDR_Init", &e.ARC_LLHDR_Init},
        {"ARC_LLHDR_Uninit", &e.ARC_LLHDR_Uninit},
        {"ARC_LLHDR_Process", &e.ARC_LLHDR_Process},
        {"ARC_LLHDR_GetDefaultParam", &e.ARC_LLHDR_GetDefaultParam},
        {"ARC_LLHDR_SetDRCGain", &e.ARC_LLHDR_SetDRCGain},
        {"ARC_LLHDR_SetCallback", &e.ARC_LLHDR_SetCallback},
        {"ARC_LLHDR_SetImgOri", &e.ARC_LLHDR_SetImgOri},
        {"ARC_LLHDR_SetEVValue", &e.ARC_LLHDR_SetEVValue},
        {"ARC_LLHDR_SetISPGain", &e.ARC_LLHDR_SetISPGain},
    };
    if (!bindRequired(handle, required, 10)) return -1;
    e.ARC_LLHDR_SetEVStep = dlsym(handle, "ARC_LLHDR_SetEVStep");
    if (e.ARC_LLHDR_SetEVStep == nullptr) DIZ_LOGE(ALGO_SINGLEPORTRAIT, "llhdr use old version: %s", loaderError());
    e.libHandle = handle;
    gLlhdrUseOldVersion = e.ARC_LLHDR_SetEVStep == nullptr;
    return 0;
}

int singlePortraitLLHdrUnloadLibrary_V2(LLHdrEngine* engine) { return unload(engine); }

bool isSinglePortraitLLHdrLibraryLoaded_V2(LLHdrEngine* engine) {
    return engine != nullptr && engine->libHandle != nullptr;
}

bool llhdrUseOldVersionV2() { return gLlhdrUseOldVersion; }

void singlePortraitProcessDoneSignal_V2(SinglePortrait* context) {
    if (context == nullptr) return;
    std::lock_guard<std::mutex> lock(context->routineMutex);
    context->routineDone = 1;
    context->routineCond.notify_all();
}

}  // namespace android
