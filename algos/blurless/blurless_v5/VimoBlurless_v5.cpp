// Blurless version 5: the engine interface with exposure types, the filtering-weight mask and tone maps.
#include <dlfcn.h>

#include "DIZCmdThread.h"
#include "blurless/VimoBlurlessInterface.h"
#include "blurless/common/BlurlessRegister.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

// Sets up version 5 along the same path as version 4, but with its own record, its own state_v5
// and the binding list for version 5. Registration reads the start values through one callback and
// loads the library through another. The two versions share no globals here, so a change to one
// version's state does not reach the other.
blurless_lib_v5_t* g_diz_blurless_lib_v5 = nullptr;

using namespace blurless;

namespace {

// Before the first load: the engine values and the registering thread's cores.
void readStartValues() {
    VersionState& s = state_v5();
    readEngineParams(s.engine);
    // Taken on the thread that registers, which need not be the one that later runs the process.
    s.lastCpuMask = static_cast<uint32_t>(DIZCmdThread::getCpuCores());
    const BlurlessEngineParams& e = s.engine;
    DIZ_LOGI(ALGO_BLURLESS,
             "Blurless numberOfCores: %d, enableHexagonHVX: %d, enableVPU: %ddspTimeout: %d, processMode: %d, "
             "cpuCoresMask: 0x%x, DIZ thread lastCpuMask: 0x%x",
             e.numberOfCores, e.enableHexagonHVX, e.enableVPU, e.dspTimeout, e.processMode, e.cpuCoresMask,
             s.lastCpuMask);
}

}  // namespace

int blurlessLoadlib_v5() {
    blurless_lib_v5_t* lib = g_diz_blurless_lib_v5;
    // Returns before lib->api is touched, as the binding list is built from the record.
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "g_diz_blurless_lib_v5 Blurless not register");
        return -1;
    }
    const std::vector<Binding> bindings = engineBindings(lib->api, 5);
    // Closing the handle does not unmap the library because of RTLD_NODELETE, so registering again
    // does not reset its static data.
    return loadLibrary(RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE, bindings.data(), bindings.size(),
                       &lib->handle);
}

int blurlessUnloadlib_v5() { return unloadVersion(g_diz_blurless_lib_v5); }

int doBlurlessRegister_v5(AlgoProcessData* data) {
    static const RegisterTexts kTexts{"blurlessV5", "blurlessRegisterV5", "g_diz_blurless_lib_v5 malloc fail!",
                                      "blurlessRegister fail!", "blurlessRegister finished!", true};
    return registerVersion(data, g_diz_blurless_lib_v5, kTexts, blurlessLoadlib_v5, readStartValues);
}

int doBlurlessUnregister_v5(AlgoProcessData* data) {
    return unregisterVersion(data, g_diz_blurless_lib_v5, "blurlessUnregisterV5", false, "param: %p");
}

// Ignores the request and returns 0, so a caller cannot tell from it whether a run was active.
int doBlurlessCancel_v5(AlgoProcessData* /*data*/) { return 0; }

int doBlurlessGetInfoFunc_v5(AlgoInfoData* info) { return reportInfo(info, state_v5().estimate, false); }

}  // namespace android
