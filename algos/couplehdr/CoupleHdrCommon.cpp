// Shared by both couple HDR generations: function binding and the time estimate.
#include <dlfcn.h>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "couplehdr/CoupleHdrRecords.h"

namespace android::chdr {

int32_t nextEstimate(int32_t estimate, int64_t lastRun) {
    const auto ms = static_cast<int32_t>(static_cast<uint64_t>(lastRun) / 1000u);
    return static_cast<int32_t>((static_cast<int64_t>(estimate) + ms) / 2);
}

int fillInfo(AlgoInfoData* info, int32_t& estimate, int64_t lastRun, int32_t runTimeMem) {
    if (info == nullptr) return 0;
    estimate = nextEstimate(estimate, lastRun);
    info->processTimeEstimate = estimate;
    info->runTimeMemSize = runTimeMem;
    return 0;
}

void* findFunction(void* lib, const char* name, bool bokehTag) {
    void* fn = dizfs::dlsym(lib, name);
    if (fn == nullptr) {
        if (bokehTag) {
            DIZ_LOGE(ALGO_BOKEH, "can not find function %s", name);
        } else {
            DIZ_LOGE(ALGO_COUPLEHDR, "can not find function %s", name);
        }
    }
    return fn;
}

const char* loaderError() {
    const char* e = dlerror();
    return e != nullptr ? e : "";
}

}  // namespace android::chdr
