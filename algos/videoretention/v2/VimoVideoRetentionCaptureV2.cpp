/*
 * Runs the second generation through the shared retention code with its own record and one state
 * common to all four entries, built on first use and not mirrored into exported variables as the
 * first generation's is.
 */
#include "videoretention/v2/VimoVideoRetentionCaptureV2.h"

namespace android {

namespace retention {
State& stateV2() {
    static State state;
    return state;
}
}  // namespace retention

int videoRetentionCaptureRegisterV2(AlgoProcessData*) { return retention::registerGeneration(retention::kGeneration2, retention::stateV2()); }

int videoRetentionCaptureUnregisterV2(AlgoProcessData*) {
    return retention::unregisterGeneration(retention::kGeneration2, retention::stateV2());
}

int videoRetentionCaptureProcessV2(AlgoProcessData* data) {
    return retention::processGeneration(retention::kGeneration2, retention::stateV2(), data);
}

int videoRetentionCaptureGetInfoFuncV2(AlgoInfoData* info) {
    return retention::getInfoGeneration(retention::stateV2(), info);
}

}  // namespace android
