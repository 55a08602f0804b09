// Super night, third generation: the entry points over the generation's own state.
#include "supernight/v3/VimoSuperNightV3.h"

#include "DIZInterfaceLog.h"
#include "DIZTimeCalculater.h"

namespace android {

namespace snv3 {
// Offers the third generation's entry points as thin calls into the shared snraw functions.
// Register, process, get-info and unregister all pass the same state, built with generation number
// 3 on first use, so what one call leaves there the next one finds. Cancel returns 0 and touches
// nothing.
snraw::State& state() {
    static snraw::State s(3);
    return s;
}
}  // namespace snv3

int superNightRegisterV3(AlgoProcessData*) {
    DIZTraceScope trace("superNightRegisterV3");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightRegisterV3 in");
    return snraw::registerGeneration(snv3::state(), "superNightV3");
}

int superNightUnregisterV3(AlgoProcessData*) {
    DIZTraceScope trace("superNightUnregisterV3");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "superNightUnregisterV3 in");
    return snraw::unregisterGeneration(snv3::state());
}

int superNightProcessV3(AlgoProcessData* data) {
    DIZTraceScope trace("superNightProcessV3");
    DIZ_LOGI(ALGO_SUPER_NIGHT, "SN_process in");
    return snraw::process(snv3::state(), data);
}

int superNightGetInfoV3(AlgoInfoData* info) { return snraw::getInfo(snv3::state(), info); }

int superNightCancelV3(AlgoProcessData*) { return 0; }

}  // namespace android
