// Blurless version 6: the engine interface of library versions from 5.8 on.
#include <dlfcn.h>

#include "DIZCmdThread.h"
#include "blurless/VimoBlurlessInterface.h"
#include "blurless/common/BlurlessRegister.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

diz_blurless_lib_t* g_diz_blurless_lib_v6 = nullptr;

using namespace blurless;

namespace {

// Before the load: the engine settings, the two JSON flags and the registering thread's cores.
void readStartValues() {
    VersionState& s = state_v6();
    readEngineSettings(s.engineV6);
    s.aheadHdrNeedInverse = readJsonFlag(diztag::ALGO_HDR, "com.tavro.diz.aheadhdr.need.inverse");
    s.blurlessDistinguish = readJsonFlag(diztag::ALGO_BLURLESS, "com.tavro.diz.params.blurless.distinguish");
    s.lastCpuMask = static_cast<uint32_t>(DIZCmdThread::getCpuCores());
    const BlurlessEngineSettings& e = s.engineV6;
    DIZ_LOGI(ALGO_BLURLESS,
             "Blurless numberOfCores: %d, enableHexagonHVX: %d, enableVPU: %d, enableGPU: %d,dspTimeout: %d, "
             "processMode: %d, cpuCoresMask: 0x%x, DIZ thread lastCpuMask: 0x%x",
             e.numberOfCores, e.enableHexagonHVX, e.enableVPU, e.enableGPU, e.dspTimeout, e.processMode,
             e.cpuCoresMask, s.lastCpuMask);
}

}  // namespace

int blurlessLoadlib_v6() {
    DIZ_LOGI(ALGO_BLURLESS, "blurlessLoadlib init ");
    diz_blurless_lib_t* lib = g_diz_blurless_lib_v6;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "g_diz_blurless_lib_v6 Blurless not register");
        return -1;
    }
    DIZ_LOGI(ALGO_BLURLESS, "E");
    const std::vector<Binding> bindings = engineBindings(lib->api, 6);
    if (loadLibrary(RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE, bindings.data(), bindings.size(),
                    &lib->handle) != 0) {
        return -1;
    }
    DIZ_LOGI(ALGO_BLURLESS, "X");
    return 0;
}

int blurlessUnloadlib_v6() { return unloadVersion(g_diz_blurless_lib_v6); }

// A failed load leaves version 6 unregistered, so the next register tries again.
int doBlurlessRegister_v6(AlgoProcessData* data) {
    static const RegisterTexts kTexts{"blurlessV6", "blurlessRegisterV6", "g_diz_blurless_lib_v6 malloc fail!",
                                      "blurlessRegister fail!", "blurlessRegister finished!", false};
    return registerVersion(data, g_diz_blurless_lib_v6, kTexts, blurlessLoadlib_v6, readStartValues, nullptr, true);
}

int doBlurlessUnregister_v6(AlgoProcessData* data) {
    return unregisterVersion(data, g_diz_blurless_lib_v6, "blurlessUnregisterV6", false, "param: %p");
}

int doBlurlessCancel_v6(AlgoProcessData* /*data*/) { return 0; }

// The estimate follows the measured process time: the mean of the estimate and the last run.
int doBlurlessGetInfoFunc_v6(AlgoInfoData* info) {
    if (info == nullptr) return 0;
    VersionState& s = state_v6();
    s.estimate = static_cast<uint32_t>((s.estimate + s.lastProcessUs / 1000) / 2);
    info->processTimeEstimate = static_cast<int32_t>(s.estimate);
    // Pixels in 64 bits: a 32-bit product wraps for huge sizes and would pass the limit.
    const int64_t p = static_cast<int64_t>(info->width) * info->height;
    if (p <= 16777215) info->runTimeMemSize = memoryMegabytes(info->width, info->height, info->count);
    return 0;
}

}  // namespace android
