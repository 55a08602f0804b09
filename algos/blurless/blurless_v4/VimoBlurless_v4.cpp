// Blurless version 4: the engine interface (VDBlurless_Initialize, VDBlurlessEngine_*).
#include <dlfcn.h>

#include "DIZCmdThread.h"
#include "blurless/VimoBlurlessInterface.h"
#include "blurless/common/BlurlessRegister.h"
#include "blurless/common/BlurlessVersions.h"

namespace android {

// Binds the engine entries of version 4 and keeps their record in g_diz_blurless_lib_v4, with
// start values and masks held apart in state_v4. Registration hands the shared helper two
// callbacks: readStartValues, which fills that state, and the loader, which needs the record to be
// in place. Unregister and info calls go through the same shared helpers.
blurless_lib_v4_t* g_diz_blurless_lib_v4 = nullptr;

using namespace blurless;

namespace {

// Before the first load: the engine values, the two JSON flags and the registering thread's cores.
void readStartValues() {
    VersionState& s = state_v4();
    readEngineParams(s.engine);
    // A reference to the values just read, so the log shows what is stored in the state.
    const BlurlessEngineParams& e = s.engine;
    s.aheadHdrNeedInverse = readJsonFlag(diztag::ALGO_BLURLESS, "com.tavro.diz.aheadhdr.need.inverse");
    s.blurlessDistinguish = readJsonFlag(diztag::ALGO_BLURLESS, "com.tavro.diz.params.blurless.distinguish");
    DIZ_LOGI(ALGO_BLURLESS,
             "Blurless numberOfCores: %d, enableHexagonHVX: %d, enableVPU %d, dspTimeout %d, processMode %d, "
             "cpuCoresMask 0x%x",
             e.numberOfCores, e.enableHexagonHVX, e.enableVPU, e.dspTimeout, e.processMode, e.cpuCoresMask);
    s.lastCpuMask = static_cast<uint32_t>(DIZCmdThread::getCpuCores());
    DIZ_LOGI(ALGO_BLURLESS, "DIZ thread lastCpuMask:0x%x", s.lastCpuMask);
}

}  // namespace

int blurlessLoadlib_v4() {
    blurless_lib_v4_t* lib = g_diz_blurless_lib_v4;
    if (lib == nullptr) {
        DIZ_LOGE(ALGO_BLURLESS, "g_diz_blurless_lib_v4 Blurless not register");
        return -1;
    }
    // The bindings are built over lib->api, so the record has to stay in place until loadLibrary
    // returns.
    const std::vector<Binding> bindings = engineBindings(lib->api, 4);
    // RTLD_NODELETE keeps the library mapped after its handle is closed, so its static data
    // survives into a later registration.
    return loadLibrary(RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE, bindings.data(), bindings.size(),
                       &lib->handle);
}

int blurlessUnloadlib_v4() { return unloadVersion(g_diz_blurless_lib_v4); }

int doBlurlessRegister_v4(AlgoProcessData* data) {
    static const RegisterTexts kTexts{"blurlessV4", "blurlessRegisterV4", "g_diz_blurless_lib_v4 malloc fail!",
                                      "blurlessRegister fail!", "blurlessRegister finished!", true};
    return registerVersion(data, g_diz_blurless_lib_v4, kTexts, blurlessLoadlib_v4, readStartValues);
}

int doBlurlessUnregister_v4(AlgoProcessData* data) {
    return unregisterVersion(data, g_diz_blurless_lib_v4, "blurlessUnregisterV4", false);
}

int doBlurlessCancel_v4(AlgoProcessData* /*data*/) { return 0; }

// The last argument is true here, where versions 1, 2 and 5 pass false.
int doBlurlessGetInfoFunc_v4(AlgoInfoData* info) { return reportInfo(info, state_v4().estimate, true); }

}  // namespace android
