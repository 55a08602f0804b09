// Blurless version 2: the library interface with core counts and YUV-planar processes.
#include <dlfcn.h>

#include "DIZCmdThread.h"
#include "blurless/VimoBlurlessInterface.h"
#include "blurless/common/BlurlessRegister.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

blurless_lib_v2_t* g_diz_blurless_lib_v2 = nullptr;

using namespace blurless;

namespace {

// On every register: the registering thread's cores, and the set the process binds to.
void readCpuMasks() {
    VersionState& s = state_v2();
    s.lastCpuMask = static_cast<uint32_t>(DIZCmdThread::getCpuCores());
    int32_t mask = 0;
    if (readJsonInts("com.tavro.diz.params.blurless.bindCpuMask", &mask, 1) > 0) {
        s.bindCpuMask = static_cast<uint32_t>(mask);
        DIZ_LOGI(ALGO_BLURLESS, "Blurless lastCpuMask: 0x%x bindCpuMask : 0x%x", s.lastCpuMask, s.bindCpuMask);
    } else {
        s.bindCpuMask = s.lastCpuMask;
        DIZ_LOGI(ALGO_BLURLESS, "get Blurless json param failed, use default param");
    }
}

}  // namespace

// The process runs only the second library shape (VDInitializeBlurlessWithCores and the two
// YUV-planar entries), so those are required; the first shape's entries are bound when present.
int blurlessLoadlib_v2() {
    blurless_lib_v2_t* lib = g_diz_blurless_lib_v2;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "g_diz_blurless_lib_v2 Blurless not register");
        return -1;
    }
    const Binding bindings[] = {
        bind("VDInitializeBlurless", lib->VDInitializeBlurless, nullptr, true),
        bind("VDInitializeBlurlessWithCores", lib->VDInitializeBlurlessWithCores),
        bind("VDBlurless_Process", lib->VDBlurless_Process, nullptr, true),
        bind("VDBlurless_ProcessRear_YUVPlanar", lib->VDBlurless_ProcessRear_YUVPlanar, "VDblurless_ProcessRear_YUVPlanar"),
        bind("VDBlurless_ProcessFront_YUVPlanar", lib->VDBlurless_ProcessFront_YUVPlanar,
             "VDblurless_ProcessFront_YUVPlanar"),
        bind("VDReleaseBlurless", lib->VDReleaseBlurless),
        bind("VDBlurless_GetSharpness", lib->VDBlurless_GetSharpness),
        bind("VDBlurless_GetVersion", lib->VDBlurless_GetVersion),
    };
    return loadLibrary(RTLD_NOW | RTLD_GLOBAL, bindings, sizeof(bindings) / sizeof(bindings[0]), &lib->handle);
}

int blurlessUnloadlib_v2() { return unloadVersion(g_diz_blurless_lib_v2); }

int doBlurlessRegister_v2(AlgoProcessData* data) {
    static const RegisterTexts kTexts{"blurlessV2", "blurlessRegisterV2", "g_diz_blurless_lib_v2 malloc fail!",
                                      "blurlessRegister_v2 fail!", "blurlessRegister_v2 finished!", false};
    return registerVersion(data, g_diz_blurless_lib_v2, kTexts, blurlessLoadlib_v2, nullptr, readCpuMasks);
}

int doBlurlessUnregister_v2(AlgoProcessData* data) {
    return unregisterVersion(data, g_diz_blurless_lib_v2, "blurlessUnregisterV2", false);
}

int doBlurlessCancel_v2(AlgoProcessData* /*data*/) { return 0; }

int doBlurlessGetInfoFunc_v2(AlgoInfoData* info) { return reportInfo(info, state_v2().estimate, false); }

}  // namespace android
