#include "FaceBeautyLib.h"

#include <dlfcn.h>

#include <cstring>

#include "AiFaceBeauty/FbParamHeaders.h"
#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

FaceBeautyLib* g_ai_face_beauty_lib = nullptr;

namespace android {

namespace {

constexpr int kOpenMode = RTLD_LAZY | RTLD_NODELETE;  // 4097
constexpr const char* kLib3D = "/odm/lib64/libRiveDezoduZur.so";
constexpr const char* kLibBeautyShot = "/odm/lib64/libarcsoft_beautyshot.so";
constexpr const char* kLibVdEye = "/odm/lib64/libVDEyeEnhance.so";

// One library of the record: its handle word and the binding of its entries.
class Binder {
public:
    Binder(const char* path, void*& handleWord) : path_(path), handleWord_(handleWord) {}

    bool open() {
        handleWord_ = dizfs::dlopen(path_, kOpenMode);
        if (handleWord_ == nullptr) {
            const char* reason = dlerror();
            DIZ_LOGE(ALGO_FACEBEAUTY, "loadlibrary: %s load failed reason = %s", path_, reason ? reason : "");
            return false;
        }
        return true;
    }

    // A required entry: a miss logs the name (logName when given), closes the library and clears
    // its handle word.
    template <class Fn>
    bool need(const char* symbol, Fn& entry, const char* logName = nullptr) {
        if (failed_) return false;
        entry = reinterpret_cast<Fn>(dizfs::dlsym(handleWord_, symbol));
        if (entry != nullptr) return true;
        DIZ_LOGE(ALGO_FACEBEAUTY, "loadlibrary: find %s failed", logName != nullptr ? logName : symbol);
        dizfs::dlclose(handleWord_);
        handleWord_ = nullptr;
        failed_ = true;
        return false;
    }

    template <class Fn>
    void optional(const char* symbol, Fn& entry) {
        entry = reinterpret_cast<Fn>(dizfs::dlsym(handleWord_, symbol));
        if (entry == nullptr) DIZ_LOGI(ALGO_FACEBEAUTY, "loadlibrary: find %s failed", symbol);
    }

private:
    const char* path_;
    void*& handleWord_;
    bool failed_ = false;
};

bool bind3D(FaceBeautyLib& lib) {
    Binder b(kLib3D, lib.handle3D);
    if (!b.open() || !b.need("Slender3D_init", lib.Slender3D_init) ||
        !b.need("Slender3D_process", lib.Slender3D_process) ||
        !b.need("Slender3D_destory", lib.Slender3D_destory) ||
        !b.need("Slender3D_printVersion", lib.Slender3D_printVersion, "Print3DBeautyVersion"))
        return false;
    b.optional("Slender3D_setMask", lib.Slender3D_setMask);
    return true;
}

bool bindBeautyShot(FaceBeautyLib& lib) {
    Binder b(kLibBeautyShot, lib.handleBeautyShot);
    return b.open() && b.need("VERID_IMAGE_Init", lib.VERID_IMAGE_Init) &&
           b.need("VERID_IMAGE_UnInit", lib.VERID_IMAGE_UnInit) &&
           b.need("VERID_IMAGE_GetVersion", lib.VERID_IMAGE_GetVersion) &&
           b.need("VERID_IMAGE_ResetFaceInImage", lib.VERID_IMAGE_ResetFaceInImage) &&
           b.need("VERID_IMAGE_ProcessSkinSoften", lib.VERID_IMAGE_ProcessSkinSoften) &&
           b.need("VERID_IMAGE_ProcessSkinBright", lib.VERID_IMAGE_ProcessSkinBright) &&
           b.need("VERID_IMAGE_ProcessEyeEnlargment", lib.VERID_IMAGE_ProcessEyeEnlargment) &&
           b.need("VERID_IMAGE_ProcessFaceSlender", lib.VERID_IMAGE_ProcessFaceSlender) &&
           b.need("VERID_IMAGE_ProcessNoseHighlight", lib.VERID_IMAGE_ProcessNoseHighlight) &&
           b.need("VERID_IMAGE_ProcessEyeBright", lib.VERID_IMAGE_ProcessEyeBright) &&
           b.need("VERID_IMAGE_ProcessDeblemish", lib.VERID_IMAGE_ProcessDeblemish) &&
           b.need("VERID_IMAGE_ProcessDepouch", lib.VERID_IMAGE_ProcessDepouch) &&
           b.need("VERID_IMAGE_ProcessLipBeauty", lib.VERID_IMAGE_ProcessLipBeauty) &&
           b.need("VERID_IMAGE_ProcessRelighting", lib.VERID_IMAGE_ProcessRelighting) &&
           b.need("VERID_IMAGE_ProcessTeethBeauty", lib.VERID_IMAGE_ProcessTeethBeauty) &&
           b.need("VERID_IMAGE_ProcessShineRemove", lib.VERID_IMAGE_ProcessShineRemove) &&
           b.need("VERID_IMAGE_ProcessBlush", lib.VERID_IMAGE_ProcessBlush) &&
           b.need("VERID_IMAGE_ProcessFaceContour", lib.VERID_IMAGE_ProcessFaceContour);
}

bool bindVdEye(FaceBeautyLib& lib) {
    Binder b(kLibVdEye, lib.handleVdEye);
    return b.open() && b.need("VDEyeEnhance_GetVersion", lib.VDEyeEnhance_GetVersion) &&
           b.need("VERID_IMAGE_VD_ProcessEyeBright", lib.VERID_IMAGE_VD_ProcessEyeBright) &&
           b.need("VERID_IMAGE_VD_ProcessEyeEnlargement", lib.VERID_IMAGE_VD_ProcessEyeEnlargement);
}

}  // namespace

int faceBeautyLoadlib() {
    DIZ_LOGI(ALGO_FACEBEAUTY, "E");
    // A record of an earlier (failed or second) register: its libraries are closed and it is
    // freed first, so nothing leaks under the new one.
    if (g_ai_face_beauty_lib != nullptr) faceBeautyUnLoadlib();
    char path[64];
    std::snprintf(path, sizeof(path), "%s%s", "/odm", "/etc/camera/fb_default");
    int algoLibFlag = kFbLibBeautyShot | kFbLibVdEye | kFbLibSlender3D;
    getFbAlgoLibFlag(path, &algoLibFlag);
    DIZ_LOGI(ALGO_FACEBEAUTY, "fbParamFile: %s, algoLibFlag: %d", path, algoLibFlag);
    auto* lib = static_cast<FaceBeautyLib*>(DIZMemTrace::Native::malloc(sizeof(FaceBeautyLib), __FILE__, __LINE__));
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "g_ai_face_beauty_lib DIZ_MEM_MALLOC fail!");
        return -3;
    }
    std::memset(lib, 0, sizeof(*lib));
    g_ai_face_beauty_lib = lib;
    DIZ_LOGI(ALGO_FACEBEAUTY, "ALLOC g_ai_face_beauty_lib %p", static_cast<void*>(lib));
    struct Step {
        int32_t bit;
        bool (*bind)(FaceBeautyLib&);
    };
    static constexpr Step kSteps[] = {{kFbLibSlender3D, bind3D}, {kFbLibBeautyShot, bindBeautyShot},
                                      {kFbLibVdEye, bindVdEye}};
    for (const Step& step : kSteps) {
        if ((algoLibFlag & step.bit) == 0) continue;
        if (!step.bind(*lib)) return -3;
        DIZ_LOGI(ALGO_FACEBEAUTY, "load lib %d sucess", step.bit);
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "X");
    return 0;
}

int faceBeautyUnLoadlib() {
    // Entry and exit lines of our own: no reader depends on them.
    DIZ_LOGI(ALGO_FACEBEAUTY, "E");
    if (FaceBeautyLib* lib = g_ai_face_beauty_lib) {
        DIZ_LOGI(ALGO_FACEBEAUTY, "free g_ai_face_beauty_lib %p", static_cast<void*>(lib));
        for (void* handle : {lib->handle3D, lib->handleBeautyShot, lib->handleVdEye})
            if (handle != nullptr) dizfs::dlclose(handle);
        DIZMemTrace::Native::free(lib, __FILE__, __LINE__);
        g_ai_face_beauty_lib = nullptr;
    }
    DIZ_LOGI(ALGO_FACEBEAUTY, "X");
    return 0;
}

}  // namespace android
