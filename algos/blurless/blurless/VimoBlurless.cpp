// Blurless version 1: the oldest library interface (VDInitializeBlurless, VDBlurless_Process).
#include <dlfcn.h>

#include "blurless/VimoBlurlessInterface.h"
#include "blurless/common/BlurlessRegister.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

// Binds the library's five version 1 entries into the record behind g_diz_blurless_lib and passes
// register, unregister and info calls to the shared helpers with this version's record, texts and
// state. The record has to exist before blurlessLoadlib runs, which is why registration hands the
// loader over as a callback. The process reads the same global and refuses to run while the record
// or its handle is null.
blurless_lib_t* g_diz_blurless_lib = nullptr;

using namespace blurless;

int blurlessLoadlib() {
    blurless_lib_t* lib = g_diz_blurless_lib;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "g_diz_blurless_lib Blurless not register");
        return -1;
    }
    const Binding bindings[] = {
        bind("VDInitializeBlurless", lib->VDInitializeBlurless),
        bind("VDBlurless_Process", lib->VDBlurless_Process),
        bind("VDReleaseBlurless", lib->VDReleaseBlurless),
        bind("VDBlurless_GetSharpness", lib->VDBlurless_GetSharpness),
        bind("VDBlurless_GetVersion", lib->VDBlurless_GetVersion),
    };
    // RTLD_NOW resolves the library's undefined functions at load, so a missing dependency fails
    // the registration and not a later capture.
    return loadLibrary(RTLD_NOW | RTLD_GLOBAL, bindings, sizeof(bindings) / sizeof(bindings[0]), &lib->handle);
}

int blurlessUnloadlib() { return unloadVersion(g_diz_blurless_lib); }

int doBlurlessRegister_v1(AlgoProcessData* data) {
    static const RegisterTexts kTexts{"blurless", "blurlessRegister", "g_diz_blurless_lib malloc fail!",
                                      "blurlessRegister fail!", "blurlessRegister finished!", true};
    return registerVersion(data, g_diz_blurless_lib, kTexts, blurlessLoadlib);
}

int doBlurlessUnregister_v1(AlgoProcessData* data) {
    return unregisterVersion(data, g_diz_blurless_lib, "blurlessUnregister", true);
}

// A running fusion is not interrupted; the call just reports success.
int doBlurlessCancel_v1(AlgoProcessData* /*data*/) { return 0; }

int doBlurlessGetInfoFunc_v1(AlgoInfoData* info) { return reportInfo(info, state_v1().estimate, false); }

}  // namespace android
