/*
 * Sends register, unregister, process and get-info calls to one of two implementations. The choice
 * is probed at register, so register must come first: while the version is still -1, the other
 * three calls take the V1 path.
 */
#include "perfectlyclear/VimoPerfectlyClearInterface.h"

#include "DIZAlgoBase.h"
#include "glue/DIZGlueCommon.h"

int32_t gPerfectlyClearAIVersion = -1;

namespace android {

namespace {

constexpr const char* kLibrary = "/odm/lib64/libPerfectColor.so";

int32_t probeVersion() { return DIZAlgoBase::isSupportAlgoAPI(kLibrary, nullptr) ? 1 : 0; }

bool v2() { return gPerfectlyClearAIVersion == 1; }

}  // namespace

int perfectlyClearRegister(AlgoProcessData* data) {
    glue::chooseVersion(gPerfectlyClearAIVersion, glue::Choice::Once, probeVersion);
    return v2() ? perfectlyClearRegisterV2(data) : pfRegister_V1(data);
}

int perfectlyClearUnregister(AlgoProcessData* data) {
    return v2() ? perfectlyClearUnregisterV2(data) : pfUnregister_V1(data);
}

int perfectlyClearProcess(AlgoProcessData* data) { return v2() ? perfectlyClearProcessV2(data) : pfProcess_V1(data); }

int perfectlyClearGetInfoFunc(AlgoInfoData* info) {
    return v2() ? perfectlyClearGetInfoFuncV2(info) : pfGetInfoFunc_V1(info);
}

// Succeeds without reaching either implementation, so a correction already running is not
// interrupted.
int perfectlyClearCancel(AlgoProcessData*) { return 0; }

}  // namespace android
