#include "landscaperectify/arc/HlcLibrary.h"

#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"

namespace android {

int hlcLoadLibrary(ArcHlcLib& lib, const char* noError, bool closeOnMissing) {
    auto error = [noError]() {
        const char* e = dlerror();
        return e != nullptr ? e : noError;
    };
    lib.library = dizfs::dlopen(kHlcLibrary, RTLD_LAZY | RTLD_NODELETE);
    if (lib.library == nullptr) {
        DIZ_LOGE(ALGO_AI_RECTIFY, "dlopen failed. error:%s", error());
        return -1;
    }
    struct Bind {
        const char* name;
        void** slot;
    } const binds[] = {
        {"ARC_HLC_Init", reinterpret_cast<void**>(&lib.init)},
        {"ARC_HLC_SetSensorData", reinterpret_cast<void**>(&lib.setSensorData)},
        {"ARC_HLC_Process", reinterpret_cast<void**>(&lib.process)},
        {"ARC_HLC_Uninit", reinterpret_cast<void**>(&lib.uninit)},
    };
    for (const Bind& b : binds) {
        *b.slot = dizfs::dlsym(lib.library, b.name);
        if (*b.slot == nullptr) {
            DIZ_LOGE(ALGO_AI_RECTIFY, "load %s function failed, error:%s", b.name, error());
            if (closeOnMissing) {
                dizfs::dlclose(lib.library);
                lib.library = nullptr;
            }
            return -1;
        }
    }
    return 0;
}

}  // namespace android
