#include "avatoon/AvatoonLib.h"

#include <dlfcn.h>

#include <cstring>

#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"

namespace android {

namespace avatoon {

DizAvatoonLibHandle* newLib() {
    void* p = DIZMemTrace::Native::malloc(sizeof(DizAvatoonLibHandle), dizBaseName(__FILE__), __LINE__);
    if (p != nullptr) std::memset(p, 0, sizeof(DizAvatoonLibHandle));
    return static_cast<DizAvatoonLibHandle*>(p);
}

void releaseLib(DizAvatoonLibHandle* lib) {
    if (lib == nullptr) return;
    if (lib->library != nullptr) dizfs::dlclose(lib->library);
    DIZMemTrace::Native::free(lib, dizBaseName(__FILE__), __LINE__);
}

bool bound(const DizAvatoonLibHandle* lib) {
    return lib != nullptr && lib->library != nullptr && lib->fuWrapperInit != nullptr &&
           lib->fuWrapperPreprocess != nullptr && lib->fuWrapperDoprocess != nullptr &&
           lib->fuWrapperReturnInitState != nullptr;
}

}  // namespace avatoon

namespace {

template <typename Fn>
bool bind(DizAvatoonLibHandle* lib, Fn& slot, const char* name) {
    slot = reinterpret_cast<Fn>(dizfs::dlsym(lib->library, name));
    if (slot != nullptr) return true;
    const char* e = dlerror();
    DIZ_LOGE(ALGO_AVATOON, "Vimoavatoon dlsym %s failed %s", name, e != nullptr ? e : "");
    return false;
}

}  // namespace

int avatoonLoadLib(DizAvatoonLibHandle* lib) {
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_AVATOON, "VimoavatoonLoadLib NULL pLibHandle.");
        return -22;
    }
    DIZTraceScope trace("avatoonLoadLib");
    lib->library = dizfs::dlopen(avatoon::kWrapperLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (lib->library == nullptr) {
        const char* e = dlerror();
        DIZ_LOGE(ALGO_AVATOON, "Vimoavatoon dlopen failed %s", e != nullptr ? e : "");
        return -1;
    }
    if (!bind(lib, lib->fuWrapperInit, "fuWrapperInit") || !bind(lib, lib->fuWrapperPreprocess, "fuWrapperPreprocess") ||
        !bind(lib, lib->fuWrapperDoprocess, "fuWrapperDoprocess") || !bind(lib, lib->fuWrapperUnint, "fuWrapperUnint") ||
        !bind(lib, lib->fuWrapperReturnInitState, "fuWrapperReturnInitState")) {
        dizfs::dlclose(lib->library);
        lib->library = nullptr;
        return -1;
    }
    return 0;
}

}  // namespace android
