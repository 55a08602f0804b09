#include "videoretention/v1/VimoVideoRetentionCapture.h"

namespace android {

namespace retention {
State& stateV1() {
    static State state;
    return state;
}
}  // namespace retention

int videoRetentionCaptureRegisterV1() { return retention::registerGeneration(retention::kGeneration1, retention::stateV1()); }

int videoRetentionCaptureUnregisterV1(AlgoProcessData*) {
    return retention::unregisterGeneration(retention::kGeneration1, retention::stateV1());
}

int videoRetentionCaptureProcessV1(AlgoProcessData* data) {
    return retention::processGeneration(retention::kGeneration1, retention::stateV1(), data);
}

int videoRetentionCaptureGetInfoFuncV1(AlgoInfoData* info) {
    return retention::getInfoGeneration(retention::stateV1(), info);
}

}  // namespace android
