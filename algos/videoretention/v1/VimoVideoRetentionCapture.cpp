/*
 * Binds the shared retention run to the first generation's record and to one state of its own.
 * Register and unregister go through the run, then mirror the state into the exported variables
 * and hand back the run's status. Process and info use the same state but leave the exported
 * variables as they are.
 */
#include "videoretention/v1/VimoVideoRetentionCapture.h"

#include <algorithm>
#include <iterator>

namespace android {

void* videoretentioncapture_handle = nullptr;
void* retention_effects_init_default_config = nullptr;
void* retention_effects_get_api_impl = nullptr;
void* VideoRetentionCaptureFunctionsApi[9] = {};
void* algoHandle = nullptr;

namespace retention {
State& stateV1() {
    static State state;
    return state;
}
}  // namespace retention

namespace {

// The exported variables follow the state after each entry that changes it.
int exported(int status) {
    const retention::State& s = retention::stateV1();
    videoretentioncapture_handle = s.library;
    retention_effects_init_default_config = s.initDefaultConfig;
    retention_effects_get_api_impl = s.getApiImpl;
    std::copy(s.table, s.table + std::size(VideoRetentionCaptureFunctionsApi), VideoRetentionCaptureFunctionsApi);
    algoHandle = s.handle;
    return status;
}

}  // namespace

int videoRetentionCaptureRegisterV1() {
    // The run is the argument of the call, so it has finished before the state is copied; after a
    // failed registration the copy is made as well.
    return exported(retention::registerGeneration(retention::kGeneration1, retention::stateV1()));
}

int videoRetentionCaptureUnregisterV1(AlgoProcessData*) {
    return exported(retention::unregisterGeneration(retention::kGeneration1, retention::stateV1()));
}

int videoRetentionCaptureProcessV1(AlgoProcessData* data) {
    return retention::processGeneration(retention::kGeneration1, retention::stateV1(), data);
}

int videoRetentionCaptureGetInfoFuncV1(AlgoInfoData* info) {
    return retention::getInfoGeneration(retention::stateV1(), info);
}

}  // namespace android
