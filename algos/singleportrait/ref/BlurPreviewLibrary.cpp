#include "singleportrait/ref/BlurPreviewLibrary.h"

#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

namespace android {
namespace blurpreview {

int bindLibrary(const char* path, void** lib, const Symbol* symbols, int count) {
    *lib = dizfs::dlopen(path, RTLD_NOW | RTLD_NODELETE);
    if (*lib == nullptr) {
        const char* why = dlerror();
        DIZ_LOGE(ALGO_SINGLEPORTRAIT, "loadlibrary: %s load failed reason = %s!", path, why != nullptr ? why : "");
        return kLoadFailed;
    }
    for (int i = 0; i < count; ++i) {
        *symbols[i].slot = dizfs::dlsym(*lib, symbols[i].name);
        if (*symbols[i].slot == nullptr) {
            DIZ_LOGE(ALGO_SINGLEPORTRAIT, "loadlibrary: find %s failed", symbols[i].name);
            closeLibrary(lib);
            return kLoadFailed;
        }
    }
    return kOk;
}

void closeLibrary(void** lib) {
    if (*lib != nullptr) dizfs::dlclose(*lib);
    *lib = nullptr;
}

}  // namespace blurpreview
}  // namespace android
